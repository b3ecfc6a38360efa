// What the engine display's files share: its inputs as of the latest update,
// the panel's "display", the indication state that the timers keep, and the
// callbacks that the element chain names.
#pragma once

#include "vortane/gauge.h"
#include "vortane/readouts.h"

namespace vortane::eicas1 {

// The header module variables by their place in the list (eicas1.cpp),
// refreshed in this order on every update. The unused ones are refreshed all
// the same; the tanks are named by where their readouts stand.
enum class Input : uint32_t {
  left_itt,                // 631, degrees Rankine
  right_itt,               // 650
  left_oil_temperature,    // 561, degrees Rankine
  left_oil_pressure,       // 562, pounds per square foot
  left_fan,                // 626, percent
  right_oil_temperature,   // 571
  right_oil_pressure,      // 572
  right_fan,               // 645
  unused_334,
  gear_timer,              // 331: above 0 while the gear indication is wanted
  gear_position,           // 332: 0 up to 16383 down
  flaps,                   // 328: in bands of 4096
  left_tank,               // 304
  right_tank,              // 303
  empty_slot,              // token 0
  unused_323,
  unused_900,
  unused_378,
  right_fuel_pressure_low, // 377
  left_fuel_pressure_low,  // 376
  unused_893,
  unused_892,
  unused_891,
  passenger_door,          // 868
  unused_740,
  tick,                    // 1, the host's tick counter
  centre_tank,             // 305
  unused_791,
  right_reverser,          // 660
  left_reverser,           // 641
  count
};

double input(Input which);

// An oil pressure in psi, narrowed as its readouts show it; low below 20,
// where the red readout and the alert message show.
double oil_pressure(Input pressure);
bool oil_pressure_low(Input pressure);

// The panel's "display": 0 switches the screen off.
extern ModuleVariable display;

// The indications the timers keep (timers.cpp); 1 while shown.
extern int32_t flaps_shown;
extern int32_t gear_shown;

// The update's own logic and the timers' part of the first-draw reset.
void run_timers();
void reset_timers();

extern Element* root;

// Dials and readouts of the two engines (engines.cpp).
double VORTANE_CALL left_itt_needle(Element* element);
double VORTANE_CALL right_itt_needle(Element* element);
double VORTANE_CALL left_itt_readout(Element* element);
double VORTANE_CALL right_itt_readout(Element* element);
double VORTANE_CALL left_oil_temperature_readout(Element* element);
double VORTANE_CALL right_oil_temperature_readout(Element* element);
double VORTANE_CALL left_oil_pressure_red(Element* element);
double VORTANE_CALL left_oil_pressure_green(Element* element);
double VORTANE_CALL right_oil_pressure_red(Element* element);
double VORTANE_CALL right_oil_pressure_green(Element* element);
double VORTANE_CALL left_fan_needle(Element* element);
double VORTANE_CALL right_fan_needle(Element* element);
double VORTANE_CALL left_fan_readout(Element* element);
double VORTANE_CALL right_fan_readout(Element* element);
double VORTANE_CALL left_tank_readout(Element* element);
double VORTANE_CALL centre_tank_readout(Element* element);
double VORTANE_CALL right_tank_readout(Element* element);
double VORTANE_CALL total_fuel_readout(Element* element);

// Gear and flap indications, reversers and alert messages (indications.cpp).
double VORTANE_CALL gear_boxes(Element* element);
double VORTANE_CALL flap_scale(Element* element);
double VORTANE_CALL flap_readout(Element* element);
double VORTANE_CALL gear_label(Element* element);
double VORTANE_CALL flaps_label(Element* element);
double VORTANE_CALL gear_cover(Element* element);
double VORTANE_CALL left_reverser_legend(Element* element);
double VORTANE_CALL right_reverser_legend(Element* element);
double VORTANE_CALL passenger_door_message(Element* element);
double VORTANE_CALL left_engine_oil_pressure_message(Element* element);
double VORTANE_CALL right_engine_oil_pressure_message(Element* element);
double VORTANE_CALL right_fuel_pressure_message(Element* element);
double VORTANE_CALL left_fuel_pressure_message(Element* element);

}  // namespace vortane::eicas1
