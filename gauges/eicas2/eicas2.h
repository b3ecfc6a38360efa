// What the systems display's files share: its inputs as of the latest update,
// the five named variables of the APU's owner and the panel, the APU model's
// update and reset, and the callbacks that the element chain names.
#pragma once

#include "vortane/gauge.h"
#include "vortane/readouts.h"

namespace vortane::eicas2 {

// The header module variables, refreshed in this order on every update.
// clang-format off
#define VORTANE_EICAS2_HEADER(row)                                                                              \
  row(empty_slot,    0)                                                                                         \
  row(left_n1,       tokens::left_n1)       /* the left engine is shut down below 5 */                          \
  row(unused_323,    tokens::parking_brake) /* its message reads it through its own source */                   \
  row(tick,          tokens::tick_count)    /* the host's tick counter: the APU model's clock */                \
  row(apu_egt_floor, tokens::outside_air)   /* the least EGT the APU indications show */                        \
  row(altitude,      tokens::altitude)      /* the cabin altitude is a fixed fraction of it */                  \
  row(rudder_trim,   tokens::rudder_trim)
// clang-format on
enum class Input : uint32_t { VORTANE_EICAS2_HEADER(VORTANE_HEADER_SLOT) count };

double input(Input which);

// Named variables, read and written through their bindings as 32-bit integers.
extern ModuleVariable time4;     // tick at which the next spool-up step is due
extern ModuleVariable apu;       // the APU runs while not 0
extern ModuleVariable apupower;  // the APU block shows while not 0
extern ModuleVariable display;   // the screen is on while not 0
extern ModuleVariable time5;     // tick at which the next spool-down step is due

// The APU model's steps, once per update, and its part of the first-draw reset
// (apu.cpp).
void run_apu();
void reset_apu();

extern Element* root;

// The APU block (apu.cpp).
double VORTANE_CALL apu_rpm_needle(Element* element);
double VORTANE_CALL apu_egt_needle(Element* element);
double VORTANE_CALL apu_rpm_readout(Element* element);
double VORTANE_CALL apu_egt_readout(Element* element);

// Trims, status messages and the cabin altitude (systems.cpp).
double VORTANE_CALL rudder_trim_needle(Element* element);
double VORTANE_CALL park_brake_message(Element* element);
double VORTANE_CALL left_engine_shutdown_message(Element* element);
double VORTANE_CALL right_engine_shutdown_message(Element* element);
double VORTANE_CALL spoiler_arm_message(Element* element);
double VORTANE_CALL cabin_altitude_readout(Element* element);

}  // namespace vortane::eicas2
