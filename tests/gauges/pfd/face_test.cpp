// What the pilot sees on the primary flight display, read from the pixels
// that the real `panel` draws: the horizon's tilt and height, the bank
// pointer, the marks of both tapes under their windows, the digits of the
// altitude drums, the symbols on the heading rose, the pointers and bars, and
// the cover. Every expectation comes from the gauge's geometry
// (pfd/geometry.h): the sphere about its centre, moved by the pitch scale
// along its own vertical, the rose about its centre, the tapes' windows and
// ranges, the needles' pivots and calibration points.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pfd/geometry.h"
#include "picture.h"

namespace vortane::testing {
namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

struct Point {
  double x, y;
};

// Every state switches the display on: the first cycle's pre-draw clears
// "display" after the callbacks have seen it, so the first picture shows too.
std::vector<Picture> render(const std::vector<std::string>& setups) {
  std::vector<std::string> lines;
  for (const std::string& s : setups) lines.push_back("named display 1\nset 1 1\n" + s);
  return render_states("pfd", lines);
}

bool near(Pixel p, int r, int g, int b, int tolerance = 12) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}
bool sky(Pixel p) { return near(p, 24, 128, 216); }
bool ground(Pixel p) { return near(p, 136, 84, 36); }
bool white(Pixel p) { return p.r >= 180 && p.g >= 180 && p.b >= 180; }
bool magenta(Pixel p) { return p.r >= 150 && p.b >= 150 && p.g <= 90; }
bool red(Pixel p) { return p.r >= 150 && p.g <= 90 && p.b <= 90; }
bool yellow(Pixel p) { return p.r >= 150 && p.g >= 120 && p.b <= 90; }
bool green(Pixel p) { return p.g >= 120 && p.r <= 90 && p.b <= 120; }

// The centroid of the pixels in a box that pass a test; nullopt for none.
template <class Test>
std::optional<Point> centroid(const Picture& picture, int x0, int y0, int x1, int y1, Test test, int* count = nullptr) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (picture.contains(x, y) && test(picture.at(x, y))) sx += x + 0.5, sy += y + 0.5, ++n;
  if (count != nullptr) *count = n;
  if (n == 0) return std::nullopt;
  return Point{sx / n, sy / n};
}

// The direction (degrees clockwise from +x) in which the host turns a needle
// for a value: from its pivot towards each calibration point, interpolated
// clockwise from one point to the next, held at the ends.
template <size_t N>
double needle_direction(const NonlinearityPoint (&points)[N], PixelPoint pivot, double value) {
  auto direction = [&](const NonlinearityPoint& p) {
    return std::atan2(double(p.y - pivot.y), double(p.x - pivot.x)) * kDegrees;
  };
  double angle = direction(points[0]);
  if (value <= points[0].value) return angle;
  for (size_t i = 1; i < N; ++i) {
    double turn = std::fmod(direction(points[i]) - direction(points[i - 1]), 360.0);
    if (turn < 0) turn += 360.0;
    if (value <= points[i].value)
      return angle + (value - points[i - 1].value) / (points[i].value - points[i - 1].value) * turn;
    angle += turn;
  }
  return angle;
}

double direction_of(Point p, Point from) { return std::atan2(p.y - from.y, p.x - from.x) * kDegrees; }
double angle_between(double a, double b) { return std::abs(std::remainder(a - b, 360.0)); }

// The horizon as the line where sky meets ground, fitted through every column
// of the sphere in which sky lies just above ground (the white horizon line
// between them); columns where the aircraft symbol covers it are skipped.
struct Horizon {
  double degrees;  // positive when its right end is lower (turned clockwise)
  double y_at_centre;
  int columns;
};

Horizon horizon(const Picture& picture) {
  const double cx = pfd::attitude_centre.x, cy = pfd::attitude_centre.y, r = 68;
  std::vector<Point> points;
  for (int x = 90; x < 217; ++x) {
    int last_sky = -100, crossings = 0;
    double crossing = 0;
    for (int y = 65; y < 210; ++y) {
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > r) continue;
      const Pixel p = picture.at(x, y);
      if (sky(p)) {
        last_sky = y;
      } else if (ground(p)) {
        if (y - last_sky <= 6) crossing = (last_sky + y + 1) / 2.0, ++crossings;
        last_sky = -100;
      }
    }
    if (crossings == 1) points.push_back({x + 0.5, crossing});
  }
  Horizon out{0, 0, static_cast<int>(points.size())};
  if (points.size() < 2) return out;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const Point& p : points) sx += p.x, sy += p.y, sxx += p.x * p.x, sxy += p.x * p.y;
  const double n = static_cast<double>(points.size());
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  out.degrees = std::atan(slope) * kDegrees;
  out.y_at_centre = (sy - slope * sx) / n + slope * cx;
  return out;
}

