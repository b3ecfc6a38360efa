// The primary flight display through the real host and module file: its
// chain, the named variables it resets and reads, the heading-readout expiry,
// and what each instrument's callbacks make of the simulator's values.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "probe_harness.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

// Indices into the dump's "elements" array, which lists the chain in draw order: index 0 is the
// static image and kCover, 35, is the last of the 36 rows checked below.
constexpr size_t kOverlay = 1, kSphere = 2, kRose = 3, kBankPointer = 4, kSpeedTape = 5, kAltitudeTape = 6,
                 kCourseArrow = 7, kDeviationBar = 8, kTenThousandsDrum = 9, kThousandsDrum = 10, kGlideslope = 15,
                 kHeadingBug = 16, kVerticalSpeedNeedle = 26, kBearingPointer = 28, kFdPitchBar = 30, kFdRollBar = 31,
                 kSpeedBug = 33, kSelectedHeading = 34, kCover = 35;

// The display switched on, then `setup`, one cycle, the dump.
json dump_after(const std::string& setup) {
  // The first cycle must come before "named display 1", because the first draw zeroes "display"
  // and would undo an earlier write; once display is 1 the cover is hidden, so each caller sees
  // only the effect of its own setup.
  ProbeRun run = run_probe("load pfd\ncycle\nnamed display 1\n" + setup + "\ncycle\ndump pfd\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  // A count other than one returns an empty object, so the caller's checks fail on it instead of
  // reading a line that is not there.
  if (run.lines.size() != 1) {
    ADD_FAILURE() << "expected one dump line, got " << run.lines.size();
    return json::object();
  }
  return run.lines[0];
}

// With no setup, this pins the whole chain: kind, resource, position and lit flag of each element,
// plus the named variables as the script leaves them.
TEST(Pfd, ChainInDrawOrderWithoutMouseAreas) {
  const json dump = dump_after("");
  EXPECT_EQ(dump["gauge"], "VORTANE");
  EXPECT_EQ(dump["mouse_areas"], json::array());
  // "display" is 1 only because the script writes it after the first draw. The other two are still
  // 0 from that draw's reset, and no cycle changes them because nothing writes "hdgdisplay".
  EXPECT_EQ(dump["named"], (json{{"display", 1}, {"hdgdisplay", 0}, {"hdgperiod", 0}}));
  // A resource of -1 marks a string, which has no bitmap; it is cast to uint32_t below, so string
  // rows expect 4294967295.
  struct Row {
    const char* kind;
    int resource, x, y;
  } rows[] = {
      {"static_image", 0x100, 0, 0},
      {"icon", 0x3500, 239, 0},
      {"sprite", 0x3600, 0, 0},
      {"sprite", 0x1200, 0, 0},
      {"needle", 0x1400, 153, 137},
      {"moving_image", 0x3000, 7, 47},
      {"moving_image", 0x1600, 267, 47},
      {"sprite", 0x3200, 0, 0},
      {"sprite", 0x1800, 0, 0},
      {"moving_image", 0x2000, 244, 116},
      {"moving_image", 0x2200, 254, 116},
      {"string", -1, 254, 1},
      {"string", -1, 8, 230},
      {"string", -1, 8, 230},
      {"string", -1, 252, 230},
      {"slider", 0x2400, 247, 124},
      {"sprite", 0x2800, 0, 0},
      {"string", -1, 160, 24},
      {"string", -1, 160, 4},
      {"string", -1, 62, 4},
      {"string", -1, 62, 24},
      {"string", -1, 200, 4},
      {"string", -1, 200, 24},
      {"string", -1, 0, 250},
      {"string", -1, 0, 269},
      {"string", -1, 254, 22},
      {"needle", 0x2600, 311, 331},
      {"string", -1, 298, 325},
      {"sprite", 0x3400, 0, 0},
      {"string", -1, 193, 232},
      {"moving_image", 0x4200, 96, 79},
      {"moving_image", 0x4000, 96, 79},
      {"string", -1, 8, 24},
      {"moving_image", 0x3800, 39, 47},
      {"string", -1, 77, 229},
      {"icon", 0x4400, 0, 0},
  };
  // Asserting the count first stops the loop from reading past the end of a shorter dump.
  ASSERT_EQ(dump["elements"].size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const json& e = element(dump, i);
    EXPECT_EQ(e["kind"], rows[i].kind) << i;
    EXPECT_EQ(e["resource"], static_cast<uint32_t>(rows[i].resource)) << i;
    EXPECT_EQ(e["position"], json::array({rows[i].x, rows[i].y})) << i;
    // Every callback lights its element but the cover's, which leaves the flag alone.
    EXPECT_EQ(e["lit"], i != 0 && i != kCover) << i;
  }
  // The overlay has no source variable, so its value, the image it shows, stays 0.
  EXPECT_EQ(element(dump, kOverlay)["value"], 0.0) << "no source: always image 0";
  EXPECT_EQ(element(dump, kCover)["value"], 0.0);
}

// The first pre-draw after load clears the three names, whatever another
// gauge wrote first. It runs after the element callbacks, so the first frame
// still shows what they saw; from the next cycle the screen is covered until
// "display" is set again. A kill and initialise later the reset does not run
// again.
TEST(Pfd, FirstDrawClearsTheNamedVariablesOnce) {
  // Every name is written before the first cycle, and the tick is set to 1. The element callbacks
  // of that cycle see display 7 and hdgdisplay 1, and the pre-draw reset runs only after them. The
  // kill and init that follow show whether the reset runs a second time.
  ProbeRun run = run_probe(
      "load pfd\nnamed display 7\nnamed hdgdisplay 1\nnamed hdgperiod 5000\nset 1 1\ncycle\ndump pfd\n"
      "cycle\ndump pfd\n"
      "named display 1\nnamed hdgdisplay 1\nkill pfd\ninit pfd\ncycle\ndump pfd\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 3u);
  const json cleared = {{"display", 0}, {"hdgdisplay", 0}, {"hdgperiod", 0}};
  EXPECT_EQ(run.lines[0]["named"], cleared);
  // The callbacks saw display 7, not yet 0, so the cover is hidden and the heading readout is
  // shown in this frame even though the dumped names are already zero.
  EXPECT_EQ(element(run.lines[0], kCover)["hidden"], true);
  EXPECT_EQ(element(run.lines[0], kSelectedHeading)["hidden"], false);
  EXPECT_EQ(run.lines[1]["named"], cleared);
  // By the second cycle display is 0, so the cover comes up; hdgdisplay is 0, so the readout goes.
  EXPECT_EQ(element(run.lines[1], kCover)["hidden"], false);
  EXPECT_EQ(element(run.lines[1], kSelectedHeading)["hidden"], true);
  // The reset left hdgperiod at 0. The tick is still 1, and the expiry fires only on exact
  // equality, so hdgdisplay 1 survives this cycle.
  EXPECT_EQ(run.lines[2]["named"], (json{{"display", 1}, {"hdgdisplay", 1}, {"hdgperiod", 0}}));
  EXPECT_EQ(element(run.lines[2], kCover)["hidden"], true);
  EXPECT_EQ(element(run.lines[2], kSelectedHeading)["hidden"], false);
}

// Only display exactly 0 covers the screen; -1, 2 and a value with only the top bit set all leave
// it hidden.
TEST(Pfd, ScreenCoverWhileDisplayIsZero) {
  struct Case {
    const char* display;
    bool covered;
  } cases[] = {{"0", true}, {"1", false}, {"-1", false}, {"2", false}, {"0x80000000", false}};
  for (const Case& c : cases) {
    const json dump = dump_after(std::string("named display ") + c.display);
    const json& cover = element(dump, kCover);
    EXPECT_EQ(cover["hidden"], !c.covered) << c.display;
    // The cover's callback never sets the lit flag, whatever display holds.
    EXPECT_EQ(cover["lit"], false) << c.display;
    // The two expected flag values differ only in the 0x40000000 bit, which is set exactly when
    // the cover is hidden.
    EXPECT_EQ(cover["flags"], c.covered ? 0x83 : 0x40000083) << c.display;
  }
}

// "hdgperiod" is the tick at which the readout ends, met only by exact
// equality on an update, read as an unsigned 32-bit number.
TEST(Pfd, HeadingReadoutExpiresOnTheExactTick) {
  // Each case writes hdgperiod once and then sets the ticks in order, one cycle and one dump per
  // tick. hdgdisplay_after is the value expected in the last dump.
  struct Case {
    const char* what;
    const char* period;
    std::vector<const char*> ticks;
    int hdgdisplay_after;
  } cases[] = {
      {"steps onto the period", "5000", {"4998", "4999", "5000"}, 0},
      {"steps over the period", "5000", {"4999", "5001"}, 1},
      {"period in the past", "5000", {"6000", "6001"}, 1},
      {"a fraction short", "5000", {"4999.5"}, 1},
      {"unsigned: 0xFFFFFFFF is 4294967295", "0xFFFFFFFF", {"4294967295"}, 0},
      {"unsigned: never -1", "-1", {"-1"}, 1},
      {"period 0 at tick 0", "0", {"0"}, 0},
  };
  for (const Case& c : cases) {
    std::string script =
        std::string("load pfd\ncycle\nnamed display 1\nnamed hdgdisplay 1\nnamed hdgperiod ") + c.period + "\n";
    // With one dump after each tick, line i belongs to ticks[i], so the check below can report the
    // tick at which an early clear happened.
    for (const char* tick : c.ticks) script += std::string("set 1 ") + tick + "\ncycle\ndump pfd\n";
    ProbeRun run = run_probe(script);
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), c.ticks.size()) << c.what;
    // Every dump but the last must still hold 1, so a case passes only if the clear happens on its
    // final tick.
    for (size_t i = 0; i + 1 < c.ticks.size(); ++i)
      EXPECT_EQ(run.lines[i]["named"]["hdgdisplay"], 1) << c.what << ": cleared early, at tick " << c.ticks[i];
    const json& last = run.lines.back();
    EXPECT_EQ(last["named"]["hdgdisplay"], c.hdgdisplay_after) << c.what;
    // std::stoll with base 0 reads the hex token. For 0xFFFFFFFF it gives 4294967295, which
    // int32_t turns into -1, so the dump is expected to report the period as a signed -1.
    EXPECT_EQ(last["named"]["hdgperiod"], json(static_cast<int32_t>(std::stoll(c.period, nullptr, 0))))
        << c.what << ": the period is never moved";
    // The readout follows in the same cycle: the expiry runs in the update.
    EXPECT_EQ(element(last, kSelectedHeading)["hidden"], c.hdgdisplay_after != 1) << c.what;
  }
}

