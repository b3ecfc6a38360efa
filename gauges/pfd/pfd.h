// What the primary flight display's files share: its header module
// variables, the three named variables it binds, and the element callbacks
// that its chain (chain.cpp) names: the instruments' (instruments.cpp) and the
// texts' (readouts.cpp).
#pragma once

#include <cstdint>

#include "vortane/gauge.h"

namespace vortane::pfd {

// The header module variables, in the order every update refreshes them.
// Those marked unread are refreshed and never used.
// clang-format off
#define VORTANE_PFD_HEADER(row)                                  \
  row(airspeed,              tokens::indicated_airspeed)         \
  row(altitude_unread,       tokens::altitude)                   \
  row(course,                tokens::course)                     \
  row(heading,               tokens::heading)                    \
  row(altitude_mode,         tokens::altitude_hold)              \
  row(speed_mode,            tokens::speed_hold)                 \
  row(mach_mode,             tokens::mach_hold)                  \
  row(glideslope_available,  tokens::glideslope_valid)           \
  row(selected_heading,      tokens::selected_heading)           \
  row(hdg_mode,              tokens::heading_hold)               \
  row(crs_mode,              tokens::nav_mode)                   \
  row(unread_104,            tokens::wings_level_mode)           \
  row(unread_112,            tokens::approach_mode)              \
  row(autopilot_engaged,     tokens::autopilot_engaged)          \
  row(autothrottle_engaged,  tokens::autothrottle)               \
  row(empty_slot,            0)                                  \
  row(vertical_speed,        tokens::vertical_speed)             \
  row(unread_556,            tokens::unread_556)                 \
  row(height_altitude,       tokens::altitude_metres)            \
  row(ground_reference,      tokens::ground_elevation)           \
  row(bank,                  tokens::bank)                       \
  row(unread_740,            tokens::unread_740)                 \
  row(fd_pitch_command,      tokens::flight_director_pitch)      \
  row(pitch,                 tokens::pitch)                      \
  row(flight_director_shown, tokens::flight_director)            \
  row(fd_bank_command,       tokens::flight_director_bank)       \
  row(nav_source,            tokens::gps_drives_navigation)      \
  row(mach,                  tokens::mach)                       \
  row(selected_speed,        tokens::selected_speed)             \
  row(tick,                  tokens::tick_count)
// clang-format on
enum Header : uint32_t { VORTANE_PFD_HEADER(VORTANE_HEADER_SLOT) header_count };

// A header variable as of the latest update.
double header(Header variable);
// The conditions of the display: a token's value exactly 1.0.
inline bool is_on(Header variable) { return header(variable) == 1.0; }

// Bound by name at initialise; read and written as 32-bit integers.
extern ModuleVariable display;
extern ModuleVariable hdgdisplay;
extern ModuleVariable hdgperiod;

extern Element* root;

// Instruments, always lit.
double VORTANE_CALL bank_pointer(Element* element);
double VORTANE_CALL altitude_hundreds(Element* element);
double VORTANE_CALL altitude_ten_thousands(Element* element);
double VORTANE_CALL altitude_thousands(Element* element);
double VORTANE_CALL course_on_rose(Element* element);
double VORTANE_CALL selected_heading_on_rose(Element* element);
double VORTANE_CALL glideslope_x(Element* element);
double VORTANE_CALL glideslope_y(Element* element);
double VORTANE_CALL vertical_speed_pointer(Element* element);
double VORTANE_CALL fd_pitch_bar_x(Element* element);
double VORTANE_CALL fd_pitch_bar_y(Element* element);
double VORTANE_CALL fd_roll_bar_x(Element* element);
double VORTANE_CALL fd_roll_bar_y(Element* element);
double VORTANE_CALL speed_bug_x(Element* element);
double VORTANE_CALL speed_bug_y(Element* element);

// Annunciations, always lit, each shown while its mode is on.
double VORTANE_CALL gps_annunciation(Element* element);
double VORTANE_CALL nav_annunciation(Element* element);
double VORTANE_CALL hdg_annunciation(Element* element);
double VORTANE_CALL crs_annunciation(Element* element);
double VORTANE_CALL ap_annunciation(Element* element);
double VORTANE_CALL athr_annunciation(Element* element);

// Readouts, always lit.
double VORTANE_CALL selected_altitude_readout(Element* element);
double VORTANE_CALL selected_speed_readout(Element* element);
double VORTANE_CALL selected_mach_readout(Element* element);
double VORTANE_CALL barometric_readout(Element* element);
double VORTANE_CALL course_readout(Element* element);
double VORTANE_CALL distance_readout(Element* element);
double VORTANE_CALL target_vertical_speed_readout(Element* element);
double VORTANE_CALL vertical_speed_readout(Element* element);
double VORTANE_CALL height_readout(Element* element);
double VORTANE_CALL mach_readout(Element* element);
double VORTANE_CALL selected_heading_readout(Element* element);

}  // namespace vortane::pfd
