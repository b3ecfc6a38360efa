// What the pilot sees on the navigation display, read from the pixels that
// the real `panel` draws: which view shows, which way each card and symbol
// turns and about which point, where the deviation bars move, which source
// the bearing pointers follow, the fixed marks of the windows, the texts'
// places and colours, and the screen cover. Every place comes from the
// gauge's geometry (gauges/hsi/geometry.h) and the artwork's proportions: the
// arc card's ring at 146 pixels from its centre and its labels at 124, the
// rose card's ticks from 80 to 89.5 and its labels at 71, the arrow heads
// just inside the rings.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hsi/geometry.h"
#include "picture.h"

namespace vortane::testing {
namespace {

namespace hsi = vortane::hsi;

bool white(Pixel p) { return p.r >= 180 && p.g >= 180 && p.b >= 180; }
// The arc's pictures are drawn half a pixel off the screen's grid, their thin
// lines spread over two pixels: cyan is told by its hue more than its strength.
bool cyan(Pixel p) { return p.r <= 80 && p.g >= 110 && p.b >= 110; }
bool yellow(Pixel p) { return p.r >= 180 && p.g >= 180 && p.b <= 80; }
bool red(Pixel p) { return p.r >= 150 && p.g <= 80 && p.b <= 80; }
bool green(Pixel p) { return p.r <= 80 && p.g >= 150 && p.b <= 80; }

// The screen switched on after the first draw's reset, then the setups.
std::vector<Picture> draw(std::vector<std::string> setups) {
  setups.front() = "cycle\nnamed display 1\n" + setups.front();
  return render_states("hsi", setups);
}

struct Spot {
  double x, y;
};

// The point `r` pixels from the grid point `centre` towards the instrument
// angle `degrees` (0 up, clockwise), moved `side` pixels square to that
// direction (positive to its right).
Spot polar(PixelPoint centre, double r, double degrees, double side = 0) {
  const double a = degrees * std::numbers::pi / 180;
  return {centre.x + r * std::sin(a) + side * std::cos(a), centre.y - r * std::cos(a) + side * std::sin(a)};
}

Pixel at(const Picture& p, Spot s) {
  return p.at(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
}

// How many pixels of the box [x0, x1) x [y0, y1) pass `test`.
int count(const Picture& p, int x0, int y0, int x1, int y1, bool (*test)(Pixel)) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += p.contains(x, y) && test(p.at(x, y));
  return n;
}

// Pixels within `radius` of a spot that pass `test`.
int around(const Picture& p, Spot s, int radius, bool (*test)(Pixel)) {
  const int x = static_cast<int>(std::floor(s.x)), y = static_cast<int>(std::floor(s.y));
  return count(p, x - radius, y - radius, x + radius + 1, y + radius + 1, test);
}

// An arrow head: at `r` along the direction, both sides of the axis are
// covered. A shaft or a tail is too narrow for that.
bool head_at(const Picture& p, PixelPoint centre, double r, double degrees, double half_width, bool (*test)(Pixel)) {
  return test(at(p, polar(centre, r, degrees, -half_width))) && test(at(p, polar(centre, r, degrees, half_width)));
}

constexpr PixelPoint kArc = hsi::arc_centre;
constexpr PixelPoint kRoseCard = hsi::rose_card_centre;
constexpr PixelPoint kRose = hsi::rose_pointer_centre;

// The arc card's ring crosses x 20 at y 70; the rose card's long tick at 90
// degrees lies along row 125, x 184 to 193. Each lies far from the other card.
TEST(HsiFace, OneViewAtATime) {
  const auto pictures = draw({"named rose 0", "named rose 1", "named rose 2", "named rose -1"});
  ASSERT_EQ(pictures.size(), 4u);
  const bool rose_view[] = {false, true, false, false};
  for (size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(count(pictures[i], 19, 67, 22, 74, white) > 0, !rose_view[i]) << "arc ring, picture " << i;
    EXPECT_EQ(count(pictures[i], 185, 123, 192, 127, white) > 0, rose_view[i]) << "rose tick at 90, picture " << i;
  }
}

// Turned by the heading with scale 1, the card brings the heading's
// graduation to the top: at heading 20 its 0 (N) label stands 20 degrees
// left of the top and nothing stands 20 degrees right of it.
TEST(HsiFace, CardsTurnCounterClockwiseWithTheHeading) {
  // The symbols stand at the top, clear of the labels.
  const auto pictures =
      draw({"set 81 20\nset 854 20\nset 107 20", "named rose 1", "set 81 340\nset 854 340\nset 107 340"});
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_GT(around(pictures[0], polar(kArc, 124, -20), 3, white), 3) << "arc card: 0 left of the top";
  EXPECT_EQ(around(pictures[0], polar(kArc, 124, 20), 3, white), 0) << "arc card: nothing right of the top";
  EXPECT_GT(around(pictures[1], polar(kRoseCard, 71, -20), 3, white), 3) << "rose card: N left of the top";
  EXPECT_EQ(around(pictures[1], polar(kRoseCard, 71, 20), 3, white), 0) << "rose card: nothing right of the top";
  EXPECT_GT(around(pictures[2], polar(kRoseCard, 71, 20), 3, white), 3) << "heading 340: N right of the top";
  EXPECT_EQ(around(pictures[2], polar(kRoseCard, 71, -20), 3, white), 0) << "heading 340: nothing left of the top";
}

// Heading 90 and course 45: the course arrow stands at 315 on the screen,
// its head up and to the left, its tail the other way.
TEST(HsiFace, CourseArrowsPointAtTheCourseOnTheCard) {
  const auto pictures = draw({"set 81 90\nset 854 45", "named rose 1"});
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_TRUE(head_at(pictures[0], kArc, 129, -45, 3.5, cyan)) << "arc arrow head at 315";
  EXPECT_FALSE(head_at(pictures[0], kArc, 129, 45, 3.5, cyan)) << "nothing at 45";
  EXPECT_TRUE(head_at(pictures[1], kRose, 73, -45, 3.5, cyan)) << "rose arrow head at 315";
  EXPECT_FALSE(head_at(pictures[1], kRose, 73, 135, 3.5, cyan)) << "the tail has no head";
  EXPECT_FALSE(head_at(pictures[1], kRose, 73, 45, 3.5, cyan)) << "nothing at 45";
}

// Full deviation moves the bar 40 (arc) or 30 (rose) pixels along the
// arrow's own x axis, to the arrow's left for a positive value: with the
// course straight ahead that is to the left on the screen, with the course
// 90 degrees right it is upwards.
TEST(HsiFace, DeviationBarsMoveSquareToTheirArrows) {
  const auto pictures = draw({"set 40 127", "set 40 -127", "named rose 1\nset 40 127", "set 854 90"});
  ASSERT_EQ(pictures.size(), 4u);
  const int arc_y = kArc.y - 25, rose_y = kRose.y - 20;
  EXPECT_GT(count(pictures[0], kArc.x - 42, arc_y, kArc.x - 37, arc_y + 3, cyan), 0) << "arc, full left";
  EXPECT_EQ(count(pictures[0], kArc.x + 37, arc_y, kArc.x + 42, arc_y + 3, cyan), 0) << "arc, not right";
  EXPECT_GT(count(pictures[1], kArc.x + 37, arc_y, kArc.x + 42, arc_y + 3, cyan), 0) << "arc, full right";
  EXPECT_GT(count(pictures[2], kRose.x - 32, rose_y, kRose.x - 27, rose_y + 3, cyan), 0) << "rose, full left";
  EXPECT_EQ(count(pictures[2], kRose.x + 27, rose_y, kRose.x + 32, rose_y + 3, cyan), 0) << "rose, not right";
  // Course 90: the bar lies across, 30 pixels above the centre.
  EXPECT_GT(count(pictures[3], kRose.x - 20, kRose.y - 32, kRose.x - 10, kRose.y - 27, cyan), 0) << "above";
  EXPECT_EQ(count(pictures[3], kRose.x - 20, kRose.y + 27, kRose.x - 10, kRose.y + 32, cyan), 0) << "not below";
}

// "adfvor" 0: both pointers at token 59; otherwise at token 39.
TEST(HsiFace, BearingPointersFollowTheChosenSource) {
  const auto pictures =
      draw({"set 59 30\nset 39 320", "named adfvor 1", "named rose 1\nnamed adfvor 0", "named adfvor 2"});
  ASSERT_EQ(pictures.size(), 4u);
  EXPECT_TRUE(head_at(pictures[0], kArc, 134, 30, 2.5, yellow)) << "arc, VOR 2 at 30";
  EXPECT_TRUE(head_at(pictures[1], kArc, 134, -40, 2.5, yellow)) << "arc, ADF at 320";
  EXPECT_FALSE(head_at(pictures[1], kArc, 134, 30, 2.5, yellow)) << "arc, not at 30";
  EXPECT_TRUE(head_at(pictures[2], kRose, 75, 30, 2.5, yellow)) << "rose, VOR 2 at 30";
  EXPECT_FALSE(head_at(pictures[2], kRose, 75, -40, 2.5, yellow)) << "rose, not at 320";
  EXPECT_TRUE(head_at(pictures[3], kRose, 75, -40, 2.5, yellow)) << "rose, any other source: the ADF";
}

// The heading bug and the dotted line stand at the selected heading on the card.
TEST(HsiFace, SelectedHeadingOnTheCard) {
  const auto pictures = draw({"set 81 30\nset 854 30\nset 107 330", "named rose 1\nset 107 120"});
  ASSERT_EQ(pictures.size(), 2u);
  // Small dots: their middles are bright, not full white.
  const auto bright = [](Pixel p) { return p.r >= 120 && p.g >= 120 && p.b >= 120; };
  int on = 0, mirrored = 0;
  for (int r = 20; r < 110; ++r) {
    on += bright(at(pictures[0], polar(kArc, r, -60)));
    mirrored += bright(at(pictures[0], polar(kArc, r, 60)));
  }
  EXPECT_GE(on, 8) << "dots towards 300 on the screen";
  EXPECT_EQ(mirrored, 0);
  EXPECT_GT(around(pictures[1], polar(kRose, 86, 90), 2, red), 5) << "bug at the right edge";
  EXPECT_EQ(count(pictures[1], kRose.x - 10, kRose.y - 92, kRose.x + 10, kRose.y - 80, red), 0) << "not at the top";
}

// The bug's outer edge lies half a pixel inside its window on every side: a
// quarter turn about the pointers' grid point moves whole pixels, so the bug
// at each quarter of the rose shows as much red as at any other, its
// half-covered outer row included, and a window short of a row or a column
// cuts it at one of them. The course and the bearings point between the
// quarters, clear of the bug.
TEST(HsiFace, HeadingBugWholeAtEveryQuarter) {
  const auto pictures = draw({"named rose 1\nset 81 0\nset 854 45\nset 39 45\nset 59 45\nset 107 0", "set 107 90",
                              "set 107 180", "set 107 270"});
  ASSERT_EQ(pictures.size(), 4u);
  const int reach = 92;  // the bug's reach from the centre, and a little more
  const char* const where[] = {"top", "right", "bottom", "left"};
  std::vector<int> reds;
  for (size_t i = 0; i < 4; ++i) {
    // The quarter of the screen beyond 60 pixels from the centre towards the bug.
    const int x0 = i == 1 ? kRose.x + 60 : i == 3 ? kRose.x - reach : kRose.x - 20;
    const int x1 = i == 1 ? kRose.x + reach : i == 3 ? kRose.x - 60 : kRose.x + 20;
    const int y0 = i == 0 ? kRose.y - reach : i == 2 ? kRose.y + 60 : kRose.y - 20;
    const int y1 = i == 0 ? kRose.y - 60 : i == 2 ? kRose.y + reach : kRose.y + 20;
    int redness = 0;  // how much redder than green or blue, summed
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const Pixel p = pictures[i].at(x, y);
        redness += std::max(0, p.r - std::max(p.g, p.b));
      }
    reds.push_back(redness);
  }
  EXPECT_GT(reds[0], 60 * 200) << "the bug at the top";
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(reds[i], reds[0]) << "the bug at the " << where[i] << " against the top";
}

// Its head at the bottom at rest: direction 90 with heading 0 turns it a
// quarter turn clockwise, so its head points left.
TEST(HsiFace, DirectionArrowTurnsWithTheDirection) {
  const auto pictures = draw({"set 344 90", "set 344 0"});
  ASSERT_EQ(pictures.size(), 2u);
  const PixelPoint c = hsi::direction_centre;
  const auto bright = [](Pixel p) { return p.r >= 120 && p.g >= 120 && p.b >= 120; };
  const int left = count(pictures[0], c.x - 9, c.y - 3, c.x - 3, c.y + 3, bright);
  const int right = count(pictures[0], c.x + 3, c.y - 3, c.x + 9, c.y + 3, bright);
  EXPECT_GT(left, right + 4) << "the head on the left";
  const int below = count(pictures[1], c.x - 3, c.y + 3, c.x + 3, c.y + 9, bright);
  const int above = count(pictures[1], c.x - 3, c.y - 9, c.x + 3, c.y - 3, bright);
  EXPECT_GT(below, above + 4) << "at rest the head is at the bottom";
}

// The windows' fixed marks, over the pictures: the green lubber marks, the
// arc's aircraft triangle and the rose's aircraft symbol.
TEST(HsiFace, WindowMarks) {
  const auto pictures = draw({"set 59 90", "named rose 1"});
  ASSERT_EQ(pictures.size(), 2u);
  const hsi::PixelSpan arc_lubber = hsi::arc_lubber_mark, rose_lubber = hsi::rose_lubber_mark;
  EXPECT_GE(count(pictures[0], arc_lubber.left, arc_lubber.top, arc_lubber.left + 2, arc_lubber.top + 8, green), 8);
  EXPECT_GE(count(pictures[0], arc_lubber.right - 1, arc_lubber.top, arc_lubber.right + 1, arc_lubber.top + 8, green),
            8);
  EXPECT_GE(count(pictures[1], rose_lubber.left, rose_lubber.top, rose_lubber.left + 2, rose_lubber.top + 6, green), 6);
  const hsi::PixelSpan triangle = hsi::arc_aircraft, plane = hsi::rose_aircraft;
  EXPECT_GT(count(pictures[0], triangle.left, triangle.bottom - 2, triangle.right + 1, triangle.bottom + 1, white), 10);
  EXPECT_GE(count(pictures[1], plane.left, kRose.y - 3, plane.left + 4, kRose.y, white), 6) << "left wing";
  EXPECT_GE(count(pictures[1], plane.right - 3, kRose.y - 3, plane.right + 1, kRose.y, white), 6) << "right wing";
}

// The receiver block shows in the full rose only: the first receiver's texts
// in cyan at the left, the second source's in yellow at the right.
TEST(HsiFace, ReceiverBlockInItsColours) {
  const auto pictures =
      draw({"setint 24 0x0990\nsetint 27 0x1175\nset 31 12.3\nset 35 4.5", "named rose 1", "named adfvor 2"});
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(count(pictures[0], 0, 188, 40, 230, cyan), 0) << "arc view";
  EXPECT_EQ(count(pictures[0], 160, 188, 210, 230, yellow), 0) << "arc view";
  for (const int y : {190, 203, 216}) {
    EXPECT_GT(count(pictures[1], 1, y, 40, y + 12, cyan), 10) << "row " << y;
    EXPECT_GT(count(pictures[1], 174, y, 210, y + 12, yellow), 10) << "row " << y;
    EXPECT_EQ(count(pictures[2], 174, y, 210, y + 12, yellow), 0) << "no second source, row " << y;
  }
}

TEST(HsiFace, ScreenCoverCoversTheWholeFace) {
  const auto pictures = draw({"set 81 45\nset 854 90", "named display 0"});
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].at(0, 0).a, 0) << "the screen's rounded corner";
  const Pixel dark = pictures[0].at(200, 120);
  EXPECT_TRUE(dark.r == 0 && dark.g == 0 && dark.b == 0 && dark.a == 255) << "the screen is black";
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
