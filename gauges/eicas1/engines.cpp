// The two engines' dials and readouts that compute from the header variables,
// and the fuel quantities. The N1, N2 and fuel flow elements show their own
// sources with the framework's idioms (chain.cpp).
#include "eicas1.h"

namespace vortane::eicas1 {
namespace {

constexpr double kPoundsPerTankUnit = 6.699;

// Below 0 reads 0; NaN stays NaN, which the needle shows at its zero.
double clamped_below_zero(double value) { return value < 0 ? 0 : value; }

double itt_needle(Element* element, Input itt) {
  set_lit(element, true);
  return clamped_below_zero(rankine_to_celsius(input(itt)));
}

double itt_readout(Element* element, Input itt) {
  const double t = narrow_to_single(rankine_to_celsius(input(itt)));
  return lit_readout_of(element, "%.0f", clamped_below_zero(t));
}

double fan_needle(Element* element, Input fan) {
  set_lit(element, true);
  return input(fan) / 100;
}

}  // namespace

double VORTANE_CALL left_itt_needle(Element* element) { return itt_needle(element, Input::left_itt); }
double VORTANE_CALL right_itt_needle(Element* element) { return itt_needle(element, Input::right_itt); }
double VORTANE_CALL left_itt_readout(Element* element) { return itt_readout(element, Input::left_itt); }
double VORTANE_CALL right_itt_readout(Element* element) { return itt_readout(element, Input::right_itt); }

// The left one held at 0, the right one with its sign.
double VORTANE_CALL left_oil_temperature_readout(Element* element) {
  const double t = narrow_to_single(rankine_to_celsius(input(Input::left_oil_temperature)));
  return lit_readout_of(element, "%3.0f", clamped_below_zero(t));
}
double VORTANE_CALL right_oil_temperature_readout(Element* element) {
  return lit_readout_of(element, "%.0f", rankine_to_celsius(input(Input::right_oil_temperature)));
}

double oil_pressure(Input pressure) { return narrow_to_single(psf_to_psi(input(pressure))); }
bool oil_pressure_low(Input pressure) { return oil_pressure(pressure) < 20; }

// Red and green drawn at one place, green on top: strictly between 19 and 20
// both are drawn.
double VORTANE_CALL left_oil_pressure_red(Element* element) {
  return lit_readout_when(element, oil_pressure_low(Input::left_oil_pressure), "%3.0f",
                          oil_pressure(Input::left_oil_pressure));
}
double VORTANE_CALL left_oil_pressure_green(Element* element) {
  const double p = oil_pressure(Input::left_oil_pressure);
  return lit_readout_when(element, p > 19, "%2.0f", p);
}
double VORTANE_CALL right_oil_pressure_red(Element* element) {
  return lit_readout_when(element, oil_pressure_low(Input::right_oil_pressure), "%.0f",
                          oil_pressure(Input::right_oil_pressure));
}
double VORTANE_CALL right_oil_pressure_green(Element* element) {
  const double p = oil_pressure(Input::right_oil_pressure);
  return lit_readout_when(element, p > 19, "%.0f", p);
}

double VORTANE_CALL left_fan_needle(Element* element) { return fan_needle(element, Input::left_fan); }
double VORTANE_CALL right_fan_needle(Element* element) { return fan_needle(element, Input::right_fan); }
double VORTANE_CALL left_fan_readout(Element* element) {
  return lit_readout_of(element, "%.1f", input(Input::left_fan) / 100);
}
double VORTANE_CALL right_fan_readout(Element* element) {
  return lit_readout_of(element, "%.1f", input(Input::right_fan) / 100);
}

double VORTANE_CALL left_tank_readout(Element* element) {
  return lit_readout_of(element, "%5.0f", input(Input::left_tank) * kPoundsPerTankUnit);
}
double VORTANE_CALL centre_tank_readout(Element* element) {
  return lit_readout_of(element, "%5.0f", input(Input::centre_tank) * kPoundsPerTankUnit);
}
double VORTANE_CALL right_tank_readout(Element* element) {
  return lit_readout_of(element, "%5.0f", input(Input::right_tank) * kPoundsPerTankUnit);
}
// The tanks summed, then multiplied once: it may differ by one from the sum
// of the three readouts, each rounded on its own.
double VORTANE_CALL total_fuel_readout(Element* element) {
  const double units = input(Input::centre_tank) + input(Input::right_tank) + input(Input::left_tank);
  return lit_readout_of(element, "%5.0f", units * kPoundsPerTankUnit);
}

}  // namespace vortane::eicas1
