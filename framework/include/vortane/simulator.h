// Every simulator variable (token) the gauges read and every key event they
// send, by name, as the host numbers them: one table of each, the only place
// the numbers are written. The gauges, the preview's simulator model, the
// probe's help and the tests name them from here:
//
//   token(tokens::heading)            a header or source variable
//   send_key_event(keys::battery_master)
//   tokens::kTable, keys::kTable      every row, for a program that lists them
//
// A row is X(name, number, meaning); the meaning is how the preview's
// inspector and the probe's help show it. Tokens that a gauge refreshes and
// never reads keep their numbers in their names.
#pragma once

#include <cstdint>

// clang-format off
#define VORTANE_TOKENS(X)                                                                    \
  X(tick_count,              1,   "tick counter")                                          \
  X(ground_elevation,        2,   "ground elevation (m x 256)")                            \
  X(adf_frequency,           16,  "ADF frequency (packed)")                                \
  X(adf_digits,              18,  "ADF frequency digits (packed)")                         \
  X(nav1_frequency,          24,  "NAV 1 frequency (packed)")                              \
  X(nav2_frequency,          27,  "NAV 2 frequency (packed)")                              \
  X(nav1_distance,           31,  "NAV 1 distance (nm)")                                   \
  X(nav2_distance,           35,  "NAV 2 distance (nm)")                                   \
  X(adf_bearing,             39,  "ADF bearing")                                           \
  X(lateral_deviation,       40,  "lateral deviation")                                     \
  X(glideslope_deviation,    41,  "glideslope deviation")                                  \
  X(glideslope_valid,        44,  "glideslope valid")                                      \
  X(unread_49,               49,  "(not read)")                                            \
  X(unread_58,               58,  "(not read)")                                            \
  X(vor2_bearing,            59,  "VOR 2 bearing")                                         \
  X(indicated_airspeed,      61,  "indicated airspeed (kt)")                               \
  X(mach,                    64,  "Mach (x 20480)")                                        \
  X(vertical_speed,          65,  "vertical speed (ft/min)")                               \
  X(slip_ball,               69,  "slip ball")                                             \
  X(altitude,                74,  "altitude (ft)")                                         \
  X(baro_millibars,          75,  "barometric setting (mb)")                               \
  X(baro_inches,             76,  "barometric setting (inHg)")                             \
  X(pitch,                   78,  "pitch (nose up)")                                       \
  X(bank,                    80,  "bank (left wing down)")                                 \
  X(heading,                 81,  "heading")                                               \
  X(compass_heading,         83,  "compass heading")                                       \
  X(autopilot_engaged,       103, "autopilot engaged")                                     \
  X(wings_level_mode,        104, "wings level mode")                                      \
  X(nav_mode,                105, "nav mode")                                              \
  X(heading_hold,            106, "heading hold")                                          \
  X(selected_heading,        107, "selected heading")                                      \
  X(altitude_hold,           108, "altitude hold")                                         \
  X(selected_altitude,       109, "selected altitude (ft)")                                \
  X(approach_mode,           112, "approach mode")                                         \
  X(back_course_mode,        113, "back course mode")                                      \
  X(nav_mode_second,         114, "nav mode (second)")                                     \
  X(speed_hold,              115, "speed hold")                                            \
  X(selected_speed,          116, "selected speed (kt)")                                   \
  X(mach_hold,               117, "Mach hold")                                             \
  X(selected_mach,           118, "selected Mach")                                         \
  X(vertical_speed_hold,     119, "vertical speed hold")                                   \
  X(selected_vertical_speed, 120, "selected vertical speed (ft/min)")                      \
  X(autothrottle,            123, "autothrottle")                                          \
  X(fuel_centre_tank,        303, "fuel, centre tank (gal)")                               \
  X(fuel_left_tank,          304, "fuel, left tank (gal)")                                 \
  X(fuel_right_tank,         305, "fuel, right tank (gal)")                                \
  X(parking_brake,           323, "parking brake")                                         \
  X(spoilers_armed,          324, "spoilers armed")                                        \
  X(flaps,                   328, "flaps (0 to 16383)")                                    \
  X(gear_handle_down,        331, "gear handle down")                                      \
  X(gear_position,           332, "gear position (0 to 16383)")                            \
  X(unread_334,              334, "(not read)")                                            \
  X(outside_air,             341, "outside air (C)")                                       \
  X(wind_speed,              343, "wind speed (kt)")                                       \
  X(wind_direction,          344, "wind direction")                                        \
  X(battery_master,          364, "battery master")                                        \
  X(left_fuel_pressure_low,  376, "left fuel pressure low")                                \
  X(right_fuel_pressure_low, 377, "right fuel pressure low")                               \
  X(unread_378,              378, "(not read)")                                            \
  X(unread_556,              556, "(not read)")                                            \
  X(left_oil_temperature,    561, "left oil temperature (R)")                              \
  X(left_oil_pressure,       562, "left oil pressure (lb/ft2)")                            \
  X(right_oil_temperature,   571, "right oil temperature (R)")                             \
  X(right_oil_pressure,      572, "right oil pressure (lb/ft2)")                           \
  X(left_n1,                 624, "left N1 (%)")                                           \
  X(left_n2,                 625, "left N2 (%)")                                           \
  X(left_fan,                626, "left fan")                                              \
  X(left_itt,                631, "left ITT (R)")                                          \
  X(left_fuel_flow,          638, "left fuel flow")                                        \
  X(left_reverser,           641, "left reverser")                                         \
  X(right_n1,                643, "right N1 (%)")                                          \
  X(right_n2,                644, "right N2 (%)")                                          \
  X(right_fan,               645, "right fan")                                             \
  X(right_itt,               650, "right ITT (R)")                                         \
  X(right_fuel_flow,         657, "right fuel flow")                                       \
  X(right_reverser,          660, "right reverser")                                        \
  X(unread_740,              740, "(not read)")                                            \
  X(stabiliser_trim,         783, "stabiliser trim")                                       \
  X(aileron_trim,            785, "aileron trim")                                          \
  X(rudder_trim,             787, "rudder trim")                                           \
  X(unread_791,              791, "(not read)")                                            \
  X(flight_director,         792, "flight director")                                       \
  X(flight_director_pitch,   793, "flight director pitch")                                 \
  X(flight_director_bank,    794, "flight director bank")                                  \
  X(altitude_metres,         829, "altitude (m)")                                          \
  X(gps_drives_navigation,   848, "GPS drives the navigation")                             \
  X(course,                  854, "course")                                                \
  X(passenger_door_open,     868, "passenger door open")                                   \
  X(unread_891,              891, "(not read)")                                            \
  X(unread_892,              892, "(not read)")                                            \
  X(unread_893,              893, "(not read)")                                            \
  X(unread_900,              900, "(not read)")