// The sphere turns clockwise with the bank and moves down along its own
// vertical with the pitch.
TEST(PfdFace, HorizonTiltsWithTheBankAndMovesWithThePitch) {
  struct Case {
    double bank, pitch;
  } cases[] = {{0, 0}, {20, 0}, {-30, 0}, {0, 5}, {0, -6}, {15, 4}, {-25, -3}};
  std::vector<std::string> setups;
  for (const Case& c : cases)
    setups.push_back("set 80 " + std::to_string(c.bank) + "\nset 78 " + std::to_string(c.pitch));
  const auto pictures = render(setups);
  ASSERT_EQ(pictures.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Horizon h = horizon(pictures[i]);
    ASSERT_GE(h.columns, 40) << "bank " << c.bank << " pitch " << c.pitch << ": no horizon to be seen";
    EXPECT_NEAR(h.degrees, c.bank, 1.0) << "bank " << c.bank << " pitch " << c.pitch;
    EXPECT_NEAR(h.y_at_centre,
                pfd::attitude_centre.y + pfd::pitch_pixels_per_unit * c.pitch / std::cos(c.bank / kDegrees), 0.75)
        << "bank " << c.bank << " pitch " << c.pitch;
  }
}

// The sphere shows sky above and ground below at every attitude, never a
// dark hole where its texture ends: far pitched, all sky or all ground; in
// between, only sky, ground and the white of its marks (the aircraft symbol,
// outlined in black, is left out).
TEST(PfdFace, SphereHasNoHoleAtAnyAttitude) {
  enum Shows { all_sky, all_ground, both };
  struct Case {
    double pitch, bank;
    Shows shows;
  } cases[] = {{9, 0, both},      {-10, 0, both},        {12, 45, both},
               {-20, -60, both},  {20, 170, both},       {90, 0, all_sky},
               {90, 75, all_sky}, {-90, 0, all_ground},  {-90, -120, all_ground},
               {60, 30, all_sky}, {-60, -30, all_ground}};
  std::vector<std::string> setups;
  for (const Case& c : cases)
    setups.push_back("set 78 " + std::to_string(c.pitch) + "\nset 80 " + std::to_string(c.bank));
  const auto pictures = render(setups);
  ASSERT_EQ(pictures.size(), std::size(cases));
  const double cx = pfd::attitude_centre.x, cy = pfd::attitude_centre.y;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    int n = 0, skies = 0, grounds = 0, dark = 0;
    for (int y = 55; y < 220; ++y)
      for (int x = 70; x < 237; ++x) {
        if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > 72) continue;
        if (std::abs(x + 0.5 - cx) < 42 && y + 0.5 > cy - 4 && y + 0.5 < cy + 18) continue;  // the symbol
        const Pixel p = pictures[i].at(x, y);
        ++n;
        skies += sky(p);
        grounds += ground(p);
        dark += std::max({p.r, p.g, p.b}) < 60;
      }
    const std::string what = "pitch " + std::to_string(c.pitch) + " bank " + std::to_string(c.bank);
    EXPECT_EQ(dark, 0) << what;
    const std::string found =
        ": " + std::to_string(skies) + " sky, " + std::to_string(grounds) + " ground of " + std::to_string(n);
    switch (c.shows) {
      case all_sky: EXPECT_GE(skies * 100, n * 98) << what << found; break;
      case all_ground: EXPECT_GE(grounds * 100, n * 98) << what << found; break;
      case both: EXPECT_TRUE(skies * 20 > n && grounds * 20 > n) << what << found; break;
    }
  }
}

