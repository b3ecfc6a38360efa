// The host's mechanics through the probe and the hand-written mechanics
// fixture (tests/fixtures/mechanics.cpp says what each element shows).
#include <gtest/gtest.h>

#include <string>

#include "probe_harness.h"

namespace {

using nlohmann::json;
using vortane::testing::element;
using vortane::testing::fixture_module_dir;
using vortane::testing::run_probe;

enum Element { background, needle, string_a, string_b, slider, icon, moving, sprite };

// Wraps run_probe on the fixture directory; the status check is EXPECT rather than ASSERT so the
// run is still returned, and each caller then stops on its own line-count ASSERT.
vortane::testing::ProbeRun probe(const std::string& script) {
  auto run = run_probe(script, fixture_module_dir());
  EXPECT_EQ(run.status, 0) << run.errors;
  return run;
}

// After two cycles the expected counters rise from the update (1) through the sprite's x, y and
// rotation (10, 11, 12) to pre-draw (13), which is the call order the test name states.
TEST(HostCycle, UpdateThenElementsInChainOrderThenPreDraw) {
  const auto run = probe("load mechanics\ncycle 2\ndump mechanics\n");
  ASSERT_EQ(run.lines.size(), 1u);
  const json& dump = run.lines[0];
  EXPECT_EQ(dump["named"]["update_step"], 1);
  EXPECT_EQ(element(dump, needle)["value"], 2);
  EXPECT_EQ(element(dump, string_a)["text"], "0@3");
  EXPECT_EQ(element(dump, sprite)["x"], 10);
  EXPECT_EQ(element(dump, sprite)["y"], 11);
  EXPECT_EQ(element(dump, sprite)["rotation"], 12);
  EXPECT_EQ(dump["named"]["predraw_step"], 13);
  EXPECT_EQ(dump["named"]["last_service"], 10);
}

TEST(HostCycle, DumpDescribesEveryKindAndTheChildAreas) {
  const auto run = probe("load mechanics\ndump mechanics\n");
  ASSERT_EQ(run.lines.size(), 1u);
  const json& dump = run.lines[0];
  EXPECT_EQ(dump["module"], "mechanics");
  EXPECT_EQ(dump["gauge"], "MECHANICS");
  // Same order as the Element enum, so element(dump, i) and kinds[i] name the same element.
  const char* kinds[] = {"static_image", "needle", "string", "string", "slider", "icon", "moving_image", "sprite"};
  ASSERT_EQ(dump["elements"].size(), std::size(kinds));
  for (size_t i = 0; i < std::size(kinds); ++i) {
    EXPECT_EQ(element(dump, i)["index"], i);
    EXPECT_EQ(element(dump, i)["kind"], kinds[i]);
    EXPECT_EQ(element(dump, i)["flags"], 0x83);
  }
  EXPECT_EQ(element(dump, needle)["resource"], 0x200);
  EXPECT_EQ(element(dump, needle)["position"], json::array({20, 20}));
  // String elements carry the all-ones resource id, as describe also reports it (4294967295).
  EXPECT_EQ(element(dump, string_a)["resource"], 0xFFFFFFFFu);
  // No cycle yet: nothing returned, the text buffers empty.
  EXPECT_TRUE(element(dump, needle)["value"].is_null());
  EXPECT_TRUE(element(dump, sprite)["rotation"].is_null());
  EXPECT_EQ(element(dump, string_a)["text"], "");
  // A static image returns no value, so its dump has no "value" key at all, unlike the needle's
  // null before the first cycle.
  EXPECT_FALSE(element(dump, background).contains("value"));

  // Boxes are x, y, width, height: area 1 covers [0,20) on both axes. Area 3, with flags 0, is the
  // one ClickAt treats as taking no clicks.
  const json areas = json::parse(R"([
    {"index":1,"box":[0,0,20,20],"cursor":1,"flags":536870912},
    {"index":2,"box":[10,10,20,20],"cursor":2,"flags":536870912},
    {"index":3,"box":[30,0,5,5],"cursor":5,"flags":0}])");
  EXPECT_EQ(dump["mouse_areas"], areas);
}

