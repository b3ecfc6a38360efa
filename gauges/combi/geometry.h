// Where the combined instrument's moving parts lie on its face: the element
// chain places them here, and the artwork (resources/combi/art.cpp) draws the
// dial, the tape window's frame and the IAS pointer around them.
#pragma once

#include "vortane/abi.h"

namespace vortane::combi {

// The altimeter needle turns about this face pixel, with the needle bitmap's
// pixel needle_pivot_in_bitmap lying on it.
inline constexpr PixelPoint needle_pivot{97, 60};
inline constexpr PixelPoint needle_pivot_in_bitmap{5, 6};

// The airspeed tape's window on the face.
inline constexpr PixelPoint tape_window{36, 126};
inline constexpr int32_t tape_window_width = 117;
inline constexpr int32_t tape_window_height = 34;

// The tape's 0 mark, as a column of the tape: at the minimum airspeed the tape's
// first column lies at the window's left edge, which puts the mark under the
// IAS pointer.
inline constexpr int32_t tape_zero_column = 58;

}  // namespace vortane::combi
