// The navigation display through the real host and module file: its chain,
// the views that "rose" chooses and the source that "adfvor" chooses for
// every element that depends on them, the heading-relative angles, the packed
// frequencies, the texts, the first-draw writes and the cover.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "probe_harness.h"
#include "vortane/host/panel_host.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

constexpr size_t kArcCard = 1, kArcHeading = 2, kArcCourse = 3, kArcDeviation = 4, kArcSelectedHeading = 5;
constexpr size_t kTopLeft = 6, kDirectionText = 7, kCourseText = 8;
constexpr size_t kRoseCard = 9, kRoseCourse = 10, kRoseDeviation = 11, kRoseBug = 12, kRoseBearing = 13;
constexpr size_t kRoseHeading = 14, kNav1Distance = 15, kNav1Frequency = 16, kIls = 17, kCrs = 18;
constexpr size_t kVor2 = 19, kVor2Frequency = 20, kVor2Distance = 21, kOutsideAir = 22, kDirectionArrow = 23;
constexpr size_t kArcHdg = 24, kArcMag = 25, kRoseHdg = 26, kRoseMag = 27, kArcBearing = 28;
constexpr size_t kAdf = 29, kAdfFrequency = 30, kGps = 31, kNav = 32, kCover = 33;
constexpr size_t kElements = 34;

// The dumps of a run of "load hsi" and the script.
std::vector<json> dumps(const std::string& script) { return dumps_of("load hsi\n" + script); }

// The dump of the cycle after `setup`, which follows the first draw (and its
// reset of "rose", "adfvor" and "display").
json dump_after(const std::string& setup) { return only_dump(dumps("cycle\n" + setup + "\ncycle\ndump hsi\n")); }

std::string label(const std::string& words, const std::string& number = "0") {
  return words + std::string(200 - number.size(), ' ') + number;
}

std::set<size_t> shown_elements(const json& dump) {
  std::set<size_t> shown;
  for (size_t i = 0; i < kElements; ++i)
    if (!hidden(dump, i)) shown.insert(i);
  return shown;
}

TEST(Hsi, ChainAsDeclared) {
  const json dump = dump_after("");
  EXPECT_EQ(dump["gauge"], "VORTANE");
  EXPECT_EQ(dump["mouse_areas"], json::array()) << "the parent and end records only";

  struct Row {
    const char* kind;
    uint32_t resource;
    int x, y;
  };
  constexpr uint32_t s = 0xFFFFFFFF;  // a string has no bitmap
  // clang-format off
  const Row rows[] = {
      {"static_image", 0x100, 0, 0},
      {"sprite", 0x2400, 0, 0},  {"string", s, 95, 25},     {"sprite", 0x1200, 0, 0},  {"sprite", 0x1600, 0, 0},
      {"sprite", 0x2800, 0, 0},  {"string", s, 2, 2},       {"string", s, 33, 2},      {"string", s, 75, 2},
      {"sprite", 0x1400, 0, 0},  {"sprite", 0x3000, 0, 0},  {"sprite", 0x2000, 0, 0},  {"sprite", 0x2600, 0, 0},
      {"sprite", 0x2200, 0, 0},  {"string", s, 95, 17},     {"string", s, 1, 216},     {"string", s, 1, 203},
      {"string", s, 1, 190},     {"string", s, 1, 190},     {"string", s, 170, 190},   {"string", s, 170, 203},
      {"string", s, 148, 216},   {"string", s, 150, 2},     {"sprite", 0x1800, 0, 0},  {"string", s, 63, 25},
      {"string", s, 123, 25},    {"string", s, 64, 20},     {"string", s, 123, 20},    {"sprite", 0x3300, 0, 0},
      {"string", s, 170, 190},   {"string", s, 170, 203},   {"string", s, 177, 20},    {"string", s, 177, 20},
      {"icon", 0x3200, 0, 0},
  };
  // clang-format on
  static_assert(std::size(rows) == kElements);
  ASSERT_EQ(dump["elements"].size(), kElements);
  for (size_t i = 0; i < kElements; ++i) {
    const json& e = element(dump, i);
    EXPECT_EQ(e["kind"], rows[i].kind) << i;
    EXPECT_EQ(e["resource"], rows[i].resource) << i;
    EXPECT_EQ(e["position"], json::array({rows[i].x, rows[i].y})) << i;
    EXPECT_EQ(e["flags"].get<uint32_t>() & 0x83u, 0x83u) << i;
    // Every callback lights its element, hidden or not, but the cover's; the screen has none.
    EXPECT_EQ(e["lit"], i != 0 && i != kCover) << i;
    if (e["kind"] == "string") {
      EXPECT_EQ(e["value"], 0.0) << i;
    }
  }

  // Labels: only the words fall inside their boxes, written hidden or not.
  const std::pair<size_t, const char*> labels[] = {{kVor2, "VOR 2"},  {kArcHdg, "HDG"},  {kArcMag, "MAG"},
                                                   {kRoseHdg, "HDG"}, {kRoseMag, "MAG"}, {kAdf, "ADF"},
                                                   {kGps, "GPS"},     {kNav, "NAV"}};
  for (const auto& [index, words] : labels) EXPECT_EQ(text(dump, index), label(words)) << index;
}