TEST(HostCycle, StringsHaveTheirOwnBuffersOfFullCapacity) {
  // String B fills all 511 characters of its buffer; a buffer any shorter is
  // a heap overflow under the sanitizer build. String A keeps its own text.
  const auto run = probe("load mechanics\nset 7 1.5\ncycle\ndump mechanics\n");
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(element(run.lines[0], string_b)["text"], std::string(511, 'B'));
  // String A renders token 7 with %g followed by "@3", so 1.5 shows as "1.5@3".
  EXPECT_EQ(element(run.lines[0], string_a)["text"], "1.5@3");
}

// Each case writes one token, runs one cycle and reads the element field that token feeds. The
// cycle must show the new value, which it can only do if sources are read before the callbacks
// run.
TEST(HostVariables, ElementSourcesAreRefreshedBeforeTheirCallbacks) {
  struct Case {
    const char* script;
    int element;
    const char* field;
    json expected;
  };
  // NaN and the infinities come back as the strings "nan", "inf" and "-inf", because JSON has no
  // literal for them. Integer-typed token 16 truncates 4096.9 to 4096, turns nan into 0, and reads
  // 0xFFFFFFFF as the signed 32-bit value -1.
  const Case cases[] = {
      {"set 9 0.1", slider, "y", 0.1},
      {"set 9 -1e300", slider, "y", -1e300},
      {"set 9 nan", slider, "y", "nan"},
      {"set 9 inf", slider, "y", "inf"},
      {"set 9 -inf", slider, "y", "-inf"},
      {"setint 9 -7", slider, "y", -7},
      {"set 0 5", slider, "x", 0},  // token 0 names nothing and reads 0
      {"set 1 2.25", moving, "x", 2.25},
      // Token 16 is integer-typed: the icon reads it in the integer form.
      {"setint 16 0x10502", icon, "value", 0x10502},
      {"set 16 4096.9", icon, "value", 4096},
      {"set 16 nan", icon, "value", 0},
      {"setint 16 0xFFFFFFFF", icon, "value", -1},
  };
  // Every case gets a fresh probe run, so no value set by an earlier case carries over.
  for (const Case& c : cases) {
    const auto run = probe(std::string("load mechanics\n") + c.script + "\ncycle\ndump mechanics\n");
    ASSERT_EQ(run.lines.size(), 1u) << c.script;
    EXPECT_EQ(element(run.lines[0], c.element)[c.field], c.expected) << c.script;
  }
}

// Two clicks on mechanics' area 1 leave "shared" at 2, and mechanics_b reads that through its
// moving image's y. A script write of -5 then reaches mechanics through the same name.
TEST(HostVariables, TwoModulesBoundToOneNameShareIt) {
  const auto run = probe(
      "load mechanics\nload mechanics_b\n"
      "click mechanics 1\nclick mechanics 1\ncycle\n"
      "dump mechanics_b\n"
      "named shared -5\ncycle\ndump mechanics\n");
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[0]["named"]["shared"], 2);
  EXPECT_EQ(element(run.lines[0], moving)["y"], 2);
  EXPECT_EQ(run.lines[1]["named"]["shared"], -5);
  EXPECT_EQ(element(run.lines[1], moving)["y"], -5);
}

// "hide" is never written before the first dump, yet it reads 0 and the icon stays shown and lit.
// Setting it to 1 hides the icon and changes its flags from 0x83 to 0x40000087; setting it back to
// 0 shows the icon again.
TEST(HostVariables, AnUnwrittenNameReadsZeroAndHidesNothing) {
  const auto run = probe(
      "load mechanics\ncycle\ndump mechanics\nnamed hide 1\ncycle\ndump mechanics\n"
      "named hide 0\ncycle\ndump mechanics\n");
  ASSERT_EQ(run.lines.size(), 3u);
  EXPECT_EQ(run.lines[0]["named"]["hide"], 0);
  EXPECT_EQ(element(run.lines[0], icon)["hidden"], false);
  EXPECT_EQ(element(run.lines[0], icon)["lit"], true);
  EXPECT_EQ(element(run.lines[1], icon)["hidden"], true);
  EXPECT_EQ(element(run.lines[1], icon)["flags"], 0x40000087);
  EXPECT_EQ(element(run.lines[2], icon)["hidden"], false);
}