// The key events the gauges send, one X(name, number, meaning) row each, written in rising number
// order: the check at the end of this header stops the build if a row is out of order or repeats a
// number. Several names (approach_mode, nav_mode, heading_hold and others) also appear among the
// tokens; they do not clash, because each table's enumerators live in a namespace of their own.
#define VORTANE_KEY_EVENTS(X)                                                                \
  X(course_down,                  0x1007e, "course down")                                   \
  X(course_up,                    0x1007f, "course up")                                     \
  X(approach_mode,                0x100bc, "approach mode")                                 \
  X(wings_level_mode,             0x100bf, "wings level mode")                              \
  X(back_course_mode,             0x100c0, "back course mode")                              \
  X(nav_mode,                     0x100c1, "nav mode")                                      \
  X(autopilot_disconnect,         0x100ff, "autopilot disconnect")                          \
  X(autopilot_engage,             0x10100, "autopilot engage")                              \
  X(heading_hold,                 0x10106, "heading hold")                                  \
  X(altitude_hold,                0x10107, "altitude hold")                                 \
  X(heading_button_second,        0x10116, "HDG button's second event")                     \
  X(heading_hold_off,             0x10117, "heading hold off")                              \
  X(autothrottle,                 0x10144, "autothrottle")                                  \
  X(selected_heading_up,          0x10157, "selected heading up")                           \
  X(selected_heading_down,        0x10158, "selected heading down")                         \
  X(baro_setting_up,              0x1015b, "barometric setting up")                         \
  X(baro_setting_down,            0x1015c, "barometric setting down")                       \
  X(vertical_speed_hold,          0x10162, "vertical speed hold")                           \
  X(speed_hold,                   0x10163, "speed hold")                                    \
  X(selected_altitude_up,         0x10164, "selected altitude up")                          \
  X(selected_altitude_down,       0x10165, "selected altitude down")                        \
  X(selected_vertical_speed_up,   0x10166, "selected vertical speed up")                    \
  X(selected_vertical_speed_down, 0x10167, "selected vertical speed down")                  \
  X(selected_speed_up,            0x10168, "selected speed up")                             \
  X(selected_speed_down,          0x10169, "selected speed down")                           \
  X(selected_mach_up,             0x1017c, "selected Mach up")                              \
  X(selected_mach_down,           0x1017d, "selected Mach down")                            \
  X(mach_hold,                    0x1017e, "Mach hold")                                     \
  X(battery_master,               0x102c1, "battery master")                                \
  X(flight_director,              0x102f0, "flight director")
