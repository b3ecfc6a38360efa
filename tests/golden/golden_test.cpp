// Golden images: every real gauge in a few telling states, drawn by the real
// `panel` program and compared with the pictures kept in this directory
// (<gauge>/<state>.png).
//
// Two pictures match when no channel (red, green, blue, alpha) of any pixel
// differs by more than kTolerance, except for at most kAllowedPixels pixels:
// room for a rounding difference at an anti-aliased edge, none for a moved
// needle or a different glyph. On a mismatch the test writes the picture it
// got and a diff picture (differing pixels red, the rest a faint grey copy of
// the golden) under the build tree and names both.
//
// tools/update-golden.sh rewrites the goldens from the current build (it
// runs this test with VORTANE_UPDATE_GOLDEN=1); look at every picture it
// changed before committing it.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "picture.h"

namespace vortane::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kTolerance = 3;
constexpr int kAllowedPixels = 8;

struct GoldenCase {
  const char* gauge;
  const char* state;
  const char* script;  // probe lines after `load <gauge>`; a cycle and the render follow
};

// clang-format off
const GoldenCase kCases[] = {
    {"compass",    "north",      ""},
    {"compass",    "east",       "set 83 90"},
    {"compass",    "heading-225","set 83 225"},
    {"standbyatt", "level",      ""},
    {"standbyatt", "climbing-right-turn",  "set 80 30\nset 78 15\nset 69 60"},
    {"standbyatt", "descending-left-turn", "set 80 -45\nset 78 -10\nset 69 -127"},
    {"combi",      "on-the-ground", "set 75 1013.25\nset 76 29.92"},
    {"combi",      "cruise",     "set 74 12345.6\nset 61 200\nset 75 1013.25\nset 76 29.92"},
    {"combi",      "fast-and-low", "set 74 850\nset 61 470\nset 75 998\nset 76 29.47"},
    {"pfd",        "screen-off", "set 61 250\nset 74 12345"},
    {"pfd",        "cruise",     "named display 1\nset 1 10\nset 78 3\nset 80 15\nset 81 95\nset 854 110\nset 107 120\n"
                                 "set 59 70\nset 40 -30\nset 61 235\nset 74 12345\nset 65 1500\nset 64 12000\nset 76 29.92\n"
                                 "set 31 12.34\nset 829 5000\nset 106 1\nset 103 1\nset 848 0\nset 115 1\nset 116 250\n"
                                 "set 108 1\nset 109 15000\nset 120 1500\nset 123 1"},
    {"pfd",        "approach",   "named display 1\nnamed hdgdisplay 1\nnamed hdgperiod 999\nset 1 10\nset 78 -2.5\n"
                                 "set 80 -20\nset 81 350\nset 854 10\nset 107 5\nset 59 20\nset 40 40\nset 41 -50\nset 44 1\n"
                                 "set 61 140\nset 74 1850\nset 65 -700\nset 64 7000\nset 76 29.80\nset 31 4.2\nset 829 600\n"
                                 "set 2 40000\nset 105 1\nset 848 1\nset 792 1\nset 793 0\nset 794 -10\nset 115 1\nset 116 135"},
    {"elecpanel",  "cold-and-dark", "set 364 0"},
    {"elecpanel",  "powered",    "set 364 1\ncycle\nclick elecpanel 1\nclick elecpanel 3\nclick elecpanel 4\n"
                                 "click elecpanel 5\nclick elecpanel 8"},
    {"elecpanel",  "powered-at-night", "set 364 1\ncycle\nclick elecpanel 1\nclick elecpanel 3\nclick elecpanel 4\n"
                                       "click elecpanel 5\nclick elecpanel 8\nlighting night"},
    // The screen is switched on after the first draw, which switches it off.
    {"eicas1",     "cruise",     "cycle\nnamed display 1\nset 1 100\nset 624 85.3\nset 643 86.1\nset 631 1800\n"
                                 "set 650 1810\nset 625 92.4\nset 644 91.7\nset 638 1220\nset 657 1235\nset 561 680\n"
                                 "set 571 682\nset 562 6480\nset 572 6300\nset 626 35\nset 645 36\nset 304 750\n"
                                 "set 303 750"},
    {"eicas1",     "landing-roll", "cycle\nnamed display 1\nset 1 100\nset 624 90\nset 643 114\nset 631 2112\n"
                                   "set 650 400\nset 625 90\nset 644 110\nset 638 420\nset 657 430\nset 561 474\n"
                                   "set 571 474\nset 562 2736\nset 572 2808\nset 626 90\nset 304 100\nset 305 100\n"
                                   "set 303 100\nset 328 8192\nset 331 1\nset 332 16383\nset 641 0.5\nset 660 0.02\n"
                                   "set 868 1\nset 376 1\nset 377 1"},
    {"eicas1",     "screen-off", "set 624 85.3\nset 868 1"},
    {"autopilot",  "modes-off",  ""},
    {"autopilot",  "heading-and-altitude-hold", "set 103 1\nset 106 1\nset 108 1\nset 115 1\nset 854 95\nset 107 270\n"
                                                "set 116 250\nset 109 12000\nset 120 -3000"},
    {"autopilot",  "mach-approach-at-night", "set 103 1\nset 112 1\nset 114 1\nset 117 1\nset 118 0.78\nset 116 250\n"
                                             "set 107 45\nset 120 3000\nlighting night"},
    // Turning left onto a course, the screen switched on after the first draw.
    {"hsi",        "arc-vor2",   "cycle\nnamed display 1\nset 81 250\nset 854 280\nset 107 230\nset 343 24\n"
                                 "set 344 310\nset 341 5\nset 40 60\nset 59 300\nset 39 20\nsetint 24 0x0990\n"
                                 "setint 27 0x1175\nset 31 12.34\nset 35 45.6\nset 848 1"},
    {"hsi",        "rose-vor2",  "cycle\nnamed display 1\nnamed rose 1\nset 81 250\nset 854 280\nset 107 230\n"
                                 "set 343 24\nset 344 310\nset 341 5\nset 40 60\nset 59 300\nset 39 20\n"
                                 "setint 24 0x0990\nsetint 27 0x1175\nset 31 12.34\nset 35 45.6\nset 848 1"},
    {"hsi",        "rose-adf",   "cycle\nnamed display 1\nnamed rose 1\nnamed adfvor 1\nset 81 250\nset 854 280\n"
                                 "set 107 230\nset 343 24\nset 344 310\nset 341 5\nset 40 -30\nset 59 300\n"
                                 "set 39 20\nsetint 24 0x1200\nsetint 16 0x0345\nsetint 18 0x0105\nset 31 8.6\n"
                                 "set 848 0"},
    // The APU's owner played as panels/apu.probe plays it: the block powered,
    // "apu" on and the spool-up chain started at the next tick.
    {"eicas2",     "cruise-apu-running", "set 1 100\ncycle\nnamed display 1\nnamed apupower 1\nnamed apu 1\n"
                                         "set 341 15\nset 624 85.3\nset 643 86.1\nset 785 0.05\nset 787 -0.03\n"
                                         "set 783 0.12\nset 74 41000\nnamed time4 101\ntick 600"},
    {"eicas2",     "apu-starting-on-the-ground", "set 1 100\ncycle\nnamed display 1\nnamed apupower 1\nnamed apu 1\n"
                                                 "set 341 15\nset 323 1\nset 324 1\nset 785 -0.17\nset 787 0.17\n"
                                                 "set 783 0.42\nnamed time4 101\ntick 271"},
    {"eicas2",     "screen-off", "set 624 85.3\nset 323 1\nnamed apupower 1"},
};
// clang-format on

