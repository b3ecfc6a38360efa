// What the pilot sees on the systems display, read from the pixels that the
// real `panel` draws: where each needle points, where the stabiliser trim
// pointer stands in its window, which message lines are lit and in what
// colour, the cabin altitude readable at night, and the two covers. Every
// expectation comes from the gauge's geometry (eicas2/geometry.h), which the
// chain and the artwork are made from too.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eicas2/geometry.h"
#include "picture.h"
#include "probe_harness.h"

namespace vortane::testing {
namespace {

namespace geometry = vortane::eicas2;

// The needles' green is paler than the texts' and the arcs': red and blue a
// quarter of its green.
bool needle_green(Pixel p) { return p.g >= 100 && p.r * 6 >= p.g && p.r * 2 <= p.g && std::abs(p.r - p.b) <= 20; }
bool text_green(Pixel p) { return p.g >= 150 && p.r <= 60 && p.b <= 60; }
bool red(Pixel p) { return p.r >= 150 && p.g <= 60 && p.b <= 60; }

FacePixel face(PixelPoint p) { return {p.x, p.y}; }

// The screen switched on after the first draw, at a tick where no APU chain
// is due, then the setups.
std::vector<Picture> draw(std::vector<std::string> setups) {
  setups.front() = "set 1 1000\ncycle\nnamed display 1\n" + setups.front();
  return render_states("eicas2", setups);
}

struct Needle {
  const char* name;
  PixelPoint pivot;
  std::span<const NonlinearityPoint> scale;
  double side;  // where the bar lies beside the line from its pivot: the bitmap's rows above its pivot row
  int reach;
};

const Needle kAileron{"aileron trim", geometry::aileron_pivot, geometry::aileron_scale, -2, 13};
const Needle kRudder{"rudder trim", geometry::rudder_pivot, geometry::rudder_scale, -2, 14};
const Needle kApuRpm{"APU RPM", geometry::apu_rpm_pivot, geometry::apu_rpm_scale, 0, 14};
const Needle kApuEgt{"APU EGT", geometry::apu_egt_pivot, geometry::apu_egt_scale, 0, 14};

double towards(const Needle& n, const NonlinearityPoint& point) {
  return screen_angle(face(n.pivot), {point.x, point.y});
}

// Where the host turns the needle for `value`: clockwise from one calibration
// point's direction to the next, held at the ends.
double angle_for(const Needle& n, double value) {
  const auto& first = n.scale.front();
  if (!(value > first.value)) return towards(n, first);
  for (size_t i = 1; i < n.scale.size(); ++i) {
    const auto& a = n.scale[i - 1];
    const auto& b = n.scale[i];
    if (value > b.value && i + 1 < n.scale.size()) continue;
    const double from = towards(n, a);
    double to = towards(n, b);
    while (to < from) to += 360;
    const double t = value >= b.value ? 1.0 : (value - a.value) / (b.value - a.value);
    return from + t * (to - from);
  }
  return towards(n, n.scale.back());
}

// The needle lies along the direction, and not 30 degrees either side of it.
void expect_needle(const Picture& p, const Needle& n, double degrees, const std::string& state) {
  const auto count = [&](double at) { return count_along(p, face(n.pivot), at, 4, n.reach, n.side, needle_green); };
  const int span = n.reach - 3;
  EXPECT_GE(count(degrees), span - 2) << n.name << " at " << state << ", towards " << degrees;
  EXPECT_LE(count(degrees - 30), 1) << n.name << " at " << state << ", 30 degrees short";
  EXPECT_LE(count(degrees + 30), 1) << n.name << " at " << state << ", 30 degrees past";
}

// Token 787 is the rudder trim (the needle shows 0.17 less it), 785 the
// aileron trim and 341 the EGT floor, which moves the EGT needle off the
// model's 0; the RPM needle stays at 0 with no chain running.
TEST(Eicas2Face, NeedlesPointAtTheirCalibrationPoints) {
  struct Aim {
    const Needle* needle;
    size_t point;
  };
  struct State {
    const char* name;
    const char* setup;
    std::vector<Aim> aims;
  } states[] = {
      {"nose right, left wing down, EGT 0",
       "set 787 0.17\nset 785 -0.17\nset 341 0",
       {{&kRudder, 0}, {&kAileron, 0}, {&kApuEgt, 0}, {&kApuRpm, 0}}},
      {"trims centred, EGT 450", "set 787 0\nset 785 0\nset 341 450", {{&kRudder, 1}, {&kAileron, 1}, {&kApuEgt, 1}}},
      {"nose left, right wing down", "set 787 -0.17\nset 785 0.17", {{&kRudder, 2}, {&kAileron, 2}}},
  };
  std::vector<std::string> setups;
  for (const State& s : states) setups.push_back(std::string("named apupower 1\n") + s.setup);
  const auto pictures = draw(setups);
  ASSERT_EQ(pictures.size(), std::size(states));
  for (size_t i = 0; i < std::size(states); ++i)
    for (const Aim& aim : states[i].aims)
      expect_needle(pictures[i], *aim.needle, towards(*aim.needle, aim.needle->scale[aim.point]), states[i].name);
}

// The EGT indication peaks at its cap of 460 while the APU spools up: the
// needle must still be turning there, short of its scale's end, and not be
// held at 450 or at the end.
TEST(Eicas2Face, EgtNeedleReadsItsPeakInsideTheScale) {
  const auto pictures = draw({"named apupower 1\nset 341 455", "set 341 1e300"});
  ASSERT_EQ(pictures.size(), 2u);
  const double at_450 = angle_for(kApuEgt, 450), at_460 = angle_for(kApuEgt, 460);
  const double end = angle_for(kApuEgt, kApuEgt.scale.back().value);
  EXPECT_GT(at_460 - at_450, 3) << "460 lies past 450 on the scale";
  EXPECT_GT(end - at_460, 3) << "and short of the scale's end";
  expect_needle(pictures[0], kApuEgt, angle_for(kApuEgt, 455), "455");
  expect_needle(pictures[1], kApuEgt, at_460, "the cap, 460");
}

// The rudder arc is open at the top: half way to either end the needle
// points down to the side, not up.
TEST(Eicas2Face, RudderNeedleTurnsRoundTheBottom) {
  const auto pictures = draw({"set 787 0.085", "set 787 -0.085"});
  ASSERT_EQ(pictures.size(), 2u);
  expect_needle(pictures[0], kRudder, angle_for(kRudder, 0.085), "half way to nose right");
  expect_needle(pictures[1], kRudder, angle_for(kRudder, 0.255), "half way to nose left");
  EXPECT_GT(angle_for(kRudder, 0.085), 0);
  EXPECT_LT(angle_for(kRudder, 0.255), 180);
}

// The tag's top and bottom edges, in the column half way across the window.
struct Rows {
  int top = -1, bottom = -1;
};

Rows pointer_rows(const Picture& p) {
  Rows rows;
  const int x = geometry::stab_window.x + geometry::stab_window_width / 2;
  for (int y = geometry::stab_window.y; y < geometry::stab_window.y + geometry::stab_window_height; ++y)
    if (needle_green(p.at(x, y))) {
      if (rows.top < 0) rows.top = y;
      rows.bottom = y;
    }
  return rows;
}

// Nose up (0.42) at the window's top, nose down (-0.42) at its bottom, in
// proportion between, held at the ends.
TEST(Eicas2Face, StabiliserPointerSlidesInItsWindow) {
  const double travel = geometry::stab_window_height - geometry::stab_pointer_height;
  struct Case {
    const char* trim;
    double down;  // pixels below the window's top
  } cases[] = {{"0.42", 0}, {"0", travel / 2}, {"-0.42", travel}, {"0.21", travel / 4}, {"5", 0}, {"-5", travel}};
  std::vector<std::string> setups;
  for (const Case& c : cases) setups.push_back(std::string("set 783 ") + c.trim);
  const auto pictures = draw(setups);
  ASSERT_EQ(pictures.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Rows rows = pointer_rows(pictures[i]);
    const double top = geometry::stab_window.y + cases[i].down;
    EXPECT_NEAR(rows.top, top, 1.0) << "trim " << cases[i].trim;
    EXPECT_NEAR(rows.bottom, top + geometry::stab_pointer_height - 1, 1.0) << "trim " << cases[i].trim;
    // Its tip on the scale, at the window's left edge.
    const int tip = static_cast<int>(std::floor(top + geometry::stab_pointer_height / 2.0));
    EXPECT_TRUE(needle_green(pictures[i].at(geometry::stab_window.x + 1, tip))) << "trim " << cases[i].trim;
  }
}

struct Count {
  int red = 0, green = 0;
};

Count count(const Picture& p, int x0, int y0, int x1, int y1) {
  Count c;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) c.red += red(p.at(x, y)), c.green += text_green(p.at(x, y));
  return c;
}

// Each message on its own fixed line, 12 pixels apart, in its colour; a
// hidden one leaves its line empty and nothing moves up.
TEST(Eicas2Face, MessagesOnTheirLines) {
  struct Line {
    int y;
    bool is_red;
  };
  const Line park_brake{16, false}, left_engine{28, true}, right_engine{40, true}, spoilers{52, false};
  const Line lines[] = {park_brake, left_engine, right_engine, spoilers};
  struct Case {
    const char* setup;
    std::vector<int> shown;  // the lines' y
  } cases[] = {
      {"set 624 50\nset 643 50", {}},  {"set 323 1", {16}},
      {"set 323 0\nset 624 0", {28}},  {"set 624 50\nset 643 0", {40}},
      {"set 643 50\nset 324 1", {52}}, {"set 323 1\nset 624 0\nset 643 0", {16, 28, 40, 52}},
  };
  std::vector<std::string> setups;
  for (const Case& c : cases) setups.push_back(c.setup);
  const auto pictures = draw(setups);
  ASSERT_EQ(pictures.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    for (const Line& line : lines) {
      const Count c = count(pictures[i], 8, line.y + 1, 90, line.y + 12);
      const bool shown = std::find(cases[i].shown.begin(), cases[i].shown.end(), line.y) != cases[i].shown.end();
      EXPECT_EQ((line.is_red ? c.red : c.green) > 20, shown) << cases[i].setup << ", line " << line.y;
      EXPECT_EQ(line.is_red ? c.green : c.red, 0) << cases[i].setup << ", line " << line.y;
    }
}

// The cabin altitude is never lit, but it is written on the lit screen: at
// night it keeps the screen's light and reads as brightly as the oxygen
// reading beside it, where panel artwork would be dimmed to 30 percent.
TEST(Eicas2Face, CabinAltitudeReadableAtNight) {
  const auto pictures = draw({"set 74 41000\nlighting night"});
  ASSERT_EQ(pictures.size(), 1u);
  int brightest_altitude = 0, brightest_oxygen = 0;
  for (int y = 145; y < 159; ++y)
    for (int x = 146; x < 181; ++x) brightest_altitude = std::max<int>(brightest_altitude, pictures[0].at(x, y).g);
  for (int y = 119; y < 131; ++y)
    for (int x = 146; x < 181; ++x) brightest_oxygen = std::max<int>(brightest_oxygen, pictures[0].at(x, y).g);
  EXPECT_GE(brightest_oxygen, 240);
  EXPECT_GE(brightest_altitude, 240) << "7950 at full brightness";
}

// With "apupower" 0 the APU block is one near-black box (0, 2, 1), whatever
// its needles show; the screen cover hides the whole face in (11, 13, 12).
TEST(Eicas2Face, Covers) {
  const auto pictures = draw({"set 341 450\nnamed apupower 1", "named apupower 0", "named display 0"});
  ASSERT_EQ(pictures.size(), 3u);
  const int x0 = geometry::apu_cover_position.x, y0 = geometry::apu_cover_position.y;
  int block_drawn = 0, other = 0;
  for (int y = y0; y < y0 + geometry::apu_cover_height; ++y)
    for (int x = x0; x < x0 + geometry::apu_cover_width; ++x) {
      const Pixel powered = pictures[0].at(x, y), blank = pictures[1].at(x, y);
      block_drawn += powered.r != 0 || powered.g != 0 || powered.b != 0;
      other += !(blank.r == 0 && blank.g == 2 && blank.b == 1 && blank.a == 255);
    }
  EXPECT_GT(block_drawn, 200) << "the dials, readouts and labels with the block powered";
  EXPECT_EQ(other, 0) << "pixels of the unpowered block that are not the cover's";
  EXPECT_GT(count(pictures[1], 146, 119, 181, 131).green, 10) << "the oxygen reading is outside the APU cover";

  const Picture& off = pictures[2];
  other = 0;
  for (int y = 0; y < off.height; ++y)
    for (int x = 0; x < off.width; ++x) {
      const Pixel p = off.at(x, y);
      other += !(p.r == 11 && p.g == 13 && p.b == 12 && p.a == 255);
    }
  EXPECT_EQ(other, 0);
  EXPECT_EQ(pictures[0].at(0, 0).a, 0) << "the screen's rounded corner";
}

// A running APU sits at the end of its RPM scale, so that end carries no red
// limit mark (the arc is all green); the EGT scale's end is a limit and keeps
// its red mark.
TEST(Eicas2Face, OnlyTheEgtDialHasARedLimitMark) {
  const auto pictures = draw({"named apupower 1"});
  ASSERT_EQ(pictures.size(), 1u);
  const auto red_around = [&](PixelPoint pivot) {
    int n = 0;
    for (int y = pivot.y - 21; y <= pivot.y + 21; ++y)
      for (int x = pivot.x - 21; x <= pivot.x + 21; ++x) n += red(pictures[0].at(x, y));
    return n;
  };
  EXPECT_EQ(red_around(geometry::apu_rpm_pivot), 0) << "RPM dial";
  EXPECT_GT(red_around(geometry::apu_egt_pivot), 3) << "EGT dial";
}

bool apu_block_covered(const Picture& p) {
  for (int y = geometry::apu_cover_position.y; y < geometry::apu_cover_position.y + geometry::apu_cover_height; ++y)
    for (int x = geometry::apu_cover_position.x; x < geometry::apu_cover_position.x + geometry::apu_cover_width; ++x) {
      const Pixel c = p.at(x, y);
      if (!(c.r == 0 && c.g == 2 && c.b == 1)) return false;
    }
  return true;
}

// The probe script that plays the APU's owner (panels/apu.probe), run as it
// is but for where its pictures go: each picture shows the needles where the
// dump before it says the model stands, the RPM climbing over the start and
// falling after the APU is switched off, the block blank while unpowered.
TEST(Eicas2Face, ApuScriptShowsTheDialsClimbingAndFalling) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "vortane-apu-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  std::ifstream in(fs::path(VORTANE_SOURCE_DIR) / "panels" / "apu.probe");
  ASSERT_TRUE(in) << "panels/apu.probe";
  std::string script;
  for (std::string line; std::getline(in, line);) {
    const std::string prefix = "render eicas2 build/";
    if (line.rfind(prefix, 0) == 0) line = "render eicas2 " + (dir / line.substr(prefix.size())).string();
    script += line + "\n";
  }

  const ProbeRun run = run_probe(script);
  ASSERT_EQ(run.status, 0) << run.errors;
  std::vector<double> rpm;
  const nlohmann::json* dump = nullptr;
  size_t pictures = 0;
  for (const nlohmann::json& line : run.lines) {
    if (line.contains("elements")) {
      dump = &line;
      continue;
    }
    if (!line.contains("render")) continue;
    const std::string file = line["render"];
    const Picture p = read_png(file);
    ASSERT_FALSE(p.empty()) << file;
    ++pictures;
    if (dump == nullptr || (*dump)["named"]["apupower"] == 0) {
      EXPECT_TRUE(apu_block_covered(p)) << file;
      continue;
    }
    const double r = element(*dump, 10)["value"], e = element(*dump, 11)["value"];
    rpm.push_back(r);
    EXPECT_FALSE(apu_block_covered(p)) << file;
    expect_needle(p, kApuRpm, angle_for(kApuRpm, r), file + " (RPM " + std::to_string(r) + ")");
    expect_needle(p, kApuEgt, angle_for(kApuEgt, e), file + " (EGT " + std::to_string(e) + ")");
  }
  EXPECT_EQ(pictures, 7u);
  ASSERT_EQ(rpm.size(), 5u) << "three pictures spooling up, two spooling down";
  EXPECT_TRUE(rpm[0] > 10 && rpm[0] < rpm[1] && rpm[1] < rpm[2]) << "climbing";
  EXPECT_EQ(rpm[2], 99.9990005493164) << "full";
  EXPECT_TRUE(rpm[3] < rpm[2] && rpm[4] < rpm[3] && rpm[4] == 0) << "falling to rest";
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace vortane::testing
