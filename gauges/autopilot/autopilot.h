// What the autopilot panel's files share: the mode variables that both the
// lamps and the controls read, and the two named variables through which the
// heading controls arm the primary flight display's selected-heading readout.
#pragma once

#include <cstddef>

#include "vortane/gauge.h"

namespace vortane::autopilot {

// The header module variables, in the order they are refreshed. Slots marked
// unread are refreshed and never used.
// clang-format off
#define VORTANE_AUTOPILOT_HEADER(row)                                                                            \
  row(mach_mode,       tokens::mach_hold)           /* MACH lamp; the SPEED knob's Mach events and picture */    \
  row(speed_mode,      tokens::speed_hold)          /* SPEED lamp; the SPEED knob's speed events */               \
  row(empty_slot,      0)                                                                                        \
  row(unread_107,      tokens::selected_heading)                                                                 \
  row(selected_speed,  tokens::selected_speed)      /* SPEED knob picture */                                     \
  row(selected_mach,   tokens::selected_mach)       /* SPEED knob picture in the Mach mode */                    \
  row(nav_mode,        tokens::nav_mode)            /* NAV lamp, first of two */                                 \
  row(ap_engaged,      tokens::autopilot_engaged)   /* AP ENG lamp */                                            \
  row(lvl_mode,        tokens::wings_level_mode)    /* LVL lamp */                                               \
  row(unread_792,      tokens::flight_director)                                                                  \
  row(hdg_mode,        tokens::heading_hold)        /* HDG lamp; whether the NAV button sends its second event */ \
  row(appr_mode,       tokens::approach_mode)       /* APPR lamp */                                              \
  row(bc_mode,         tokens::back_course_mode)    /* B / C lamp */                                             \
  row(alt_mode,        tokens::altitude_hold)       /* ALT lamp */                                               \
  row(nav_mode_second, tokens::nav_mode_second)     /* NAV lamp, second of two */                                \
  row(unread_119,      tokens::vertical_speed_hold)                                                              \
  row(unread_109,      tokens::selected_altitude)                                                                \
  row(unread_123,      tokens::autothrottle)                                                                     \
  row(tick_counter,    tokens::tick_count)          /* the base of "hdgperiod" */
// clang-format on
enum HeaderSlot : size_t { VORTANE_AUTOPILOT_HEADER(VORTANE_HEADER_SLOT) header_slot_count };

// A header module variable as of the latest update.
double header(HeaderSlot slot);

// A mode is on only at exactly 1.0; 0.5 or 2 is off.
inline bool mode_on(HeaderSlot slot) { return header(slot) == 1.0; }

// Bound by name at initialise; written, never read.
extern ModuleVariable hdgperiod;
extern ModuleVariable hdgdisplay;

extern Element* root;
extern MouseArea mouse_areas[];

}  // namespace vortane::autopilot
