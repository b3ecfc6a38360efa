// What the pilot sees on the engine display, read from the pixels that the
// real `panel` draws: where each needle points, the oil pressure's colour,
// the gear boxes and their cover, the flap segments, which message lines are
// lit, and the screen cover. Every expectation comes from the chain's
// geometry: each needle's pivot and calibration points, the gear boxes at
// (92, 133) three 19 wide and 5 apart, the flap scale's four segments from
// (95, 160) 16.25 wide, the message lines at y 11, 19, 27, 51 and 59.
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "picture.h"

namespace vortane::testing {
namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

// The needles' green is a touch paler than the texts': red and blue a quarter of its green.
bool needle_green(Pixel p) { return p.g >= 100 && p.r * 6 >= p.g && p.r * 2 <= p.g && std::abs(p.r - p.b) <= 20; }
bool text_green(Pixel p) { return p.g >= 150 && p.r <= 60 && p.b <= 60; }
bool red(Pixel p) { return p.r >= 150 && p.g <= 60 && p.b <= 60; }
bool yellow(Pixel p) { return p.r >= 180 && p.g >= 180 && p.b <= 60; }
bool white(Pixel p) { return p.r >= 180 && p.g >= 180 && p.b >= 180; }

// The screen switched on after the first draw's reset, then the setups.
std::vector<Picture> draw(std::vector<std::string> setups) {
  setups.front() = "cycle\nnamed display 1\n" + setups.front();
  return render_states("eicas1", setups);
}

struct Point {
  int x, y;
};

// How many of the pixels along a needle, `from` to `to` pixels out from the
// pivot's centre and `side` pixels to the needle's left, pass `test`, for a
// needle turned by `degrees` (clockwise from the x axis, as on the screen).
int along(const Picture& p, Point pivot, double degrees, int from, int to, double side, bool (*test)(Pixel)) {
  const double a = degrees / kDegrees;
  int hits = 0;
  for (int d = from; d <= to; ++d) {
    const double x = pivot.x + 0.5 + d * std::cos(a) - side * std::sin(a);
    const double y = pivot.y + 0.5 + d * std::sin(a) + side * std::cos(a);
    hits += test(p.at(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y))));
  }
  return hits;
}

double towards(Point pivot, Point target) { return std::atan2(target.y - pivot.y, target.x - pivot.x) * kDegrees; }

struct Dial {
  const char* name;
  Point pivot;
  bool fan;  // a red bar lying 1.5 pixels off its axis, or the green arrow on it
};

const Dial kLeftN1{"left N1", {24, 29}, false}, kRightN1{"right N1", {66, 30}, false};
const Dial kLeftItt{"left ITT", {23, 71}, false}, kRightItt{"right ITT", {65, 71}, false};
const Dial kLeftN2{"left N2", {21, 113}, false}, kRightN2{"right N2", {65, 113}, false};
const Dial kLeftFan{"left fan", {32, 193}, true}, kRightFan{"right fan", {77, 193}, true};

// The needle lies along the direction, and not 30 degrees either side of it.
void expect_needle(const Picture& p, const Dial& dial, double degrees, const std::string& state) {
  const auto count = [&](double at) {
    return dial.fan ? along(p, dial.pivot, at, 4, 12, -1.5, red) : along(p, dial.pivot, at, 4, 10, 0, needle_green);
  };
  const int span = dial.fan ? 9 : 7;
  EXPECT_GE(count(degrees), span - 2) << dial.name << " at " << state << ", towards " << degrees;
  EXPECT_LE(count(degrees - 30), 1) << dial.name << " at " << state << ", 30 degrees short";
  EXPECT_LE(count(degrees + 30), 1) << dial.name << " at " << state << ", 30 degrees past";
}