// Course arrow, deviation bar (course 854) and heading bug (selected heading
// 107) stand at their bearing on the rose turned by the heading (81).
TEST(Pfd, SymbolsOnTheRoseTurnByTheHeadingRelativeAngle) {
  // The expected rotation is bearing minus heading, as the cases show. Heading 10 and bearing 5
  // give -5, expected as 355; heading 350 and bearing 10 give -340, expected as 20. Heading 0.5
  // and bearing 0 give -0.5, which is kept. Heading 0 and bearing 720 give 720, never reduced. NaN
  // and infinity pass through as the dump's "nan" and "inf" strings.
  struct Case {
    const char* heading;
    const char* bearing;
    json rotation;
  } cases[] = {
      {"0", "0", 0.0},     {"10", "5", 355.0},   {"0", "359.5", 359.5}, {"0.5", "0", -0.5},
      {"1", "0", 359.0},   {"90", "45", 315.0},  {"0", "359", 359.0},   {"350", "10", 20.0},
      {"0", "720", 720.0}, {"nan", "10", "nan"}, {"0", "inf", "inf"},   {"inf", "inf", "nan"},
  };
  for (const Case& c : cases) {
    // The same bearing goes to course 854 and selected heading 107, so all three symbols must get
    // one rotation.
    const std::string setup = std::string("set 81 ") + c.heading + "\nset 854 " + c.bearing + "\nset 107 " + c.bearing;
    const json dump = dump_after(setup);
    const std::string what = std::string("heading ") + c.heading + ", bearing " + c.bearing;
    EXPECT_EQ(element(dump, kCourseArrow)["rotation"], c.rotation) << what;
    EXPECT_EQ(element(dump, kDeviationBar)["rotation"], c.rotation) << what;
    EXPECT_EQ(element(dump, kHeadingBug)["rotation"], c.rotation) << what;
  }
}

