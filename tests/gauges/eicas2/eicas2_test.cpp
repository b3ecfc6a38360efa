// The systems display through the real host and module file: its chain, the
// status messages at the edges of their conditions, the trims, the cabin
// altitude, the two covers and the named variables it binds. The APU model
// has its own tests (apu_test.cpp).
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "probe_harness.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

constexpr size_t kPaintedScales = 1, kAileron = 2, kRudder = 3, kOxygen = 4, kCabinRate = 5;
constexpr size_t kLeftEngineShutdown = 6, kParkBrake = 7, kRightEngineShutdown = 8, kSpoilerArm = 9;
constexpr size_t kApuCover = 17, kCabinAltitude = 18, kStabPointer = 19, kScreenCover = 36;

// The dumps of a run of "load eicas2" and the script. The tick counter is
// set away from 0 first: at tick 0 the unset "time4" (0) is due, and the APU
// would take a step that these tests are not about.
std::vector<json> dumps(const std::string& script) { return dumps_of("load eicas2\nset 1 1000\n" + script); }

json dump_after(const std::string& setup) { return only_dump(dumps(setup + "\ncycle\ndump eicas2\n")); }

std::string label(const char* words, int field) { return words + std::string(field - 1, ' ') + "0"; }

TEST(Eicas2, ChainAsDeclared) {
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
      {"static_image", 0x100, 0, 0},   {"icon", 0x1600, 0, 0},         {"needle", 0x1400, 120, 45},   {"needle", 0x2000, 140, 91},
      {"string", s, 146, 119},         {"string", s, 146, 160},        {"string", s, 8, 28},          {"string", s, 8, 16},
      {"string", s, 8, 40},            {"string", s, 8, 52},           {"needle", 0x2000, 28, 168},   {"needle", 0x2100, 77, 168},
      {"string", s, 26, 152},          {"string", s, 76, 152},         {"string", s, 47, 142},        {"string", s, 23, 188},
      {"string", s, 73, 188},          {"icon", 0x2300, 9, 138},       {"string", s, 146, 145},       {"moving_image", 0x2800, 154, 20},
      {"string", s, 127, 118},         {"string", s, 116, 131},        {"string", s, 121, 144},       {"string", s, 122, 159},
      {"string", s, 110, 173},         {"string", s, 123, 186},        {"string", s, 123, 2},         {"string", s, 113, 12},
      {"string", s, 153, 11},          {"string", s, 142, 19},         {"string", s, 143, 61},        {"string", s, 122, 61},
      {"string", s, 95, 61},           {"string", s, 126, 73},         {"string", s, 153, 91},        {"string", s, 118, 91},
      {"icon", 0x1900, 0, 0},
  };
  // clang-format on
  ASSERT_EQ(dump["elements"].size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const json& e = element(dump, i);
    EXPECT_EQ(e["kind"], rows[i].kind) << i;
    EXPECT_EQ(e["resource"], rows[i].resource) << i;
    EXPECT_EQ(e["position"], json::array({rows[i].x, rows[i].y})) << i;
    // Every callback lights its element but the two covers' and the cabin
    // altitude's; the screen has none.
    EXPECT_EQ(e["lit"], i != 0 && i != kApuCover && i != kCabinAltitude && i != kScreenCover) << i;
    if (e["kind"] == "string") {
      EXPECT_EQ(e["value"], 0.0) << i;
    }
  }
  EXPECT_EQ(element(dump, kPaintedScales)["value"], 0.0) << "no source: always image 0";

  // Fixed readings and labels: only the words (and the fixed numbers) fall
  // inside their boxes.
  struct Label {
    size_t index;
    const char* words;
    int field;
  } labels[] = {
      {kOxygen, "1590", 200},
      {kCabinRate, "0", 200},
      {14, "APU", 400},
      {15, "RPM", 400},
      {16, "EGT", 400},
      {20, "OXY", 400},
      {21, "C TEMP   22 C", 400},
      {22, "C ALT", 400},
      {23, "RATE", 400},
      {24, "LDG ELEV", 400},
      {25, "BRAKE TEMP", 400},
      {26, "- TRIM -", 400},
      {27, "AIL", 400},
      {28, "STAB", 400},
      {29, "NU", 400},
      {30, "ND", 400},
      {31, "RWD", 400},
      {32, "LWD", 400},
      {33, "RUDDER", 400},
      {34, "NR", 400},
      {35, "NL", 400},
  };
  for (const Label& l : labels) {
    EXPECT_EQ(text(dump, l.index), label(l.words, l.field)) << l.index;
    EXPECT_FALSE(hidden(dump, l.index)) << l.index;
  }
}

