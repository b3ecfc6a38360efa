// The flap and gear indications' hide timers: an indication comes on at the
// first update with its input above 0 and goes off on the update whose tick
// equals the one counted 540 ticks after the first update with the input at 0.
//
// The deadline is met by exact equality with the tick counter: a counter that
// skips the deadline's value (a fractional or non-finite tick, one set back)
// leaves the indication on until its input rises and comes back to 0 again.
// A negative input changes nothing.
#include "eicas1.h"
#include "vortane/numbers.h"

namespace vortane::eicas1 {

constexpr double kHideAfterTicks = 540;

// Module state, zero at load and kept across a kill.
int32_t flaps_shown;
int32_t gear_shown;

namespace {

int32_t flaps_hide_armed;
int32_t flaps_hide_tick;
int32_t gear_hide_armed;
int32_t gear_hide_tick;

// The deadline is checked after the input, so on an update where the input is
// above 0 and the tick meets an old deadline, the indication goes off for that
// one update.
void follow(double input, double tick, int32_t& shown, int32_t& hide_armed, int32_t& hide_tick) {
  if (input > 0) {
    hide_armed = 0;
    shown = 1;
  }
  if (input == 0 && hide_armed == 0) {
    hide_tick = wrap_to_int32(tick + kHideAfterTicks);
    hide_armed = 1;
  }
  if (tick == static_cast<double>(hide_tick)) shown = 0;
}

}  // namespace

void run_timers() {
  const double tick = input(Input::tick);
  follow(input(Input::flaps), tick, flaps_shown, flaps_hide_armed, flaps_hide_tick);
  follow(input(Input::gear_timer), tick, gear_shown, gear_hide_armed, gear_hide_tick);
}

// Part of the first-draw reset. `flaps_shown` keeps its value; `gear_shown`
// is cleared after this cycle's elements have shown it and set again by the
// next update while the gear input is above 0, so neither blinks.
void reset_timers() {
  flaps_hide_armed = 0;
  flaps_hide_tick = 0;
  gear_shown = 0;
  gear_hide_armed = 0;
  gear_hide_tick = 0;
}

}  // namespace vortane::eicas1
