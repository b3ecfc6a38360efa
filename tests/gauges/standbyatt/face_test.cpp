// What the pilot sees on the standby attitude indicator, read from the pixels
// that the real `panel` draws: where the horizon lies and how it is tilted,
// where the pitch ladder's rungs and the bank pointer's tip are, where the
// inclinometer ball sits. Every expectation comes from the gauge's geometry
// (standbyatt/geometry.h): the ball centred on its centre, moved by the pitch
// scale along its own vertical, turned clockwise by the bank; the pointer's
// calibration table about the pivot pixel.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "picture.h"
#include "standbyatt/geometry.h"

namespace vortane::testing {
namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr double kPivot = standbyatt::ball_centre.y;                // the ball's centre, a grid point
constexpr double kPitchPixels = standbyatt::pitch_pixels_per_unit;  // a unit of pitch
constexpr double kHorizonBelowPivot = 0.5;  // the horizon line is the picture row under the centre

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
  const double cx = standbyatt::ball_centre.x, cy = standbyatt::ball_centre.y, r = 36;  // inside the window's disc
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
    EXPECT_NEAR(h.degrees, c.bank, 0.5) << "bank " << c.bank << " pitch " << c.pitch;
    EXPECT_NEAR(h.y_at_pivot, expected_y, 0.25) << "bank " << c.bank << " pitch " << c.pitch;
  }
}

// Where the rung for a pitch stands with the ball pitched by it: the middle of
// the white line in the columns just right of the ball's centre (inside the
// short rungs, clear of the pointer's centre mark and the aircraft symbol),
// weighted by how white each row is, within 4 rows of the horizon's place.
double rung_at_horizon(const Picture& picture) {
  const int around = standbyatt::ball_centre.y;
  double sum = 0, weight = 0;
  for (int y = around - 3; y <= around + 4; ++y)
    for (int x = standbyatt::ball_centre.x + 2; x <= standbyatt::ball_centre.x + 5; ++x) {
      const Pixel p = picture.at(x, y);
      const int w = std::max(0, std::min({p.r, p.g, p.b}) - 40);  // sky and ground have none
      sum += (y + 0.5) * w, weight += w;
    }
  return weight > 0 ? sum / weight : -1;
}

TEST(StandbyAttitudeFace, PitchLadderRungsComeToTheHorizonsPlaceAtTheirPitch) {
  // Each rung lies its pitch times the pitch scale above the horizon line, to
  // the nearest whole row, so the ball pitched by it brings it there.
  const double pitches[] = {5, 10, 15, 20, -5, -10, -15, -20};
  std::vector<std::string> setups;
  for (double pitch : pitches) setups.push_back(setup(0, pitch));
  const auto pictures = render_states("standbyatt", setups);
  ASSERT_EQ(pictures.size(), std::size(pitches));
  for (size_t i = 0; i < std::size(pitches); ++i)
    EXPECT_NEAR(rung_at_horizon(pictures[i]), kPivot + kHorizonBelowPivot, 0.5) << "pitch " << pitches[i];
}

// The pointer turns about the middle of its pivot pixel, towards the middle of
// each calibration point's pixel.
struct Point {
  double x, y;
};
constexpr Point kPointerPivot{standbyatt::ball_centre.x + 0.5, standbyatt::ball_centre.y + 0.5};

// Screen angle (clockwise from +x) of the pointer for a value, interpolated
// between the table's directions.
double pointer_angle(double value) {
  const auto& scale = standbyatt::bank_scale;
  auto direction = [&](size_t i) {
    return std::atan2(scale[i].y - standbyatt::ball_centre.y, scale[i].x - standbyatt::ball_centre.x) * kDegrees;
  };
  if (value <= scale[0].value) return direction(0);
  for (size_t i = 1; i < scale.size(); ++i) {
    if (value <= scale[i].value) {
      const double t = (value - scale[i - 1].value) / (scale[i].value - scale[i - 1].value);
      return direction(i - 1) + t * (direction(i) - direction(i - 1));
    }
  }
  return direction(scale.size() - 1);
}

double value_for(double bank) { return std::clamp(standbyatt::bank_level + bank, 0.0, 120.0); }

// The white in a ring about the pivot, within `sector` degrees either side of
// screen angle `aim`: its direction from the pivot (weighted by how white each
// pixel is) and how many pixels are white.
struct Seen {
  double angle = 0;
  int count = 0;
};

