// The selected-heading readout across one panel: the autopilot's heading
// controls write "hdgdisplay" and "hdgperiod", and the primary flight display
// shows "HDG" and the selected heading until the update whose tick is 270
// later, where it clears "hdgdisplay" itself.
#include <string>

#include <gtest/gtest.h>

#include "probe_harness.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

constexpr size_t kSelectedHeading = 34;

struct Seen {
  bool shown;
  std::string text;
  int hdgdisplay, hdgperiod;
};

// The readout and the two names in each `dump pfd` of the script, which runs
// after both modules are loaded, their first draw has cleared the names, the
// display is on, the selected heading is 270 and the tick is 1000.
std::vector<Seen> run_panel(const std::string& script) {
  const ProbeRun run =
      run_probe("load autopilot\nload pfd\ncycle\nnamed display 1\nset 107 270\nset 1 1000\ncycle\n" + script);
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<Seen> seen;
  for (const json& line : run.lines) {
    if (line.value("module", "") != "pfd") continue;
    const json& readout = element(line, kSelectedHeading);
    seen.push_back({!readout["hidden"].get<bool>(), readout["text"].get<std::string>(),
                    line["named"]["hdgdisplay"].get<int>(), line["named"]["hdgperiod"].get<int>()});
  }
  return seen;
}

// Each of the autopilot's three heading controls (the HDG button, the knob's
// left and right halves: areas 8, 9 and 10) puts the readout up for 270 ticks.
TEST(PfdHeadingReadout, AClickOnTheAutopilotsHeadingControlsShowsItFor270Ticks) {
  for (const char* area : {"10", "9", "8"}) {
    const auto seen = run_panel(std::string("dump pfd\nclick autopilot ") + area +
                                "\ncycle\ndump pfd\ntick 269\ndump pfd\ntick\ndump pfd\ntick 300\ndump pfd\n");
    ASSERT_EQ(seen.size(), 5u) << "area " << area;
    EXPECT_FALSE(seen[0].shown) << "area " << area << ": up before any click";
    EXPECT_TRUE(seen[1].shown) << "area " << area << ": not up after the click";
    EXPECT_EQ(seen[1].text, "HDG 270") << "area " << area;
    EXPECT_EQ(seen[1].hdgperiod, 1270) << "area " << area << ": the tick of the click plus 270";
    EXPECT_TRUE(seen[2].shown) << "area " << area << ": gone before tick 1270";
    EXPECT_EQ(seen[2].hdgdisplay, 1) << "area " << area;
    EXPECT_FALSE(seen[3].shown) << "area " << area << ": still up on the update of tick 1270";
    EXPECT_EQ(seen[3].hdgdisplay, 0) << "area " << area << ": the flight display clears it";
    EXPECT_EQ(seen[3].hdgperiod, 1270) << "area " << area << ": nobody moves the period on";
    EXPECT_FALSE(seen[4].shown) << "area " << area << ": back up without a click";
  }
}

// A second heading input while the readout is up moves its end on: the
// readout stays until 270 ticks after the latest input, not the first.
TEST(PfdHeadingReadout, TheLatestHeadingInputSetsTheEnd) {
  const auto seen = run_panel(
      "click autopilot 10\ntick 100\nclick autopilot 9\ntick 169\ndump pfd\ntick 100\ndump pfd\ntick\ndump pfd\n");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[0].shown) << "tick 1269: the first input's end is gone with the second input";
  EXPECT_EQ(seen[0].hdgperiod, 1370);
  EXPECT_TRUE(seen[1].shown) << "tick 1370 minus one";
  EXPECT_FALSE(seen[2].shown) << "tick 1370: the end of the latest input";
}

}  // namespace
}  // namespace vortane::testing
