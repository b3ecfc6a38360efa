// A short scripted flight for the preview: take-off roll, rotation, climb
// with the gear and flaps coming up, a right turn of about ninety degrees,
// level-off, a descent and a second level-off, some two and a half minutes.
//
// The profile is a table of moments (pitch, bank, airspeed, vertical speed,
// thrust, flaps, gear), and the flight follows it by linear steps between
// them; altitude, heading, distance and fuel are flown, not tabled: each tick
// adds what the vertical speed, the turn rate of the bank at that speed, the
// ground speed and the fuel flow give, so the instruments agree with each other.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "sim_model.h"

namespace panel::preview {

// The simulator's cycle rate, ticks a second.
inline constexpr double kTicksPerSecond = 18;

class Flight {
 public:
  // Starts at the runway's start; fuel and distance go on from what `read` gives.
  explicit Flight(const TokenReader& read);

  // The `set` lines for the next tick, only of tokens whose value changed;
  // nothing once the flight is over.
  std::vector<Line> step();
  bool over() const;
  double seconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
  static double duration();

 private:
  uint64_t ticks_ = 0;
  double altitude_ = 0;  // feet
  double heading_ = 270;
  double distance_ = 0;                    // nm
  double fuel_left_ = 0, fuel_right_ = 0;  // gallons
  double previous_bank_ = 0;
  std::map<uint32_t, double> written_;
};

}  // namespace panel::preview
