// What the pilot sees on the standby attitude indicator, read from the pixels
// that the real `panel` draws: where the horizon lies and how it is tilted,
// where the bank pointer's tip is, where the inclinometer ball sits. Every
// expectation comes from the gauge's geometry: the ball centred on (85, 85),
// 1.26 pixels a unit of pitch along its own vertical, turned clockwise by the
// bank; the pointer's calibration table about the pivot (85, 85).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "picture.h"

namespace vortane::testing {
namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr double kPivot = 85.0;             // the ball's centre, a grid point
constexpr double kPitchPixels = 1.26;       // a unit of pitch
constexpr double kHorizonBelowPivot = 0.5;  // the horizon is picture row 85, whose middle is 85.5

std::string setup(double bank, double pitch, double slip = 0) {
  return "set 80 " + std::to_string(bank) + "\nset 78 " + std::to_string(pitch) + "\nset 69 " + std::to_string(slip);
}

// The ball's sky blue and ground brown, as painted, not blended with anything
// (the orange symbol's rim blends into a brown of its own).
bool near(Pixel p, int r, int g, int b) {
  return std::abs(p.r - r) <= 10 && std::abs(p.g - g) <= 10 && std::abs(p.b - b) <= 10;
}
bool sky(Pixel p) { return near(p, 38, 128, 206); }
bool ground(Pixel p) { return near(p, 128, 82, 40); }
bool white(Pixel p) { return p.r >= 180 && p.g >= 180 && p.b >= 180; }

struct Horizon {
  double degrees;  // the tilt, positive when its right end is lower (turned clockwise)
  double y_at_pivot;
  int columns;  // how many columns showed it
};

// The horizon as the line where sky meets ground, fitted through every column
// of the window in which sky lies just above ground (the white horizon line
// between them); columns where the aircraft symbol covers it are skipped.
// Columns near the edge of the window are left out: there the ball's edge
// blends with the window's rim.
Horizon horizon(const Picture& picture) {
  const double cx = 84.5, cy = 85.5, r = 36;  // inside the window's disc
  std::vector<std::pair<double, double>> points;
  for (int x = 50; x < 120; ++x) {
    int last_sky = -100;  // none yet
    double crossing = 0;
    int crossings = 0;
    for (int y = 40; y < 131; ++y) {
      if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > r) continue;
      const Pixel p = picture.at(x, y);
      if (sky(p)) {
        last_sky = y;
      } else if (ground(p)) {
        if (y - last_sky <= 4) {
          crossing = (last_sky + y + 1) / 2.0;
          ++crossings;
        }
        last_sky = -100;
      }
    }
    if (crossings == 1) points.emplace_back(x + 0.5, crossing);
  }
  Horizon out{0, 0, static_cast<int>(points.size())};
  if (points.size() < 2) return out;
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : points) {
    sx += x, sy += y, sxx += x * x, sxy += x * y;
  }
  const double n = static_cast<double>(points.size());
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  out.degrees = std::atan(slope) * kDegrees;
  out.y_at_pivot = (sy - slope * sx) / n + slope * kPivot;
  return out;
}

TEST(StandbyAttitudeFace, BallTurnsClockwiseWithBankAndPitchesAlongItsOwnVertical) {
  struct Case {
    double bank, pitch;
  } cases[] = {{0, 0}, {30, 0}, {-20, 0}, {0, 10}, {0, -10}, {30, 15}, {-45, 10}, {20, -8}};
  std::vector<std::string> setups;
  for (const Case& c : cases) setups.push_back(setup(c.bank, c.pitch));
  const auto pictures = render_states("standbyatt", setups);
  ASSERT_EQ(pictures.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const Horizon h = horizon(pictures[i]);
    // The ball's own vertical, turned clockwise by the bank, points down and
    // to the left for a positive bank; the horizon lies along it at the shift.
    const double shift = kHorizonBelowPivot + kPitchPixels * c.pitch;
    const double expected_y = kPivot + shift / std::cos(c.bank / kDegrees);
    ASSERT_GE(h.columns, 20) << "bank " << c.bank << " pitch " << c.pitch << ": no horizon to be seen";
    EXPECT_NEAR(h.degrees, c.bank, 1.0) << "bank " << c.bank << " pitch " << c.pitch;
    EXPECT_NEAR(h.y_at_pivot, expected_y, 0.75) << "bank " << c.bank << " pitch " << c.pitch;
  }
}

// The pointer's calibration table: directions from the pivot pixel (85, 85),
// whose centre is (85.5, 85.5), to each point's pixel.
struct Point {
  double x, y;
};
constexpr Point kPointerPivot{85.5, 85.5};
constexpr struct { double x, y, value; } kBankScale[] = {{52, 67, 0}, {87, 47, 60}, {122, 67, 120}};