// The pointer's tip, a triangle 59.5 to 72 pixels out from the pivot pixel
// at the attitude centre, points where the bank scale says. The sphere is
// pitched far down along its own vertical, away from the tip, so that only
// the tip is white at that distance.
TEST(PfdFace, BankPointerFollowsTheBankScale) {
  const double banks[] = {0, 30, -45, 60, -60, 90};
  std::vector<std::string> setups;
  for (double bank : banks) setups.push_back("set 80 " + std::to_string(bank) + "\nset 78 40");
  const auto pictures = render(setups);
  ASSERT_EQ(pictures.size(), std::size(banks));
  const Point pivot{pfd::attitude_centre.x + 0.5, pfd::attitude_centre.y + 0.5};
  for (size_t i = 0; i < std::size(banks); ++i) {
    const double bank = banks[i];
    const double expected = needle_direction(pfd::bank_scale_points, pfd::attitude_centre, 60 + bank);
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 50; y < 140; ++y) {
      for (int x = 70; x < 240; ++x) {
        const Point p{x + 0.5, y + 0.5};
        const double r = std::hypot(p.x - pivot.x, p.y - pivot.y);
        if (r < 58 || r > 75 || angle_between(direction_of(p, pivot), expected) > 20 || !white(pictures[i].at(x, y)))
          continue;
        sx += p.x, sy += p.y, ++n;
      }
    }
    ASSERT_GE(n, 15) << "bank " << bank << ": no pointer tip";
    const Point found{sx / n, sy / n};
    EXPECT_LT(angle_between(direction_of(found, pivot), expected), 2.0) << "bank " << bank;
    EXPECT_NEAR(std::hypot(found.x - pivot.x, found.y - pivot.y), 63.7, 1.0) << "bank " << bank;
  }
}

// Rows of the white runs in one column between two rows: each run's middle.
std::vector<double> white_runs(const Picture& picture, int x, int y0, int y1) {
  std::vector<double> runs;
  int start = -1;
  for (int y = y0; y <= y1; ++y) {
    const bool on = y < y1 && white(picture.at(x, y));
    if (on && start < 0) start = y;
    if (!on && start >= 0) runs.push_back((start + y) / 2.0), start = -1;
  }
  return runs;
}

// The rows, on the screen, of the marks from `first` to `last` that a tape's
// window shows for a value: its middle row shows the mark of the value, and
// the tape moves its whole travel over its range.
std::vector<double> expected_marks(double value, double step, const pfd::Tape& tape, double first, double last) {
  const double per_unit = (tape.picture_height - tape.window_height) / (tape.value_at_top - tape.value_at_bottom);
  const double middle = tape.window.y + tape.window_height / 2.0;
  std::vector<double> rows;
  for (double mark = last; mark >= first; mark -= step) {
    const double y = middle + (value - mark) * per_unit;
    if (y > tape.window.y + 2 && y < tape.window.y + tape.window_height - 2) rows.push_back(y);
  }
  return rows;
}

void expect_marks(const std::vector<double>& found, const std::vector<double>& expected, const std::string& what) {
  ASSERT_EQ(found.size(), expected.size()) << what;
  for (size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expected[i], 1.0) << what << ", mark " << i;
}

// The long marks every 20 knots, which alone reach column 39, lie where the
// speed puts them, higher speeds higher up.
TEST(PfdFace, SpeedTapeMarksMoveWithTheAirspeed) {
  const double speeds[] = {0, 100, 187.5, 345};
  std::vector<std::string> setups;
  for (double v : speeds) setups.push_back("set 61 " + std::to_string(v));
  const auto pictures = render(setups);
  ASSERT_EQ(pictures.size(), std::size(speeds));
  for (size_t i = 0; i < std::size(speeds); ++i) {
    const auto expected = expected_marks(speeds[i], 20, pfd::speed_tape, 0, 360);
    expect_marks(white_runs(pictures[i], 39, 47, 228), expected, "speed " + std::to_string(speeds[i]));
  }
  // The barber pole fills the top of the window at the tape's top end only.
  int pole = 0;
  centroid(pictures[3], 40, 47, 47, 229, red, &pole);
  EXPECT_GT(pole, 300) << "no barber pole at the top end";
  EXPECT_FALSE(centroid(pictures[2], 40, 47, 47, 229, red)) << "barber pole below the top end";
  // At 0 the tape still reaches the window's bottom row.
  EXPECT_FALSE(near(pictures[0].at(20, 227), 0, 0, 0, 5)) << "the tape ends above the window's bottom";
}

