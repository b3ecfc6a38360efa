// The standby attitude indicator's geometry that its element chain and its
// artwork (resources/standbyatt/art.cpp) share: where the ball turns, how far
// pitch moves it, where the bank pointer points, and where the inclinometer's
// ball rests in its tube.
#pragma once

#include <array>

#include "vortane/abi.h"

namespace vortane::standbyatt {

// The ball turns about this grid point of its picture, which lies on the same
// point of the gauge; the bank pointer turns about the same place, and the
// window's bank scale is drawn around it.
inline constexpr PixelPoint ball_centre{85, 85};
// The bank pointer bitmap's pixel that lies on the pivot.
inline constexpr PixelPoint pointer_pivot_in_bitmap{4, 5};

// The bank pointer's calibration: the face pixels it points at from the pivot
// for its values 0 (the scale's left end), 60 (level) and 120 (the right
// end). They lie about x 87, not about the pivot, so the pointer turns a
// little right of straight up at level and not quite evenly either side: the
// window's bank scale is drawn where the pointer points, not at whole angles.
inline constexpr std::array<NonlinearityPoint, 3> bank_scale{{
    {.x = 52, .y = 67, .value = 0, .host_value = 0},
    {.x = 87, .y = 47, .value = 60, .host_value = 0},
    {.x = 122, .y = 67, .value = 120, .host_value = 0},
}};
// The pointer's value at level; a bank value b shows as level + b.
inline constexpr double bank_level = 60;

// Pitch moves the ball along its own vertical, pixels per unit: one ladder
// step of 5 units is 6.3 pixels.
inline constexpr double pitch_pixels_per_unit = 1.26;

// The inclinometer: the tube, and the ball at rest at its middle.
inline constexpr PixelPoint tube_position{49, 130};
inline constexpr PixelPoint slip_ball_rest{80, 132};

}  // namespace vortane::standbyatt
