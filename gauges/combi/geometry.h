// Where the combined instrument's moving parts lie on its face: the element
// chain places them here, and the artwork (resources/combi/art.cpp) draws the
// dial, the counter window, the tape's scale, the tape window's frame and the
// IAS pointer around them.
#pragma once

#include "vortane/abi.h"

namespace vortane::combi {

// The altimeter needle turns about this face pixel, with the needle bitmap's
// pixel needle_pivot_in_bitmap lying on it.
inline constexpr PixelPoint needle_pivot{97, 60};
inline constexpr PixelPoint needle_pivot_in_bitmap{5, 6};

// The altitude counter's text box: the host writes five digits from its left
// edge with capitals half the box tall (11 pixels), and the painted window
// lies around them with room for a sixth; the five stand over the needle's
// pivot.
inline constexpr PixelBox counter_box{75, 34, 120, 22};

// The airspeed tape's window on the face, and the tape behind it, as tall as
// the window: it only slides sideways.
inline constexpr PixelPoint tape_window{36, 126};
inline constexpr int32_t tape_window_width = 117;
inline constexpr int32_t tape_window_height = 34;
inline constexpr int32_t tape_width = 610;

// The airspeeds the tape travels over: at the least the window shows the
// tape's left end, at the most its right end.
inline constexpr double airspeed_least = 0;
inline constexpr double airspeed_most = 470;

// How far the host moves the tape per unit of airspeed: its whole travel over
// the range. The scale's marks are drawn this far apart.
inline constexpr double tape_pixels_per_unit = (tape_width - tape_window_width) / (airspeed_most - airspeed_least);

// The tape's column that carries the least airspeed's mark: at the least
// airspeed the tape's first column lies at the window's left edge, which puts
// this column in the window's middle, under the IAS pointer.
inline constexpr int32_t tape_zero_column = tape_window_width / 2;

// The barometric knob is not the gauge's: it lies on the panel behind the
// face, seen through the opening at the lower left, and its two halves are
// the two mouse areas. The panel's artwork draws the knob under them.
inline constexpr PixelBox knob_left_half{0, 165, 14, 23};
inline constexpr PixelBox knob_right_half{16, 164, 17, 23};

}  // namespace vortane::combi