TEST(Eicas1Face, NeedlesPointAtTheirCalibrationPoints) {
  struct Aim {
    const Dial* dial;
    Point target;
  };
  struct State {
    const char* name;
    const char* setup;
    std::vector<Aim> aims;
  } states[] = {
      {"zero",
       "set 624 0\nset 643 0\nset 631 492\nset 650 300\nset 625 0\nset 644 0\nset 626 0\nset 645 0",
       {{&kLeftN1, {43, 30}},
        {&kRightN1, {86, 29}},
        {&kLeftItt, {42, 72}},
        {&kRightItt, {86, 73}},
        {&kLeftN2, {41, 116}},
        {&kRightN2, {86, 116}},
        {&kLeftFan, {24, 208}},
        {&kRightFan, {70, 208}}}},
      {"middle points",
       "set 624 90\nset 643 90\nset 631 2112\nset 650 2112\nset 625 90\nset 644 90\nset 626 30\nset 645 30",
       {{&kLeftN1, {5, 24}},
        {&kRightN1, {48, 26}},
        {&kLeftItt, {7, 63}},
        {&kRightItt, {49, 64}},
        {&kLeftN2, {5, 107}},
        {&kRightN2, {48, 110}},
        {&kLeftFan, {14, 195}},
        {&kRightFan, {60, 195}}}},
      {"limits",
       "set 624 114\nset 643 114\nset 625 110\nset 644 110\nset 626 90\nset 645 90",
       {{&kLeftN1, {10, 16}},
        {&kRightN1, {53, 16}},
        {&kLeftN2, {11, 100}},
        {&kRightN2, {54, 102}},
        {&kLeftFan, {18, 178}},
        {&kRightFan, {64, 178}}}},
  };
  std::vector<std::string> setups;
  for (const State& s : states) setups.push_back(s.setup);
  const auto pictures = draw(setups);
  ASSERT_EQ(pictures.size(), std::size(states));
  for (size_t i = 0; i < std::size(states); ++i)
    for (const Aim& aim : states[i].aims)
      expect_needle(pictures[i], *aim.dial, towards(aim.dial->pivot, aim.target), states[i].name);
}

// These dials run clockwise from their zero on the right down around the
// bottom, more than half a turn to their 90 point (and to 900 on the ITT
// dials): half way up the scale the needles point down, not up over the readouts.
TEST(Eicas1Face, NeedlesTurnClockwiseDownAroundTheBottom) {
  const auto pictures = draw({"set 624 45\nset 631 1302"});  // N1 45, ITT 450
  ASSERT_EQ(pictures.size(), 1u);
  const auto clockwise_half_way = [](Point pivot, Point zero, Point end) {
    const double from = towards(pivot, zero);
    double to = towards(pivot, end);
    while (to < from) to += 360;
    return (from + to) / 2;
  };
  expect_needle(pictures[0], kLeftN1, clockwise_half_way(kLeftN1.pivot, {43, 30}, {5, 24}), "N1 45");
  expect_needle(pictures[0], kLeftItt, clockwise_half_way(kLeftItt.pivot, {42, 72}, {7, 63}), "ITT 450");
}

struct Count {
  int red = 0, green = 0, yellow = 0, white = 0;
};

Count count(const Picture& p, int x0, int y0, int x1, int y1) {
  Count c;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Pixel px = p.at(x, y);
      c.red += red(px), c.green += text_green(px), c.yellow += yellow(px), c.white += white(px);
    }
  return c;
}

// Left readouts at (10, 160), right ones at (71, 160), 14 pixels high.
TEST(Eicas1Face, OilPressureInRedBelow20AndGreenAbove19) {
  // Strictly between 19 and 20 both are drawn, green on top: on the left the
  // red one (three characters) peeks out beside the green one (two); on the
  // right both have the same text at the same place, and the green one hides
  // the red one whole.
  struct Case {
    const char* psf;
    bool red_left, red_right, green;
  } cases[] = {
      {"2736", true, true, false}, {"2808", true, false, true}, {"2880", false, false, true}, {"0", true, true, false}};
  std::vector<std::string> setups;
  for (const Case& c : cases) setups.push_back(std::string("set 562 ") + c.psf + "\nset 572 " + c.psf);
  const auto pictures = draw(setups);
  ASSERT_EQ(pictures.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    for (const int x0 : {10, 71}) {
      const Count c = count(pictures[i], x0, 160, x0 + 17, 174);
      EXPECT_EQ(c.red > 0, x0 == 10 ? cases[i].red_left : cases[i].red_right) << cases[i].psf << " at x " << x0;
      EXPECT_EQ(c.green > 0, cases[i].green) << cases[i].psf << " at x " << x0;
    }
  }
}