// The first pre-draw after load writes 0 into the three choices, in their
// order; the cycle's callbacks saw them as they were. It runs once per load,
// however often the gauge is killed and initialised again.
TEST(Hsi, FirstDrawSwitchesTheScreenOffInTheArcWithTheVor2) {
  const auto all = dumps(
      "named rose 1\nnamed adfvor 1\nnamed display 1\ncycle\ndump hsi\n"
      "named rose 1\nnamed adfvor 1\nnamed display 1\ncycle\ndump hsi\n"
      "kill hsi\ninit hsi\ncycle\ndump hsi\n");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]["named"], json({{"rose", 0}, {"adfvor", 0}, {"display", 0}}));
  EXPECT_FALSE(hidden(all[0], kRoseCard)) << "the callbacks ran before the reset";
  EXPECT_TRUE(hidden(all[0], kCover));
  EXPECT_FALSE(hidden(all[0], kAdf));
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(all[i]["named"], json({{"rose", 1}, {"adfvor", 1}, {"display", 1}})) << "no second reset, dump " << i;
    EXPECT_FALSE(hidden(all[i], kRoseCard)) << i;
    EXPECT_TRUE(hidden(all[i], kCover)) << i;
  }
}

// Which elements show for each "rose" and "adfvor", sprites and texts alike
// (token 848 at 0: NAV; token 24 at 0 reads 100.00, an ILS).
TEST(Hsi, ViewsAndSourcesNeverMix) {
  const std::set<size_t> always = {0, kTopLeft, kDirectionText, kCourseText, kOutsideAir, kDirectionArrow, kNav};
  const std::set<size_t> arc = {kArcCard, kArcHeading, kArcCourse, kArcDeviation, kArcSelectedHeading};
  const std::set<size_t> arc_labelled = {kArcHdg, kArcMag, kArcBearing};
  const std::set<size_t> rose = {kRoseCard,     kRoseCourse,    kRoseDeviation, kRoseBug, kRoseBearing, kRoseHeading,
                                 kNav1Distance, kNav1Frequency, kIls,           kRoseHdg, kRoseMag};
  const std::set<size_t> vor2 = {kVor2, kVor2Frequency, kVor2Distance};
  const std::set<size_t> adf = {kAdf, kAdfFrequency};
  const auto with = [&](std::initializer_list<const std::set<size_t>*> groups) {
    std::set<size_t> all = always;
    for (const auto* g : groups) all.insert(g->begin(), g->end());
    return all;
  };
  struct Case {
    const char* rose;
    const char* adfvor;
    std::set<size_t> shown;
  } cases[] = {
      {"0", "0", with({&arc, &arc_labelled})},
      {"0", "1", with({&arc, &arc_labelled})},
      {"0", "2", with({&arc, &arc_labelled})},
      {"2", "0", with({&arc})},
      {"-1", "1", with({&arc})},
      {"2147483647", "0", with({&arc})},
      {"-2147483648", "0", with({&arc})},
      {"1", "0", with({&rose, &vor2})},
      {"1", "1", with({&rose, &adf})},
      {"1", "2", with({&rose})},
      {"1", "-1", with({&rose})},
      {"1", "256", with({&rose})},
  };
  for (const Case& c : cases) {
    const json dump = dump_after(std::string("named display 1\nnamed rose ") + c.rose + "\nnamed adfvor " + c.adfvor);
    EXPECT_EQ(shown_elements(dump), c.shown) << "rose " << c.rose << ", adfvor " << c.adfvor;
  }
}