TEST(HostMouse, ClickAtPicksTheFirstAreaInListOrderThatHoldsThePoint) {
  // Area 1 is [0,20) x [0,20), area 2 [10,30) x [10,30) and listed after it;
  // area 3 takes no clicks. Area 1 sends key 100, area 2 key 200.
  struct Case {
    int x, y;
    int expected_key;  // 0: no handler called
  };
  // Worked cases: (15,15) lies in both areas and gets 100 because area 1 is listed first. (20,15)
  // misses area 1 because x=20 is past its half-open edge, so area 2 answers. (9,25) lies in
  // neither area.
  const Case cases[] = {{0, 0, 100},   {15, 15, 100}, {19, 19, 100}, {20, 15, 200}, {15, 20, 200}, {20, 20, 200},
                        {29, 29, 200}, {9, 25, 0},    {30, 15, 0},   {15, 30, 0},   {-1, 5, 0},    {31, 1, 0}};
  for (const Case& c : cases) {
    // The first events command clears the load's entries, so the second holds only what the click
    // caused.
    const auto run = probe("load mechanics\nsound absent\nevents\nclickat mechanics " + std::to_string(c.x) + " " +
                           std::to_string(c.y) + "\nevents\n");
    ASSERT_EQ(run.lines.size(), 2u);
    json keys = json::array();
    // A click can also log sound events, as HostEvents shows, so only key events are compared.
    for (const json& event : run.lines[1]["events"])
      if (event["type"] == "key") keys.push_back(event["event"]);
    const json expected = c.expected_key == 0 ? json::array() : json::array({c.expected_key});
    EXPECT_EQ(keys, expected) << "at " << c.x << ", " << c.y;
  }
}

// The middle of a box is worked out in 64 bits and held within the 32-bit
// range, so that it stays on the box's side of the range; the edge_areas
// fixture reports the point it gets as key event x (its bits), value y.
TEST(HostMouse, ClickAtTheMiddleOfABoxAtTheEdgeOfTheRangeStaysInTheRange) {
  const auto run = probe(
      "load edge_areas\nclick edge_areas 1\nclick edge_areas 2\nclick edge_areas 3\n"
      "click edge_areas 4\nevents\n");
  ASSERT_EQ(run.lines.size(), 1u);
  // The event field is printed as unsigned bits and the value as signed, so 2147483648 and
  // -2147483648 are the same 32 bits.
  const json expected = json::parse(R"({"events":[
    {"module":"edge_areas","type":"key","event":2147483647,"value":2147483647},
    {"module":"edge_areas","type":"key","event":2147483648,"value":-2147483648},
    {"module":"edge_areas","type":"key","event":2147483647,"value":-2147483647},
    {"module":"edge_areas","type":"key","event":3221225471,"value":0}]})");
  EXPECT_EQ(run.lines[0], expected);
}

// The simulator sends nothing to a gauge it has killed; neither does the host.
TEST(HostMouse, AKilledGaugeTakesNoClicksUntilInitialisedAgain) {
  // The first events command clears the log. Both clicks on the killed gauge then log nothing and
  // leave "shared" at 0, and after init a click on area 2 reaches the gauge again with key 200.
  const auto run = probe(
      "load mechanics\nkill mechanics\nevents\nclick mechanics 1\nclickat mechanics 5 5\nevents\n"
      "dump mechanics\ninit mechanics\nclick mechanics 2\nevents\n");
  ASSERT_EQ(run.lines.size(), 4u);
  EXPECT_EQ(run.lines[1], json::parse(R"({"events":[]})"));
  EXPECT_EQ(run.lines[2]["named"]["shared"], 0) << "a click reached the killed gauge";
  EXPECT_EQ(run.lines[3], json::parse(R"({"events":[{"module":"mechanics","type":"key","event":200,"value":0}]})"));
}