// The long marks every 100 feet (column 272) under the window; the readout
// box's two lines are left out.
TEST(PfdFace, AltitudeTapeMarksMoveWithTheHundreds) {
  const double altitudes[] = {0, 550, 12345, 900};
  std::vector<std::string> setups;
  for (double a : altitudes) setups.push_back("set 74 " + std::to_string(a));
  const auto pictures = render(setups);
  ASSERT_EQ(pictures.size(), std::size(altitudes));
  for (size_t i = 0; i < std::size(altitudes); ++i) {
    const double hundreds = std::fmod(altitudes[i], 1000.0);
    std::vector<double> expected;
    for (double y : expected_marks(hundreds, 100, pfd::altitude_tape, -200, 1100))
      if (std::abs(y - 124.5) > 3 && std::abs(y - 148.5) > 3) expected.push_back(y);
    std::vector<double> found;
    for (double y : white_runs(pictures[i], 272, 47, 227))
      if (std::abs(y - 124.5) > 3 && std::abs(y - 148.5) > 3) found.push_back(y);
    expect_marks(found, expected, "altitude " + std::to_string(altitudes[i]));
  }
}

// A drum stands on its digit, centred between its brackets: a "1" is a
// narrow stem in the rows above its foot, an "8" a wide loop; a drum running
// the wrong way would show 8 for 1 and 1 for 8.
TEST(PfdFace, DrumsShowTheThousandsAndTenThousands) {
  const auto pictures = render({"set 74 18000", "set 74 81000"});
  ASSERT_EQ(pictures.size(), 2u);
  struct Drum {
    const char* name;
    int x0, x1;
    int digit[2];
  } drums[] = {{"ten-thousands", 246, 254, {1, 8}}, {"thousands", 256, 266, {8, 1}}};
  for (const Drum& d : drums) {
    for (int i = 0; i < 2; ++i) {
      const auto middle = centroid(pictures[i], d.x0, 127, d.x1, 148, white);
      ASSERT_TRUE(middle) << d.name << " drum, state " << i;
      EXPECT_NEAR(middle->y, 137.5, 1.5) << d.name << " drum, state " << i << ": the digit stands off the middle";
      int left = d.x1, right = d.x0;
      for (int y = 136; y < 140; ++y)
        for (int x = d.x0; x < d.x1; ++x)
          if (white(pictures[i].at(x, y))) left = std::min(left, x), right = std::max(right, x);
      const int width = right - left + 1;
      if (d.digit[i] == 1)
        EXPECT_LE(width, 3) << d.name << " drum, state " << i << ": not a 1";
      else
        EXPECT_GE(width, 5) << d.name << " drum, state " << i << ": not an 8";
    }
  }
}

// The heading bug stands at the selected heading on the rose turned by the
// heading: its red centroid 86.75 pixels out from the rose centre.
TEST(PfdFace, HeadingBugStandsAtTheSelectedHeading) {
  struct Case {
    double heading, selected;
  } cases[] = {{0, 0}, {10, 100}, {90, 45}, {350, 10}, {200, 120}};
  std::vector<std::string> setups;
  for (const Case& c : cases)
    setups.push_back("set 81 " + std::to_string(c.heading) + "\nset 107 " + std::to_string(c.selected));
  const auto pictures = render(setups);
  ASSERT_EQ(pictures.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const double a = (cases[i].selected - cases[i].heading) / kDegrees;
    const Point expected{pfd::rose_centre.x + 86.75 * std::sin(a), pfd::rose_centre.y - 86.75 * std::cos(a)};
    const auto bug = centroid(pictures[i], 60, 237, 250, 396, red);
    ASSERT_TRUE(bug) << i;
    EXPECT_NEAR(bug->x, expected.x, 1.0) << "heading " << cases[i].heading << " selected " << cases[i].selected;
    EXPECT_NEAR(bug->y, expected.y, 1.0) << "heading " << cases[i].heading << " selected " << cases[i].selected;
  }
}

// The bearing pointer turns clockwise by its own value: its yellow head
// points that way from the rose centre.
TEST(PfdFace, BearingPointerTurnsClockwise) {
  const double bearings[] = {0, 90, 300, 45};
  std::vector<std::string> setups;
  for (double b : bearings) setups.push_back("set 59 " + std::to_string(b));
  const auto pictures = render(setups);
  ASSERT_EQ(pictures.size(), std::size(bearings));
  const Point centre{double(pfd::rose_centre.x), double(pfd::rose_centre.y)};
  for (size_t i = 0; i < std::size(bearings); ++i) {
    const double expected = bearings[i] - 90;  // screen direction of the head
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 237; y < 396; ++y) {
      for (int x = 60; x < 250; ++x) {
        const Point p{x + 0.5, y + 0.5};
        if (std::hypot(p.x - centre.x, p.y - centre.y) < 60 || angle_between(direction_of(p, centre), expected) > 30 ||
            !yellow(pictures[i].at(x, y)))
          continue;
        sx += p.x, sy += p.y, ++n;
      }
    }
    ASSERT_GE(n, 20) << "bearing " << bearings[i];
    EXPECT_LT(angle_between(direction_of({sx / n, sy / n}, centre), expected), 2.0) << "bearing " << bearings[i];
  }
}

