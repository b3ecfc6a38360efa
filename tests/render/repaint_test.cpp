// A painter keeps what it prepared between frames (pictures, window spans,
// the samples its sprites and needles took, its draw list): each frame it
// draws must still be exactly the frame a fresh painter draws, whether the
// gauges moved since, stood still, or went back where they were.
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "probe_harness.h"
#include "raster.h"
#include "vortane/host/panel_host.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/gauge_painter.h"
#include "vortane/host/render/layout.h"

namespace {

namespace render = vortane::host::render;

TEST(Repaint, EveryFrameIsTheFrameAFreshPainterDraws) {
  vortane::host::PanelHost host;
  render::Fonts fonts;
  const render::PanelLayout layout = render::read_layout(VORTANE_SOURCE_DIR "/panels/default.layout");
  for (const render::LayoutGauge& g : layout.gauges)
    host.initialise(host.load(vortane::testing::gauge_module_dir() / (g.module + ".so")));
  std::map<std::string, std::unique_ptr<render::GaugePainter>> kept;
  for (auto& g : host.gauges()) kept[g.module->name()] = std::make_unique<render::GaugePainter>(*g.module, fonts);
  auto kept_for = [&kept](const render::LayoutGauge& g) -> render::GaugePainter& { return *kept.at(g.module); };

  // Heading, bank, pitch, altitude, airspeed, the battery; then turned, then
  // back, then the same at night (the samples kept, the tone changed).
  struct Frame {
    std::initializer_list<std::pair<uint32_t, double>> values;
    render::Lighting lighting;
  } frames[] = {
      {{{83, 37.0}, {40, -30}, {41, 20}, {74, 12345.6}, {61, 180.0}, {364, 1.0}}, render::Lighting::day},
      {{}, render::Lighting::day},
      {{{83, 41.5}, {40, -12.25}, {74, 12400}, {61, 182.5}}, render::Lighting::day},
      {{{83, 37.0}, {40, -30}, {74, 12345.6}, {61, 180.0}}, render::Lighting::day},
      {{}, render::Lighting::night},
  };
  int index = 0;
  for (const Frame& f : frames) {
    for (const auto& [token, value] : f.values) host.variables().set(token, value);
    host.cycle();
    for (auto& g : host.gauges()) {
      const std::string name = g.module->name();
      const render::Image fresh = render::GaugePainter(*g.module, fonts).paint({f.lighting});
      for (int twice = 0; twice < 2; ++twice)
        EXPECT_EQ(kept.at(name)->paint({f.lighting}).rgba, fresh.rgba) << name << ", frame " << index;
    }
    // The panel composes each gauge's kept frame over the canvas colour.
    std::map<std::string, std::unique_ptr<render::GaugePainter>> fresh_painters;
    for (auto& g : host.gauges())
      fresh_painters[g.module->name()] = std::make_unique<render::GaugePainter>(*g.module, fonts);
    const render::Image fresh = render::paint_panel(
        layout, [&](const render::LayoutGauge& g) -> render::GaugePainter& { return *fresh_painters.at(g.module); },
        {f.lighting});
    render::Image reused;
    render::paint_panel_into(reused, layout, kept_for, {f.lighting});
    EXPECT_EQ(reused.rgba, fresh.rgba) << "panel, frame " << index;
    ++index;
  }
}

// A text keeps what its glyphs blended and blends it again, its runs joined
// a row at a time where no pixel was blended twice: over any ground, the
// pixels must be those that blending the glyphs gives, joined or not.
TEST(Repaint, AKeptTextBlendsWhatItsGlyphsBlend) {
  namespace raster = render::raster;
  render::Image ground(12, 6);
  for (size_t i = 0; i < ground.rgba.size(); i += 4) {
    const auto a = static_cast<uint8_t>(i * 7 % 256);
    ground.rgba[i] = static_cast<uint8_t>(a * (i % 5) / 4);
    ground.rgba[i + 1] = static_cast<uint8_t>(a / 2);
    ground.rgba[i + 2] = static_cast<uint8_t>(a / 3);
    ground.rgba[i + 3] = a;
  }
  // Two glyphs' coverage, 4 × 3, with gaps and full ink.
  const uint8_t coverage[12] = {0, 90, 255, 0, 40, 255, 255, 12, 0, 0, 200, 1};
  const raster::Rect clip{0, 0, 12, 6};
  const render::Rgba ink{200, 120, 30, 255};
  struct Case {
    const char* what;
    int32_t second_x;  // the second glyph's left, the first's being 1
    bool joined;
  } cases[] = {{"apart", 6, true}, {"touching", 5, true}, {"overlapping", 3, false}};
  for (const Case& c : cases)
    for (const raster::Tone tone : {render::kFullTone, render::kNightUnlitTone}) {
      render::Image blended = ground;
      raster::KeptText kept;
      for (const int32_t x : {1, c.second_x}) {
        raster::blend_coverage(blended, coverage, 4, 4, 3, x, 2, clip, ink, tone, &kept);
      }
      const size_t runs = kept.runs.size();
      raster::join_rows(kept);
      EXPECT_EQ(kept.runs.size() == 3, c.joined) << c.what << ": " << runs << " runs became " << kept.runs.size();
      render::Image again = ground;
      raster::draw_kept(again, kept);
      EXPECT_EQ(again.rgba, blended.rgba) << c.what << ", tone " << tone;
    }
}

// A panel draws a face that moves straight into itself, and its own ground
// only where no face opaque all over lies: it must still be each gauge's own
// picture laid over the canvas and the panel picture, frame after frame, as
// the gauges move, stand still, overlap or hang over the panel's edge.
TEST(Repaint, APanelIsItsFacesLaidOverItsGround) {
  vortane::host::PanelHost host;
  render::Fonts fonts;
  render::PanelLayout layout = render::read_layout(VORTANE_SOURCE_DIR "/panels/default.layout");
  for (const render::LayoutGauge& g : layout.gauges)
    host.initialise(host.load(vortane::testing::gauge_module_dir() / (g.module + ".so")));
  for (render::LayoutGauge& g : layout.gauges) {
    if (g.module == "autopilot") g.y = 150;   // over the top of the flight display
    if (g.module == "elecpanel") g.x = 1300;  // past the right edge
  }
  std::map<std::string, std::unique_ptr<render::GaugePainter>> kept;
  for (auto& g : host.gauges()) kept[g.module->name()] = std::make_unique<render::GaugePainter>(*g.module, fonts);
  auto kept_for = [&kept](const render::LayoutGauge& g) -> render::GaugePainter& { return *kept.at(g.module); };

  render::Image panel;
  for (int frame = 0; frame < 8; ++frame) {
    // Moving for five frames, then standing still, then the same at night.
    if (frame < 5) {
      host.variables().set(83, 37.0 + frame * 3.1);
      host.variables().set(40, -30 + frame * 2.5);
      host.variables().set(74, 12345.6 + frame * 70);
      host.variables().set(61, 180.0 + frame * 1.5);
    }
    host.cycle();
    const render::Lighting lighting = frame < 7 ? render::Lighting::day : render::Lighting::night;
    render::paint_panel_into(panel, layout, kept_for, {lighting});

    render::Image laid(layout.width, layout.height);
    render::Rgba colour = layout.colour;
    const bool night = lighting == render::Lighting::night;
    if (night)
      for (uint8_t* c : {&colour.r, &colour.g, &colour.b}) *c = static_cast<uint8_t>(*c * render::kNightUnlitTone >> 8);
    laid.fill(colour);
    render::raster::blit(laid, layout.background_picture, 0, 0, night ? render::kNightUnlitTone : render::kFullTone);
    for (const render::LayoutGauge& g : layout.gauges) {
      render::GaugePainter fresh(*host.find(g.module)->module, fonts);
      render::raster::blit(laid, fresh.paint({lighting}), g.x, g.y, render::kFullTone);
    }
    EXPECT_EQ(panel.rgba, laid.rgba) << "frame " << frame;
  }
}

}  // namespace