// Both bearing pointers follow token 59 while "adfvor" is 0 and token 39
// otherwise, unchanged: a bearing is already relative to the nose.
TEST(Hsi, BearingPointersFollowTheChosenSource) {
  struct Case {
    const char* adfvor;
    const char* bearing_59;
    const char* bearing_39;
    json rotation;
  } cases[] = {
      {"0", "30", "200", 30.0},   {"1", "30", "200", 200.0}, {"5", "30", "200", 200.0}, {"-1", "30", "200", 200.0},
      {"0", "-90", "200", -90.0}, {"0", "725", "1", 725.0},  {"1", "30", "nan", "nan"}, {"0", "inf", "200", "inf"},
  };
  for (const Case& c : cases) {
    const json dump = dump_after(std::string("set 81 123\nset 59 ") + c.bearing_59 + "\nset 39 " + c.bearing_39 +
                                 "\nnamed adfvor " + c.adfvor);
    EXPECT_EQ(element(dump, kRoseBearing)["rotation"], c.rotation) << "adfvor " << c.adfvor;
    EXPECT_EQ(element(dump, kArcBearing)["rotation"], c.rotation) << "adfvor " << c.adfvor;
  }
}

// Course, selected heading and direction stand at bearing + 360 - heading on
// the card, less one turn above 359; the cards turn by the heading itself.
TEST(Hsi, SymbolsTurnToWhereTheyStandOnTheCard) {
  struct Case {
    const char* heading;
    const char* bearing;  // course 854, selected heading 107 and direction 344 alike
    json angle;
  } cases[] = {
      {"90", "45", 315.0},  {"45", "90", 45.0},    {"0", "0", 0.0},       {"0", "359", 359.0}, {"1", "0", 359.0},
      {"0.5", "0", -0.5},   {"0", "359.5", 359.5}, {"350", "10", 20.0},   {"0", "720", 720.0}, {"-30", "10", 40.0},
      {"nan", "10", "nan"}, {"0", "inf", "inf"},   {"inf", "10", "-inf"},
  };
  for (const Case& c : cases) {
    const std::string b = c.bearing;
    const json dump =
        dump_after(std::string("set 81 ") + c.heading + "\nset 854 " + b + "\nset 107 " + b + "\nset 344 " + b);
    for (size_t i : {kArcCourse, kArcDeviation, kRoseCourse, kRoseDeviation})
      EXPECT_EQ(element(dump, i)["rotation"], c.angle) << "course " << b << ", heading " << c.heading << ", " << i;
    for (size_t i : {kArcSelectedHeading, kRoseBug})
      EXPECT_EQ(element(dump, i)["rotation"], c.angle) << "selected " << b << ", heading " << c.heading << ", " << i;
    EXPECT_EQ(element(dump, kDirectionArrow)["rotation"], c.angle) << "direction " << b << ", heading " << c.heading;
  }

  // The cards turn by the heading, unchanged; the bars shift by the
  // deviation; nothing else moves.
  const json dump = dump_after("set 81 271.5\nset 40 63.5");
  for (size_t i : {kArcCard, kRoseCard}) EXPECT_EQ(element(dump, i)["rotation"], 271.5) << i;
  for (size_t i : {kArcDeviation, kRoseDeviation}) EXPECT_EQ(element(dump, i)["x"], 63.5) << i;
  for (size_t i : {kArcCard, kArcCourse, kArcSelectedHeading, kRoseCard, kRoseCourse, kRoseBug, kRoseBearing,
                   kDirectionArrow, kArcBearing})
    EXPECT_EQ(element(dump, i)["x"], 0.0) << i;
  for (size_t i : {kArcCard, kArcCourse, kArcDeviation, kArcSelectedHeading, kRoseCard, kRoseCourse, kRoseDeviation,
                   kRoseBug, kRoseBearing, kDirectionArrow, kArcBearing})
    EXPECT_EQ(element(dump, i)["y"], 0.0) << i;
}