// The deviation bar moves across its course, 43 pixels for 127 units,
// towards the left of the course for positive deviation: left on the screen
// when the course is straight up, up when the course points right. The
// bearing pointer stands square to the course, off the bar.
TEST(PfdFace, DeviationBarMovesAcrossTheCourse) {
  struct Case {
    double course, deviation;
  } cases[] = {{0, 0}, {0, 64}, {0, -64}, {90, 64}, {90, -64}};
  std::vector<std::string> setups;
  for (const Case& c : cases)
    setups.push_back("set 81 0\nset 854 " + std::to_string(c.course) + "\nset 40 " + std::to_string(c.deviation) +
                     "\nset 59 " + std::to_string(c.course + 90));
  const auto pictures = render(setups);
  ASSERT_EQ(pictures.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const double shift = pfd::deviation_pixels_per_unit * c.deviation;
    const std::string what = "course " + std::to_string(c.course) + " deviation " + std::to_string(c.deviation);
    if (c.course == 0) {
      const auto bar = centroid(pictures[i], 120, 316, 187, 333, white);
      ASSERT_TRUE(bar) << what;
      EXPECT_NEAR(bar->x, pfd::rose_centre.x + shift, 1.0) << what;
    } else {
      const auto bar = centroid(pictures[i], 125, 300, 141, 392, white);
      ASSERT_TRUE(bar) << what;
      EXPECT_NEAR(bar->y, pfd::rose_centre.y + shift, 1.0) << what;
    }
  }
}

// The pointer's green outer part points where the scale says, held at ±4000.
TEST(PfdFace, VerticalSpeedPointerFollowsItsScale) {
  const double speeds[] = {0, 2000, -1000, 6000, -4000};
  std::vector<std::string> setups;
  for (double v : speeds) setups.push_back("set 65 " + std::to_string(v));
  const auto pictures = render(setups);
  ASSERT_EQ(pictures.size(), std::size(speeds));
  const Point pivot{pfd::vertical_speed_pivot.x + 0.5, pfd::vertical_speed_pivot.y + 0.5};
  for (size_t i = 0; i < std::size(speeds); ++i) {
    const double expected = needle_direction(pfd::vertical_speed_scale_points, pfd::vertical_speed_pivot,
                                             std::clamp(speeds[i], -4000.0, 4000.0));
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 280; y < 396; ++y) {
      for (int x = 260; x < 331; ++x) {
        const Point p{x + 0.5, y + 0.5};
        const bool readout = x >= 298 && y >= 325 && y < 347;
        if (readout || std::hypot(p.x - pivot.x, p.y - pivot.y) < 15 || !green(pictures[i].at(x, y))) continue;
        sx += p.x, sy += p.y, ++n;
      }
    }
    ASSERT_GE(n, 10) << "vertical speed " << speeds[i];
    EXPECT_LT(angle_between(direction_of({sx / n, sy / n}, pivot), expected), 3.0) << "vertical speed " << speeds[i];
  }
}

// The glideslope pointer moves down for positive deviation, 86 pixels for
// 127 units, about its rest at y 136; it shows only while 44 is 1.
TEST(PfdFace, GlideslopePointerMovesDownForPositiveDeviation) {
  const double deviations[] = {0, 127, -127, 64};
  std::vector<std::string> setups;
  for (double d : deviations) setups.push_back("set 44 1\nset 41 " + std::to_string(d));
  setups.push_back("set 44 0\nset 41 0");
  const auto pictures = render(setups);
  ASSERT_EQ(pictures.size(), std::size(deviations) + 1);
  for (size_t i = 0; i < std::size(deviations); ++i) {
    const auto diamond = centroid(pictures[i], 244, 40, 264, 236, magenta);
    ASSERT_TRUE(diamond) << deviations[i];
    const double rest_x = pfd::glideslope_pointer_rest.x + pfd::glideslope_pointer_width / 2.0;
    const double rest_y = pfd::glideslope_pointer_rest.y + pfd::glideslope_pointer_height / 2.0;
    EXPECT_NEAR(diamond->x, rest_x, 0.75) << deviations[i];
    EXPECT_NEAR(diamond->y, rest_y + pfd::glideslope_pixels_per_unit * deviations[i], 0.75) << deviations[i];
  }
  EXPECT_FALSE(centroid(pictures.back(), 244, 40, 264, 236, magenta)) << "shown while 44 is 0";
}