// clang-format on

namespace vortane {

// One row of a table: the number as the host knows it, the name as the code
// writes it, and what it means.
struct SimulatorCode {
  // The host's own number for the token or key event, the value the enumerator of the same name
  // carries; both tables are sorted by this field.
  uint32_t number;
  // The identifier as spelled in the row, made by stringising it, so it always matches the
  // enumerator's spelling; it points at a string literal and needs no freeing.
  const char* name;
  // The text an inspector or help listing shows beside the name; a unit or scale, where the row
  // gives one, is in its parentheses.
  const char* meaning;
};

// Turns one row into `name = number,` for an enum body; the comma after the last row is allowed
// there. It is undefined after both enums are made, so it never reaches a file that includes this
// header.
#define VORTANE_CODE_ENUMERATOR(name, number, meaning) name = number,
// Turns one row into a braced SimulatorCode followed by a comma; `#name` stringises the
// identifier, so X(heading, 81, "heading") becomes SimulatorCode{81, "heading", "heading"}. It is
// undefined right after use as well.
#define VORTANE_CODE_ROW(name, number, meaning) SimulatorCode{number, #name, meaning},

namespace tokens {
// Unscoped with a uint32_t underlying type, so tokens::heading converts by itself to the uint32_t
// that token() takes, with no cast at the call site.
enum Token : uint32_t { VORTANE_TOKENS(VORTANE_CODE_ENUMERATOR) };
// Every token row in the order the macro lists them, which the check below requires to be rising;
// inline constexpr gives one definition shared by every file that includes the header.
inline constexpr SimulatorCode kTable[] = {VORTANE_TOKENS(VORTANE_CODE_ROW)};
}  // namespace tokens

namespace keys {
// Unscoped with a uint32_t underlying type like the tokens, so keys::battery_master passes
// straight to send_key_event's uint32_t parameter.
enum KeyEvent : uint32_t { VORTANE_KEY_EVENTS(VORTANE_CODE_ENUMERATOR) };
// Every key event row in macro order; as with the tokens, that order must rise by number for the
// check below to pass.
inline constexpr SimulatorCode kTable[] = {VORTANE_KEY_EVENTS(VORTANE_CODE_ROW)};
}  // namespace keys

#undef VORTANE_CODE_ENUMERATOR
#undef VORTANE_CODE_ROW

// The tables in number order, each number once: a lookup can search them.
constexpr bool in_number_order(const SimulatorCode* rows, uint32_t count) {
  // Compares each row with the one before it, starting from the second; with a count of 0 or 1 the
  // loop never runs, and the table counts as ordered.
  for (uint32_t i = 1; i < count; ++i)
    if (rows[i - 1].number >= rows[i].number) return false;
  // No neighbouring pair was equal or falling, so every number is strictly greater than the one
  // before it, and no number can appear twice.
  return true;
}
// Evaluated at compile time; the sizeof ratio is the row count. With the rows as written, 1, 2, 16
// and so on rise; moving the row for 58 in front of 49 would make the pair (58, 49) fail the `>=`
// test and stop the build.
static_assert(in_number_order(tokens::kTable, sizeof tokens::kTable / sizeof tokens::kTable[0]));
// The same check for the key events: 0x1007e is followed by 0x1007f and so on up to 0x102f0; a row
// inserted out of place, or one reusing a number, fails here rather than at a lookup.
static_assert(in_number_order(keys::kTable, sizeof keys::kTable / sizeof keys::kTable[0]));

}  // namespace vortane