Seen white_in_ring(const Picture& picture, double aim, double r0, double r1, double sector) {
  double sx = 0, sy = 0, weight = 0;
  Seen seen;
  for (int y = 30; y < 100; ++y) {
    for (int x = 30; x < 141; ++x) {
      const double px = x + 0.5 - kPointerPivot.x, py = y + 0.5 - kPointerPivot.y;
      const double r = std::hypot(px, py);
      const double off = std::remainder(std::atan2(py, px) * kDegrees - aim, 360.0);
      if (r < r0 || r > r1 || std::abs(off) > sector) continue;
      const Pixel p = picture.at(x, y);
      const int w = std::max(0, std::min({p.r, p.g, p.b}) - 100);
      sx += px * w, sy += py * w, weight += w;
      seen.count += white(p);
    }
  }
  if (weight > 0) seen.angle = std::atan2(sy, sx) * kDegrees;
  return seen;
}

// The pointer's point: the outer end of its tip, radius 33 to 38 of the pivot
// (the tip's triangle ends at 37.5 and narrows to its point on the pointer's
// axis; the bank scale and the index begin at 39). With the ball shifted down
// by a pitch of 15, no ladder mark or label reaches there. The triangle lies
// on one side of the axis, its inner edge along it (the pivot is the bitmap's
// last row), which puts the white of that end about a degree to that side.
Seen pointer_point(const Picture& picture, double aim) { return white_in_ring(picture, aim, 33, 38, 12); }
constexpr double kPointAllowance = 1.5;  // degrees

TEST(StandbyAttitudeFace, BankPointerTurnsWithTheBallAndStopsAtItsEnds) {
  const double banks[] = {0, 30, -45, 60, 75, -90};
  std::vector<std::string> setups;
  for (double bank : banks) setups.push_back(setup(bank, 15));
  const auto pictures = render_states("standbyatt", setups);
  ASSERT_EQ(pictures.size(), std::size(banks));
  for (size_t i = 0; i < std::size(banks); ++i) {
    const double bank = banks[i];
    const double expected = pointer_angle(value_for(bank));
    const Seen point = pointer_point(pictures[i], expected);
    ASSERT_GE(point.count, 2) << "bank " << bank << ": no pointer tip at " << expected << " degrees";
    EXPECT_NEAR(point.angle, expected, kPointAllowance) << "bank " << bank << ": the tip is off the pointer's axis";

    // Within the scale the pointer and the ball show the same bank: the
    // pointer's direction from straight up, clockwise, against the tilt of
    // the horizon. The calibration table is not quite even about straight
    // up, which the allowance covers.
    if (std::abs(bank) < 60) {
      const double pointer_bank = expected + 90;
      const Horizon h = horizon(pictures[i]);
      ASSERT_GE(h.columns, 20) << "bank " << bank;
      EXPECT_NEAR(h.degrees, pointer_bank, 5.0) << "bank " << bank << ": the ball and the pointer part ways";
    }
  }
}

TEST(StandbyAttitudeFace, BankPointerPointsAtTheScaleMarkOfTheBank) {
  // The marks at 10, 20, 30, 45 and 60 degrees each side and the index at
  // level stand where the pointer points for those banks.
  const double banks[] = {0, 10, 20, 30, 45, 60, -10, -20, -30, -45, -60};
  std::vector<std::string> setups;
  for (double bank : banks) setups.push_back(setup(bank, 15));
  const auto pictures = render_states("standbyatt", setups);
  ASSERT_EQ(pictures.size(), std::size(banks));
  for (size_t i = 0; i < std::size(banks); ++i) {
    const double expected = pointer_angle(value_for(banks[i]));
    const Seen point = pointer_point(pictures[i], expected);
    const Seen mark = white_in_ring(pictures[i], expected, 40, 45, 4);
    ASSERT_GE(point.count, 2) << "bank " << banks[i] << ": no pointer tip";
    ASSERT_GE(mark.count, 3) << "bank " << banks[i] << ": no scale mark at " << expected << " degrees";
    EXPECT_NEAR(mark.angle, expected, 0.5) << "bank " << banks[i] << ": the mark is off the pointer's direction";
    EXPECT_NEAR(point.angle, mark.angle, kPointAllowance) << "bank " << banks[i] << ": the pointer misses its mark";
  }
}

// At wings level the pointer stands over the ladder's top rung (25 degrees,
// row 85 - 31.5 rounded): its edge keeps the two apart, so that the rung's
// white and the pointer's white do not read as one mark along that row.
TEST(StandbyAttitudeFace, BankPointerStandsApartFromTheRungUnderIt) {
  const auto pictures = render_states("standbyatt", {setup(0, 0)});
  ASSERT_EQ(pictures.size(), 1u);
  const int row = standbyatt::ball_centre.y - 32;
  int runs = 0, white_pixels = 0;
  bool in_run = false;
  for (int x = standbyatt::ball_centre.x - 12; x <= standbyatt::ball_centre.x + 12; ++x) {
    const bool w = white(pictures[0].at(x, row));
    white_pixels += w;
    runs += w && !in_run;
    in_run = w;
  }
  EXPECT_GE(white_pixels, 10) << "the rung and the pointer on row " << row;
  EXPECT_GE(runs, 2) << "row " << row << ": the pointer runs into the rung";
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
