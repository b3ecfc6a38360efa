/*
 * Holds the preview's simulator model as constant tables: what each key event does to a token,
 * which tokens follow others, the owner's switches and the starting values. answer_key_event turns
 * one key event into script lines. For each kKeyEffects row with that event, it reads the token's
 * current value through the caller's TokenReader and computes the new value by the row's effect.
 * It then emits a set or setint line, and for every follower of that token a second line scaled by
 * the follower's factor. Accessor functions expose the tables as spans, and the lookups scan them
 * linearly.
 */
#include "sim_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>

#include "vortane/host/variables.h"
#include "vortane/simulator.h"

namespace panel::preview {
namespace {

// The autopilot's knobs and wheel step the selected values by these, and hold
// them within what the panel can set.
constexpr double kHeadingStep = 1;     // degrees
// Altitude and vertical-speed steps are whole numbers above 1, so on_grid multiplies rather than
// divides for them.
constexpr double kAltitudeStep = 100;  // feet
constexpr double kSpeedStep = 1;       // knots
constexpr double kMachStep = 0.01;
constexpr double kVerticalStep = 100;  // feet a minute
constexpr double kBaroStep = 0.01;     // inches of mercury
// The follower factor: 29.92 inches gives about 1013.2 millibars.
constexpr double kMillibarsPerInch = 33.8639;

namespace keys = vortane::keys;
namespace tokens = vortane::tokens;
using vortane::SimulatorCode;

// clang-format off
constexpr KeyEffect kKeyEffects[] = {
    // event                                what                            effect             token                             amount          low     high
    {keys::course_down,                     "course down",                  Effect::wrap_step, tokens::course,                  -kHeadingStep,     0,     360},
    {keys::course_up,                       "course up",                    Effect::wrap_step, tokens::course,                   kHeadingStep,     0,     360},
    {keys::approach_mode,                   "approach mode",                Effect::toggle,    tokens::approach_mode,            0,                0,       0},
    {keys::wings_level_mode,                "wings level mode",             Effect::toggle,    tokens::wings_level_mode,         0,                0,       0},
    {keys::back_course_mode,                "back course mode",             Effect::toggle,    tokens::back_course_mode,         0,                0,       0},
    {keys::nav_mode,                        "nav mode",                     Effect::toggle,    tokens::nav_mode,                 0,                0,       0},
    {keys::autopilot_disconnect,            "autopilot disconnect",         Effect::set,       tokens::autopilot_engaged,        0,                0,       0},
    {keys::autopilot_engage,                "autopilot engage",             Effect::toggle,    tokens::autopilot_engaged,        0,                0,       0},
    {keys::heading_hold,                    "heading hold",                 Effect::toggle,    tokens::heading_hold,             0,                0,       0},
    {keys::altitude_hold,                   "altitude hold",                Effect::toggle,    tokens::altitude_hold,            0,                0,       0},
    {keys::heading_hold_off,                "heading hold off",             Effect::set,       tokens::heading_hold,             0,                0,       0},
    {keys::autothrottle,                    "autothrottle",                 Effect::toggle,    tokens::autothrottle,             0,                0,       0},
    {keys::selected_heading_up,             "selected heading up",          Effect::wrap_step, tokens::selected_heading,         kHeadingStep,     0,     360},
    {keys::selected_heading_down,           "selected heading down",        Effect::wrap_step, tokens::selected_heading,        -kHeadingStep,     0,     360},
    {keys::baro_setting_up,                 "barometric setting up",        Effect::step,      tokens::baro_inches,              kBaroStep,       28,      31},
    {keys::baro_setting_down,               "barometric setting down",      Effect::step,      tokens::baro_inches,             -kBaroStep,       28,      31},
    {keys::vertical_speed_hold,             "vertical speed hold",          Effect::toggle,    tokens::vertical_speed_hold,      0,                0,       0},
    {keys::speed_hold,                      "speed hold",                   Effect::toggle,    tokens::speed_hold,               0,                0,       0},
    {keys::selected_altitude_up,            "selected altitude up",         Effect::step,      tokens::selected_altitude,        kAltitudeStep,    0,   50000},
    {keys::selected_altitude_down,          "selected altitude down",       Effect::step,      tokens::selected_altitude,       -kAltitudeStep,    0,   50000},
    {keys::selected_vertical_speed_up,      "selected vertical speed up",   Effect::step,      tokens::selected_vertical_speed,  kVerticalStep, -6000,   6000},
    {keys::selected_vertical_speed_down,    "selected vertical speed down", Effect::step,      tokens::selected_vertical_speed, -kVerticalStep, -6000,   6000},
    {keys::selected_speed_up,               "selected speed up",            Effect::step,      tokens::selected_speed,           kSpeedStep,     100,     400},
    {keys::selected_speed_down,             "selected speed down",          Effect::step,      tokens::selected_speed,          -kSpeedStep,     100,     400},
    {keys::selected_mach_up,                "selected Mach up",             Effect::step,      tokens::selected_mach,            kMachStep,      0.4,    0.9},
    {keys::selected_mach_down,              "selected Mach down",           Effect::step,      tokens::selected_mach,           -kMachStep,      0.4,    0.9},
    {keys::mach_hold,                       "Mach hold",                    Effect::toggle,    tokens::mach_hold,                0,                0,       0},
    {keys::battery_master,                  "battery master",               Effect::toggle,    tokens::battery_master,           0,                0,       0},
    {keys::flight_director,                 "flight director",              Effect::toggle,    tokens::flight_director,          0,                0,       0},
};

// Whenever a key event writes baro_inches, baro_millibars is written too as inches times the
// factor, keeping the two readings in step.
constexpr Follower kFollowers[] = {
    {tokens::baro_millibars, tokens::baro_inches, kMillibarsPerInch},
};
// clang-format on

// Steps land on whole multiples of their size, so that a hundred clicks of
// 0.01 read 1.00 and not 0.9999999, and a value set between two (a course of
// 359.5) goes to the next one in the step's direction.
double on_grid(double value, double step) {
  // Works on the step's magnitude; the step's sign only picks the rounding direction.
  const double size = std::fabs(step);
  // A zero or NaN step fails this test and returns the value untouched.
  if (!(size > 0)) return value;
  const double units = value / size;
  // The 1e-9 slack absorbs rounding error. 29.92 + 0.01 gives about 2993.0000000003 units, and
  // 2992.9999999997 would also floor to 2993. A step down from course 359.5 gives 358.5 units,
  // whose ceil is 359.
  const double whole = step > 0 ? std::floor(units + 1e-9) : std::ceil(units - 1e-9);
  // Dividing by a whole number of steps to the unit keeps 29.93 the double nearest 29.93.
  const double per_unit = std::round(1 / size);
  // For 0.01, per_unit is 100 and the result is 2993 / 100. For steps of 1 or more, per_unit is 1
  // or 0 (100 feet gives round(0.01) = 0), so the count is multiplied back by the size.
  return per_unit > 1 ? whole / per_unit : whole * size;
}

double effect_value(const KeyEffect& row, double current) {
  switch (row.effect) {
    // Only exactly 1.0 toggles to 0; any other reading, 0 or 0.5, becomes 1.
    case Effect::toggle: return current == 1.0 ? 0.0 : 1.0;
    // Writes the row's amount outright; both set rows carry 0, so they switch something off.
    case Effect::set: return row.amount;
    // Snaps to the grid, then clamps. For example, selected altitude 50000 up 100 gives 50100,
    // clamped to 50000; baro 31.00 up stays 31.
    case Effect::step: return std::clamp(on_grid(current + row.amount, row.amount), row.low, row.high);
    case Effect::wrap_step: {
      const double span = row.high - row.low;
      // Wraps into [low, high). Course 0 down gives -1, fmod -1, plus 360 gives 359; course 359 up
      // gives 360, which fmod turns into 0.
      double value = std::fmod(on_grid(current + row.amount, row.amount) - row.low, span);
      if (value < 0) value += span;
      return row.low + value;
    }
  }
  // Reached only by an effect outside the enumerators handled above.
  return current;
}

Line set_line(uint32_t token, double value) {
  // Integer-typed tokens are cast to int32_t, which truncates toward zero; others keep their full
  // double text.
  if (vortane::host::SimVariables::integer_typed(token))
    return {"setint", std::to_string(token), std::to_string(static_cast<int32_t>(value))};
  return {"set", std::to_string(token), number_text(value)};
}

Line named_line(const char* name, int32_t value) { return {"named", name, std::to_string(value)}; }

// A named variable switched on writes 1, off writes 0.
std::vector<Line> switch_named(const char* name, bool on) { return {named_line(name, on ? 1 : 0)}; }

// The owner starts a chain by writing the tick that comes next, and stops the
// other by writing a tick that has passed.
std::vector<Line> apu(bool on, int32_t tick) {
  // For example, tick 100 on: apu 1, time5 0, time4 101; off: apu 0, time4 0, time5 101. The apu
  // line always comes first.
  const int32_t next = tick + 1;
  if (on) return {named_line("apu", 1), named_line("time5", 0), named_line("time4", next)};
  return {named_line("apu", 0), named_line("time4", 0), named_line("time5", next)};
}

// Each control's function gets the on/off state and the current tick; only apu uses the tick.
const OwnerControl kOwnerControls[] = {
    {"display", "screens on", [](bool on, int32_t) { return switch_named("display", on); }},
    {"rose", "full rose (off: arc)", [](bool on, int32_t) { return switch_named("rose", on); }},
    {"adfvor", "ADF (off: VOR 2)", [](bool on, int32_t) { return switch_named("adfvor", on); }},
    {"apupower", "APU block powered", [](bool on, int32_t) { return switch_named("apupower", on); }},
    {"apu", "APU running (start, stop)", apu},
    {"lighting", "night lighting",
     [](bool on, int32_t) {
       // This line has two parts, the word and day or night, unlike the three-part set lines.
       return std::vector<Line>{{"lighting", on ? "night" : "day"}};
     }},
};

// clang-format off
constexpr std::pair<uint32_t, double> kInitialTokens[] = {
    {tokens::heading, 270}, {tokens::compass_heading, 270},                           // lined up on runway 27
    {tokens::selected_heading, 270}, {tokens::course, 270},
    {tokens::selected_altitude, 5000}, {tokens::selected_speed, 160},                 // autopilot targets
    {tokens::selected_mach, 0.6}, {tokens::selected_vertical_speed, 0},
    {tokens::baro_inches, 29.92}, {tokens::baro_millibars, 29.92 * kMillibarsPerInch}, // standard pressure
    {tokens::left_n1, 25}, {tokens::right_n1, 25}, {tokens::left_n2, 60}, {tokens::right_n2, 60}, // N1, N2 at idle
    {tokens::left_fuel_flow, 400}, {tokens::right_fuel_flow, 400},                    // fuel flow
    {tokens::left_itt, 1302}, {tokens::right_itt, 1302},                              // ITT, 450 C in Rankine
    {tokens::left_oil_temperature, 600}, {tokens::right_oil_temperature, 600},        // oil temperature, 60 C
    {tokens::left_oil_pressure, 7200}, {tokens::right_oil_pressure, 7200},            // oil pressure, 50 psi in lb/ft2
    {tokens::left_fan, 80}, {tokens::right_fan, 80},                                  // fan
    {tokens::fuel_centre_tank, 450}, {tokens::fuel_left_tank, 450},                   // fuel, gallons
    {tokens::fuel_right_tank, 150},
    {tokens::flaps, 2048}, {tokens::gear_position, 16383},                            // flaps 8, gear down
    {tokens::gear_handle_down, 1},
    {tokens::parking_brake, 1},                                                       // parking brake set
    {tokens::outside_air, 15}, {tokens::wind_speed, 12}, {tokens::wind_direction, 250}, // outside air, wind
    {tokens::nav1_frequency, 0x1130}, {tokens::nav2_frequency, 0x1700},               // radios
    {tokens::adf_frequency, 0x0345}, {tokens::adf_digits, 0},
    {tokens::nav1_distance, 12.4}, {tokens::nav2_distance, 20.3},                     // distances, bearings
    {tokens::vor2_bearing, 30}, {tokens::adf_bearing, 340},
    {tokens::stabiliser_trim, 0.1},                                                   // stabiliser trim
};
// clang-format on

constexpr std::pair<const char*, int32_t> kInitialNamed[] = {
    {"display", 1},
    {"rose", 0},
    {"adfvor", 0},
};

// Keeps kKeyEffects in ascending event order, equal events allowed; a row added out of order fails
// to compile.
static_assert(std::is_sorted(std::begin(kKeyEffects), std::end(kKeyEffects),
                             [](const KeyEffect& a, const KeyEffect& b) { return a.event < b.event; }));

}  // namespace

// The tables have static storage, so these spans stay valid for the whole run.
std::span<const KeyEffect> key_effects() { return kKeyEffects; }
std::span<const Follower> followers() { return kFollowers; }
std::span<const OwnerControl> owner_controls() { return kOwnerControls; }
std::span<const std::pair<uint32_t, double>> initial_tokens() { return kInitialTokens; }
std::span<const std::pair<const char*, int32_t>> initial_named() { return kInitialNamed; }

std::string number_text(double value) {
  // The probe reads these three spellings.
  if (std::isnan(value)) return "nan";
  // NaN and the infinities get fixed spellings, since to_chars would write them its own way.
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char text[64];
  // With no format given, to_chars writes the shortest text that reads back to the same double. 64
  // bytes is enough, and any failure falls back to "nan".
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "nan";
}

// Scans every row, so an event with several rows yields several lines, and an unknown event yields
// none.
std::vector<Line> answer_key_event(uint32_t event, const TokenReader& read) {
  std::vector<Line> lines;
  for (const KeyEffect& row : kKeyEffects) {
    if (row.event != event) continue;
    // Reads the value before the change. For example, baro 29.92 up gives a set of 29.93, then the
    // millibar follower at 29.93 × 33.8639.
    const double value = effect_value(row, read(row.token));
    lines.push_back(set_line(row.token, value));
    for (const Follower& f : kFollowers)
      if (f.from == row.token) lines.push_back(set_line(f.token, value * f.factor));
  }
  return lines;
}

std::optional<std::string> key_event_name(uint32_t event) {
  // Returns the first matching row's description.
  for (const KeyEffect& row : kKeyEffects)
    if (row.event == event) return std::string(row.what);
  return std::nullopt;
}

const OwnerControl* find_owner_control(std::string_view name) {
  // Matches the name exactly; nullptr when no control has it.
  for (const OwnerControl& c : kOwnerControls)
    if (name == c.name) return &c;
  return nullptr;
}

std::optional<std::string> token_name(uint32_t token) {
  // Binary search, so tokens::kTable must be in ascending number order.
  const auto it = std::lower_bound(std::begin(tokens::kTable), std::end(tokens::kTable), token,
                                   [](const SimulatorCode& row, uint32_t t) { return row.number < t; });
  // A number not in the table gives nullopt rather than the neighbouring row's name.
  if (it == std::end(tokens::kTable) || it->number != token) return std::nullopt;
  return std::string(it->meaning);
}

}  // namespace panel::preview
