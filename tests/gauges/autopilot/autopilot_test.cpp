// The autopilot panel through the real host and module file: what each of
// its 23 areas sends and sounds like, in order, with the sound library present
// and absent; the selected-heading readout it arms through "hdgperiod" and
// "hdgdisplay"; and what its lamps, labels, knobs and wheel show.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "probe_harness.h"
#include "vortane/simulator.h"

namespace vortane::testing {
namespace {

using nlohmann::json;
using Events = std::vector<std::string>;

// Chain indices.
constexpr size_t kFirstLamp = 1, kLastLamp = 10, kFirstLabel = 11, kLastLabel = 29;
constexpr size_t kCrsKnob = 30, kWheel = 31, kAltKnob = 32, kHdgKnob = 33, kSpeedKnob = 34;

// A click's effects a line each: "key 65729 0", "playsound sound\CLICK.WAV 0x20001",
// "play sound\CLICK.WAV '' 0" (the sound library's call).
Events describe(const json& line) {
  Events out;
  for (const json& e : line.at("events")) {
    const std::string type = e.at("type");
    if (type == "key") {
      out.push_back("key " + std::to_string(e.at("event").get<int64_t>()) + " " +
                    std::to_string(e.at("value").get<int64_t>()));
    } else if (type == "playsound") {
      char flags[16];
      std::snprintf(flags, sizeof flags, "0x%x", e.at("flags").get<unsigned>());
      out.push_back("playsound " + e.at("name").get<std::string>() + " " + flags);
    } else if (type == "gaugesound_play") {
      out.push_back("play " + e.at("path").get<std::string>() + " '" + e.at("arg2").get<std::string>() + "' " +
                    std::to_string(e.at("arg3").get<int64_t>()));
    } else {
      out.push_back(type);
    }
  }
  return out;
}

struct Outcome {
  std::vector<json> dumps;
  std::vector<Events> events;
};

// The script after "load autopilot"; its dump and events lines, in order.
Outcome play(const std::string& script, bool sound_library = true) {
  const ProbeRun probe = run_probe(std::string(sound_library ? "" : "sound absent\n") + "load autopilot\n" + script);
  EXPECT_EQ(probe.status, 0) << probe.errors;
  Outcome out;
  for (const json& line : probe.lines) {
    if (line.contains("events"))
      out.events.push_back(describe(line));
    else
      out.dumps.push_back(line);
  }
  return out;
}

json last_dump(const std::string& script) {
  const Outcome r = play(script + "\ndump autopilot\n");
  if (r.dumps.empty()) {
    ADD_FAILURE() << "no dump";
    return json::object();
  }
  return r.dumps.back();
}

// The events of one click, after a cycle with the given setup lines.
Events click_events(const std::string& setup, int area, bool sound_library = true) {
  const Outcome r =
      play(setup + "\ncycle\nevents\nclick autopilot " + std::to_string(area) + "\nevents\n", sound_library);
  if (r.events.size() != 2) {
    ADD_FAILURE() << "expected two events lines";
    return {};
  }
  return r.events[1];
}

const std::string kClick = "playsound sound\\CLICK.WAV 0x20001";
const std::string kLibraryClick = "play sound\\CLICK.WAV '' 0";
std::string key(int event) { return "key " + std::to_string(event) + " 0"; }

TEST(Autopilot, ChainAndMouseAreas) {
  const json dump = last_dump("cycle");
  EXPECT_EQ(dump["gauge"], "VORTANE");
  ASSERT_EQ(dump["elements"].size(), 35u);

  struct Picture {
    size_t index;
    const char* kind;
    int resource, x, y;
  } pictures[] = {
      {0, "static_image", 0x100, 0, 0},      {1, "icon", 0x1600, 347, 17},  {2, "icon", 0x1101, 90, 17},
      {3, "icon", 0x1101, 154, 61},          {4, "icon", 0x1101, 301, 17},  {5, "icon", 0x1101, 253, 17},
      {6, "icon", 0x1101, 254, 61},          {7, "icon", 0x1101, 397, 17},  {8, "icon", 0x1101, 347, 17},
      {9, "icon", 0x1101, 204, 17},          {10, "icon", 0x1101, 154, 17}, {30, "sprite", 0x1400, 0, 0},
      {31, "moving_image", 0x2000, 511, 28}, {32, "sprite", 0x1800, 0, 0},  {33, "sprite", 0x2200, 0, 0},
      {34, "sprite", 0x1200, 0, 0},
  };
  for (const Picture& p : pictures) {
    const json& e = element(dump, p.index);
    EXPECT_EQ(e["kind"], p.kind) << p.index;
    EXPECT_EQ(e["resource"], p.resource) << p.index;
    EXPECT_EQ(e["position"], json::array({p.x, p.y})) << p.index;
  }

  struct Label {
    const char* words;
    int field, x, y;
  } labels[] = {
      {"CRS", 500, 43, 3},     {"AP ENG", 500, 96, 3}, {"LVL", 500, 166, 50},      {"AP DISC", 500, 93, 46},
      {"FD", 500, 46, 50},     {"APPR", 500, 262, 3},  {"B / C", 500, 265, 50},    {"MACH", 500, 164, 3},
      {"SPEED", 400, 210, 38}, {"NAV", 400, 358, 3},   {"1/2 BANK", 400, 348, 50}, {"SPEED", 400, 210, 3},
      {"HDG", 400, 312, 3},    {"HDG", 400, 312, 38},  {"ALT", 400, 410, 3},       {"ALT", 400, 410, 38},
      {"VS", 400, 464, 3},     {"DOWN", 400, 523, 12}, {"UP", 400, 528, 78},
  };
  static_assert(std::size(labels) == kLastLabel - kFirstLabel + 1);
  for (size_t i = 0; i < std::size(labels); ++i) {
    const json& e = element(dump, kFirstLabel + i);
    const Label& l = labels[i];
    EXPECT_EQ(e["kind"], "string") << l.words;
    EXPECT_EQ(e["position"], json::array({l.x, l.y})) << l.words;
    EXPECT_EQ(e["value"], 0.0) << l.words;
    EXPECT_EQ(e["text"], std::string(l.words) + std::string(l.field - 1, ' ') + "0") << l.words;
  }

  const int knob = 0x20200000, button = 0x20000000;
  struct Area {
    int x, y, width, height, cursor, flags;
  } areas[] = {
      {356, 17, 25, 17, 5, button}, {27, 10, 19, 32, 2, knob},    {49, 8, 22, 37, 1, knob},
      {99, 17, 27, 18, 5, button},  {86, 59, 57, 23, 5, button},  {164, 63, 26, 18, 5, button},
      {38, 64, 25, 16, 5, button},  {310, 18, 25, 17, 5, button}, {300, 55, 20, 35, 2, knob},
      {322, 51, 19, 37, 1, knob},   {262, 18, 25, 17, 5, button}, {264, 60, 25, 15, 5, button},
      {407, 18, 26, 17, 5, button}, {401, 53, 18, 34, 2, knob},   {420, 52, 22, 36, 1, knob},
      {212, 18, 27, 17, 5, button}, {219, 62, 16, 17, 5, button}, {197, 51, 17, 39, 2, knob},
      {236, 50, 14, 37, 1, knob},   {161, 17, 28, 17, 5, button}, {505, 4, 22, 40, 2, knob},
      {502, 54, 25, 34, 1, knob},   {458, 17, 24, 18, 5, knob},
  };
  ASSERT_EQ(dump["mouse_areas"].size(), std::size(areas));
  for (size_t i = 0; i < std::size(areas); ++i) {
    const json& m = dump["mouse_areas"][i];
    const Area& a = areas[i];
    EXPECT_EQ(m["box"], json::array({a.x, a.y, a.width, a.height})) << "area " << i + 1;
    EXPECT_EQ(m["cursor"], a.cursor) << "area " << i + 1;
    EXPECT_EQ(m["flags"], a.flags) << "area " << i + 1;
  }
}

// Every area with every mode off: its events with value 0, and its click in
// its place; the VS button's click alone goes through the sound library and
// falls silent without it.
TEST(Autopilot, EveryAreaSendsItsEventsAndClicksInOrder) {
  const Events expected[] = {
      {key(keys::nav_mode), kClick},                                        //  1 NAV, HDG mode off
      {key(keys::course_down), kClick},                                     //  2 CRS knob, left
      {key(keys::course_up), kClick},                                       //  3 CRS knob, right
      {key(keys::autopilot_engage), kClick},                                //  4 AP ENG
      {key(keys::autopilot_disconnect), kClick},                            //  5 AP DISC
      {key(keys::wings_level_mode), kClick},                                //  6 LVL
      {key(keys::flight_director), kClick},                                 //  7 FD
      {key(keys::heading_hold), key(keys::heading_button_second), kClick},  //  8 HDG
      {key(keys::selected_heading_down), kClick},                           //  9 HDG knob, left
      {key(keys::selected_heading_up), kClick},                             // 10 HDG knob, right
      {key(keys::approach_mode), key(keys::heading_hold_off), kClick},      // 11 APPR
      {key(keys::back_course_mode), kClick},                                // 12 B / C
      {key(keys::altitude_hold), kClick},                                   // 13 ALT
      {key(keys::selected_altitude_down), kClick},                          // 14 ALT knob, left
      {key(keys::selected_altitude_up), kClick},                            // 15 ALT knob, right
      {key(keys::speed_hold), kClick},                                      // 16 SPEED
      {key(keys::autothrottle), kClick},                                    // 17 SPEED knob, push
      {kClick},                                                             // 18 SPEED knob, left: neither mode
      {kClick},                                                             // 19 SPEED knob, right: neither mode
      {key(keys::mach_hold), kClick},                                       // 20 MACH
      {key(keys::selected_vertical_speed_down), kClick},                    // 21 VS wheel, DOWN
      {key(keys::selected_vertical_speed_up), kClick},                      // 22 VS wheel, UP
      {key(keys::vertical_speed_hold), kLibraryClick},                      // 23 VS
  };
  for (const bool present : {true, false}) {
    std::string script = "cycle\nevents\n";
    for (int area = 1; area <= 23; ++area) script += "click autopilot " + std::to_string(area) + "\nevents\n";
    const Outcome r = play(script, present);
    ASSERT_EQ(r.events.size(), 24u);
    for (int area = 1; area <= 23; ++area) {
      Events want = expected[area - 1];
      if (!present && area == 23) want = {key(keys::vertical_speed_hold)};
      EXPECT_EQ(r.events[area], want) << "area " << area << (present ? "" : ", sound library absent");
    }
  }
}

// The SPEED knob's halves send the speed event in the SPEED mode and the Mach
// event in the MACH mode, speed first; a mode is on only at exactly 1.0.
TEST(Autopilot, SpeedKnobHalvesChooseTheirEventsByTheModes) {
  struct Case {
    const char *speed, *mach;
    bool speed_event, mach_event;
  } cases[] = {
      {"1", "0", true, false},  {"0", "1", false, true},      {"1", "1", true, true},
      {"0", "0", false, false}, {"2", "0", false, false},     {"0.5", "1", false, true},
      {"1", "-1", true, false}, {"nan", "inf", false, false}, {"1", "0.9999999999999999", true, false},
  };
  struct Half {
    int area, speed_event, mach_event;
  } halves[] = {{18, keys::selected_speed_down, keys::selected_mach_down},
                {19, keys::selected_speed_up, keys::selected_mach_up}};
  for (const Half& h : halves) {
    for (const Case& c : cases) {
      Events want;
      if (c.speed_event) want.push_back(key(h.speed_event));
      if (c.mach_event) want.push_back(key(h.mach_event));
      want.push_back(kClick);
      EXPECT_EQ(click_events(std::string("set 115 ") + c.speed + "\nset 117 " + c.mach, h.area), want)
          << "area " << h.area << " with 115 = " << c.speed << ", 117 = " << c.mach;
    }
  }
}

// The NAV button's second event follows the click, and only while the HDG
// mode was exactly 1.0 at the latest update.
TEST(Autopilot, NavButtonSendsItsSecondEventOnlyInTheHeadingMode) {
  struct Case {
    const char* at_update;
    const char* since;  // set after the update, before the click
    bool second;
  } cases[] = {
      {"1", "", true},
      {"0", "", false},
      {"0.5", "", false},
      {"2", "", false},
      {"nan", "", false},
      {"-1", "", false},
      // The module's copy is the latest update's: a change since then is not seen.
      {"1", "0", true},
      {"0", "1", false},
  };
  for (const Case& c : cases) {
    const std::string since = *c.since ? std::string("set 106 ") + c.since + "\n" : "";
    const Outcome r =
        play(std::string("set 106 ") + c.at_update + "\ncycle\n" + since + "events\nclick autopilot 1\nevents\n");
    ASSERT_EQ(r.events.size(), 2u);
    Events want = {key(keys::nav_mode), kClick};
    if (c.second) want.push_back(key(keys::heading_hold_off));
    EXPECT_EQ(r.events[1], want) << "106 = " << c.at_update << " at the update, " << c.since << " since";
  }
}

TEST(Autopilot, ApproachButtonSendsBothEventsOnEveryClick) {
  const Outcome r = play("set 112 1\ncycle\nevents\nclick autopilot 11\nclick autopilot 11\nevents\n");
  ASSERT_EQ(r.events.size(), 2u);
  EXPECT_EQ(r.events[1], (Events{key(keys::approach_mode), key(keys::heading_hold_off), kClick,
                                 key(keys::approach_mode), key(keys::heading_hold_off), kClick}));
}

// Every heading control writes the tick plus 270 into "hdgperiod" and 1 into
// "hdgdisplay"; a later click moves the deadline on.
TEST(Autopilot, HeadingControlsArmTheSelectedHeadingReadout) {
  for (int area : {8, 9, 10}) {
    const std::string click = "click autopilot " + std::to_string(area) + "\n";
    const Outcome r = play("set 1 1000\ncycle\n" + click + "dump autopilot\nset 1 1100\ncycle\n" + click +
                           "dump autopilot\nnamed hdgdisplay 0\nset 1 1200\ncycle\ndump autopilot\n");
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(r.dumps[0]["named"], (json{{"hdgperiod", 1270}, {"hdgdisplay", 1}})) << "area " << area;
    EXPECT_EQ(r.dumps[1]["named"], (json{{"hdgperiod", 1370}, {"hdgdisplay", 1}})) << "area " << area;
    // The panel only arms the readout; ending it is another gauge's work.
    EXPECT_EQ(r.dumps[2]["named"], (json{{"hdgperiod", 1370}, {"hdgdisplay", 0}})) << "area " << area;
  }
}

// The tick plus 270 becomes a 32-bit integer for every tick value: truncated
// toward zero, NaN as 0, held in the 64-bit range, its low 32 bits kept.
TEST(Autopilot, HeadingDeadlineIsDefinedForEveryTickValue) {
  struct Case {
    const char* tick;
    int64_t period;
  } cases[] = {
      {"0", 270},
      {"1000.9", 1270},
      {"-1000.7", -730},
      {"-270.5", 0},
      {"2147483377", 2147483647},
      {"2147483378", -2147483648},
      {"4294967301", 275},
      {"nan", 0},
      {"inf", -1},
      {"-inf", 0},
      {"1e300", -1},
      {"-1e300", 0},
  };
  for (const Case& c : cases) {
    const json dump = last_dump(std::string("set 1 ") + c.tick + "\ncycle\nclick autopilot 10");
    EXPECT_EQ(dump["named"]["hdgperiod"], c.period) << "tick " << c.tick;
    EXPECT_EQ(dump["named"]["hdgdisplay"], 1) << "tick " << c.tick;
  }
}

// The first draw clears both named variables once per load: not again after a
// kill and a new initialise, and no other control touches them.
TEST(Autopilot, ReadoutClearedAtTheFirstDrawOnly) {
  const Outcome r = play(
      "named hdgperiod 555\nnamed hdgdisplay 1\ncycle\ndump autopilot\n"
      "set 1 40\ncycle\nclick autopilot 9\nkill autopilot\ninit autopilot\ncycle\ndump autopilot\n"
      "named hdgdisplay 0\ncycle\n"
      "click autopilot 1\nclick autopilot 2\nclick autopilot 11\nclick autopilot 18\nclick autopilot 23\n"
      "cycle\ndump autopilot\n");
  ASSERT_EQ(r.dumps.size(), 3u);
  EXPECT_EQ(r.dumps[0]["named"], (json{{"hdgperiod", 0}, {"hdgdisplay", 0}}));
  EXPECT_EQ(r.dumps[1]["named"], (json{{"hdgperiod", 310}, {"hdgdisplay", 1}}));
  EXPECT_EQ(r.dumps[2]["named"], (json{{"hdgperiod", 310}, {"hdgdisplay", 0}}));
}

// The VS button's click follows the sound library: silent while it is absent,
// heard again once an update has found it.
TEST(Autopilot, VsButtonClickFollowsTheSoundLibrary) {
  const Outcome r = play(
      "cycle\nevents\nclick autopilot 23\nclick autopilot 22\nevents\n"
      "sound present\ncycle\nevents\nclick autopilot 23\nevents\n",
      false);
  ASSERT_EQ(r.events.size(), 4u);
  EXPECT_EQ(r.events[1], (Events{key(keys::vertical_speed_hold), key(keys::selected_vertical_speed_up), kClick}));
  EXPECT_EQ(r.events[3], (Events{key(keys::vertical_speed_hold), kLibraryClick}));
}

// Each lamp is lit and shown only while its token is exactly 1.0; the NAV
// button has two, one for each of its tokens.
TEST(Autopilot, LampsShowOnlyAtExactlyOne) {
  const int lamp_tokens[] = {105, 103, 104, 106, 112, 113, 108, 114, 115, 117};
  static_assert(std::size(lamp_tokens) == kLastLamp - kFirstLamp + 1);
  struct Case {
    const char* value;
    bool shown;
  } cases[] = {{"1", true}, {"0", false}, {"0.5", false}, {"2", false}, {"-1", false}, {"nan", false}, {"inf", false}};
  for (size_t lamp = 0; lamp < std::size(lamp_tokens); ++lamp) {
    // One run per lamp, its token stepping through the cases.
    std::string script;
    for (const Case& c : cases)
      script += "set " + std::to_string(lamp_tokens[lamp]) + " " + c.value + "\ncycle\ndump autopilot\n";
    const Outcome r = play(script);
    ASSERT_EQ(r.dumps.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
      for (size_t i = kFirstLamp; i <= kLastLamp; ++i) {
        const json& e = element(r.dumps[k], i);
        const bool shown = i == kFirstLamp + lamp && cases[k].shown;
        EXPECT_EQ(e["hidden"], !shown) << "lamp " << i << " with token " << lamp_tokens[lamp] << " = "
                                       << cases[k].value;
        EXPECT_EQ(e["lit"], true) << "lamp " << i;
        EXPECT_EQ(e["value"], 0.0) << "lamp " << i << ": always image 0";
      }
    }
  }
  // Off again after being on: the hidden flag is set again, not only ever cleared.
  const json dump = last_dump("set 103 1\ncycle\nset 103 0\ncycle");
  EXPECT_EQ(element(dump, 2)["flags"], 0x83 | 0x4 | 0x40000000);
}

// Labels glow in every state; knobs and wheel never light and never hide.
TEST(Autopilot, LabelsAlwaysLitKnobsAndWheelNever) {
  const char* states[] = {"cycle", "set 103 1\nset 106 1\nset 117 1\ncycle", "set 103 nan\ncycle"};
  for (const char* state : states) {
    const json dump = last_dump(state);
    for (size_t i = kFirstLabel; i <= kLastLabel; ++i) {
      EXPECT_EQ(element(dump, i)["lit"], true) << "label " << i << " after " << state;
      EXPECT_EQ(element(dump, i)["hidden"], false) << "label " << i << " after " << state;
    }
    for (size_t i : {kCrsKnob, kWheel, kAltKnob, kHdgKnob, kSpeedKnob})
      EXPECT_EQ(element(dump, i)["flags"], 0x83) << "element " << i << " after " << state;
    EXPECT_EQ(element(dump, 0)["flags"], 0x83);
  }
}

// The knobs turn with their own tokens, the SPEED knob with the speed or, in
// the MACH mode, 400 times the Mach; the wheel moves with token 120.
TEST(Autopilot, KnobsAndWheelFollowTheirValues) {
  const json dump = last_dump("set 854 95\nset 109 12000\nset 107 270\nset 120 -1500\nset 116 250\nset 118 0.5\ncycle");
  struct Sprite {
    size_t index;
    double rotation;
  } sprites[] = {{kCrsKnob, 95}, {kAltKnob, 12000}, {kHdgKnob, 270}, {kSpeedKnob, 250}};
  for (const Sprite& s : sprites) {
    const json& e = element(dump, s.index);
    EXPECT_EQ(e["x"], 0.0) << s.index;
    EXPECT_EQ(e["y"], 0.0) << s.index;
    EXPECT_EQ(e["rotation"], s.rotation) << s.index;
  }
  EXPECT_EQ(element(dump, kWheel)["x"], 0.0);
  EXPECT_EQ(element(dump, kWheel)["y"], -1500.0);

  struct Case {
    const char* setup;
    json rotation;
  } cases[] = {
      {"set 117 1\nset 118 0.5\nset 116 250", 200.0},
      {"set 117 0\nset 118 0.5\nset 116 250", 250.0},
      {"set 117 2\nset 118 0.5\nset 116 250", 250.0},
      {"set 117 1\nset 118 0.78\nset 116 250", 400 * 0.78},
      {"set 117 1\nset 118 -0.25", -100.0},
      {"set 117 1\nset 118 nan\nset 116 250", "nan"},
      {"set 117 1\nset 118 1e307", "inf"},
      {"set 117 0\nset 116 -inf", "-inf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(element(last_dump(std::string(c.setup) + "\ncycle"), kSpeedKnob)["rotation"], c.rotation) << c.setup;
}

// Killed, the panel takes no clicks; initialised again, it answers them.
TEST(Autopilot, KilledPanelTakesNoClicksUntilInitialisedAgain) {
  const Outcome r = play(
      "set 1 100\ncycle\nkill autopilot\nevents\nclick autopilot 8\nclick autopilot 23\nevents\n"
      "dump autopilot\ninit autopilot\ncycle\nevents\nclick autopilot 8\nevents\ndump autopilot\n");
  ASSERT_EQ(r.events.size(), 4u);
  EXPECT_EQ(r.events[1], Events{});
  EXPECT_EQ(r.events[3], (Events{key(keys::heading_hold), key(keys::heading_button_second), kClick}));
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_EQ(r.dumps[0]["named"]["hdgdisplay"], 0);
  EXPECT_EQ(r.dumps[1]["named"], (json{{"hdgperiod", 370}, {"hdgdisplay", 1}}));
}

}  // namespace
}  // namespace vortane::testing