// Screen angle (clockwise from +x) of the pointer for a value, interpolated
// between the table's directions.
double pointer_angle(double value) {
  auto direction = [](size_t i) { return std::atan2(kBankScale[i].y - 85, kBankScale[i].x - 85) * kDegrees; };
  if (value <= kBankScale[0].value) return direction(0);
  for (size_t i = 1; i < std::size(kBankScale); ++i) {
    if (value <= kBankScale[i].value) {
      const double t = (value - kBankScale[i - 1].value) / (kBankScale[i].value - kBankScale[i - 1].value);
      return direction(i - 1) + t * (direction(i) - direction(i - 1));
    }
  }
  return direction(std::size(kBankScale) - 1);
}

// The white tip of the pointer bitmap (a triangle over x 33 to 42, y 0 to 6)
// has its centroid at (36, 3); the bitmap turns about its pixel (4, 5).
Point expected_tip(double bank) {
  const double value = std::clamp(60 + bank, 0.0, 120.0);
  const double a = pointer_angle(value) / kDegrees;
  const double dx = 36 - 4.5, dy = 3 - 5.5;
  return {kPointerPivot.x + dx * std::cos(a) - dy * std::sin(a), kPointerPivot.y + dx * std::sin(a) + dy * std::cos(a)};
}

// Centroid of the white pixels between radius 27 and 37 of the pivot, in a
// sector of 50 degrees about `towards`: there, with the ball shifted down by
// a pitch of 15 so that no ladder mark or label reaches the sector, only the
// pointer's tip is white (the bank scale and the index begin at radius 38).
std::optional<Point> tip_centroid(const Picture& picture, Point towards, int* count) {
  const double aim = std::atan2(towards.y - kPointerPivot.y, towards.x - kPointerPivot.x);
  double sx = 0, sy = 0;
  *count = 0;
  for (int y = 40; y < 86; ++y) {
    for (int x = 40; x < 131; ++x) {
      const double px = x + 0.5 - kPointerPivot.x, py = y + 0.5 - kPointerPivot.y;
      const double r = std::hypot(px, py);
      double off = std::remainder(std::atan2(py, px) - aim, 2 * std::numbers::pi);
      if (r < 27 || r > 37 || std::abs(off) * kDegrees > 25 || !white(picture.at(x, y))) continue;
      sx += x + 0.5, sy += y + 0.5, ++*count;
    }
  }
  if (*count == 0) return std::nullopt;
  return Point{sx / *count, sy / *count};
}

TEST(StandbyAttitudeFace, BankPointerTurnsWithTheBallAndStopsAtItsEnds) {
  const double banks[] = {0, 30, -45, 60, 75, -90};
  std::vector<std::string> setups;
  for (double bank : banks) setups.push_back(setup(bank, 15));
  const auto pictures = render_states("standbyatt", setups);
  ASSERT_EQ(pictures.size(), std::size(banks));
  for (size_t i = 0; i < std::size(banks); ++i) {
    const double bank = banks[i];
    const Point expected = expected_tip(bank);
    int count = 0;
    const auto tip = tip_centroid(pictures[i], expected, &count);
    ASSERT_TRUE(tip) << "bank " << bank << ": no pointer tip near (" << expected.x << ", " << expected.y << ")";
    EXPECT_GE(count, 12) << "bank " << bank;
    EXPECT_NEAR(tip->x, expected.x, 1.0) << "bank " << bank;
    EXPECT_NEAR(tip->y, expected.y, 1.0) << "bank " << bank;

    // Within the scale the pointer and the ball show the same bank: the
    // pointer's direction from straight up, clockwise, against the tilt of
    // the horizon.
    if (std::abs(bank) < 60) {
      const double pointer_bank = pointer_angle(60 + bank) + 90;
      const Horizon h = horizon(pictures[i]);
      ASSERT_GE(h.columns, 20) << "bank " << bank;
      EXPECT_NEAR(h.degrees, pointer_bank, 5.0) << "bank " << bank << ": the ball and the pointer part ways";
    }
  }
}

TEST(StandbyAttitudeFace, InclinometerBallSlidesWithTheSlip) {
  // The ball bitmap is 9 pixels wide, placed at x 80 and moved 26.5 pixels
  // for 127 units. Its middle row crosses the tube's glass, where the only
  // other dark things are the two marks at x 78 to 80 and 89 to 91, either
  // side of the ball at rest.
  const double slips[] = {0, 127, -127, 60};
  std::vector<std::string> setups;
  for (double slip : slips) setups.push_back(setup(0, 0, slip));
  const auto pictures = render_states("standbyatt", setups);
  ASSERT_EQ(pictures.size(), std::size(slips));
  for (size_t i = 0; i < std::size(slips); ++i) {
    const double expected = 80 + 4.5 + slips[i] * 26.5 / 127;
    double sum = 0;
    int count = 0;
    for (int x = 50; x < 121; ++x) {
      if (std::abs(x + 0.5 - expected) > 6) continue;  // the ball and its edges only
      const Pixel p = pictures[i].at(x, 135);
      if (p.r < 100 && p.g < 100 && p.b < 100) sum += x + 0.5, ++count;
    }
    ASSERT_GT(count, 4) << "slip " << slips[i] << ": no ball at x " << expected;
    EXPECT_NEAR(sum / count, expected, 1.0) << "slip " << slips[i];
  }
}

}  // namespace
}  // namespace vortane::testing
