#include "sim_model.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>

#include "vortane/host/variables.h"

namespace panel::preview {
namespace {

// The autopilot's knobs and wheel step the selected values by these, and hold
// them within what the panel can set.
constexpr double kHeadingStep = 1;     // degrees
constexpr double kAltitudeStep = 100;  // feet
constexpr double kSpeedStep = 1;       // knots
constexpr double kMachStep = 0.01;
constexpr double kVerticalStep = 100;  // feet a minute
constexpr double kBaroStep = 0.01;     // inches of mercury
constexpr double kMillibarsPerInch = 33.8639;

// clang-format off
constexpr KeyEffect kKeyEffects[] = {
    // event  what                         effect             token  amount           low     high
    {65662, "course down",                 Effect::wrap_step,   854, -kHeadingStep,     0,     360},
    {65663, "course up",                   Effect::wrap_step,   854,  kHeadingStep,     0,     360},
    {65724, "approach mode",               Effect::toggle,      112,  0,                0,       0},
    {65727, "wings level mode",            Effect::toggle,      104,  0,                0,       0},
    {65728, "back course mode",            Effect::toggle,      113,  0,                0,       0},
    {65729, "nav mode",                    Effect::toggle,      105,  0,                0,       0},
    {65791, "autopilot disconnect",        Effect::set,         103,  0,                0,       0},
    {65792, "autopilot engage",            Effect::toggle,      103,  0,                0,       0},
    {65798, "heading hold",                Effect::toggle,      106,  0,                0,       0},
    {65799, "altitude hold",               Effect::toggle,      108,  0,                0,       0},
    {65815, "heading hold off",            Effect::set,         106,  0,                0,       0},
    {65860, "autothrottle",                Effect::toggle,      123,  0,                0,       0},
    {65879, "selected heading up",         Effect::wrap_step,   107,  kHeadingStep,     0,     360},
    {65880, "selected heading down",       Effect::wrap_step,   107, -kHeadingStep,     0,     360},
    {65883, "barometric setting up",       Effect::step,         76,  kBaroStep,       28,      31},
    {65884, "barometric setting down",     Effect::step,         76, -kBaroStep,       28,      31},
    {65890, "vertical speed hold",         Effect::toggle,      119,  0,                0,       0},
    {65891, "speed hold",                  Effect::toggle,      115,  0,                0,       0},
    {65892, "selected altitude up",        Effect::step,        109,  kAltitudeStep,    0,   50000},
    {65893, "selected altitude down",      Effect::step,        109, -kAltitudeStep,    0,   50000},
    {65894, "selected vertical speed up",  Effect::step,        120,  kVerticalStep, -6000,   6000},
    {65895, "selected vertical speed down", Effect::step,       120, -kVerticalStep, -6000,   6000},
    {65896, "selected speed up",           Effect::step,        116,  kSpeedStep,     100,     400},
    {65897, "selected speed down",         Effect::step,        116, -kSpeedStep,     100,     400},
    {65916, "selected Mach up",            Effect::step,        118,  kMachStep,      0.4,    0.9},
    {65917, "selected Mach down",          Effect::step,        118, -kMachStep,      0.4,    0.9},
    {65918, "Mach hold",                   Effect::toggle,      117,  0,                0,       0},
    {66241, "battery master",              Effect::toggle,      364,  0,                0,       0},
    {66288, "flight director",             Effect::toggle,      792,  0,                0,       0},
};

constexpr Follower kFollowers[] = {
    {75, 76, kMillibarsPerInch},  // barometric setting in millibars
};
// clang-format on

// Steps land on whole multiples of their size, so that a hundred clicks of
// 0.01 read 1.00 and not 0.9999999, and a value set between two (a course of
// 359.5) goes to the next one in the step's direction.
double on_grid(double value, double step) {
  const double size = std::fabs(step);
  if (!(size > 0)) return value;
  const double units = value / size;
  const double whole = step > 0 ? std::floor(units + 1e-9) : std::ceil(units - 1e-9);
  // Dividing by a whole number of steps to the unit keeps 29.93 the double nearest 29.93.
  const double per_unit = std::round(1 / size);
  return per_unit > 1 ? whole / per_unit : whole * size;
}

double effect_value(const KeyEffect& row, double current) {
  switch (row.effect) {
    case Effect::toggle: return current == 1.0 ? 0.0 : 1.0;
    case Effect::set: return row.amount;
    case Effect::step: return std::clamp(on_grid(current + row.amount, row.amount), row.low, row.high);
    case Effect::wrap_step: {
      const double span = row.high - row.low;
      double value = std::fmod(on_grid(current + row.amount, row.amount) - row.low, span);
      if (value < 0) value += span;
      return row.low + value;
    }
  }
  return current;
}

Line set_line(uint32_t token, double value) {
  if (vortane::host::SimVariables::integer_typed(token))
    return {"setint", std::to_string(token), std::to_string(static_cast<int32_t>(value))};
  return {"set", std::to_string(token), number_text(value)};
}

Line named_line(const char* name, int32_t value) { return {"named", name, std::to_string(value)}; }

std::vector<Line> switch_named(const char* name, bool on) { return {named_line(name, on ? 1 : 0)}; }

// The owner starts a chain by writing the tick that comes next, and stops the
// other by writing a tick that has passed.
std::vector<Line> apu(bool on, int32_t tick) {
  const int32_t next = tick + 1;
  if (on) return {named_line("apu", 1), named_line("time5", 0), named_line("time4", next)};
  return {named_line("apu", 0), named_line("time4", 0), named_line("time5", next)};
}

const OwnerControl kOwnerControls[] = {
    {"display", "screens on", [](bool on, int32_t) { return switch_named("display", on); }},
    {"rose", "full rose (off: arc)", [](bool on, int32_t) { return switch_named("rose", on); }},
    {"adfvor", "ADF (off: VOR 2)", [](bool on, int32_t) { return switch_named("adfvor", on); }},
    {"apupower", "APU block powered", [](bool on, int32_t) { return switch_named("apupower", on); }},
    {"apu", "APU running (start, stop)", apu},
    {"lighting", "night lighting",
     [](bool on, int32_t) {
       return std::vector<Line>{{"lighting", on ? "night" : "day"}};
     }},
};

// clang-format off
constexpr std::pair<uint32_t, double> kInitialTokens[] = {
    {81, 270}, {83, 270}, {107, 270}, {854, 270},     // lined up on runway 27
    {109, 5000}, {116, 160}, {118, 0.6}, {120, 0},     // autopilot targets
    {76, 29.92}, {75, 29.92 * kMillibarsPerInch},      // standard pressure
    {624, 25}, {643, 25}, {625, 60}, {644, 60},        // N1, N2 at idle
    {638, 400}, {657, 400},                            // fuel flow
    {631, 1302}, {650, 1302},                          // ITT, 450 C in Rankine
    {561, 600}, {571, 600},                            // oil temperature, 60 C
    {562, 7200}, {572, 7200},                          // oil pressure, 50 psi in lb/ft2
    {626, 80}, {645, 80},                              // fan
    {303, 450}, {304, 450}, {305, 150},                // fuel, gallons
    {328, 2048}, {332, 16383}, {331, 1},               // flaps 8, gear down
    {323, 1},                                          // parking brake set
    {341, 15}, {343, 12}, {344, 250},                  // outside air, wind
    {24, 0x1130}, {27, 0x1700}, {16, 0x0345}, {18, 0}, // radios
    {31, 12.4}, {35, 20.3}, {59, 30}, {39, 340},       // distances, bearings
    {783, 0.1},                                        // stabiliser trim
};

constexpr std::pair<const char*, int32_t> kInitialNamed[] = {
    {"display", 1}, {"rose", 0}, {"adfvor", 0},
};

constexpr std::pair<uint32_t, const char*> kTokenNames[] = {
    {1, "tick counter"}, {2, "ground elevation (m x 256)"},
    {16, "ADF frequency (packed)"}, {18, "ADF frequency digits (packed)"},
    {24, "NAV 1 frequency (packed)"}, {27, "NAV 2 frequency (packed)"},
    {31, "NAV 1 distance (nm)"}, {35, "NAV 2 distance (nm)"},
    {39, "ADF bearing"}, {40, "lateral deviation"}, {41, "glideslope deviation"}, {44, "glideslope valid"},
    {49, "(not read)"}, {58, "(not read)"}, {59, "VOR 2 bearing"},
    {61, "indicated airspeed (kt)"}, {64, "Mach (x 20480)"}, {65, "vertical speed (ft/min)"},
    {69, "slip ball"}, {74, "altitude (ft)"}, {75, "barometric setting (mb)"}, {76, "barometric setting (inHg)"},
    {78, "pitch (nose up)"}, {80, "bank (left wing down)"}, {81, "heading"}, {83, "compass heading"},
    {103, "autopilot engaged"}, {104, "wings level mode"}, {105, "nav mode"}, {106, "heading hold"},
    {107, "selected heading"}, {108, "altitude hold"}, {109, "selected altitude (ft)"},
    {112, "approach mode"}, {113, "back course mode"}, {114, "nav mode (second)"}, {115, "speed hold"},
    {116, "selected speed (kt)"}, {117, "Mach hold"}, {118, "selected Mach"}, {119, "vertical speed hold"},
    {120, "selected vertical speed (ft/min)"}, {123, "autothrottle"},
    {303, "fuel, centre tank (gal)"}, {304, "fuel, left tank (gal)"}, {305, "fuel, right tank (gal)"},
    {323, "parking brake"}, {324, "spoilers armed"}, {328, "flaps (0 to 16383)"},
    {331, "gear handle down"}, {332, "gear position (0 to 16383)"}, {341, "outside air (C)"},
    {343, "wind speed (kt)"}, {344, "wind direction"}, {364, "battery master"},
    {376, "left fuel pressure low"}, {377, "right fuel pressure low"},
    {561, "left oil temperature (R)"}, {562, "left oil pressure (lb/ft2)"},
    {571, "right oil temperature (R)"}, {572, "right oil pressure (lb/ft2)"},
    {624, "left N1 (%)"}, {625, "left N2 (%)"}, {626, "left fan"}, {631, "left ITT (R)"},
    {638, "left fuel flow"}, {641, "left reverser"},
    {643, "right N1 (%)"}, {644, "right N2 (%)"}, {645, "right fan"}, {650, "right ITT (R)"},
    {657, "right fuel flow"}, {660, "right reverser"},
    {783, "stabiliser trim"}, {785, "aileron trim"}, {787, "rudder trim"},
    {792, "flight director"}, {793, "flight director pitch"}, {794, "flight director bank"},
    {829, "altitude (m)"}, {848, "GPS drives the navigation"}, {854, "course"}, {868, "passenger door open"},
};
// clang-format on

static_assert(std::is_sorted(std::begin(kKeyEffects), std::end(kKeyEffects),
                             [](const KeyEffect& a, const KeyEffect& b) { return a.event < b.event; }));
static_assert(std::is_sorted(std::begin(kTokenNames), std::end(kTokenNames),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));

}  // namespace

std::span<const KeyEffect> key_effects() { return kKeyEffects; }
std::span<const Follower> followers() { return kFollowers; }
std::span<const OwnerControl> owner_controls() { return kOwnerControls; }
std::span<const std::pair<uint32_t, double>> initial_tokens() { return kInitialTokens; }
std::span<const std::pair<const char*, int32_t>> initial_named() { return kInitialNamed; }

std::string number_text(double value) {
  // The probe reads these three spellings.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : "nan";
}

std::vector<Line> answer_key_event(uint32_t event, const TokenReader& read) {
  std::vector<Line> lines;
  for (const KeyEffect& row : kKeyEffects) {
    if (row.event != event) continue;
    const double value = effect_value(row, read(row.token));
    lines.push_back(set_line(row.token, value));
    for (const Follower& f : kFollowers)
      if (f.from == row.token) lines.push_back(set_line(f.token, value * f.factor));
  }
  return lines;
}

std::optional<std::string> key_event_name(uint32_t event) {
  for (const KeyEffect& row : kKeyEffects)
    if (row.event == event) return std::string(row.what);
  return std::nullopt;
}

const OwnerControl* find_owner_control(std::string_view name) {
  for (const OwnerControl& c : kOwnerControls)
    if (name == c.name) return &c;
  return nullptr;
}

std::optional<std::string> token_name(uint32_t token) {
  const auto it = std::lower_bound(std::begin(kTokenNames), std::end(kTokenNames), token,
                                   [](const auto& row, uint32_t t) { return row.first < t; });
  if (it == std::end(kTokenNames) || it->first != token) return std::nullopt;
  return std::string(it->second);
}

}  // namespace panel::preview