// Sound is present until "sound absent" is given. Under it, a click's GaugeSound load succeeds and
// is followed by play and free. Without it, the load fails and only playsound follows. A second
// events command in a row is empty, because each one clears the log.
TEST(HostEvents, LogTagsEachCallWithItsModuleInOrderAndClears) {
  const auto run = probe(
      "load mechanics\nload mechanics_b\nevents\n"
      "click mechanics_b 1\nclick mechanics 2\nevents\nevents\n"
      "sound absent\nclick mechanics 1\nevents\n");
  ASSERT_EQ(run.lines.size(), 4u);
  EXPECT_EQ(run.lines[0], json::parse(R"({"events":[]})"));
  const json with_sound = json::parse(R"({"events":[
    {"module":"mechanics_b","type":"key","event":100,"value":0},
    {"module":"mechanics_b","type":"library_load","name":"GaugeSound","ok":true},
    {"module":"mechanics_b","type":"gaugesound_play","path":"sound\\CLICK.WAV","arg2":"","arg3":0},
    {"module":"mechanics_b","type":"library_free","name":"GaugeSound","ok":true},
    {"module":"mechanics_b","type":"playsound","name":"sound\\BEEP.WAV","flags":131073},
    {"module":"mechanics","type":"key","event":200,"value":0}]})");
  EXPECT_EQ(run.lines[1], with_sound);
  EXPECT_EQ(run.lines[2], json::parse(R"({"events":[]})"));
  const json without_sound = json::parse(R"({"events":[
    {"module":"mechanics","type":"key","event":100,"value":0},
    {"module":"mechanics","type":"library_load","name":"GaugeSound","ok":false},
    {"module":"mechanics","type":"playsound","name":"sound\\BEEP.WAV","flags":131073}]})");
  EXPECT_EQ(run.lines[3], without_sound);
}

// The log keeps the first kMaxLoggedEvents (100000) events; the rest are
// counted, and the next `events` line adds how many it dropped. A line that
// dropped nothing has no such key. Compass logs one look-up per cycle.
TEST(HostEvents, LogHoldsAtMostItsCapAndCountsWhatItDropped) {
  // Loading logs one library_load and each of the 100002 cycles logs one library_find, making
  // 100003 events. The log keeps 100000 and drops 3, and the following cycle's single event comes
  // with no "dropped" key.
  const auto run = run_probe("load compass\ncycle 100002\nevents\ncycle\nevents\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 2u);
  const json& full = run.lines[0];
  ASSERT_EQ(full["events"].size(), 100000u);
  EXPECT_EQ(full["events"][0]["type"], "library_load");
  EXPECT_EQ(full["events"][99999]["type"], "library_find");
  EXPECT_EQ(full["dropped"], 3);
  EXPECT_EQ(run.lines[1], json::parse(R"({"events":[
    {"module":"compass","type":"library_find","name":"GaugeSound","ok":true}]})"));
}

// "last_service" holds the last service id the gauge received: one value after load, the script's
// -3, then what kill and a later cycle send.
TEST(HostServicesCalls, ServiceIdsReachTheGaugeAndKillTakesItOutOfTheCycle) {
  // The token 7 write and the cycle made while the gauge is killed leave string A empty. After
  // init the next cycle reads the 2 written earlier.
  const auto run = probe(
      "load mechanics\ndump mechanics\n"
      "service mechanics -3\ndump mechanics\n"
      "kill mechanics\nset 7 2\ncycle\ndump mechanics\n"
      "init mechanics\ncycle\ndump mechanics\n");
  ASSERT_EQ(run.lines.size(), 4u);
  EXPECT_EQ(run.lines[0]["named"]["last_service"], 4);
  EXPECT_EQ(run.lines[1]["named"]["last_service"], -3);
  // Killed: the cycle passes it by, so string A still shows nothing.
  EXPECT_EQ(run.lines[2]["named"]["last_service"], 12);
  EXPECT_EQ(element(run.lines[2], string_a)["text"], "");
  EXPECT_EQ(run.lines[3]["named"]["last_service"], 10);
  EXPECT_EQ(element(run.lines[3], string_a)["text"], "2@3");
}

// A single tick moves token 1 from 0 to 1. After setting it to 10, three ticks bring it to 13.
TEST(HostCycle, TickAdvancesTokenOneBeforeEachCycle) {
  const auto run = probe("load mechanics\ntick\ndump mechanics\nset 1 10\ntick 3\ndump mechanics\n");
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_EQ(element(run.lines[0], moving)["x"], 1);
  EXPECT_EQ(element(run.lines[1], moving)["x"], 13);
  EXPECT_EQ(run.lines[1]["named"]["predraw_step"], 13);
}

}  // namespace
