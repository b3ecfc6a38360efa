// Every needle, sprite, moving image, slider and text of the gauge list swept
// over its source's working range (from its calibration or range, a little
// past both ends): its motion must be continuous (nothing frozen, no jump past
// three times the median step) and monotonic inside the working range, and go
// the way the reading goes (a needle clockwise with its scale, a tape's labels
// passing the index in order, a ball showing more sky as the nose rises);
// nothing may hole or spill, and no text be cut by its box or the face, or run
// into other ink. Texts are checked in every frame of every sweep of their
// gauge; each must show in at least one.
//
// What the sweeps find that is known and not mended yet is listed below as
// expected findings, each of which must still be found: when a mend lands, its
// line goes and the sweep holds it clean. A failure names the gauge, the
// element, the value interval and what was wrong, and writes the sweep's
// contact sheet to sheets/ in the build tree.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "description.h"
#include "sweep_run.h"

namespace vortane::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// How a watched element's reading moves inside its working range.
enum class Motion {
  continuous,      // smoothly and one way
  stepped,         // a counter's drum: whole digits at a time, one way
  rises_and_falls  // smoothly, with a turn (a spooling engine's temperature)
};

struct Watch {
  size_t element;
  const char* measure;    // as the summary names it: angle, x, y, shift_x, shift_y
  const char* direction;  // as the value grows: clockwise, counter-clockwise, up, down, left, right
  double from, to;        // the working range (the sweep runs a little past it)
  Motion motion = Motion::continuous;
};

struct Row {
  const char* what;
  const char* scene;  // probe lines before the first step
  std::vector<std::string> sweep;
  std::vector<Watch> watch;
};

struct Gauge {
  const char* name;
  std::vector<Row> rows;
};

constexpr auto kStepped = Motion::stepped;
constexpr auto kRisesAndFalls = Motion::rises_and_falls;

// Screens on; the display's first pre-draw clears "display", so after it.
constexpr const char* kScreen = "cycle\nnamed display 1\n";
constexpr const char* kNothing = "";

