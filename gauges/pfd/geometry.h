// The primary flight display's geometry that its element chain and its
// artwork (resources/pfd/art.cpp) share: the centres about which the attitude
// sphere and the heading rose turn, the windows of the tapes and drums and
// the ranges that move their pictures behind them, and the needles' pivots
// and calibration points, which the artwork's scales follow.
#pragma once

#include <cstdint>

#include "vortane/abi.h"

namespace vortane::pfd {

// The attitude sphere turns about this point (a grid point), and the bank
// pointer about the pixel there. Pitch moves the sphere along its own
// vertical, pixels per unit, with the picture drawn at sphere_picture_scale.
inline constexpr PixelPoint attitude_centre{153, 137};
inline constexpr double pitch_pixels_per_unit = 2.675;
inline constexpr float sphere_picture_scale = 0.65f;
inline constexpr int32_t sphere_texture_size = 300;

// Bank pointer: 60 is wings level, straight above the pivot.
inline constexpr PixelPoint bank_pointer_pivot_in_bitmap{1, 10};
inline constexpr NonlinearityPoint bank_scale_points[] = {
    {.x = 87, .y = 100, .value = 0, .host_value = 0},
    {.x = 154, .y = 62, .value = 60, .host_value = 0},
    {.x = 222, .y = 100, .value = 120, .host_value = 0},
};

// The heading rose and the four symbols turned on it lie centred here.
inline constexpr PixelPoint rose_centre{153, 345};
inline constexpr int32_t rose_size = 180;
// Lateral deviation moves the deviation bar along the course arrow's cross
// axis: 43 pixels (two dots) for 127 units, towards the left for positive values.
inline constexpr double deviation_pixels_per_unit = -0.338582677165354;

// A picture that slides behind a window: window place and size, picture
// height, and the values that put the picture's top (first) and bottom
// (second) row under the window's.
struct Tape {
  PixelPoint window;
  int32_t window_width;
  int32_t window_height;
  int32_t picture_height;
  double value_at_top;
  double value_at_bottom;

  // The picture row that lies at the window's middle row for a value in range.
  constexpr double row_at_middle(double value) const {
    const double travel = picture_height - window_height;
    return (value - value_at_top) / (value_at_bottom - value_at_top) * travel + window_height / 2.0;
  }
};

inline constexpr Tape speed_tape{{7, 47}, 44, 181, 1012, 345, 0};
inline constexpr int32_t speed_tape_width = 39;  // the pointer stands in the window's columns beyond it
inline constexpr Tape altitude_tape{{267, 47}, 34, 180, 548, 900, 0};
inline constexpr Tape ten_thousands_drum{{244, 116}, 12, 43, 242, 9, 0};
inline constexpr Tape thousands_drum{{254, 116}, 12, 43, 242, 9, 0};

// The speed bug slides inside its window by the difference of selected and
// actual speed, held within bug_range.
inline constexpr PixelPoint speed_bug_window{39, 47};
inline constexpr double speed_bug_range = 34;

// The flight director bars slide inside one square window around the
// attitude centre.
inline constexpr PixelPoint flight_director_window{96, 79};
inline constexpr double fd_pitch_range = 15;
inline constexpr double fd_roll_range = 25;

// The scale overlay on the right: glideslope scale and vertical speed scale.
inline constexpr PixelPoint overlay_position{239, 0};

// The glideslope pointer at rest, and how far vertical deviation moves it:
// 86 pixels (two dots) for 127 units, downwards for positive values.
inline constexpr PixelPoint glideslope_pointer_rest{247, 124};
inline constexpr int32_t glideslope_pointer_width = 14;
inline constexpr int32_t glideslope_pointer_height = 24;
inline constexpr double glideslope_pixels_per_unit = 0.677165354330709;
inline constexpr double glideslope_dot_pixels = 43;

// The vertical speed pointer fans out leftwards from its pivot near the
// right edge.
inline constexpr PixelPoint vertical_speed_pivot{311, 331};
inline constexpr PixelPoint vertical_speed_pivot_in_bitmap{1, 6};
inline constexpr double vertical_speed_limit = 4000;
inline constexpr NonlinearityPoint vertical_speed_scale_points[] = {
    {.x = 315, .y = 378, .value = -4000, .host_value = 0}, {.x = 299, .y = 370, .value = -2000, .host_value = 0},
    {.x = 289, .y = 367, .value = -1000, .host_value = 0}, {.x = 269, .y = 331, .value = 0, .host_value = 0},
    {.x = 284, .y = 297, .value = 1000, .host_value = 0},  {.x = 297, .y = 292, .value = 2000, .host_value = 0},
    {.x = 315, .y = 293, .value = 4000, .host_value = 0},
};

}  // namespace vortane::pfd