// The five named variables, bound at initialise in their order (the probe
// lists them in first-bound order). The first draw clears "time5" only: the
// other screens clear "display", and the APU's owner keeps the other three.
TEST(Eicas2, NamedVariablesBoundInOrderAndOnlyTime5ClearedAtTheFirstDraw) {
  const ProbeRun run = run_probe(
      "load eicas2\nset 1 1000\nnamed time4 7\nnamed apu 3\nnamed apupower 4\nnamed display 5\nnamed time5 6\n"
      "cycle\ndump eicas2\n"
      "named time5 9\nkill eicas2\ninit eicas2\ncycle\ndump eicas2\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  std::vector<nlohmann::ordered_json> d;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) d.push_back(nlohmann::ordered_json::parse(line));
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["named"].dump(), R"({"time4":7,"apu":3,"apupower":4,"display":5,"time5":0})");
  EXPECT_EQ(d[1]["named"]["time5"], 9) << "a kill and a new initialise do not repeat the reset";
}

// Each message shows on its own condition, tested with the others false:
// the left engine on its header variable in double precision, the rest on
// their own sources narrowed to single precision (4.99999999 narrows to 5,
// 1e-46 to 0).
TEST(Eicas2, MessagesAtTheEdgesOfTheirConditions) {
  struct Case {
    const char* setup;
    size_t index;
    bool shown;
  } cases[] = {
      {"set 624 4.9", kLeftEngineShutdown, true},
      {"set 624 5.0", kLeftEngineShutdown, false},
      {"set 624 4.99999999", kLeftEngineShutdown, true},
      {"set 624 -1", kLeftEngineShutdown, true},
      {"set 624 -inf", kLeftEngineShutdown, true},
      {"set 624 nan", kLeftEngineShutdown, false},
      {"set 643 4.9", kRightEngineShutdown, true},
      {"set 643 5.0", kRightEngineShutdown, false},
      {"set 643 4.99999999", kRightEngineShutdown, false},
      {"set 643 nan", kRightEngineShutdown, false},
      {"set 323 0", kParkBrake, false},
      {"set 323 1", kParkBrake, true},
      {"set 323 -1", kParkBrake, false},
      {"set 323 0.5", kParkBrake, true},
      {"set 323 1e-46", kParkBrake, false},
      {"set 323 1e-40", kParkBrake, true},
      {"set 323 nan", kParkBrake, false},
      {"set 323 inf", kParkBrake, true},
      {"set 324 0.5", kSpoilerArm, true},
      {"set 324 0", kSpoilerArm, false},
      {"set 324 -0.5", kSpoilerArm, false},
      {"set 324 1e300", kSpoilerArm, true},
  };
  for (const Case& c : cases) {
    // Both engines running, brake off, spoilers stowed, then the case.
    const json dump = dump_after(std::string("set 624 50\nset 643 50\n") + c.setup);
    for (size_t i : {kLeftEngineShutdown, kParkBrake, kRightEngineShutdown, kSpoilerArm}) {
      EXPECT_EQ(hidden(dump, i), !(i == c.index && c.shown)) << c.setup << ", element " << i;
      EXPECT_TRUE(element(dump, i)["lit"]) << c.setup << ", element " << i;
    }
  }
  // Each text is the words, then its own source's value far beyond the box.
  const json dump = dump_after("set 323 1\nset 624 1\nset 643 1\nset 324 1");
  EXPECT_EQ(text(dump, kParkBrake), std::string("PARK BRAKE ON") + std::string(199, ' ') + "1");
  EXPECT_EQ(text(dump, kLeftEngineShutdown), label("L ENG SHUTDOWN", 200));
  EXPECT_EQ(text(dump, kRightEngineShutdown), std::string("R ENG SHUTDOWN") + std::string(199, ' ') + "1");
  EXPECT_EQ(text(dump, kSpoilerArm), std::string("SPOILER ARM") + std::string(199, ' ') + "1");
}

