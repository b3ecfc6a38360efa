// The right column's gear and flap indications with their labels, the
// reverser legends and the alert messages.
#include "eicas1.h"

namespace vortane::eicas1 {
namespace {

constexpr double kGearDown = 16383;

// A reverser counts as deployed a little above 0.
constexpr double kReverserDeployed = 0.01;

}  // namespace

// 0 up (white boxes), 1 in transit (yellow), 2 down (green DN). Anything
// else, negative or above down, goes to the host as it is.
double VORTANE_CALL gear_boxes(Element* element) {
  const double position = input(Input::gear_position);
  double image = (0 < position && position < kGearDown) ? 1 : position;
  if (image == kGearDown) image = 2;
  set_lit(element, true);
  return image;
}

// One more green segment per band of 4096: (0, 4096] one, ... above 12288
// four. Each test is made on the flap value itself and a later one wins, so
// 4096.5 lies in the second band.
double VORTANE_CALL flap_scale(Element* element) {
  const double flaps = input(Input::flaps);
  double image = flaps;
  if (0 < flaps && flaps < 4097) image = 1;
  if (4096 < flaps && flaps < 8193) image = 2;
  if (8192 < flaps && flaps < 12289) image = 3;
  if (flaps > 12288) image = 4;
  set_lit(element, true);
  return image;
}

// Flap degrees from the same bands, tested on the running value (narrowed),
// so 4096.5 still reads 8; 0 and negative values are shown as they are.
double VORTANE_CALL flap_readout(Element* element) {
  double degrees = narrow_to_single(input(Input::flaps));
  if (0 < degrees && degrees < 4097) degrees = 8;
  if (4096 < degrees && degrees < 8193) degrees = 20;
  if (8192 < degrees && degrees < 12289) degrees = 30;
  if (degrees > 12288) degrees = 45;
  return lit_readout_when(element, flaps_shown != 0, "%.0f", degrees);
}

double VORTANE_CALL gear_label(Element* element) { return lit_message_when<"GEAR%400.0f">(element, gear_shown != 0); }
double VORTANE_CALL flaps_label(Element* element) {
  return lit_message_when<"FLAPS%400.0f">(element, flaps_shown != 0);
}

// Blanks the gear boxes while the gear indication is off; its lit flag is the
// artwork's.
double VORTANE_CALL gear_cover(Element* element) {
  show_when(element, gear_shown == 0);
  return own_value(element);
}

double VORTANE_CALL left_reverser_legend(Element* element) {
  return lit_message_when<"REV%400.0f">(element, input(Input::left_reverser) > kReverserDeployed);
}
double VORTANE_CALL right_reverser_legend(Element* element) {
  return lit_message_when<"REV%400.0f">(element, input(Input::right_reverser) > kReverserDeployed);
}

// The door and fuel pressure conditions hold at exactly 1.0 only.
double VORTANE_CALL passenger_door_message(Element* element) {
  return lit_message_when<"PASSENGER DOOR%200.0f">(element, input(Input::passenger_door) == 1.0);
}
double VORTANE_CALL left_engine_oil_pressure_message(Element* element) {
  return lit_message_when<"L ENG OIL PRESS%200.0f">(element, oil_pressure_low(Input::left_oil_pressure));
}
double VORTANE_CALL right_engine_oil_pressure_message(Element* element) {
  return lit_message_when<"R ENG OIL PRESS%200.0f">(element, oil_pressure_low(Input::right_oil_pressure));
}
double VORTANE_CALL right_fuel_pressure_message(Element* element) {
  return lit_message_when<"R FUEL LO PRESS%200.0f">(element, input(Input::right_fuel_pressure_low) == 1.0);
}
double VORTANE_CALL left_fuel_pressure_message(Element* element) {
  return lit_message_when<"L FUEL LO PRESS%200.0f">(element, input(Input::left_fuel_pressure_low) == 1.0);
}

}  // namespace vortane::eicas1
