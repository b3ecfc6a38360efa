// The peers that the benchmarks time the host's drawing against (Cairo, with
// windows as masks or as clips, and pixman) draw the same picture as the
// host: the whole default panel frame after frame (drawn afresh, from the
// layers of what stood still, after the gauges moved, and from the layers
// made after that), and every gauge by day and at night, agree channel by
// channel within a small tolerance (they round their blends and bilinear
// weights differently).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench_values.h"
#include "cairo_peer.h"
#include "pixman_peer.h"
#include "vortane/host/panel_host.h"
#include "vortane/host/render/layout.h"

namespace {

namespace fs = std::filesystem;
namespace render = vortane::host::render;
using vortane::bench::CairoPeer;
using vortane::bench::PixmanPeer;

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
      const std::string name = g.module->name();
      auto painter = std::make_unique<render::GaugePainter>(*g.module, rig_->fonts);
      rig_->clipping[name] = std::make_unique<CairoPeer>(*painter, rig_->fonts, CairoPeer::Windows::clip);
      rig_->masking[name] = std::make_unique<CairoPeer>(*painter, rig_->fonts, CairoPeer::Windows::mask);
      rig_->pixman[name] = std::make_unique<PixmanPeer>(*painter, rig_->fonts);
      rig_->painters[name] = std::move(painter);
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
    std::map<std::string, std::unique_ptr<CairoPeer>> clipping, masking;
    std::map<std::string, std::unique_ptr<PixmanPeer>> pixman;
  };
  static Rig* rig_;

  // Each peer's picture of `list` (of the gauge `name`) or of the whole panel.
  struct Drawn {
    const char* peer;
    render::Image image;
  };
  static std::vector<Drawn> gauge_by_peers(const std::string& name, const render::DrawList& list) {
    Rig& r = *rig_;
    std::vector<Drawn> out;
    for (auto* peers : {&r.clipping, &r.masking}) {
      auto surface = vortane::bench::make_surface(list.width, list.height);
      cairo_t* cr = cairo_create(surface.get());
      peers->at(name)->draw(cr, list);
      cairo_destroy(cr);
      out.push_back({peers == &r.clipping ? "cairo (windows as clips)" : "cairo (windows as masks)",
                     vortane::bench::to_image(surface.get())});
    }
    auto image = vortane::bench::make_pixman_image(list.width, list.height);
    r.pixman.at(name)->draw(image.get(), 0, 0, list);
    out.push_back({"pixman", vortane::bench::to_image(image.get())});
    return out;
  }
  static std::vector<Drawn> panel_by_peers() {
    Rig& r = *rig_;
    std::map<std::string, render::DrawList> lists;
    for (auto& g : r.host.gauges()) lists[g.module->name()] = render::place_gauge(*g.module);
    auto list_for = [&lists](const render::LayoutGauge& g) -> const render::DrawList& { return lists.at(g.module); };
    std::vector<Drawn> out;
    for (auto* peers : {&r.clipping, &r.masking}) {
      auto surface = vortane::bench::make_surface(r.layout.width, r.layout.height);
      vortane::bench::paint_panel_cairo(
          surface.get(), r.layout, [peers](const render::LayoutGauge& g) -> CairoPeer& { return *peers->at(g.module); },
          list_for);
      out.push_back({peers == &r.clipping ? "cairo (windows as clips)" : "cairo (windows as masks)",
                     vortane::bench::to_image(surface.get())});
    }
    auto image = vortane::bench::make_pixman_image(r.layout.width, r.layout.height);
    vortane::bench::paint_panel_pixman(
        image.get(), r.layout, [&r](const render::LayoutGauge& g) -> PixmanPeer& { return *r.pixman.at(g.module); },
        list_for);
    out.push_back({"pixman", vortane::bench::to_image(image.get())});
    return out;
  }
};

CairoPeerTest::Rig* CairoPeerTest::rig_ = nullptr;

TEST_F(CairoPeerTest, DrawTheDefaultPanelAsTheHostDoesFrameAfterFrame) {
  Rig& r = *rig_;
  // Afresh, then the same again (what stood still from layers), then with the
  // heading, attitude, altitude and airspeed moved, then the same again.
  const struct {
    const char* frame;
    bool move;
  } frames[] = {{"first frame", false}, {"unchanged frame", false}, {"moved frame", true}, {"frame after", false}};
  std::vector<render::Image> host_frames;
  for (const auto& f : frames) {
    if (f.move) {
      auto& vars = r.host.variables();
      vars.set(83, 61.3);
      vars.set(40, -12.7);
      vars.set(41, 8.4);
      vars.set(74, 13456.2);
      vars.set(61, 211.5);
    }
    r.host.cycle();
    const render::Image ours = render::paint_panel(
        r.layout, [&r](const render::LayoutGauge& g) -> render::GaugePainter& { return *r.painters.at(g.module); });
    // Not two blank pictures: the panel shows its colour and its gauges.
    EXPECT_NE(ours.pixel(5, 5), (render::Rgba{0, 0, 0, 0}));
    host_frames.push_back(ours);
    for (const Drawn& peer : panel_by_peers()) {
      const Difference d = compare(ours, peer.image);
      EXPECT_EQ(d.beyond, 0u) << peer.peer << ", " << f.frame << ": largest difference " << d.largest << " at (" << d.x
                              << ", " << d.y << ") channel " << d.channel;
    }
  }
  // The moved frame did change the picture: the peers were compared with
  // something other than the steady panel.
  EXPECT_EQ(host_frames[0].rgba, host_frames[1].rgba);
  EXPECT_NE(host_frames[1].rgba, host_frames[2].rgba);
  for (const auto& [token, value] : vortane::bench::kValues) r.host.variables().set(token, value);
  r.host.cycle();
}

TEST_F(CairoPeerTest, DrawEveryGaugeAsTheHostDoesByDayAndAtNight) {
  Rig& r = *rig_;
  for (const render::Lighting lighting : {render::Lighting::day, render::Lighting::night}) {
    for (auto& g : r.host.gauges()) {
      const std::string name = g.module->name();
      render::GaugePainter& painter = *r.painters.at(name);
      const render::Image ours = painter.paint({lighting});
      const render::DrawList list = render::place_gauge(*g.module, lighting);
      // Twice: the second time from the layers of the first.
      for (const char* time : {"drawn afresh", "drawn again"})
        for (const Drawn& peer : gauge_by_peers(name, list)) {
          const Difference d = compare(ours, peer.image);
          EXPECT_EQ(d.beyond, 0u) << peer.peer << ", " << name
                                  << (lighting == render::Lighting::night ? " at night, " : " by day, ") << time
                                  << ": largest difference " << d.largest << " at (" << d.x << ", " << d.y
                                  << ") channel " << d.channel;
        }
    }
  }
}

}  // namespace
