// The preview's simulator model, its scripted flight and its recording, as
// plain logic: what each key event does to its token, what the owner's
// controls write, how the flight moves the aircraft, how a session's lines
// become a script.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flight.h"
#include "journal.h"
#include "sim_model.h"
#include "vortane/simulator.h"

namespace panel::preview {
namespace {

using Lines = std::vector<Line>;

struct Tokens {
  std::map<uint32_t, double> values;
  TokenReader reader() {
    return [this](uint32_t t) { return values.count(t) != 0 ? values.at(t) : 0.0; };
  }
  // What a `set` line does.
  void apply(const Line& line) {
    ASSERT_EQ(line.size(), 3u);
    ASSERT_EQ(line[0], "set");
    values[static_cast<uint32_t>(std::stoul(line[1]))] = std::stod(line[2]);
  }
};

TEST(SimulatorModel, KeyEventsMoveTheirTokens) {
  struct Case {
    uint32_t event;
    uint32_t token;
    double before;
    double after;
  } cases[] = {
      // Modes toggle; only exactly 1 counts as on, as the lamps read them.
      {vortane::keys::battery_master, vortane::tokens::battery_master, 0, 1},
      {vortane::keys::battery_master, vortane::tokens::battery_master, 1, 0},
      {vortane::keys::battery_master, vortane::tokens::battery_master, 0.5, 1},
      {vortane::keys::heading_hold, vortane::tokens::heading_hold, 1, 0},
      {vortane::keys::autopilot_engage, vortane::tokens::autopilot_engaged, 0, 1},
      {vortane::keys::mach_hold, vortane::tokens::mach_hold, 0, 1},
      {vortane::keys::speed_hold, vortane::tokens::speed_hold, 0, 1},
      {vortane::keys::flight_director, vortane::tokens::flight_director, 0, 1},
      // Disconnect and capture only ever switch off.
      {vortane::keys::autopilot_disconnect, vortane::tokens::autopilot_engaged, 1, 0},
      {vortane::keys::autopilot_disconnect, vortane::tokens::autopilot_engaged, 0, 0},
      {vortane::keys::heading_hold_off, vortane::tokens::heading_hold, 1, 0},
      // Headings wrap around the compass rose.
      {vortane::keys::selected_heading_up, vortane::tokens::selected_heading, 270, 271},
      {vortane::keys::selected_heading_up, vortane::tokens::selected_heading, 359, 0},
      {vortane::keys::selected_heading_down, vortane::tokens::selected_heading, 0, 359},
      {vortane::keys::course_up, vortane::tokens::course, 359.5, 0},
      {vortane::keys::course_down, vortane::tokens::course, 0, 359},
      {vortane::keys::course_down, vortane::tokens::course, 10.5, 10},
      // Selected values stay within what the panel sets.
      {vortane::keys::selected_altitude_up, vortane::tokens::selected_altitude, 5000, 5100},
      {vortane::keys::selected_altitude_up, vortane::tokens::selected_altitude, 50000, 50000},
      {vortane::keys::selected_altitude_down, vortane::tokens::selected_altitude, 0, 0},
      {vortane::keys::selected_speed_up, vortane::tokens::selected_speed, 160, 161},
      {vortane::keys::selected_speed_down, vortane::tokens::selected_speed, 100, 100},
      {vortane::keys::selected_mach_up, vortane::tokens::selected_mach, 0.89, 0.9},
      {vortane::keys::selected_mach_down, vortane::tokens::selected_mach, 0.6, 0.59},
      {vortane::keys::selected_vertical_speed_up, vortane::tokens::selected_vertical_speed, 0, 100},
      {vortane::keys::selected_vertical_speed_down, vortane::tokens::selected_vertical_speed, -6000, -6000},
      {vortane::keys::baro_setting_up, vortane::tokens::baro_inches, 29.92, 29.93},
      {vortane::keys::baro_setting_down, vortane::tokens::baro_inches, 28, 28},
  };
  for (const Case& c : cases) {
    Tokens tokens;
    tokens.values[c.token] = c.before;
    const Lines lines = answer_key_event(c.event, tokens.reader());
    ASSERT_FALSE(lines.empty()) << c.event;
    for (const Line& line : lines) tokens.apply(line);
    EXPECT_NEAR(tokens.values[c.token], c.after, 1e-12) << "event " << c.event << " from " << c.before;
  }
}

TEST(SimulatorModel, AHundredStepsLandOnTheGrid) {
  Tokens tokens;
  tokens.values[76] = 29.92;
  for (int i = 0; i < 100; ++i)
    for (const Line& line : answer_key_event(vortane::keys::baro_setting_up, tokens.reader())) tokens.apply(line);
  EXPECT_EQ(tokens.values[76], 30.92);
}

TEST(SimulatorModel, TheMillibarSettingFollowsTheInches) {
  Tokens tokens;
  tokens.values[76] = 29.92;
  for (const Line& line : answer_key_event(vortane::keys::baro_setting_up, tokens.reader())) tokens.apply(line);
  EXPECT_NEAR(tokens.values[75], 29.93 * 33.8639, 1e-9);
}

TEST(SimulatorModel, UnknownEventsAreLeftAlone) {
  Tokens tokens;
  EXPECT_TRUE(answer_key_event(vortane::keys::heading_button_second, tokens.reader()).empty());
  EXPECT_TRUE(answer_key_event(0, tokens.reader()).empty());
  EXPECT_FALSE(key_event_name(vortane::keys::heading_button_second).has_value());
  EXPECT_EQ(key_event_name(vortane::keys::battery_master), "battery master");
}

TEST(SimulatorModel, OwnerControlsWriteTheNamedVariables) {
  struct Case {
    const char* control;
    bool on;
    Lines lines;
  } cases[] = {
      {"display", true, {{"named", "display", "1"}}},
      {"display", false, {{"named", "display", "0"}}},
      {"rose", true, {{"named", "rose", "1"}}},
      {"adfvor", false, {{"named", "adfvor", "0"}}},
      {"apupower", true, {{"named", "apupower", "1"}}},
      // A chain starts at the tick that comes next; the other one stops.
      {"apu", true, {{"named", "apu", "1"}, {"named", "time5", "0"}, {"named", "time4", "101"}}},
      {"apu", false, {{"named", "apu", "0"}, {"named", "time4", "0"}, {"named", "time5", "101"}}},
      {"lighting", true, {{"lighting", "night"}}},
      {"lighting", false, {{"lighting", "day"}}},
  };
  for (const Case& c : cases) {
    const OwnerControl* control = find_owner_control(c.control);
    ASSERT_NE(control, nullptr) << c.control;
    EXPECT_EQ(control->lines(c.on, 100), c.lines) << c.control << " " << c.on;
  }
  EXPECT_EQ(find_owner_control("warp"), nullptr);
}

TEST(SimulatorModel, NumbersReadBackAsTheSameDouble) {
  for (const double v : {0.0, -0.0, 29.92, 1013.2078880000001, 1e-300, -12.5, 16777217.0})
    EXPECT_EQ(std::stod(number_text(v)), v) << number_text(v);
  EXPECT_EQ(number_text(NAN), "nan");
  EXPECT_EQ(number_text(-INFINITY), "-inf");
}

// The whole flight, its lines applied as the panel would.
struct Flown {
  std::vector<std::map<uint32_t, double>> at;  // every tick's tokens
  std::vector<size_t> line_counts;
};

Flown fly() {
  Tokens tokens;
  tokens.values = {{304, 450}, {305, 150}, {31, 12.4}};
  Flight flight(tokens.reader());
  Flown out;
  while (!flight.over()) {
    const Lines lines = flight.step();
    for (const Line& line : lines) tokens.apply(line);
    out.at.push_back(tokens.values);
    out.line_counts.push_back(lines.size());
  }
  return out;
}

double at_second(const Flown& f, double second, uint32_t token) {
  return f.at.at(static_cast<size_t>(second * kTicksPerSecond)).at(token);
}

TEST(Flight, TakesOffClimbsTurnsRightLevelsOffAndDescends) {
  const Flown f = fly();
  EXPECT_EQ(f.at.size(), static_cast<size_t>(Flight::duration() * kTicksPerSecond) + 1);
  // The roll: on the ground, gaining speed, brakes off, take-off thrust.
  EXPECT_EQ(at_second(f, 10, 74), 0);
  EXPECT_GT(at_second(f, 10, 61), 50);
  EXPECT_EQ(at_second(f, 10, 323), 0);
  EXPECT_EQ(at_second(f, 10, 624), 90);
  // The climb, with the gear and then the flaps coming up.
  EXPECT_GT(at_second(f, 30, 74), 100);
  EXPECT_GT(at_second(f, 30, 78), 10);
  EXPECT_EQ(at_second(f, 33, 332), 0);
  EXPECT_EQ(at_second(f, 33, 331), 0);
  EXPECT_EQ(at_second(f, 43, 328), 0);
  // The turn: banked right (negative), the heading growing from 270 round through north.
  EXPECT_EQ(at_second(f, 60, 80), -25);
  EXPECT_GT(at_second(f, 70, 81), 300);
  const double rolled_out = at_second(f, 100, 81);
  EXPECT_TRUE(rolled_out < 30 || rolled_out > 330) << rolled_out;  // about north
  EXPECT_EQ(at_second(f, 100, 83), rolled_out);                    // the compass agrees
  // Level, then lower.
  const double level = at_second(f, 106, 74);
  EXPECT_NEAR(at_second(f, 112, 74), level, 1e-9);
  EXPECT_LT(at_second(f, 140, 74), level - 300);
  EXPECT_LT(at_second(f, 128, 65), -1000);
  // Fuel burns on both sides; the altitude in metres agrees with the feet.
  EXPECT_LT(at_second(f, 140, 304), 450);
  EXPECT_LT(at_second(f, 140, 305), 150);
  EXPECT_NEAR(at_second(f, 120, 829) * 3.28, at_second(f, 120, 74), 0.01);
}

TEST(Flight, WritesOnlyWhatChanged) {
  const Flown f = fly();
  // The first tick sets everything; a tick of the steady level flight far fewer.
  EXPECT_GT(f.line_counts.front(), 20u);
  EXPECT_LT(f.line_counts.at(static_cast<size_t>(110 * kTicksPerSecond)), f.line_counts.front() / 2);
}

TEST(Journal, CountsTicksBetweenLines) {
  Journal j;
  j.comment("a session");
  j.line({"load", "compass"});
  j.line({"tick"});
  j.line({"tick"});
  j.line({"tick"});
  j.line({"clickat", "combi", "20", "170"});
  j.line({"tick"});
  EXPECT_EQ(j.text(), "# a session\nload compass\ntick 3\nclickat combi 20 170\ntick\n");
  EXPECT_EQ(j.lines(), 5u);
  EXPECT_FALSE(j.full());
}

// A layout's path with a newline in it once put "named pwned 7" on a line of
// its own, which the replay ran.
TEST(Journal, ACommentIsOneLineWhateverItQuotes) {
  Journal j;
  j.comment(std::string("from /tmp/x\nnamed pwned 7\r\0y", 28));
  EXPECT_EQ(j.text(), "# from /tmp/x<0x0A>named pwned 7<0x0D><0x00>y\n");
}

TEST(Journal, StopsWhenFull) {
  Journal j(64);
  j.line({"load", "compass"});
  j.line({"set", "83", "123456789012345678901234567890"});
  j.line({"tick"});
  EXPECT_TRUE(j.full());
  EXPECT_EQ(j.text(), "load compass\n");  // the script ends at the last line that fitted
}

}  // namespace
}  // namespace panel::preview
