// The standby attitude indicator's geometry that its element chain and its
// artwork (resources/standbyatt/art.cpp) share: where the ball turns, how far
// pitch moves it, and where the inclinometer's ball rests in its tube.
#pragma once

#include "vortane/abi.h"

namespace vortane::standbyatt {

// The ball turns about this grid point of its picture, which lies on the same
// point of the gauge; the bank pointer turns about the same place, and the
// window's bank scale is drawn around it.
inline constexpr PixelPoint ball_centre{85, 85};
// The bank pointer bitmap's pixel that lies on the pivot.
inline constexpr PixelPoint pointer_pivot_in_bitmap{4, 5};

// Pitch moves the ball along its own vertical, pixels per unit: one ladder
// step of 5 units is 6.3 pixels.
inline constexpr double pitch_pixels_per_unit = 1.26;

// The inclinometer: the tube, and the ball at rest at its middle.
inline constexpr PixelPoint tube_position{49, 130};
inline constexpr PixelPoint slip_ball_rest{80, 132};

}  // namespace vortane::standbyatt