// The first receiver's packed digits, the implied hundreds' 1, its label by
// the single-precision frequency, and the label's hidden number (the
// frequency, far right in its field). The display's setint gives the integer
// form the simulator delivers.
TEST(Hsi, FirstReceiverFrequencyAndItsLabel) {
  struct Case {
    const char* packed;
    const char* frequency;
    bool ils, crs;
    const char* in_field;  // the label's number
  } cases[] = {
      {"0x0990", "109.90", true, false, "110"},
      {"0x1700", "117.00", false, true, "117"},
      {"0x1195", "111.95", true, false, "112"},  // just below the double 111.95 as a float
      {"0x1200", "112.00", false, true, "112"},
      {"0x1196", "111.96", false, true, "112"},      // one place: the CRS alone
      {"0x11A0", "111.10", true, false, "111"},      // built as 111.100
      {"0x1A0A", "1110.01", false, true, "1110"},    // built as 1110.010
      {"0xFFFF", "11515.15", false, true, "11515"},  // built as 11515.1515
      {"0", "100.00", true, false, "100"},
      {"-2147479248", "111.30", true, false, "111"},  // 0x80001130: only the low four groups
  };
  for (const Case& c : cases) {
    const json dump = dump_after(std::string("named rose 1\nsetint 24 ") + c.packed);
    EXPECT_EQ(text(dump, kNav1Frequency), c.frequency) << c.packed;
    EXPECT_EQ(!hidden(dump, kIls), c.ils) << c.packed;
    EXPECT_EQ(!hidden(dump, kCrs), c.crs) << c.packed;
    EXPECT_EQ(text(dump, kIls), label("ILS", c.in_field)) << c.packed;
    EXPECT_EQ(text(dump, kCrs), label("CRS", c.in_field)) << c.packed;
  }
}

TEST(Hsi, SecondSourceFrequencies) {
  struct Case {
    const char* setup;
    size_t index;
    const char* text;
  } cases[] = {
      {"setint 27 0x1700", kVor2Frequency, "117.00"},
      {"setint 27 0x0850", kVor2Frequency, "108.50"},
      {"setint 27 0x11A0", kVor2Frequency, "111.10"},
      {"setint 16 0x0345\nsetint 18 0", kAdfFrequency, "345.0"},
      {"setint 16 0x0345\nsetint 18 0x0105", kAdfFrequency, "1345.5"},
      {"setint 16 0x0345\nsetint 18 0x00F0", kAdfFrequency, "345.0"},       // bits 4 to 7 of 18 are no digit
      {"setint 16 0x7345\nsetint 18 0x0100", kAdfFrequency, "1345.0"},      // nor bits 12 up of 16
      {"setint 16 0x0AAA\nsetint 18 0x0A0A", kAdfFrequency, "10101010.0"},  // 10101010.10 as a float
      {"setint 16 0xFFF\nsetint 18 0xF0F", kAdfFrequency, "15151515.0"},
  };
  for (const Case& c : cases) {
    const json dump = dump_after(std::string("named rose 1\n") + c.setup);
    EXPECT_EQ(text(dump, c.index), c.text) << c.setup;
  }
}

