// What the systems display's files share: its inputs as of the latest update,
// the five named variables of the APU's owner and the panel, the APU model's
// update and reset, and the callbacks that the element chain names.
#pragma once

#include "vortane/gauge.h"
#include "vortane/readouts.h"

namespace vortane::eicas2 {

// The header module variables by their place in the list (eicas2.cpp),
// refreshed in this order on every update.
enum class Input : uint32_t {
  empty_slot,     // token 0
  left_n1,        // 624: the left engine is shut down below 5
  unused_323,     // the park brake; its message reads it through its own source
  tick,           // 1, the host's tick counter: the APU model's clock
  apu_egt_floor,  // 341: the least EGT the APU indications show
  altitude,       // 74: the cabin altitude is a fixed fraction of it
  rudder_trim,    // 787
  count
};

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
