// What the autopilot panel's files share: the mode variables that both the
// lamps and the controls read, the sound binding, and the two named
// variables through which the heading controls arm the primary flight
// display's selected-heading readout.
#pragma once

#include <cstddef>

#include "vortane/gauge.h"

namespace vortane::autopilot {

// The header module variables, in the order they are refreshed. Slots marked
// unread are refreshed and never used.
enum HeaderSlot : size_t {
  mach_mode,          // 117: MACH lamp; the SPEED knob's Mach events and picture
  speed_mode,         // 115: SPEED lamp; the SPEED knob's speed events
  empty_slot,         // 0
  unread_107,         // 107, the selected heading
  selected_speed,     // 116: SPEED knob picture
  selected_mach,      // 118: SPEED knob picture in the Mach mode
  nav_mode,           // 105: NAV lamp, first of two
  ap_engaged,         // 103: AP ENG lamp
  lvl_mode,           // 104: LVL lamp
  unread_792,         // 792
  hdg_mode,           // 106: HDG lamp; whether the NAV button sends its second event
  appr_mode,          // 112: APPR lamp
  bc_mode,            // 113: B / C lamp
  alt_mode,           // 108: ALT lamp
  nav_mode_second,    // 114: NAV lamp, second of two
  unread_119,         // 119
  unread_109,         // 109
  unread_123,         // 123
  tick_counter,       // 1: the base of "hdgperiod"
  header_slot_count,
};

// A header module variable as of the latest update.
double header(HeaderSlot slot);

// A mode is on only at exactly 1.0; 0.5 or 2 is off.
inline bool mode_on(HeaderSlot slot) { return header(slot) == 1.0; }

extern SoundBinding sound;

// Bound by name at initialise; written, never read.
extern ModuleVariable hdgperiod;
extern ModuleVariable hdgdisplay;

extern Element* root;
extern MouseArea mouse_areas[];

}  // namespace vortane::autopilot
