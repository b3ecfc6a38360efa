// The peers that the benchmarks time the host's drawing against (Cairo, with
// windows as masks or as clips, and pixman) draw the same picture as the
// host: the whole default panel frame after frame (drawn afresh, from the
// layers of what stood still, after the gauges moved, and from the layers
// made after that), a gauge's kept face kept while its list stays the same
// and drawn again when one item of it changes, and every gauge by day and at
// night, agree channel by channel within a small tolerance (they round their
// blends and bilinear weights differently).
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
  // A rig that cannot be set up fails every test (an exception thrown here
  // would only have them reported as skipped).
  static void SetUpTestSuite() {
    try {
      set_up_rig();
    } catch (const std::exception& e) {
      delete rig_;
      rig_ = nullptr;
      rig_error_ = e.what();
    }
  }
  void SetUp() override {
    if (rig_ == nullptr) FAIL() << "the panel could not be set up: " << rig_error_;
  }
  static void set_up_rig() {
    rig_ = new Rig;
    rig_->layout = render::read_layout(VORTANE_SOURCE_DIR "/panels/default.layout");
    for (const render::LayoutGauge& g : rig_->layout.gauges)
      rig_->host.initialise(rig_->host.load(fs::path(VORTANE_MODULE_DIR) / (g.module + ".so")));
    for (const auto& [token, value] : vortane::bench::kValues) rig_->host.variables().set(token, value);
    rig_->host.cycle();
    rig_->cairo_picture = vortane::bench::panel_picture_cairo(rig_->layout);
    rig_->pixman_picture = vortane::bench::panel_picture_pixman(rig_->layout);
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
    vortane::bench::Surface cairo_picture;  // the panel picture, made once
    vortane::bench::PixmanImage pixman_picture;
  };
  static Rig* rig_;
  static std::string rig_error_;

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
  // The host's picture of the whole panel, the gauges as they are.
  static render::Image host_panel(Rig& r) {
    return render::paint_panel(
        r.layout, [&r](const render::LayoutGauge& g) -> render::GaugePainter& { return *r.painters.at(g.module); });
  }
  using Lists = std::map<std::string, render::DrawList>;
  static Lists placed() {
    Lists lists;
    for (auto& g : rig_->host.gauges()) lists[g.module->name()] = render::place_gauge(*g.module);
    return lists;
  }
  static std::vector<Drawn> panel_by_peers() { return panel_by_peers(placed()); }
  static std::vector<Drawn> panel_by_peers(const Lists& lists) {
    Rig& r = *rig_;
    auto list_for = [&lists](const render::LayoutGauge& g) -> const render::DrawList& { return lists.at(g.module); };
    std::vector<Drawn> out;
    for (auto* peers : {&r.clipping, &r.masking}) {
      auto surface = vortane::bench::make_surface(r.layout.width, r.layout.height);
      vortane::bench::paint_panel_cairo(
          surface.get(), r.layout, r.cairo_picture.get(),
          [peers](const render::LayoutGauge& g) -> CairoPeer& { return *peers->at(g.module); }, list_for);
      out.push_back({peers == &r.clipping ? "cairo (windows as clips)" : "cairo (windows as masks)",
                     vortane::bench::to_image(surface.get())});
    }
    auto image = vortane::bench::make_pixman_image(r.layout.width, r.layout.height);
    vortane::bench::paint_panel_pixman(
        image.get(), r.layout, r.pixman_picture.get(),
        [&r](const render::LayoutGauge& g) -> PixmanPeer& { return *r.pixman.at(g.module); }, list_for);
    out.push_back({"pixman", vortane::bench::to_image(image.get())});
    return out;
  }
};

CairoPeerTest::Rig* CairoPeerTest::rig_ = nullptr;
std::string CairoPeerTest::rig_error_;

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
    const render::Image ours = host_panel(r);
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

// A face kept on a steady panel shows what it was last drawn with (marked
// here with a pixel of its own), and is drawn again when one item of its
// gauge changes: a turned picture (the compass card) or a text (the combined
// standby's pressure setting).
TEST_F(CairoPeerTest, KeepAFaceWhileItsListStaysTheSameAndDrawItAgainWhenOneItemChanges) {
  Rig& r = *rig_;
  constexpr uint32_t kMark = 0xFF00FF00;  // opaque green, premultiplied ARGB32
  const struct {
    const char* gauge;
    uint32_t token;
    double value;
  } changes[] = {{"compass", 83, 38.0}, {"combi", 75, 1014.25}};
  for (const auto& change : changes) {
    SCOPED_TRACE(change.gauge);
    const render::LayoutGauge* where = nullptr;
    for (const auto& g : r.layout.gauges)
      if (g.module == change.gauge) where = &g;
    ASSERT_NE(where, nullptr);
    r.host.cycle();
    const Lists before = placed();
    const render::DrawList& list = before.at(change.gauge);
    const int32_t mx = list.width / 2, my = list.height / 2;
    // Twice the same lists: every face is kept from the first.
    const render::Image steady = host_panel(r);
    for (const Drawn& peer : panel_by_peers(before)) EXPECT_EQ(compare(steady, peer.image).beyond, 0u) << peer.peer;
    // Each peer's kept face marked: the same lists again show the mark.
    for (auto* peers : {&r.clipping, &r.masking}) {
      cairo_surface_t* face = peers->at(change.gauge)->face(list);
      cairo_surface_flush(face);
      auto* row =
          cairo_image_surface_get_data(face) + static_cast<ptrdiff_t>(my) * cairo_image_surface_get_stride(face);
      reinterpret_cast<uint32_t*>(row)[mx] = kMark;
      cairo_surface_mark_dirty(face);
    }
    pixman_image_t* pixman_face = r.pixman.at(change.gauge)->face(list);
    pixman_image_get_data(pixman_face)[static_cast<ptrdiff_t>(my) * pixman_image_get_stride(pixman_face) / 4 + mx] =
        kMark;
    ASSERT_NE(steady.pixel(where->x + mx, where->y + my), (render::Rgba{0, 0xFF, 0, 0xFF}));
    for (const Drawn& peer : panel_by_peers(before))
      EXPECT_EQ(peer.image.pixel(where->x + mx, where->y + my), (render::Rgba{0, 0xFF, 0, 0xFF})) << peer.peer;

    // One item of the gauge changes, nothing else on the panel.
    r.host.variables().set(change.token, change.value);
    r.host.cycle();
    const Lists after = placed();
    size_t changed = 0;
    for (const auto& [name, now] : after) {
      const render::DrawList& was = before.at(name);
      ASSERT_EQ(now.items.size(), was.items.size()) << name;
      for (size_t i = 0; i < now.items.size(); ++i)
        if (!render::draws_alike(now.items[i], was.items[i])) {
          EXPECT_EQ(name, change.gauge);
          ++changed;
        }
    }
    EXPECT_EQ(changed, 1u);
    const render::Image moved = host_panel(r);
    EXPECT_NE(moved.rgba, steady.rgba);
    for (const Drawn& peer : panel_by_peers(after)) {
      const Difference d = compare(moved, peer.image);
      EXPECT_EQ(d.beyond, 0u) << peer.peer << ": largest difference " << d.largest << " at (" << d.x << ", " << d.y
                              << ") channel " << d.channel;
    }
    for (const auto& [token, value] : vortane::bench::kValues)
      if (token == change.token) r.host.variables().set(token, value);
    r.host.cycle();
  }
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
