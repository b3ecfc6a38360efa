// What the primary flight display's files share: its header module
// variables, the three named variables it binds, and the element callbacks
// that its chain (chain.cpp) names: the instruments' (instruments.cpp) and the
// texts' (readouts.cpp).
#pragma once

#include <cstdint>

#include "vortane/gauge.h"

namespace vortane::pfd {

// The header module variables, in the order every update refreshes them;
// the token of each is its comment. Those marked unread are refreshed and
// never used.
enum Header : uint32_t {
  airspeed,                // 61
  altitude_unread,         // 74
  course,                  // 854
  heading,                 // 81
  altitude_mode,           // 108
  speed_mode,              // 115
  mach_mode,               // 117
  glideslope_available,    // 44
  selected_heading,        // 107
  hdg_mode,                // 106
  crs_mode,                // 105
  unread_104,              // 104
  unread_112,              // 112
  autopilot_engaged,       // 103
  autothrottle_engaged,    // 123
  empty_slot,              // 0
  vertical_speed,          // 65
  unread_556,              // 556
  height_altitude,         // 829
  ground_reference,        // 2
  bank,                    // 80
  unread_740,              // 740
  fd_pitch_command,        // 793
  pitch,                   // 78
  flight_director_shown,   // 792
  fd_bank_command,         // 794
  nav_source,              // 848
  mach,                    // 64
  selected_speed,          // 116
  tick,                    // 1
  header_count,
};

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
