// The trims, the status messages and the cabin altitude. The aileron trim,
// the stabiliser trim pointer, the fixed readings and the labels show their
// own sources with the framework's idioms (chain.cpp).
#include "eicas2.h"
#include "vortane/numbers.h"

namespace vortane::eicas2 {
namespace {

// The engine counts as shut down below 5 percent N1.
constexpr double kShutDownBelow = 5;
// The rudder trim's scale runs from 0 at nose right to 0.34 at nose left.
constexpr double kRudderTrimMiddle = 0.17;
// The cabin altitude, as a fixed fraction of token 74.
constexpr double kAltitudePerCabinAltitude = 5.1572;

}  // namespace

double VORTANE_CALL rudder_trim_needle(Element* element) {
  set_lit(element, true);
  return kRudderTrimMiddle - input(Input::rudder_trim);
}

// Each message at its fixed line, empty while hidden. The left engine is
// tested on its header variable in double precision, the others on their own
// sources narrowed.
double VORTANE_CALL park_brake_message(Element* element) {
  return lit_message_when<"PARK BRAKE ON%200.0f">(element, narrow_to_single(own_value(element)) > 0);
}
double VORTANE_CALL left_engine_shutdown_message(Element* element) {
  return lit_message_when<"L ENG SHUTDOWN%200.0f">(element, input(Input::left_n1) < kShutDownBelow);
}
double VORTANE_CALL right_engine_shutdown_message(Element* element) {
  return lit_message_when<"R ENG SHUTDOWN%200.0f">(element, narrow_to_single(own_value(element)) < kShutDownBelow);
}
double VORTANE_CALL spoiler_arm_message(Element* element) {
  return lit_message_when<"SPOILER ARM%200.0f">(element, narrow_to_single(own_value(element)) > 0);
}

// The one element of the screen, covers aside, that is never lit.
double VORTANE_CALL cabin_altitude_readout(Element* element) {
  write_text(element, "%4.0f", input(Input::altitude) / kAltitudePerCabinAltitude);
  return 0;
}

}  // namespace vortane::eicas2
