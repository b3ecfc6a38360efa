// Where the systems display's needles turn and what their scales read, where
// the stabiliser trim pointer slides and where the APU block lies: the element
// chain places its elements by these, and the artwork (resources/eicas2/art.cpp)
// paints the arcs, the scale and the cover around them.
#pragma once

#include "vortane/abi.h"

namespace vortane::eicas2 {

inline constexpr int32_t face_width = 181;
inline constexpr int32_t face_height = 226;

// Aileron trim: a bar turning about a pivot near its middle, its long end
// between two facing arcs; right wing down turns it clockwise.
inline constexpr PixelPoint aileron_pivot{120, 45};
inline constexpr PixelPoint aileron_pivot_in_bitmap{19, 3};
inline constexpr NonlinearityPoint aileron_scale[] = {{129, 27, -0.17, 0}, {138, 45, 0, 0}, {130, 58, 0.17, 0}};

// Rudder trim, on an arc open at the top: the needle's value is 0.17 less
// the trim, so nose right (trim +0.17) lies at 0 on the right, the middle
// straight down and nose left on the left.
inline constexpr PixelPoint rudder_pivot{140, 91};
inline constexpr PixelPoint rudder_pivot_in_bitmap{1, 3};
inline constexpr NonlinearityPoint rudder_scale[] = {{158, 101, 0, 0}, {141, 109, 0.17, 0}, {126, 101, 0.34, 0}};

// The APU dials: clockwise from 0 on the right, down around the bottom, to
// 100 percent RPM at the upper left and to 500 degrees EGT at the left. The
// EGT indication peaks at 460 while the APU spools up, so its scale carries
// on past 450 at the same degrees per unit, and the needle moves through the
// whole peak.
inline constexpr PixelPoint apu_rpm_pivot{28, 168};
inline constexpr PixelPoint apu_egt_pivot{77, 168};
inline constexpr PixelPoint apu_needle_pivot_in_bitmap{1, 1};
inline constexpr NonlinearityPoint apu_rpm_scale[] = {{47, 168, 0, 0}, {8, 163, 100, 0}};
inline constexpr NonlinearityPoint apu_egt_scale[] = {{95, 168, 0, 0}, {62, 176, 450, 0}, {47, 174, 500, 0}};

// The stabiliser trim pointer slides up and down inside its window: nose up
// (0.42) at the window's top, nose down (-0.42) at its bottom.
inline constexpr PixelPoint stab_window{154, 20};
inline constexpr int32_t stab_window_width = 25;
inline constexpr int32_t stab_window_height = 48;
inline constexpr int32_t stab_pointer_width = 26;
inline constexpr int32_t stab_pointer_height = 13;
inline constexpr double stab_nose_up = 0.42;
inline constexpr double stab_nose_down = -0.42;

// The APU block: its dials, readouts and labels, and the cover that blanks
// them all while the APU has no power.
inline constexpr PixelPoint apu_cover_position{9, 138};
inline constexpr int32_t apu_cover_width = 95;
inline constexpr int32_t apu_cover_height = 68;

}  // namespace vortane::eicas2
