// The autopilot panel's bitmaps, as the module carries them (drawn, reduced
// to a palette, written as BMP), against the geometry the chain places them
// by: the lit dots cover the face's unlit ones, each knob window is a disc 21
// pixels across on its knob, the wheel window shows the strip whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "artgen/bmp.h"
#include "artgen/gauge_art.h"
#include "artgen/palette.h"
#include "autopilot/geometry.h"

namespace artgen {
namespace {

namespace autopilot = vortane::autopilot;

const IndexedImage& bitmap(std::uint32_t id) {
  static const std::map<std::uint32_t, IndexedImage> drawn = [] {
    std::map<std::uint32_t, IndexedImage> out;
    for (const Picture& p : find_gauge_art("autopilot")->draw())
      out.emplace(p.id, decode_bmp(encode_bmp(quantize(p.canvas))));
    return out;
  }();
  return drawn.at(id);
}

constexpr Rgb dark_green{0, 128, 0}, bright_green{0, 255, 0}, grey178{178, 178, 178};

// Every place with a pair of dots: the nine lamps (NAV's two share one) and
// the two buttons painted with dots but never lit.
constexpr vortane::PixelPoint kDotPlaces[] = {
    autopilot::ap_eng_lamp, autopilot::mach_lamp, autopilot::speed_lamp,     autopilot::appr_lamp,
    autopilot::hdg_lamp,    autopilot::nav_lamp,  autopilot::alt_lamp,       autopilot::lvl_lamp,
    autopilot::bc_lamp,     autopilot::vs_dots,   autopilot::half_bank_dots,
};

// The four pixels around a dot's centre, a grid point.
std::vector<vortane::PixelPoint> around(vortane::PixelPoint p) {
  return {{p.x - 1, p.y - 1}, {p.x, p.y - 1}, {p.x - 1, p.y}, {p.x, p.y}};
}

bool greenish(Rgb c) { return c.g > c.r + 40 && c.g > c.b + 40; }

TEST(AutopilotArt, LitDotsCoverTheUnlitDotsOfEveryButton) {
  const IndexedImage& face = bitmap(0x100);
  for (std::uint32_t lit_id : {0x1101u, 0x1600u}) {
    const IndexedImage& lit = bitmap(lit_id);
    for (vortane::PixelPoint dot : {autopilot::lamp_left_dot, autopilot::lamp_right_dot})
      for (vortane::PixelPoint p : around(dot)) EXPECT_EQ(lit.at(p.x, p.y), bright_green) << std::hex << lit_id;
    // Between the dots the lamp is pure black: the button's face shows.
    for (int x = autopilot::face_left; x < autopilot::face_right; ++x)
      for (int y = 0; y < autopilot::lamp_height; ++y) EXPECT_EQ(lit.at(x, y), transparent) << x << "," << y;
    for (vortane::PixelPoint place : kDotPlaces) {
      for (vortane::PixelPoint dot : {autopilot::lamp_left_dot, autopilot::lamp_right_dot})
        for (vortane::PixelPoint p : around({place.x + dot.x, place.y + dot.y}))
          EXPECT_EQ(face.at(p.x, p.y), dark_green) << "unlit dot at " << p.x << "," << p.y;
      // No green of the face's dots left showing round a lit dot.
      for (int y = 0; y < autopilot::lamp_height; ++y)
        for (int x = 0; x < autopilot::lamp_width; ++x)
          if (greenish(face.at(place.x + x, place.y + y))) {
            EXPECT_NE(lit.at(x, y), transparent) << "face green uncovered at " << place.x + x << "," << place.y + y;
          }
    }
  }
}

// Green appears on the face only in the dots.
TEST(AutopilotArt, FaceIsGreenOnlyAtTheDots) {
  const IndexedImage& face = bitmap(0x100);
  ASSERT_EQ(face.width, 577);
  ASSERT_EQ(face.height, 105);
  auto in_a_lamp_box = [](int x, int y) {
    return std::any_of(std::begin(kDotPlaces), std::end(kDotPlaces), [&](vortane::PixelPoint p) {
      return x >= p.x && x < p.x + autopilot::lamp_width && y >= p.y && y < p.y + autopilot::lamp_height;
    });
  };
  for (int y = 0; y < face.height; ++y)
    for (int x = 0; x < face.width; ++x) {
      EXPECT_FALSE(is_mask(face.at(x, y))) << "the face is opaque: " << x << "," << y;
      if (greenish(face.at(x, y))) {
        EXPECT_TRUE(in_a_lamp_box(x, y)) << "green at " << x << "," << y;
      }
    }
}

// Each window is near-black on a disc 21 pixels across, centred on the pixel
// at the knob's turning point, and pure black elsewhere, but for the grey
// centre pixel of the SPEED and HDG knobs.
TEST(AutopilotArt, KnobWindowsAreDiscsOnTheirKnobs) {
  struct Window {
    std::uint32_t id;
    int width, height;
    vortane::PixelPoint knob;
    bool centre_pixel;
  } windows[] = {
      {0x1401, 61, 38, autopilot::crs_knob, false},
      {0x1201, 242, 86, autopilot::speed_knob, true},
      {0x2201, 337, 85, autopilot::hdg_knob, true},
      {0x1801, 436, 88, autopilot::alt_knob, false},
  };
  for (const Window& w : windows) {
    const IndexedImage& image = bitmap(w.id);
    ASSERT_EQ(image.width, w.width);
    ASSERT_EQ(image.height, w.height);
    int x0 = image.width, x1 = -1, y0 = image.height, y1 = -1;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        const Rgb c = image.at(x, y);
        if (w.centre_pixel && x == w.knob.x && y == w.knob.y) {
          EXPECT_EQ(c, grey178) << std::hex << w.id;
          continue;
        }
        const int dx = x - w.knob.x, dy = y - w.knob.y;
        EXPECT_EQ(c, 4 * (dx * dx + dy * dy) <= 21 * 21 ? window : transparent)
            << std::hex << w.id << std::dec << " at " << x << "," << y;
        if (c == window) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    EXPECT_EQ(x1 - x0 + 1, 21) << std::hex << w.id;
    EXPECT_EQ(y1 - y0 + 1, 21) << std::hex << w.id;
  }
}

int white_pixels(const IndexedImage& image, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += image.at(x, y).r > 220 && image.at(x, y).g > 220 && image.at(x, y).b > 220;
  return n;
}

// The CRS pointer and the SPEED and HDG brackets stand at the top of their
// knob at rest; the ALT knob carries no mark.
TEST(AutopilotArt, KnobMarksStandAtTheTop) {
  for (std::uint32_t id : {0x1400u, 0x1200u, 0x2200u, 0x1800u}) {
    const IndexedImage& knob = bitmap(id);
    ASSERT_EQ(knob.width, 21);
    ASSERT_EQ(knob.height, 21);
    EXPECT_EQ(knob.at(0, 0), transparent) << "corner of " << std::hex << id;
    const int top = white_pixels(knob, 0, 0, 21, 8), rest = white_pixels(knob, 0, 12, 21, 21);
    EXPECT_EQ(rest, 0) << std::hex << id;
    // The ALT knob's mark is a short index line, the others' longer pointers and brackets.
    EXPECT_GE(top, id == 0x1800u ? 4 : 8) << std::hex << id;
  }
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) EXPECT_EQ(bitmap(0x1200).at(x, y), bitmap(0x2200).at(x, y)) << x << "," << y;
}

TEST(AutopilotArt, WheelWindowShowsTheStripWhole) {
  const IndexedImage& w = bitmap(0x2001);
  ASSERT_EQ(w.width, autopilot::wheel_window_width);
  ASSERT_EQ(w.height, autopilot::wheel_window_height);
  for (int y = 0; y < w.height; ++y)
    for (int x = 0; x < w.width; ++x) EXPECT_EQ(w.at(x, y), window);
  const IndexedImage& strip = bitmap(0x2000);
  for (int y = 0; y < strip.height; ++y)
    for (int x = 0; x < strip.width; ++x) EXPECT_FALSE(is_mask(strip.at(x, y))) << x << "," << y;
}

}  // namespace
}  // namespace artgen