// The three boxes at x 92, 116 and 140, each 19 wide; blanked by the
// near-black gear cover (0, 2, 1) while the indication is off.
TEST(Eicas1Face, GearBoxesAndTheirCover) {
  const auto pictures = draw({"set 1 100\nset 331 0", "set 331 1\nset 332 0", "set 332 8000", "set 332 16383"});
  ASSERT_EQ(pictures.size(), 4u);
  for (int x = 92; x < 159; x += 3)
    for (int y = 133; y < 147; y += 2) {
      const Pixel p = pictures[0].at(x, y);
      EXPECT_TRUE(p.r == 0 && p.g == 2 && p.b == 1) << "cover at (" << x << ", " << y << ")";
    }
  struct Look {
    const char* what;
    bool (*colour)(Pixel);
  } looks[] = {{"up: white", white}, {"in transit: yellow", yellow}, {"down: green", text_green}};
  for (size_t i = 0; i < std::size(looks); ++i) {
    const Picture& p = pictures[i + 1];
    for (const int left : {92, 116, 140}) {
      int edge = 0, gap = 0;
      for (int y = 135; y < 145; ++y) {
        edge += looks[i].colour(p.at(left, y)) + looks[i].colour(p.at(left + 18, y));
        gap += looks[i].colour(p.at(left - 3, y));
      }
      EXPECT_GE(edge, 16) << looks[i].what << ", the box at x " << left;
      EXPECT_EQ(gap, 0) << looks[i].what << ", left of the box at x " << left;
    }
  }
}

// Segment k (0 to 3) is green from the k + 1 th band up.
TEST(Eicas1Face, FlapScaleFillsOneSegmentPerBand) {
  const char* flaps[] = {"0", "4096", "8192", "12288", "16383"};
  std::vector<std::string> setups;
  for (const char* f : flaps) setups.push_back(std::string("set 328 ") + f);
  const auto pictures = draw(setups);
  ASSERT_EQ(pictures.size(), std::size(flaps));
  for (size_t band = 0; band < std::size(flaps); ++band)
    for (int segment = 0; segment < 4; ++segment) {
      const int x = 95 + static_cast<int>(16.25 * (segment + 0.5));
      EXPECT_EQ(text_green(pictures[band].at(x, 166)), segment < static_cast<int>(band))
          << "flaps " << flaps[band] << ", segment " << segment;
    }
}

// Each message on its own line, 8 pixels apart; the REV legends above the
// tops of the N1 dials, clear of their arcs.
TEST(Eicas1Face, MessagesAndLegendsOnTheirLines) {
  const int lines[] = {11, 19, 27, 51, 59};  // door, L oil, R oil, R fuel, L fuel
  struct Case {
    const char* setup;
    int line;  // -1: none
  } cases[] = {
      {"set 562 3000\nset 572 3000", -1}, {"set 868 1", 11},
      {"set 868 0\nset 562 2000", 19},    {"set 562 3000\nset 572 2000", 27},
      {"set 572 3000\nset 377 1", 51},    {"set 377 0\nset 376 1", 59},
  };
  std::vector<std::string> setups;
  for (const Case& c : cases) setups.push_back(c.setup);
  const auto pictures = draw(setups);
  ASSERT_EQ(pictures.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    for (const int y : lines) {
      const int reds = count(pictures[i], 90, y + 1, 168, y + 8).red;
      EXPECT_EQ(reds > 0, y == cases[i].line) << cases[i].setup << ", line " << y;
    }

  const auto rev = draw({"set 641 0.02", "set 641 0\nset 660 0.5"});
  ASSERT_EQ(rev.size(), 2u);
  EXPECT_GT(count(rev[0], 8, 3, 24, 13).yellow, 0);
  EXPECT_EQ(count(rev[0], 50, 3, 66, 13).yellow, 0);
  EXPECT_EQ(count(rev[1], 8, 3, 24, 13).yellow, 0);
  EXPECT_GT(count(rev[1], 50, 3, 66, 13).yellow, 0);
}

TEST(Eicas1Face, ScreenCoverCoversTheWholeFace) {
  const auto pictures = draw({"set 624 90\nset 868 1", "named display 0"});
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].at(0, 0).a, 0) << "the screen's rounded corner";
  const Pixel middle = pictures[0].at(120, 100);
  EXPECT_TRUE(middle.r == 0 && middle.g == 0 && middle.b == 0 && middle.a == 255) << "the screen is black";
  const Picture& off = pictures[1];
  int other = 0;
  for (int y = 0; y < off.height; ++y)
    for (int x = 0; x < off.width; ++x) {
      const Pixel p = off.at(x, y);
      other += !(p.r == 8 && p.g == 8 && p.b == 8 && p.a == 255);
    }
  EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace vortane::testing