// Each bar slides inside the 117-pixel window at (96, 79): the pitch bar
// up for a positive difference (a command above the attitude) over ±15, the
// roll bar left over ±25.
TEST(PfdFace, FlightDirectorBarsSlideInTheirWindow) {
  struct Case {
    double pitch_difference, roll_difference;
  } cases[] = {{0, 0}, {15, 25}, {-15, -25}, {30, -50}, {7.5, -12.5}};
  std::vector<std::string> setups;
  for (const Case& c : cases)
    setups.push_back("set 792 1\nset 78 0\nset 80 0\nset 793 " + std::to_string(c.pitch_difference) + "\nset 794 " +
                     std::to_string(c.roll_difference));
  setups.push_back("set 792 0");
  const auto pictures = render(setups);
  ASSERT_EQ(pictures.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const double pitch = std::clamp(cases[i].pitch_difference, -15.0, 15.0);
    const double roll = std::clamp(cases[i].roll_difference, -25.0, 25.0);
    // The rows (columns) that the bar fills across most of the window.
    double row = 0, column = 0;
    int rows = 0, columns = 0;
    for (int y = 79; y < 196; ++y) {
      int n = 0;
      for (int x = 96; x < 213; ++x) n += magenta(pictures[i].at(x, y));
      if (n >= 60) row += y + 0.5, ++rows;
    }
    for (int x = 96; x < 213; ++x) {
      int n = 0;
      for (int y = 79; y < 196; ++y) n += magenta(pictures[i].at(x, y));
      if (n >= 60) column += x + 0.5, ++columns;
    }
    const std::string what = "pitch " + std::to_string(pitch) + " roll " + std::to_string(roll);
    ASSERT_TRUE(rows > 0 && columns > 0) << what;
    EXPECT_NEAR(row / rows, 79 + (15 - pitch) / 30 * 114 + 1.5, 1.0) << what;
    EXPECT_NEAR(column / columns, 96 + (25 - roll) / 50 * 114 + 1.5, 1.0) << what;
  }
  EXPECT_FALSE(centroid(pictures.back(), 96, 79, 213, 196, magenta)) << "shown while 792 is 0";
}

// The bug's bracket slides by the difference of selected and actual speed,
// centred on the pointer (y 137.5) at 0, 154 pixels over 68 knots.
TEST(PfdFace, SpeedBugSlidesByTheSpeedDifference) {
  struct Case {
    double selected, airspeed;
  } cases[] = {{100, 100}, {134, 100}, {66, 100}, {200, 100}, {90, 100}};
  std::vector<std::string> setups;
  for (const Case& c : cases)
    setups.push_back("set 115 1\nset 116 " + std::to_string(c.selected) + "\nset 61 " + std::to_string(c.airspeed));
  setups.push_back("set 115 0");
  const auto pictures = render(setups);
  ASSERT_EQ(pictures.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const double d = std::clamp(cases[i].selected - cases[i].airspeed, -34.0, 34.0);
    const auto bug = centroid(pictures[i], 39, 47, 53, 229, red);
    ASSERT_TRUE(bug) << d;
    EXPECT_NEAR(bug->y, 47 + (34 - d) * 154 / 68 + 13.5, 1.0) << "difference " << d;
  }
  EXPECT_FALSE(centroid(pictures.back(), 39, 47, 53, 229, red)) << "shown outside the speed mode";
}

TEST(PfdFace, CoverHidesTheScreenWhileDisplayIsZero) {
  const auto pictures =
      render_states("pfd", {"named display 1\nset 78 0", "cycle", "named display 1", "named display -1"});
  ASSERT_EQ(pictures.size(), 4u);
  const bool covered[] = {false, true, false, false};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(near(pictures[i].at(153, 100), 10, 10, 10, 0), covered[i]) << "state " << i;
    EXPECT_EQ(near(pictures[i].at(20, 300), 10, 10, 10, 0), covered[i]) << "state " << i;
  }
  // The cover's corners are open: the screen's black shows there.
  EXPECT_TRUE(near(pictures[1].at(0, 0), 0, 0, 0, 0));
  EXPECT_TRUE(near(pictures[0].at(0, 0), 0, 0, 0, 0));
}

}  // namespace
}  // namespace vortane::testing
