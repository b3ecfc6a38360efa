// What the engine display's files share: its inputs as of the latest update,
// the panel's "display", the indication state that the timers keep, and the
// callbacks that the element chain names.
#pragma once

#include "vortane/gauge.h"
#include "vortane/readouts.h"

namespace vortane::eicas1 {

// The header module variables, refreshed in this order on every update. The
// unused ones are refreshed all the same; the tanks are named by where their
// readouts stand.
// clang-format off
#define VORTANE_EICAS1_HEADER(row)                                                                     \
  row(left_itt,                tokens::left_itt)                 /* degrees Rankine */                 \
  row(right_itt,               tokens::right_itt)                                                      \
  row(left_oil_temperature,    tokens::left_oil_temperature)     /* degrees Rankine */                 \
  row(left_oil_pressure,       tokens::left_oil_pressure)        /* pounds per square foot */          \
  row(left_fan,                tokens::left_fan)                 /* percent */                         \
  row(right_oil_temperature,   tokens::right_oil_temperature)                                          \
  row(right_oil_pressure,      tokens::right_oil_pressure)                                             \
  row(right_fan,               tokens::right_fan)                                                      \
  row(unused_334,              tokens::unread_334)                                                     \
  row(gear_timer,              tokens::gear_handle_down)         /* above 0 while the gear indication is wanted */ \
  row(gear_position,           tokens::gear_position)            /* 0 up to 16383 down */              \
  row(flaps,                   tokens::flaps)                    /* in bands of 4096 */                \
  row(left_tank,               tokens::fuel_left_tank)                                                 \
  row(right_tank,              tokens::fuel_centre_tank)                                               \
  row(empty_slot,              0)                                                                      \
  row(unused_323,              tokens::parking_brake)                                                  \
  row(unused_900,              tokens::unread_900)                                                     \
  row(unused_378,              tokens::unread_378)                                                     \
  row(right_fuel_pressure_low, tokens::right_fuel_pressure_low)                                        \
  row(left_fuel_pressure_low,  tokens::left_fuel_pressure_low)                                         \
  row(unused_893,              tokens::unread_893)                                                     \
  row(unused_892,              tokens::unread_892)                                                     \
  row(unused_891,              tokens::unread_891)                                                     \
  row(passenger_door,          tokens::passenger_door_open)                                            \
  row(unused_740,              tokens::unread_740)                                                     \
  row(tick,                    tokens::tick_count)               /* the host's tick counter */         \
  row(centre_tank,             tokens::fuel_right_tank)                                                \
  row(unused_791,              tokens::unread_791)                                                     \
  row(right_reverser,          tokens::right_reverser)                                                 \
  row(left_reverser,           tokens::left_reverser)
// clang-format on
enum class Input : uint32_t { VORTANE_EICAS1_HEADER(VORTANE_HEADER_SLOT) count };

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