// Each value is written to its own token, and each sprite is checked for the axis its token
// drives. The course arrow's x and the heading bug's y stay 0, so neither reads another
// instrument's token, such as token 40, which moves the deviation bar.
TEST(Pfd, SpritesShowTheirOwnSources) {
  const json dump = dump_after("set 78 -7.5\nset 80 25\nset 81 123\nset 40 -64\nset 59 200");
  EXPECT_EQ(element(dump, kSphere)["y"], -7.5);
  EXPECT_EQ(element(dump, kSphere)["rotation"], 25.0);
  EXPECT_EQ(element(dump, kSphere)["x"], 0.0);
  EXPECT_EQ(element(dump, kRose)["rotation"], 123.0);
  EXPECT_EQ(element(dump, kDeviationBar)["x"], -64.0);
  EXPECT_EQ(element(dump, kBearingPointer)["rotation"], 200.0);
  EXPECT_EQ(element(dump, kCourseArrow)["x"], 0.0);
  EXPECT_EQ(element(dump, kHeadingBug)["y"], 0.0);
}

// Hundreds on the tape, whole digits on the drums; fmod keeps the sign.
TEST(Pfd, AltitudeTapeAndDrums) {
  // The tape takes fmod(altitude, 1000), and each drum takes one whole digit. For 123456 the tape
  // gets 456, the thousands drum 3 and the ten-thousands drum 2 (12 mod 10). For -1500 the sign is
  // kept: -500 and -1. Infinity gives NaN throughout, because fmod of infinity is NaN.
  struct Case {
    const char* altitude;
    json hundreds, thousands, ten_thousands;
  } cases[] = {
      {"12345", 345.0, 2.0, 1.0},   {"9999", 999.0, 9.0, 0.0},    {"-250", -250.0, 0.0, 0.0},
      {"0", 0.0, 0.0, 0.0},         {"1000", 0.0, 1.0, 0.0},      {"10000", 0.0, 0.0, 1.0},
      {"-1500", -500.0, -1.0, 0.0}, {"123456", 456.0, 3.0, 2.0},  {"41999.5", 999.5, 1.0, 4.0},
      {"nan", "nan", "nan", "nan"}, {"inf", "nan", "nan", "nan"},
  };
  for (const Case& c : cases) {
    const json dump = dump_after(std::string("set 74 ") + c.altitude);
    EXPECT_EQ(element(dump, kAltitudeTape)["y"], c.hundreds) << c.altitude;
    EXPECT_EQ(element(dump, kThousandsDrum)["y"], c.thousands) << c.altitude;
    EXPECT_EQ(element(dump, kTenThousandsDrum)["y"], c.ten_thousands) << c.altitude;
    for (size_t i : {kAltitudeTape, kThousandsDrum, kTenThousandsDrum}) EXPECT_EQ(element(dump, i)["x"], 0.0);
  }
}

