// What the pilot sees on the combined standby instrument, read from the
// pixels that the real `panel` draws: which numeral the altimeter needle
// points at, which airspeed marks stand where on the tape, and the counter's
// digits in their painted window. Every expectation comes from the face's
// geometry (combi/geometry.h): numeral k of the dial at 36 k degrees about the
// needle's pivot, the tape's marks as far apart as the host moves the tape
// (its travel over the airspeed range), the counter's digits from its box.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combi/geometry.h"
#include "picture.h"

namespace vortane::testing {
namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

// The middle of the pivot pixel, about which the needle turns.
constexpr double kPivotX = combi::needle_pivot.x + 0.5, kPivotY = combi::needle_pivot.y + 0.5;

bool bright(Pixel p, int floor) { return p.r >= floor && p.g >= floor && p.b >= floor; }

// The needle's direction, clockwise from straight up: the direction from the
// pivot along which the white needle covers the most of radius 14 to 34 (the
// numerals and ticks begin at 39, the pivot's cap ends at 5), the middle of
// the directions that tie.
double needle_direction(const Picture& picture) {
  const double px = kPivotX, py = kPivotY;
  std::vector<int> score(1440);
  for (size_t step = 0; step < score.size(); ++step) {
    const double a = static_cast<double>(step) / 4 / kDegrees;
    for (int r = 14; r <= 34; ++r) {
      const int x = static_cast<int>(std::floor(px + r * std::sin(a)));
      const int y = static_cast<int>(std::floor(py - r * std::cos(a)));
      score[step] += bright(picture.at(x, y), 200);
    }
  }
  const int steps = static_cast<int>(score.size());
  const int best = static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin());
  double sum = 0;
  int ties = 0;
  for (int d = -40; d <= 40; ++d)
    if (score[static_cast<size_t>((best + d + steps) % steps)] == score[static_cast<size_t>(best)]) sum += d, ++ties;
  return std::fmod((best + sum / ties) / 4 + 360, 360);
}

