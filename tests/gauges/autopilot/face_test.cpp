// What the pilot sees on the autopilot panel, read from the pixels that the
// real `panel` draws: which buttons' dots glow, which way each knob's mark
// points, where the wheel's ribs stand, and what stays bright at night.
// Places come from the chain: dots at (5, 10) and (40, 10) of each 45 x 20
// lamp box, knobs turning about (50, 27), (226, 72), (322, 71), (420, 72),
// the wheel's window 12 x 49 at (511, 28) with a rib every 5 rows of the strip.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "picture.h"

namespace vortane::testing {
namespace {

struct Place {
  int x, y;
};

enum Dots { dark, glowing, dimmed, unclear };

// The lamp boxes with dots, named by their buttons.
struct Button {
  const char* name;
  Place lamp;
} const kButtons[] = {
    {"AP ENG", {90, 17}}, {"MACH", {154, 17}}, {"SPEED", {204, 17}},    {"APPR", {253, 17}},
    {"HDG", {301, 17}},   {"NAV", {347, 17}},  {"ALT", {397, 17}},      {"LVL", {154, 61}},
    {"B / C", {254, 61}}, {"VS", {448, 17}},   {"1/2 BANK", {347, 61}},
};
constexpr size_t kButtonCount = std::size(kButtons);

Dots dot_shown(const Picture& p, Place at) {
  Dots seen[2];
  int k = 0;
  for (int dx : {5, 40}) {
    // The pixel down and right of the dot's centre.
    const Pixel q = p.at(at.x + dx, at.y + 10);
    if (q.r == 0 && q.g == 255 && q.b == 0)
      seen[k] = glowing;
    else if (q.r == 0 && q.g == 128 && q.b == 0)
      seen[k] = dark;
    else if (q.r == 0 && q.g > 20 && q.g < 60 && q.b == 0)
      seen[k] = dimmed;
    else
      seen[k] = unclear;
    ++k;
  }
  return seen[0] == seen[1] ? seen[0] : unclear;
}

std::string dots_name(Dots d) {
  const char* names[] = {"dark", "glowing", "dimmed", "unclear"};
  return names[d];
}

bool whitish(Pixel q) { return q.r >= 200 && q.g >= 200 && q.b >= 200; }

enum Direction { up, right, down, left, none };

// Where a knob's white mark lies: the quarter round the turning point (a
// grid point) holding most of the white between radius 3 and 9.
Direction mark_direction(const Picture& p, Place centre) {
  int counts[4] = {0, 0, 0, 0};
  for (int y = centre.y - 10; y < centre.y + 10; ++y)
    for (int x = centre.x - 10; x < centre.x + 10; ++x) {
      const double dx = x + 0.5 - centre.x, dy = y + 0.5 - centre.y;
      const double r = std::hypot(dx, dy);
      if (r < 3 || r > 9 || !whitish(p.at(x, y))) continue;
      if (std::abs(dy) > std::abs(dx))
        ++counts[dy < 0 ? up : down];
      else
        ++counts[dx > 0 ? right : left];
    }
  const int* most = std::max_element(counts, counts + 4);
  if (*most < 4) return none;
  for (int c : counts)
    if (c != *most && c * 2 > *most) return none;  // no clear winner
  return static_cast<Direction>(most - counts);
}

std::string direction_name(Direction d) {
  const char* names[] = {"up", "right", "down", "left", "none"};
  return names[d];
}

constexpr Place kCrs{50, 27}, kSpeed{226, 72}, kHdg{322, 71}, kAlt{420, 72};

// The rows of the wheel's window (0 to 48) that show a rib: brighter than
// the strip between the ribs.
std::vector<int> rib_rows(const Picture& p) {
  std::vector<int> rows;
  for (int row = 0; row < 49; ++row) {
    const Pixel q = p.at(517, 28 + row);
    if (q.r >= 170) rows.push_back(row);
  }
  return rows;
}

// Ribs every 5 rows of the strip, the first on its rows 1 and 2: the window's
// row k shows the strip's row k + first_row.
std::vector<int> ribs_from(int first_row) {
  std::vector<int> rows;
  for (int row = 0; row < 49; ++row)
    if ((row + first_row - 1 + 5000) % 5 < 2) rows.push_back(row);
  return rows;
}

int brightest(const Picture& p, int x0, int y0, int x1, int y1) {
  int most = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) most = std::max({most, int(p.at(x, y).r), int(p.at(x, y).g), int(p.at(x, y).b)});
  return most;
}

TEST(AutopilotFace, DotsGlowForTheirModesOnly) {
  // Each step after the one before, in one run.
  struct Step {
    const char* script;
    const char* glowing;  // one letter per button of kButtons: 1 glowing, 0 dark
  } steps[] = {
      {"", "00000000000"},
      {"set 103 1\nset 106 1\nset 108 1\nset 114 1", "10001110000"},
      {"set 103 0\nset 106 0\nset 108 0\nset 114 0\nset 105 1\nset 104 1\nset 112 1\nset 113 1\nset 115 1\n"
       "set 117 1",
       "01110101100"},
      {"set 103 1\nset 106 1\nset 108 1\nset 114 1", "11111111100"},
      {"set 105 0", "11111111100"},  // NAV still lit by 114
      {"set 114 2\nset 103 0.5\nset 117 -1", "00111011100"},
  };
  std::vector<std::string> setups;
  for (const Step& s : steps) setups.push_back(s.script);
  const auto pictures = render_states("autopilot", setups);
  ASSERT_EQ(pictures.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    ASSERT_EQ(std::string(steps[i].glowing).size(), kButtonCount);
    for (size_t b = 0; b < kButtonCount; ++b) {
      const Dots want = steps[i].glowing[b] == '1' ? glowing : dark;
      EXPECT_EQ(dots_name(dot_shown(pictures[i], kButtons[b].lamp)), dots_name(want))
          << "step " << i << ": " << kButtons[b].name;
    }
  }
}

// Each knob turns clockwise as its value grows (rotation scale -1) about its
// own centre; the SPEED knob shows 400 times the Mach in the MACH mode.
TEST(AutopilotFace, KnobMarksTurnWithTheirValues) {
  struct Step {
    const char* script;
    Direction crs, speed, hdg, alt;
  } steps[] = {
      {"", up, up, up, up},
      {"set 854 90\nset 116 270\nset 107 180\nset 109 90", right, left, down, right},
      {"set 854 -90\nset 116 90\nset 107 270\nset 109 -90", left, right, left, left},
      {"set 854 540\nset 117 1\nset 118 0.45\nset 109 540", down, down, left, down},  // 180 for Mach 0.45
      {"set 118 0.225\nset 107 -270\nset 109 36090", down, right, right, right},
      {"set 117 0.5", down, right, right, right},                    // not the Mach mode: 116 at 90 again
      {"set 116 nan\nset 854 inf\nset 109 nan", up, up, right, up},  // a value that is no turn leaves the knob at rest
  };
  std::vector<std::string> setups;
  for (const Step& s : steps) setups.push_back(s.script);
  const auto pictures = render_states("autopilot", setups);
  ASSERT_EQ(pictures.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Picture& p = pictures[i];
    EXPECT_EQ(direction_name(mark_direction(p, kCrs)), direction_name(steps[i].crs)) << "step " << i << ": CRS";
    EXPECT_EQ(direction_name(mark_direction(p, kSpeed)), direction_name(steps[i].speed)) << "step " << i << ": SPEED";
    EXPECT_EQ(direction_name(mark_direction(p, kHdg)), direction_name(steps[i].hdg)) << "step " << i << ": HDG";
    EXPECT_EQ(direction_name(mark_direction(p, kAlt)), direction_name(steps[i].alt)) << "step " << i << ": ALT";
  }
}

// The wheel's strip runs its whole length over -3000 to 3000: the window shows
// its first 49 rows at -3000 and its last 49 at 3000. Beyond, it rolls on as
// far as it has strip: until its end stands at the window's middle, the half
// past the end showing no rib.
TEST(AutopilotFace, WheelRollsOverItsRange) {
  struct Step {
    const char* script;
    int first_row;  // of the strip, in the window's top row
  } steps[] = {
      {"set 120 -3000", 0},
      {"set 120 3000", 291},
  };
  std::vector<std::string> setups;
  for (const Step& s : steps) setups.push_back(s.script);
  setups.push_back("set 120 -9000");
  setups.push_back("set 120 1e9");
  const auto pictures = render_states("autopilot", setups);
  ASSERT_EQ(pictures.size(), std::size(steps) + 2);
  for (size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(rib_rows(pictures[i]), ribs_from(steps[i].first_row)) << "step " << i << ": " << steps[i].script;
  const auto low = rib_rows(pictures[2]), high = rib_rows(pictures[3]);
  EXPECT_GE(low.size(), 4u);
  EXPECT_GE(high.size(), 4u);
  for (int row : low) EXPECT_GE(row, 24) << "below the range: a rib above the strip's first row";
  for (int row : high) EXPECT_LE(row, 24) << "above the range: a rib below the strip's last row";
}

// Every label reads at a glance: capitals at least 7 pixels tall (inked rows,
// a row counting from half coverage), drawn whole above its control. Each
// box below holds one label's words with a margin and nothing else as bright.
TEST(AutopilotFace, LabelCapitalsAreSevenPixelsTall) {
  // clang-format off
  struct Label {
    const char* words;
    int x0, y0, x1, y1;  // the part of the panel that holds it
  } const labels[] = {
      {"CRS", 41, 3, 66, 17},       {"AP ENG", 94, 3, 137, 17},   {"MACH", 162, 3, 195, 17},
      {"SPEED", 208, 3, 247, 17},   {"APPR", 260, 3, 292, 17},    {"HDG", 310, 3, 336, 17},
      {"NAV", 356, 3, 381, 17},     {"ALT", 408, 3, 431, 17},     {"VS", 462, 3, 480, 17},
      {"DOWN", 521, 12, 557, 26},   {"FD", 44, 50, 61, 63},       {"AP DISC", 91, 46, 136, 59},
      {"LVL", 164, 50, 187, 62},    {"SPEED", 208, 38, 247, 51},  {"B / C", 263, 50, 290, 62},
      {"HDG", 310, 38, 336, 51},    {"1/2 BANK", 347, 50, 396, 62}, {"ALT", 408, 38, 431, 51},
      {"UP", 526, 78, 544, 92},
  };
  // clang-format on
  const auto pictures = render_states("autopilot", {""});
  ASSERT_EQ(pictures.size(), 1u);
  const Picture& p = pictures[0];
  for (const Label& l : labels) {
    int top = -1, bottom = -1;
    for (int y = l.y0; y < l.y1; ++y)
      for (int x = l.x0; x < l.x1; ++x) {
        const Pixel q = p.at(x, y);
        if (q.r < 150 || q.g < 150 || q.b < 150 || (q.r == 196 && q.g == 198)) continue;  // not the buttons' grey
        if (top < 0) top = y;
        bottom = y;
      }
    ASSERT_GE(top, 0) << l.words << ": not drawn";
    EXPECT_GE(bottom - top + 1, 7) << l.words << ": capitals from row " << top << " to " << bottom;
    EXPECT_LE(bottom - top + 1, 8) << l.words << ": taller than a capital, or something else in its box";
  }
}

// At night the labels and the lit dots keep their full brightness; the panel,
// its buttons and the unlit dots are dimmed.
TEST(AutopilotFace, LabelsAndLitDotsStayBrightAtNight) {
  const auto pictures = render_states("autopilot", {"set 103 1\nlighting night"});
  ASSERT_EQ(pictures.size(), 1u);
  const Picture& p = pictures[0];
  EXPECT_EQ(dots_name(dot_shown(p, kButtons[0].lamp)), dots_name(glowing)) << "AP ENG";
  for (size_t b = 1; b < kButtonCount; ++b)
    EXPECT_EQ(dots_name(dot_shown(p, kButtons[b].lamp)), dots_name(dimmed)) << kButtons[b].name;
  EXPECT_GE(brightest(p, 101, 5, 130, 12), 240) << "AP ENG label";
  EXPECT_GE(brightest(p, 526, 14, 552, 21), 240) << "DOWN label";
  EXPECT_LE(brightest(p, 104, 22, 120, 30), 80) << "AP ENG button face, dimmed";
}

}  // namespace
}  // namespace vortane::testing
