// The navigation display's geometry that its element chain and its artwork
// (resources/hsi/art.cpp) share: where each view's card and pointers turn,
// how far the deviation bars travel, and the windows' visible areas with the
// fixed marks drawn on them.
#pragma once

#include "vortane/abi.h"

namespace vortane::hsi {

// A rectangle of whole pixels, its first and last column and row both inside.
struct PixelSpan {
  int32_t left, top, right, bottom;
};

inline constexpr int32_t screen_width = 210;
inline constexpr int32_t screen_height = 230;

// The arc view: a 299-pixel card centred low on the screen, of which the part
// above its centre shows. Every arc sprite turns about the same grid point.
inline constexpr int32_t arc_picture_size = 299;
inline constexpr PixelPoint arc_centre{105, 189};
inline constexpr int32_t arc_card_last_row = 189;
// The selected-heading line's window shows a little further down, past the
// aircraft triangle at the card's centre.
inline constexpr int32_t arc_heading_line_last_row = 199;
inline constexpr PixelSpan arc_lubber_mark{90, 27, 119, 43};
inline constexpr PixelSpan arc_aircraft{101, 191, 108, 198};

// The full-rose view: a 180-pixel card, and its pointers about a point
// slightly below and right of the card's centre.
inline constexpr int32_t rose_picture_size = 180;
inline constexpr PixelPoint rose_card_centre{104, 125};
inline constexpr PixelPoint rose_pointer_centre{105, 127};
inline constexpr PixelSpan rose_card_window{15, 21, 195, 217};
inline constexpr PixelSpan rose_lubber_mark{91, 21, 118, 36};
inline constexpr PixelSpan rose_pointer_window{15, 37, 195, 217};
inline constexpr PixelSpan rose_aircraft{94, 116, 116, 137};

// Full-scale deviation (127 units of token 40) moves a deviation bar this
// many pixels, to the outer of the two dots either side of its course arrow.
inline constexpr int32_t arc_deviation_pixels = 40;
inline constexpr int32_t rose_deviation_pixels = 30;
inline constexpr double kFullScaleDeviation = 127;
// The bars' x scales as the chain declares them: a positive deviation moves
// the bar to the left of its arrow.
inline constexpr double arc_deviation_scale = -0.31496062992126;
inline constexpr double rose_deviation_scale = -0.236220472440945;
static_assert(arc_deviation_scale + arc_deviation_pixels / kFullScaleDeviation < 1e-12 &&
              arc_deviation_scale + arc_deviation_pixels / kFullScaleDeviation > -1e-12);
static_assert(rose_deviation_scale + rose_deviation_pixels / kFullScaleDeviation < 1e-12 &&
              rose_deviation_scale + rose_deviation_pixels / kFullScaleDeviation > -1e-12);

// The small direction arrow below the top line: its picture turns about this
// point of its window, which lies at the screen's origin.
inline constexpr int32_t direction_picture_size = 22;
inline constexpr int32_t direction_window_width = 37;
inline constexpr int32_t direction_window_height = 46;
inline constexpr PixelPoint direction_centre{23, 33};
inline constexpr PixelSpan direction_window{10, 19, 36, 45};

}  // namespace vortane::hsi