// The tape takes token 61 unscaled: 187.5 knots gives y 187.5.
TEST(Pfd, SpeedTapeShowsTheAirspeed) {
  const json dump = dump_after("set 61 187.5");
  EXPECT_EQ(element(dump, kSpeedTape)["y"], 187.5);
  EXPECT_EQ(element(dump, kSpeedTape)["x"], 0.0);
}

// Bank pointer 60 + bank, not held; vertical speed pointer held at ±4000.
TEST(Pfd, BankAndVerticalSpeedPointers) {
  // One value goes to bank token 80 and to vertical speed token 65. The bank pointer is 60 plus
  // the bank, unclamped: -75 gives -15. The needle is held to ±4000, so 4000.5 gives 4000 and -inf
  // gives -4000. NaN passes through both.
  struct Case {
    const char* value;
    json bank_pointer, vertical_speed;
  } cases[] = {
      {"0", 60.0, 0.0},          {"30", 90.0, 30.0},         {"-75", -15.0, -75.0},       {"90", 150.0, 90.0},
      {"4000", 4060.0, 4000.0},  {"4000.5", 4060.5, 4000.0}, {"-9000", -8940.0, -4000.0}, {"1e300", 1e300, 4000.0},
      {"-inf", "-inf", -4000.0}, {"nan", "nan", "nan"},
  };
  for (const Case& c : cases) {
    const json dump = dump_after(std::string("set 80 ") + c.value + "\nset 65 " + c.value);
    EXPECT_EQ(element(dump, kBankPointer)["value"], c.bank_pointer) << c.value;
    EXPECT_EQ(element(dump, kVerticalSpeedNeedle)["value"], c.vertical_speed) << c.value;
  }
}

// Selected minus actual speed, held within ±34, shown only in speed mode.
TEST(Pfd, SpeedBugInSpeedModeOnly) {
  // The bug is selected speed (116) minus airspeed (61), held to ±34: 250 - 200 = 50 is expected
  // as 34, and 250 - 216 = 34 is exactly at the limit. The value is still computed while hidden,
  // for mode 0 or 2. Infinity minus 200 is held to 34.
  struct Case {
    const char* mode;
    const char* selected;
    const char* airspeed;
    bool shown;
    json value;
  } cases[] = {
      {"1", "250", "200", true, 34.0},   {"1", "250", "260", true, -10.0},   {"1", "250", "300", true, -34.0},
      {"1", "250", "216", true, 34.0},   {"1", "250", "284", true, -34.0},   {"1", "250", "250", true, 0.0},
      {"0", "250", "260", false, -10.0}, {"0.5", "250", "240", false, 10.0}, {"2", "250", "240", false, 10.0},
      {"1", "nan", "200", true, "nan"},  {"1", "inf", "200", true, 34.0},
  };
  for (const Case& c : cases) {
    const json dump =
        dump_after(std::string("set 115 ") + c.mode + "\nset 116 " + c.selected + "\nset 61 " + c.airspeed);
    const std::string what = std::string("mode ") + c.mode + ", selected " + c.selected + ", airspeed " + c.airspeed;
    const json& bug = element(dump, kSpeedBug);
    EXPECT_EQ(bug["hidden"], !c.shown) << what;
    // The bug's callback lights it whether or not it is shown.
    EXPECT_EQ(bug["lit"], true) << what;
    EXPECT_EQ(bug["y"], c.value) << what;
    EXPECT_EQ(bug["x"], 0.0) << what;
  }
}