// The top line, the headings and the distances: each value narrowed to
// single precision, written with its format.
TEST(Hsi, ReadoutTexts) {
  struct Case {
    const char* setup;
    size_t index;
    const char* text;
  } cases[] = {
      {"set 343 15", kTopLeft, "015 /"},
      {"set 343 -inf", kTopLeft, "-inf /"},
      {"set 344 270", kDirectionText, "270"},
      {"set 344 1e300", kDirectionText, "inf"},
      {"set 854 5", kCourseText, "CRS  005"},
      {"set 854 359.6", kCourseText, "CRS  360"},
      {"set 854 nan", kCourseText, "CRS  nan"},
      {"set 341 -12", kOutsideAir, "OAT -12 C"},
      {"set 341 -0.4", kOutsideAir, "OAT -0 C"},
      {"set 31 12.34", kNav1Distance, "12.3 Nm"},
      {"set 35 7.25", kVor2Distance, "7.2 Nm"},
      {"set 35 -1", kVor2Distance, "-1.0 Nm"},
      {"set 81 5", kArcHeading, "005"},
      {"set 81 5", kRoseHeading, "005"},
      {"set 81 16777217", kRoseHeading, "16777216"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(dump_after(c.setup), c.index), c.text) << c.setup;
}

// Exactly 0 is the NAV, exactly 1 the GPS; anything else neither.
TEST(Hsi, SourceAnnunciation) {
  struct Case {
    const char* source;
    bool nav, gps;
  } cases[] = {{"0", true, false},    {"1", false, true},  {"0.5", false, false}, {"-0", true, false},
               {"nan", false, false}, {"2", false, false}, {"-1", false, false}};
  for (const Case& c : cases) {
    const json dump = dump_after(std::string("set 848 ") + c.source);
    EXPECT_EQ(!hidden(dump, kNav), c.nav) << c.source;
    EXPECT_EQ(!hidden(dump, kGps), c.gps) << c.source;
  }
}

TEST(Hsi, ScreenCoverWhileDisplayIsZero) {
  const std::pair<const char*, bool> cases[] = {{"0", true}, {"1", false}, {"-1", false}, {"2", false}};
  for (const auto& [display, covered] : cases) {
    const json dump = dump_after(std::string("named display ") + display);
    EXPECT_EQ(!hidden(dump, kCover), covered) << display;
    EXPECT_FALSE(element(dump, kCover)["lit"]) << display;
    EXPECT_EQ(element(dump, kCover)["value"], 0.0) << display;
  }
}

TEST(Hsi, BindsItsChoicesInOrder) {
  host::PanelHost host;
  host::LoadedGauge& gauge = host.load(gauge_module_dir() / "hsi.so");
  host.initialise(gauge);
  EXPECT_EQ(gauge.named, (std::vector<std::string>{"rose", "adfvor", "display"}));
}

// The module reads nothing but its tokens and choices, plays nothing and sends nothing.
TEST(Hsi, NoKeyEventsOrSounds) {
  for (const char* sound : {"present", "absent"}) {
    const ProbeRun run = run_probe(std::string("sound ") + sound + "\nload hsi\nevents\ncycle 3\nevents\nkill hsi\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 2u);
    ASSERT_FALSE(run.lines[1]["events"].empty()) << "every update looks the sound library up";
    for (const json& e : run.lines[1]["events"])
      EXPECT_EQ(e["type"].get<std::string>().rfind("library_", 0), 0u) << e.dump();
  }
}

}  // namespace
}  // namespace vortane::testing
