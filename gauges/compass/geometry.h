// The compass card's centre, shared by the element chain, which turns the card
// about it, and the artwork (resources/compass/art.cpp), which draws the card
// and its window around it.
#pragma once

#include "vortane/abi.h"

namespace vortane::compass {

// A grid point of the card picture, and where it lies on the gauge.
inline constexpr PixelPoint card_centre{90, 90};

}  // namespace vortane::compass