TEST(CombiFace, AltimeterNeedlePointsAtTheNumeral) {
  // Altitudes whose needle stays clear of the counter window, which covers
  // the upper half of the dial and whose digits are drawn over the needle.
  struct Case {
    double altitude, numeral;
  } cases[] = {{300, 3}, {400, 4}, {250, 2.5}, {600, 6}, {700, 7}, {12450, 4.5}};
  std::vector<std::string> setups;
  for (const Case& c : cases) setups.push_back("set 74 " + std::to_string(c.altitude));
  const auto pictures = render_states("combi", setups);
  ASSERT_EQ(pictures.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(needle_direction(pictures[i]), 36 * cases[i].numeral, 3.0) << "altitude " << cases[i].altitude;
}

// The tape window's columns on the face, and its middle, where the IAS
// pointer points up.
constexpr int kWindowLeft = combi::tape_window.x;
constexpr int kWindowRight = combi::tape_window.x + combi::tape_window_width;  // one past
constexpr double kIndex = combi::tape_window.x + combi::tape_window_width / 2.0;

// Where the long mark for an airspeed stands on the face when the tape shows
// `shown`: the tape carries it on the middle of its zero column moved by the
// scale, and the host slides the tape left by the same scale; past the
// tape's range it slides on until the tape's end reaches the window's middle.
double mark_on_face(double airspeed, double shown) {
  const double reach = combi::tape_window_width / 2.0 / combi::tape_pixels_per_unit;
  const double held = std::clamp(shown, combi::airspeed_least - reach, combi::airspeed_most + reach);
  return kIndex + (airspeed - held) * combi::tape_pixels_per_unit;
}

// Centres of the tape's long marks seen in the window, left to right, but for
// those within 3 pixels of its sides: on the tape's row 23 they are the only
// narrow white runs, below the labels and above the short marks. The stripes
// at the tape's low end are white too, but in runs of 7 pixels.
std::vector<double> long_marks(const Picture& picture) {
  const int row = combi::tape_window.y + 23;
  std::vector<double> out;
  double sum = 0, weight = 0;
  int run = 0;
  for (int x = kWindowLeft; x <= kWindowRight; ++x) {
    const Pixel p = picture.at(x, row);
    const int ink = std::min({p.r, p.g, p.b});
    if (x < kWindowRight && ink >= 100) {
      sum += (x + 0.5) * ink, weight += ink, ++run;
      continue;
    }
    if (run > 0 && run <= 4 && sum / weight > kWindowLeft + 3 && sum / weight < kWindowRight - 3)
      out.push_back(sum / weight);
    sum = weight = 0, run = 0;
  }
  return out;
}

TEST(CombiFace, AirspeedTapeShowsItsMarksAtTheRightPlaces) {
  // A long mark every 50 units; past the tape's range it runs on as far as it
  // has tape. At 470
  // the pointer stands two short marks past 450, not at 465.
  const double speeds[] = {0, 200, 470, 120, 333, 600, -20};
  std::vector<std::string> setups;
  for (double s : speeds) setups.push_back("set 61 " + std::to_string(s));
  const auto pictures = render_states("combi", setups);
  ASSERT_EQ(pictures.size(), std::size(speeds));
  for (size_t i = 0; i < std::size(speeds); ++i) {
    std::vector<double> expected;
    for (int k = 0; k <= 10; ++k) {
      const double x = mark_on_face(50 * k, speeds[i]);
      if (x > kWindowLeft + 3 && x < kWindowRight - 3) expected.push_back(x);
    }
    const auto seen = long_marks(pictures[i]);
    ASSERT_EQ(seen.size(), expected.size()) << "speed " << speeds[i];
    for (size_t m = 0; m < seen.size(); ++m) EXPECT_NEAR(seen[m], expected[m], 0.2) << "speed " << speeds[i];
  }

  // At 0 the 0 mark stands at the index with the red stripes of the tape's
  // low end to its left and none to its right.
  int red_left = 0, red_right = 0;
  for (int y = combi::tape_window.y; y < combi::tape_window.y + combi::tape_window_height; ++y)
    for (int x = kWindowLeft; x < kWindowRight; ++x) {
      const Pixel p = pictures[0].at(x, y);
      if (p.r >= 150 && p.g < 80 && p.b < 80) (x < kIndex ? red_left : red_right) += 1;
    }
  EXPECT_GT(red_left, 100);
  EXPECT_EQ(red_right, 0);

  // The IAS pointer, under the window, points up at its middle.
  double sum = 0;
  int count = 0;
  for (int y = combi::tape_window.y + combi::tape_window_height + 5; y < 185; ++y)
    for (int x = kWindowLeft; x < 115; ++x)
      if (bright(pictures[0].at(x, y), 200)) sum += x + 0.5, ++count;
  ASSERT_GT(count, 20) << "no IAS pointer";
  EXPECT_NEAR(sum / count, kIndex, 0.25);
}

// The counter's ink in the window and around it (from 12 left of the box to
// 58 right of its left edge, short of the dial's 2; from 4 above the box to 2
// above its foot): nothing else there is as bright as the digits. With the
// needle pointing right (250) it stays clear; the numerals and ticks of the
// dial lie outside.
constexpr auto kBox = combi::counter_box;
struct Ink {
  int x0 = 999, y0 = 999, x1 = -1, y1 = -1;
  int glyphs = 0;  // runs of inked columns
};

Ink counter_ink(const Picture& p) {
  Ink ink;
  bool inked_before = false;
  for (int x = kBox.x - 12; x <= kBox.x + 58; ++x) {
    bool inked = false;
    for (int y = kBox.y - 4; y <= kBox.y + kBox.height - 2; ++y) {
      if (!bright(p.at(x, y), 180)) continue;
      inked = true;
      ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y), ink.x1 = std::max(ink.x1, x),
      ink.y1 = std::max(ink.y1, y);
    }
    ink.glyphs += inked && !inked_before;
    inked_before = inked;
  }
  return ink;
}