// For test names and messages: "combi/cruise".
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.gauge << "/" << c.state; }

fs::path golden_file(const GoldenCase& c) {
  return fs::path(VORTANE_GOLDEN_DIR) / c.gauge / (std::string(c.state) + ".png");
}

bool updating() {
  const char* update = std::getenv("VORTANE_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

int channel_difference(const Picture& a, const Picture& b, size_t pixel) {
  int most = 0;
  for (size_t c = 0; c < 4; ++c)
    most = std::max(most, std::abs(int(a.rgba[pixel * 4 + c]) - int(b.rgba[pixel * 4 + c])));
  return most;
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, MatchesThePictureKeptInTheRepository) {
  const GoldenCase& c = GetParam();
  const auto pictures = render_states(c.gauge, {c.script});
  ASSERT_EQ(pictures.size(), 1u);
  const Picture& actual = pictures[0];
  const fs::path golden_path = golden_file(c);

  if (updating()) {
    fs::create_directories(golden_path.parent_path());
    ASSERT_TRUE(write_png(golden_path, actual)) << "cannot write " << golden_path;
    std::printf("wrote %s\n", golden_path.c_str());
    return;
  }

  const Picture golden = read_png(golden_path);
  ASSERT_FALSE(golden.empty()) << "no golden image " << golden_path << "; tools/update-golden.sh writes it";
  ASSERT_EQ(actual.width, golden.width) << golden_path;
  ASSERT_EQ(actual.height, golden.height) << golden_path;

  const size_t pixels = static_cast<size_t>(golden.width) * static_cast<size_t>(golden.height);
  Picture diff = golden;
  int differing = 0, worst = 0, first_x = -1, first_y = -1;
  for (size_t i = 0; i < pixels; ++i) {
    const int d = channel_difference(actual, golden, i);
    uint8_t* out = &diff.rgba[i * 4];
    if (d > kTolerance) {
      if (differing++ == 0) first_x = int(i % size_t(golden.width)), first_y = int(i / size_t(golden.width));
      worst = std::max(worst, d);
      out[0] = 255, out[1] = 0, out[2] = 0, out[3] = 255;
    } else {
      const uint8_t grey = uint8_t((out[0] + out[1] + out[2]) / 3 / 4 + 32);
      out[0] = out[1] = out[2] = grey, out[3] = 255;
    }
  }
  if (differing <= kAllowedPixels) return;

  const fs::path dir = fs::path(VORTANE_GOLDEN_OUTPUT_DIR) / c.gauge;
  fs::create_directories(dir);
  const fs::path actual_path = dir / (std::string(c.state) + ".actual.png");
  const fs::path diff_path = dir / (std::string(c.state) + ".diff.png");
  const bool written = write_png(actual_path, actual) && write_png(diff_path, diff);
  ADD_FAILURE() << c.gauge << " '" << c.state << "': " << differing << " pixels differ by more than " << kTolerance
                << " (at most " << kAllowedPixels << " may), by up to " << worst << ", the first at (" << first_x
                << ", " << first_y << ")\n  golden: " << golden_path.string()
                << (written ? "\n  actual: " + actual_path.string() + "\n  diff:   " + diff_path.string()
                            : "\n  (could not write the actual and diff pictures under " + dir.string() + ")");
}

std::string case_name(const ::testing::TestParamInfo<GoldenCase>& info) {
  std::string name = std::string(info.param.gauge) + "_" + info.param.state;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Gauges, Golden, ::testing::ValuesIn(kCases), case_name);

}  // namespace
}  // namespace vortane::testing