std::vector<std::string> set(const char* token, double from, double to, int steps, std::vector<std::string> more = {}) {
  std::ostringstream f, t;
  f.precision(17);
  t.precision(17);
  f << from;
  t << to;
  std::vector<std::string> out{"--set", token, f.str(), t.str(), std::to_string(steps)};
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

std::vector<std::string> setint(const char* token, const char* from, const char* to, int steps) {
  return {"--setint", token, from, to, std::to_string(steps)};
}

// clang-format off
const Gauge kTable[] = {
  {"pfd", {
    {"pitch: the sphere shows more sky as the nose rises", kScreen, set("78", -90, 90, 36),
     {{2, "shift_y", "down", -90, 90}}},
    {"bank at 10 degrees of pitch: sphere and bank pointer", "cycle\nnamed display 1\nset 78 10\n", set("80", -180, 180, 36),
     {{2, "angle", "clockwise", -180, 180}, {4, "angle", "clockwise", -60, 60}}},
    {"heading: the rose and the symbols on it", "cycle\nnamed display 1\nset 854 30\nset 107 60\n", set("81", 0, 360, 36),
     {{3, "angle", "counter-clockwise", 0, 360}, {7, "angle", "counter-clockwise", 0, 360},
      {8, "angle", "counter-clockwise", 0, 360}, {16, "angle", "counter-clockwise", 0, 360}}},
    {"course: arrow and deviation bar", kScreen, set("854", 0, 360, 36),
     {{7, "angle", "clockwise", 0, 360}, {8, "angle", "clockwise", 0, 360}}},
    {"selected heading: bug and readout", "cycle\nnamed display 1\nnamed hdgdisplay 1\nnamed hdgperiod 100000\n",
     set("107", 0, 360, 36),
     {{16, "angle", "clockwise", 0, 360}}},
    {"bearing pointer", kScreen, set("59", 0, 360, 36), {{28, "angle", "clockwise", 0, 360}}},
    {"lateral deviation: the bar moves left for positive values", kScreen, set("40", -140, 140, 28),
     {{8, "shift_x", "left", -127, 127}}},
    {"glideslope pointer", "cycle\nnamed display 1\nset 44 1\n", set("41", -140, 140, 28),
     {{15, "y", "down", -127, 127}}},
    {"airspeed tape", kScreen, set("61", -20, 370, 39), {{5, "y", "down", 0, 345}}},
    {"speed bug: selected above actual speed stands higher", "cycle\nnamed display 1\nset 115 1\nset 61 200\n",
     set("116", 150, 250, 40), {{33, "y", "up", 166, 234}}},
    {"altitude tape and thousands drum over a thousand", kScreen, set("74", 12800, 13200, 40),
     {{6, "y", "down", 12800, 13200}, {10, "y", "down", 12800, 13200, kStepped}}},
    // The tape carries its labels down to -200 (written 800), and stops where it ends.
    {"altitude tape through zero", kScreen, set("74", -300, 300, 30), {{6, "y", "down", -200, 300}}},
    // (The thousands drum runs back over nine digits from 9 to 0, as a counter does.)
    {"ten thousands drum", kScreen, set("74", 9000, 11000, 20), {{9, "y", "down", 9000, 11000, kStepped}}},
    // The scale is four times as fine near zero as at its ends.
    {"vertical speed pointer and digits", kScreen, set("65", -4400, 4400, 44, {"--jump", "5"}),
     {{26, "angle", "clockwise", -4000, 4000}}},
    {"flight director pitch bar: a command above the attitude stands higher", "cycle\nnamed display 1\nset 792 1\n",
     set("793", -20, 20, 20), {{30, "y", "up", -15, 15}}},
    {"flight director roll bar", "cycle\nnamed display 1\nset 792 1\n", set("794", -30, 30, 20),
     {{31, "x", "left", -25, 25}}},
    {"selected altitude", "cycle\nnamed display 1\nset 108 1\n", set("109", 0, 50000, 5), {}},
    {"target vertical speed", "cycle\nnamed display 1\nset 108 1\n", set("120", -9900, 9900, 6), {}},
    {"selected speed", "cycle\nnamed display 1\nset 115 1\n", set("116", 0, 999, 3), {}},
    {"selected Mach", "cycle\nnamed display 1\nset 117 1\n", set("118", 0, 0.99, 3), {}},
    {"barometric setting", kScreen, set("76", 27.5, 31.5, 4), {}},
    {"distance", kScreen, set("31", 0, 999.9, 3), {}},
    {"height below 2500 feet", "cycle\nnamed display 1\nset 2 0\n", set("829", 0, 760, 4), {}},
    {"Mach", kScreen, set("64", 0, 20480, 4), {}},
    {"annunciations, NAV then GPS", "cycle\nnamed display 1\nset 106 1\nset 105 1\nset 103 1\nset 123 1\n",
     set("848", 0, 1, 1), {}},
  }},
  {"hsi", {
    {"arc: heading turns the card and every symbol on it",
     "cycle\nnamed display 1\nnamed rose 0\nset 854 30\nset 107 60\nset 344 20\n", set("81", 0, 360, 36),
     {{1, "angle", "counter-clockwise", 0, 360}, {3, "angle", "counter-clockwise", 0, 360},
      {4, "angle", "counter-clockwise", 0, 360}, {5, "angle", "counter-clockwise", 0, 360},
      {23, "angle", "counter-clockwise", 0, 360}}},
    {"arc: course", "cycle\nnamed display 1\nnamed rose 0\n", set("854", 0, 360, 36),
     {{3, "angle", "clockwise", 0, 360}, {4, "angle", "clockwise", 0, 360}}},
    {"arc: selected heading", "cycle\nnamed display 1\nnamed rose 0\n", set("107", 0, 360, 36),
     {{5, "angle", "clockwise", 0, 360}}},
    {"arc: deviation moves the bar left for positive values", "cycle\nnamed display 1\nnamed rose 0\n",
     set("40", -140, 140, 28), {{4, "shift_x", "left", -127, 127}}},
    {"arc: VOR 2 bearing", "cycle\nnamed display 1\nnamed rose 0\nnamed adfvor 0\n", set("59", 0, 360, 36),
     {{28, "angle", "clockwise", 0, 360}}},
    {"arc: ADF bearing", "cycle\nnamed display 1\nnamed rose 0\nnamed adfvor 1\n", set("39", 0, 360, 36),
     {{28, "angle", "clockwise", 0, 360}}},
    {"direction arrow and readout", kScreen, set("344", 0, 360, 36), {{23, "angle", "clockwise", 0, 360}}},
    {"rose: heading", "cycle\nnamed display 1\nnamed rose 1\nset 854 30\nset 107 60\n", set("81", 0, 360, 36),
     {{9, "angle", "counter-clockwise", 0, 360}, {10, "angle", "counter-clockwise", 0, 360},
      {11, "angle", "counter-clockwise", 0, 360}, {12, "angle", "counter-clockwise", 0, 360}}},
    {"rose: course", "cycle\nnamed display 1\nnamed rose 1\n", set("854", 0, 360, 36),
     {{10, "angle", "clockwise", 0, 360}, {11, "angle", "clockwise", 0, 360}}},
    {"rose: selected heading", "cycle\nnamed display 1\nnamed rose 1\n", set("107", 0, 360, 36),
     {{12, "angle", "clockwise", 0, 360}}},
    {"rose: deviation", "cycle\nnamed display 1\nnamed rose 1\n", set("40", -140, 140, 28),
     {{11, "shift_x", "left", -127, 127}}},
    {"rose: VOR 2 bearing and its readouts", "cycle\nnamed display 1\nnamed rose 1\nnamed adfvor 0\nsetint 27 0x1795\nset 35 999.9\n",
     set("59", 0, 360, 36), {{13, "angle", "clockwise", 0, 360}}},
    {"rose: ADF bearing", "cycle\nnamed display 1\nnamed rose 1\nnamed adfvor 1\n", set("39", 0, 360, 36),
     {{13, "angle", "clockwise", 0, 360}}},
    {"rose: first receiver, ILS to VOR", "cycle\nnamed display 1\nnamed rose 1\nset 31 999.9\n",
     setint("24", "0x1190", "0x1199", 9), {}},
    {"rose: VOR 2 frequencies", "cycle\nnamed display 1\nnamed rose 1\nnamed adfvor 0\n",
     setint("27", "0x0800", "0x0809", 3), {}},
    {"rose: ADF frequencies above a thousand", "cycle\nnamed display 1\nnamed rose 1\nnamed adfvor 1\nsetint 18 0x105\n",
     setint("16", "0x340", "0x349", 9), {}},
    {"top line: outside air temperature and the left value", "cycle\nnamed display 1\nset 341 -60\n",
     set("343", 0, 359, 2), {}},
    {"GPS or NAV", kScreen, set("848", 0, 1, 1), {}},
  }},
  {"eicas1", {
    {"left N1", kScreen, set("624", -5, 120, 25), {{2, "angle", "clockwise", 0, 114}}},
    {"right N1", kScreen, set("643", -5, 120, 25), {{3, "angle", "clockwise", 0, 114}}},
    {"left ITT (degrees Rankine; the dial reads Celsius)", kScreen, set("631", 400, 2300, 19),
     {{4, "angle", "clockwise", 491.67, 2111.67}}},
    {"right ITT", kScreen, set("650", 400, 2300, 19), {{5, "angle", "clockwise", 491.67, 2111.67}}},
    {"left N2", kScreen, set("625", -5, 120, 25), {{10, "angle", "clockwise", 0, 110}}},
    {"right N2", kScreen, set("644", -5, 120, 25), {{11, "angle", "clockwise", 0, 110}}},
    {"left fan", kScreen, set("626", -5, 100, 21), {{19, "angle", "clockwise", 0, 90}}},
    {"right fan", kScreen, set("645", -5, 100, 21), {{25, "angle", "clockwise", 0, 90}}},
    {"fuel flows", "cycle\nnamed display 1\nset 657 3500\n", set("638", 0, 3500, 7), {}},
    {"oil temperatures (degrees Rankine)", "cycle\nnamed display 1\nset 571 800\n", set("561", 400, 800, 4), {}},
    {"oil pressures from low to high (pounds per square foot)", kScreen,
     set("562", 0, 14400, 8, {"--set", "572", "0", "14400", "1"}), {}},
    // Gallons: full wing tanks hold some 720, the centre tank 300.
    {"fuel tanks", "cycle\nnamed display 1\nset 304 720\nset 303 720\n", set("305", 0, 300, 3), {}},
    // Ticks: an indication's hide timer counts them.
    {"flaps and gear indications", "tick\nnamed display 1\nset 331 1\nset 332 16383\n",
     set("328", 0, 16383, 4, {"--ticks", "1"}), {}},
    {"messages and reversers", kScreen,
     {"--set", "868", "0", "1", "1", "--set", "376", "0", "1", "1"}, {}},
    {"more messages and reversers", "cycle\nnamed display 1\nset 377 1\nset 641 1\nset 660 1\n", set("868", 0, 1, 1), {}},
  }},
  {"eicas2", {
    {"aileron trim", kScreen, set("785", -0.2, 0.2, 20), {{2, "angle", "clockwise", -0.17, 0.17}}},
    {"rudder trim: nose right turns the bar right", kScreen, set("787", -0.2, 0.2, 20),
     {{3, "angle", "counter-clockwise", -0.17, 0.17}}},
    {"stabiliser trim: nose up at the top", kScreen, set("783", -0.5, 0.5, 20), {{19, "y", "up", -0.42, 0.42}}},
    {"APU spooling up, tick by tick", "cycle\nnamed display 1\nnamed apupower 1\nnamed apu 1\nnamed time4 101\n",
     set("1", 100, 640, 54, {"--ticks", "10"}), {{10, "angle", "clockwise", 100, 640}}},
    // The EGT climbs to its peak of 460 near tick 370, then falls back towards
    // 366, where it settles as the spool reaches its end.
    {"APU EGT over its peak", "cycle\nnamed display 1\nnamed apupower 1\nnamed apu 1\nnamed time4 101\n",
     set("1", 100, 450, 35, {"--ticks", "10"}), {{11, "angle", "clockwise", 100, 450, kRisesAndFalls}}},
    {"APU spooling down",
     "cycle\nnamed display 1\nnamed apupower 1\nnamed apu 1\nnamed time4 1\ntick 560\nnamed apu 0\nnamed time4 0\n"
     "named time5 561\n",
     set("1", 560, 1100, 54, {"--ticks", "10"}),
     {{10, "angle", "counter-clockwise", 560, 1100}, {11, "angle", "counter-clockwise", 560, 1100}}},
    {"cabin altitude and every message", "cycle\nnamed display 1\nset 323 1\nset 324 1\nset 624 0\nset 643 0\n",
     set("74", 0, 45000, 9), {}},
  }},
  {"autopilot", {
    {"CRS knob", kNothing, set("854", 0, 360, 24), {{30, "angle", "clockwise", 0, 360}}},
    {"ALT knob", kNothing, set("109", 0, 360, 24), {{32, "angle", "clockwise", 0, 360}}},
    {"HDG knob", kNothing, set("107", 0, 360, 24), {{33, "angle", "clockwise", 0, 360}}},
    {"SPEED knob", kNothing, set("116", 0, 360, 24), {{34, "angle", "clockwise", 0, 360}}},
    {"SPEED knob in the Mach mode", "set 117 1\n", set("118", 0, 0.9, 24), {{34, "angle", "clockwise", 0, 0.9}}},
    // The strip runs up, towards the DOWN label, as the selected vertical
    // speed rises: its range, -3000 to 3000, puts its first rows in the
    // window at -3000 and its last at 3000, as the gauge's chain gives it.
    {"vertical speed wheel", kNothing, set("120", -3500, 3500, 70), {{31, "y", "up", -3000, 3000}}},
  }},
  {"elecpanel", {
    {"labels, unlit and lit", kNothing, set("364", 0, 1, 1), {}},
    {"every lever thrown on", "set 364 1\ncycle\nclick elecpanel 5\nclick elecpanel 7\nclick elecpanel 8\nclick elecpanel 9\n",
     set("364", 1, 0, 1), {}},
  }},
  {"combi", {
    {"altimeter needle and counter", kNothing, set("74", -100, 1100, 24), {{3, "angle", "clockwise", 0, 1000}}},
    {"counter up to six digits", kNothing, set("74", 90000, 130000, 4), {}},
    {"airspeed tape: faster comes in from the right", kNothing, set("61", -20, 490, 51), {{2, "x", "left", 0, 470}}},
    {"barometric readouts", "set 76 31.5\n", set("75", 900, 1100, 2), {}},
  }},
  {"standbyatt", {
    {"pitch: the ball shows more sky as the nose rises", kNothing, set("78", -25, 25, 25),
     {{1, "shift_y", "down", -25, 25}}},
    {"bank: ball and pointer turn together", kNothing, set("80", -90, 90, 36),
     {{1, "angle", "clockwise", -90, 90}, {2, "angle", "clockwise", -60, 60}}},
    {"inclinometer", kNothing, set("69", -140, 140, 28), {{4, "x", "right", -127, 127}}},
  }},
  {"compass", {
    {"heading brings its graduation to the top", kNothing, set("83", 0, 360, 36),
     {{1, "angle", "counter-clockwise", 0, 360}}},
  }},
};
// clang-format on

// What the sweeps find that is known and not mended yet: each must still be
// found. Kinds: frozen, jump, reversal, direction, hidden, still (the sweep
// does not move it), hole, spill, cut, overlap.
struct Expected {
  const char* gauge;
  size_t element;
  const char* kind;
  const char* why;
};
// None at present; a finding that a later change makes is added here with
// its reason until it is mended.
const std::vector<Expected> kExpected = {};

struct Found {
  std::string detail;
  std::string row;
  fs::path sheet;
};
using FindingKey = std::tuple<std::string, size_t, std::string>;

std::string value_text(const json& v) { return v.dump(); }

bool overlaps(const json& interval, double lo, double hi) {
  auto first = [](const json& v) { return v.is_array() ? v[0].get<double>() : v.get<double>(); };
  const double a = first(interval.at("from")), b = first(interval.at("to"));
  return std::max(std::min(a, b), lo) < std::min(std::max(a, b), hi);
}

std::string interval_text(const json& interval) {
  return "between " + value_text(interval.at("from")) + " and " + value_text(interval.at("to"));
}

// A gauge's rows are named by the gauge in the test's output.
void PrintTo(const Gauge* gauge, std::ostream* out) { *out << gauge->name; }

class SweepTable : public ::testing::TestWithParam<const Gauge*> {};

TEST_P(SweepTable, EveryMovingPartAndText) {
  const Gauge& gauge = *GetParam();
  const std::string name = gauge.name;
  const fs::path sheets = fs::path(VORTANE_SWEEP_SHEET_DIR) / name;
  std::map<FindingKey, Found> found;
  std::set<size_t> watched, texts_shown;

  for (size_t r = 0; r < gauge.rows.size(); ++r) {
    const Row& row = gauge.rows[r];
    std::vector<std::string> args{name};
    args.insert(args.end(), row.sweep.begin(), row.sweep.end());
    const SweepRun run = run_sweep(args, row.scene);
    ASSERT_EQ(run.status, 0) << name << ", " << row.what << ": " << run.errors;
    ASSERT_TRUE(run.summary.is_object()) << name << ", " << row.what;
    const fs::path sheet = sheets / ("row-" + std::to_string(r + 1) + ".png");
    auto note = [&](size_t element, const std::string& kind, const std::string& detail) {
      found.emplace(FindingKey{name, element, kind}, Found{detail, row.what, sheet});
    };

    for (const Watch& w : row.watch) {
      watched.insert(w.element);
      const json e = moved_element(run.summary, w.element);
      if (e.is_null()) {
        note(w.element, "still", "does not move at all");
        continue;
      }
      const json& direction = e.at("direction");
      if (direction.value(w.measure, "") != w.direction)
        note(w.element, "direction",
             std::string("moves ") + direction.dump() + " where the reading wants " + w.measure + " " + w.direction);
      for (const json& f : e.at("frozen")) {
        if (f.at("why") == "unseen")
          note(w.element, "frozen", "turns, and nothing of it is seen to move, " + interval_text(f));
        else if (w.motion != Motion::stepped && overlaps(f, w.from, w.to))
          note(w.element, "frozen", "stands still " + interval_text(f));
      }
      for (const json& j : e.at("jumps"))
        if (w.motion != Motion::stepped && overlaps(j, w.from, w.to))
          note(w.element, "jump",
               "jumps " + j.at("moved").dump() + " pixels " + interval_text(j) + " (median step " +
                   e.at("median_motion").dump() + ")");
      for (const json& rv : e.at("reversals"))
        if (w.motion == Motion::continuous && rv.at("measure") == w.measure && overlaps(rv, w.from, w.to))
          note(w.element, "reversal", "turns back " + interval_text(rv));
      for (const json& h : e.at("hidden"))
        if (overlaps(h, w.from, w.to)) note(w.element, "hidden", "is hidden " + interval_text(h));
    }
    // What the row's elements read for real: their working ranges (the whole
    // sweep when it watches none).
    double real_from = -INFINITY, real_to = INFINITY;
    if (!row.watch.empty()) {
      real_from = INFINITY;
      real_to = -INFINITY;
      for (const Watch& w : row.watch) {
        real_from = std::min(real_from, w.from);
        real_to = std::max(real_to, w.to);
      }
    }
    for (const json& f : run.summary.at("findings")) {
      auto first = [](const json& v) { return v.is_array() ? v[0].get<double>() : v.get<double>(); };
      const double a = first(f.at("from")), b = first(f.at("to"));
      if (std::max(a, b) < real_from || std::min(a, b) > real_to) continue;
      note(f.at("element"), f.at("kind"), f.at("detail").get<std::string>() + ", " + interval_text(f));
    }
    for (const json& step : run.steps)
      for (const json& e : step.at("elements"))
        if (e.at("kind") == "string" && !e.at("text").get<std::string>().empty())
          texts_shown.insert(e.at("e").get<size_t>());
  }

  // Every finding known, every known one found.
  std::set<FindingKey> expected;
  for (const Expected& x : kExpected)
    if (x.gauge == name) expected.insert({x.gauge, x.element, x.kind});
  std::set<size_t> failed_rows;
  for (const auto& [key, f] : found) {
    if (expected.count(key) != 0) continue;
    ADD_FAILURE() << name << ", element " << std::get<1>(key) << " (" << f.row << "): " << std::get<2>(key) << ": "
                  << f.detail << "; the sheet: " << f.sheet.string();
    for (size_t r = 0; r < gauge.rows.size(); ++r)
      if (gauge.rows[r].what == f.row) failed_rows.insert(r);
  }
  for (const auto& key : expected)
    if (found.count(key) == 0)
      ADD_FAILURE() << name << ", element " << std::get<1>(key) << ": the known " << std::get<2>(key)
                    << " is no longer found; if it was mended, take it off the expected findings";

  // Every moving part is watched by a row; every text shows in some frame.
  const json description = describe_gauge(name);
  for (const json& e : description.at("elements")) {
    const std::string kind = e.at("kind");
    const size_t index = e.at("index");
    if ((kind == "needle" || kind == "sprite" || kind == "moving_image" || kind == "slider") &&
        watched.count(index) == 0)
      ADD_FAILURE() << name << ", element " << index << " (" << kind << "): no sweep watches it";
    if (kind == "string" && texts_shown.count(index) == 0)
      ADD_FAILURE() << name << ", element " << index << " (text): no sweep shows it";
  }

  // The sheets of the rows that failed, to look at.
  for (const size_t r : failed_rows) {
    const Row& row = gauge.rows[r];
    fs::create_directories(sheets);
    std::vector<std::string> args{name};
    args.insert(args.end(), row.sweep.begin(), row.sweep.end());
    args.insert(args.end(), {"--sheet", (sheets / ("row-" + std::to_string(r + 1) + ".png")).string(), "--report",
                             (sheets / ("row-" + std::to_string(r + 1) + ".jsonl")).string()});
    const SweepRun again = run_sweep(args, row.scene);
    EXPECT_EQ(again.status, 0) << again.errors;
  }
}

std::vector<const Gauge*> gauges() {
  std::vector<const Gauge*> out;
  for (const Gauge& g : kTable) out.push_back(&g);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Gauges, SweepTable, ::testing::ValuesIn(gauges()),
                         [](const ::testing::TestParamInfo<const Gauge*>& gauge) {
                           return std::string(gauge.param->name);
                         });

// The table covers the gauge list, a gauge added to the list needs its rows.
TEST(SweepTable, CoversTheGaugeList) {
  std::set<std::string> tabled, listed;
  for (const Gauge& g : kTable) tabled.insert(g.name);
  std::istringstream list(VORTANE_SWEEP_GAUGES);
  for (std::string gauge; list >> gauge;) listed.insert(gauge);
  EXPECT_EQ(tabled, listed);
}

}  // namespace
}  // namespace vortane::testing