// The painted window's dark inside as seen on the row just above the digits'
// capitals: from the box's left edge out to either side, the columns before
// the grey frame begins (the first and the last dark column).
struct Inside {
  int left = -1, right = -1;
};

Inside window_inside(const Picture& p, int row) {
  const auto dark = [&](int x) {
    const Pixel px = p.at(x, row);
    return px.r < 40 && px.g < 40 && px.b < 40;
  };
  Inside in;
  int x = kBox.x;
  while (x > kBox.x - 20 && dark(x - 1)) --x;
  in.left = x;
  x = kBox.x;
  while (x < kBox.x + 80 && dark(x + 1)) ++x;
  in.right = x;
  return in;
}

TEST(CombiFace, CounterDigitsStandInThePaintedWindowAtHalfTheBoxHeight) {
  // Five digits from the box's left edge, capitals half as tall as the box,
  // inside the window's dark inside.
  const auto pictures = render_states("combi", {"set 74 38250"});
  ASSERT_EQ(pictures.size(), 1u);
  const Ink ink = counter_ink(pictures[0]);
  ASSERT_GE(ink.x1, 0) << "no digits";
  EXPECT_EQ(ink.glyphs, 5);
  EXPECT_GE(ink.x0, kBox.x);
  EXPECT_LE(ink.x0, kBox.x + 3);
  const double capitals = kBox.height / 2.0;
  EXPECT_NEAR(ink.y1 - ink.y0 + 1, capitals, 1.0) << "digit height";
  EXPECT_NEAR(ink.x1 - ink.x0 + 1, 5 * capitals * 0.8, 4) << "five digits, each about 0.8 of the capital height wide";

  const Inside inside = window_inside(pictures[0], ink.y0 - 2);
  EXPECT_LE(inside.left, ink.x0 - 3) << "the window's left side";
  const Pixel above = pictures[0].at((ink.x0 + ink.x1) / 2, ink.y0 - 3);
  const Pixel below = pictures[0].at((ink.x0 + ink.x1) / 2, ink.y1 + 3);
  EXPECT_TRUE(above.r < 40 && below.r < 40) << "dark window above and below the digits";
}

// The counter at the host's size fits in the painted window with room to
// spare, five digits as well as six (an altitude of 100000 or more): the
// last one ends short of the frame, which begins where the dark inside ends.
// Five digits stand in the middle of the window. (The needle, at 250 or 444
// of each thousand, stays clear of the window.)
TEST(CombiFace, LastCounterDigitStaysInsideThePaintedWindow) {
  struct Case {
    const char* setup;
    int glyphs;
  } cases[] = {{"set 74 38250", 5}, {"set 74 44444", 5}, {"set 74 123250", 6}, {"set 74 100444.4", 6}};
  std::vector<std::string> setups;
  for (const Case& c : cases) setups.push_back(c.setup);
  const auto pictures = render_states("combi", setups);
  ASSERT_EQ(pictures.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Ink ink = counter_ink(pictures[i]);
    ASSERT_GE(ink.x1, 0) << cases[i].setup << ": no digits";
    EXPECT_EQ(ink.glyphs, cases[i].glyphs) << cases[i].setup;
    const Inside inside = window_inside(pictures[i], ink.y0 - 2);
    EXPECT_LE(ink.x1, inside.right - 2) << cases[i].setup << ": the last character reaches the window's frame at x "
                                        << inside.right + 1;
    EXPECT_GE(ink.x0, inside.left + 2) << cases[i].setup << ": the first character reaches the frame";
    if (cases[i].glyphs == 5) {
      EXPECT_NEAR((ink.x0 + ink.x1 + 1) / 2.0, (inside.left + inside.right + 1) / 2.0, 1.5)
          << cases[i].setup << ": five digits in the middle";
    }
  }
}

}  // namespace
}  // namespace vortane::testing