// Rudder: 0.17 less the trim, so 0 points at the middle of the arc; aileron
// and stabiliser show their sources unchanged (the pointer only vertically).
TEST(Eicas2, TrimValues) {
  struct Case {
    const char* value;
    json rudder;
    json own;
  } cases[] = {
      {"0", 0.17, 0.0},      {"0.17", 0.0, 0.17},    {"-0.17", 0.34, -0.17},    {"0.5", 0.17 - 0.5, 0.5},
      {"nan", "nan", "nan"}, {"inf", "-inf", "inf"}, {"-1e300", 1e300, -1e300},
  };
  for (const Case& c : cases) {
    const std::string v = c.value;
    const json dump = dump_after("set 787 " + v + "\nset 785 " + v + "\nset 783 " + v);
    EXPECT_EQ(element(dump, kRudder)["value"], c.rudder) << v;
    EXPECT_EQ(element(dump, kAileron)["value"], c.own) << v;
    EXPECT_EQ(element(dump, kStabPointer)["y"], c.own) << v;
    EXPECT_EQ(element(dump, kStabPointer)["x"], 0.0) << v;
    for (size_t i : {kRudder, kAileron, kStabPointer}) EXPECT_TRUE(element(dump, i)["lit"]) << v << ", " << i;
  }
}

// Token 74 over 5.1572, narrowed, right-aligned in four characters; never lit.
TEST(Eicas2, CabinAltitude) {
  struct Case {
    const char* value;
    const char* text;
  } cases[] = {
      {"41000", "7950"},  {"0", "   0"},   {"5157.2", "1000"}, {"-5157.2", "-1000"}, {"2.5", "   0"},
      {"2.5787", "   1"}, {"nan", " nan"}, {"-inf", "-inf"},   {"1e300", " inf"},
  };
  for (const Case& c : cases) {
    const json dump = dump_after(std::string("set 74 ") + c.value);
    EXPECT_EQ(text(dump, kCabinAltitude), c.text) << c.value;
    EXPECT_FALSE(element(dump, kCabinAltitude)["lit"]) << c.value;
    EXPECT_FALSE(hidden(dump, kCabinAltitude)) << c.value;
  }
}

// The screen cover follows "display" and the APU cover "apupower": each
// covers while its variable is 0, any other value hides it; neither is lit.
TEST(Eicas2, CoversFollowTheirNamedVariables) {
  struct Case {
    int display, apupower;
  } cases[] = {{0, 0}, {1, 0}, {0, 1}, {-1, 2}, {1, -2147483647 - 1}};
  std::string script;
  for (const Case& c : cases)
    script += "named display " + std::to_string(c.display) + "\nnamed apupower " + std::to_string(c.apupower) +
              "\ncycle\ndump eicas2\n";
  const auto d = dumps(script);
  ASSERT_EQ(d.size(), std::size(cases));
  for (size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(hidden(d[i], kScreenCover), cases[i].display != 0) << "case " << i;
    EXPECT_EQ(hidden(d[i], kApuCover), cases[i].apupower != 0) << "case " << i;
    for (size_t cover : {kScreenCover, kApuCover}) {
      EXPECT_FALSE(element(d[i], cover)["lit"]) << "case " << i;
      EXPECT_EQ(element(d[i], cover)["value"], 0.0) << "case " << i;
    }
  }
}

// No key events and no sounds: a cycle only looks the sound library up, and
// a kill terminates its sounds and lets it go.
TEST(Eicas2, QuietBesidesTheSoundLibrary) {
  ProbeRun run =
      run_probe("load eicas2\nevents\nset 1 5\nnamed apu 1\nnamed time4 6\ntick 3\nevents\nkill eicas2\nevents\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 3u);
  std::vector<std::string> types;
  for (const json& e : run.lines[1]["events"]) types.push_back(e["type"]);
  EXPECT_EQ(types, (std::vector<std::string>(3, "library_find")));
  types.clear();
  for (const json& e : run.lines[2]["events"]) types.push_back(e["type"]);
  EXPECT_EQ(types, (std::vector<std::string>{"library_find", "gaugesound_terminate", "library_free"}));
}

}  // namespace
}  // namespace vortane::testing