// Command minus attitude, not held; both bars shown only while 792 is 1.
TEST(Pfd, FlightDirectorBarsShownTogether) {
  // Only 792 exactly 1 shows the bars; 0.5, 2 and NaN hide them. Their offsets are still computed:
  // pitch bar y = 793 - 78 = 7 - 2 = 5, and roll bar x = 794 - 80 = -20 - 30 = -50.
  struct Case {
    const char* shown_token;
    bool shown;
  } cases[] = {{"1", true}, {"0", false}, {"0.5", false}, {"2", false}, {"nan", false}};
  for (const Case& c : cases) {
    const json dump =
        dump_after(std::string("set 792 ") + c.shown_token + "\nset 793 7\nset 78 2\nset 794 -20\nset 80 30");
    const json& pitch_bar = element(dump, kFdPitchBar);
    const json& roll_bar = element(dump, kFdRollBar);
    EXPECT_EQ(pitch_bar["hidden"], !c.shown) << c.shown_token;
    EXPECT_EQ(roll_bar["hidden"], !c.shown) << c.shown_token;
    EXPECT_EQ(pitch_bar["y"], 5.0) << c.shown_token;
    EXPECT_EQ(pitch_bar["x"], 0.0) << c.shown_token;
    EXPECT_EQ(roll_bar["x"], -50.0) << c.shown_token;
    EXPECT_EQ(roll_bar["y"], 0.0) << c.shown_token;
  }
}

// Token 44 must be exactly 1; 0.999 and -1 hide the pointer. Its y follows token 41 (-127) whether
// shown or hidden.
TEST(Pfd, GlideslopePointerWhileAGlideslopeIsReceived) {
  struct Case {
    const char* available;
    bool shown;
  } cases[] = {{"1", true}, {"0", false}, {"0.999", false}, {"-1", false}};
  for (const Case& c : cases) {
    const json dump = dump_after(std::string("set 44 ") + c.available + "\nset 41 -127");
    const json& pointer = element(dump, kGlideslope);
    EXPECT_EQ(pointer["hidden"], !c.shown) << c.available;
    EXPECT_EQ(pointer["lit"], true) << c.available;
    EXPECT_EQ(pointer["y"], -127.0) << c.available;
    EXPECT_EQ(pointer["x"], 0.0) << c.available;
  }
}

// No mouse areas, no sounds, no key events: only the common binding of the
// sound library, with the library there or not.
TEST(Pfd, CallsNothingButTheSoundLibraryBinding) {
  // The same script runs with the sound library present and absent; three "events" commands give
  // three lines of events.
  for (bool present : {true, false}) {
    ProbeRun run = run_probe(std::string(present ? "" : "sound absent\n") +
                             "load pfd\nevents\ntick 3\nnamed display 1\nnamed hdgdisplay 1\nnamed hdgperiod 5\n"
                             "tick 3\nevents\nkill pfd\nevents\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 3u);
    std::vector<std::string> types;
    for (const json& line : run.lines)
      for (const json& e : line["events"])
        types.push_back(e["type"].get<std::string>() + (e.contains("ok") && e["ok"] == false ? " failed" : ""));
    // Present: the library is loaded once, looked up seven times, then terminated and freed at
    // kill. Absent: there are eight failed loads and seven failed lookups, alternating, and no
    // terminate or free.
    const std::vector<std::string> expected =
        present ? std::vector<std::string>{"library_load",         "library_find", "library_find", "library_find",
                                           "library_find",         "library_find", "library_find", "library_find",
                                           "gaugesound_terminate", "library_free"}
                : std::vector<std::string>{"library_load failed", "library_find failed", "library_load failed",
                                           "library_find failed", "library_load failed", "library_find failed",
                                           "library_load failed", "library_find failed", "library_load failed",
                                           "library_find failed", "library_load failed", "library_find failed",
                                           "library_load failed", "library_find failed", "library_load failed"};
    EXPECT_EQ(types, expected) << (present ? "library present" : "library absent");
  }
}

}  // namespace
}  // namespace vortane::testing
