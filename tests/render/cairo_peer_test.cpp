// The Cairo peer that the benchmarks time the host's drawing against draws
// the same picture as the host: the whole default panel, and every gauge by
// day and at night, agree channel by channel within a small tolerance (the
// two round their blends and bilinear weights differently).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench_values.h"
#include "cairo_peer.h"
#include "vortane/host/panel_host.h"
#include "vortane/host/render/layout.h"

namespace {

namespace fs = std::filesystem;
namespace render = vortane::host::render;
using vortane::bench::CairoPeer;

// Premultiplied channels may differ by this much (of 255).
constexpr int kTolerance = 3;

struct Difference {
  int largest = 0;
  int x = 0, y = 0, channel = 0;
  size_t beyond = 0;  // channels beyond the tolerance
};

Difference compare(const render::Image& ours, const render::Image& peer) {
  Difference d;
  for (int32_t y = 0; y < ours.height; ++y)
    for (int32_t x = 0; x < ours.width; ++x)
      for (int c = 0; c < 4; ++c) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(ours.width) + static_cast<size_t>(x)) * 4 +
                         static_cast<size_t>(c);
        const int diff = std::abs(int{ours.rgba[i]} - int{peer.rgba[i]});
        if (diff > kTolerance) ++d.beyond;
        if (diff > d.largest) d = {diff, x, y, c, d.beyond};
      }
  return d;
}

class CairoPeerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    rig_ = new Rig;
    rig_->layout = render::read_layout(VORTANE_SOURCE_DIR "/panels/default.layout");
    for (const render::LayoutGauge& g : rig_->layout.gauges)
      rig_->host.initialise(rig_->host.load(fs::path(VORTANE_MODULE_DIR) / (g.module + ".so")));
    for (const auto& [token, value] : vortane::bench::kValues) rig_->host.variables().set(token, value);
    rig_->host.cycle();
    for (auto& g : rig_->host.gauges()) {
      auto painter = std::make_unique<render::GaugePainter>(*g.module, rig_->fonts);
      rig_->peers[g.module->name()] = std::make_unique<CairoPeer>(*painter, rig_->fonts);
      rig_->painters[g.module->name()] = std::move(painter);
    }
  }
  static void TearDownTestSuite() {
    delete rig_;
    rig_ = nullptr;
  }

  struct Rig {
    vortane::host::PanelHost host;
    render::Fonts fonts;
    render::PanelLayout layout;
    std::map<std::string, std::unique_ptr<render::GaugePainter>> painters;
    std::map<std::string, std::unique_ptr<CairoPeer>> peers;
  };
  static Rig* rig_;
};

CairoPeerTest::Rig* CairoPeerTest::rig_ = nullptr;

TEST_F(CairoPeerTest, DrawsTheDefaultPanelAsTheHostDoes) {
  Rig& r = *rig_;
  const render::Image ours = render::paint_panel(
      r.layout, [&r](const render::LayoutGauge& g) -> render::GaugePainter& { return *r.painters.at(g.module); });
  std::map<std::string, render::DrawList> lists;
  for (auto& g : r.host.gauges()) lists[g.module->name()] = render::place_gauge(*g.module);
  auto surface = vortane::bench::make_surface(r.layout.width, r.layout.height);
  vortane::bench::paint_panel_cairo(
      surface.get(), r.layout, [&r](const render::LayoutGauge& g) -> CairoPeer& { return *r.peers.at(g.module); },
      [&lists](const render::LayoutGauge& g) -> const render::DrawList& { return lists.at(g.module); });
  const Difference d = compare(ours, vortane::bench::to_image(surface.get()));
  EXPECT_EQ(d.beyond, 0u) << "largest difference " << d.largest << " at (" << d.x << ", " << d.y << ") channel "
                          << d.channel;
  // Not two blank pictures: the panel shows its colour and its gauges.
  EXPECT_NE(ours.pixel(5, 5), (render::Rgba{0, 0, 0, 0}));
}

TEST_F(CairoPeerTest, DrawsEveryGaugeAsTheHostDoesByDayAndAtNight) {
  Rig& r = *rig_;
  for (const render::Lighting lighting : {render::Lighting::day, render::Lighting::night}) {
    for (auto& g : r.host.gauges()) {
      const std::string name = g.module->name();
      render::GaugePainter& painter = *r.painters.at(name);
      const render::Image ours = painter.paint({lighting});
      auto surface = vortane::bench::make_surface(painter.width(), painter.height());
      cairo_t* cr = cairo_create(surface.get());
      r.peers.at(name)->draw(cr, render::place_gauge(*g.module, lighting));
      cairo_destroy(cr);
      const Difference d = compare(ours, vortane::bench::to_image(surface.get()));
      EXPECT_EQ(d.beyond, 0u) << name << (lighting == render::Lighting::night ? " at night" : " by day")
                              << ": largest difference " << d.largest << " at (" << d.x << ", " << d.y << ") channel "
                              << d.channel;
    }
  }
}

}  // namespace
