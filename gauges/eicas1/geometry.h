// Where the engine display's needles turn and what their scales read: the
// element chain turns the needles by these points, and the artwork
// (resources/eicas1/art.cpp) paints each dial's arc through them.
#pragma once

#include <span>

#include "vortane/abi.h"

namespace vortane::eicas1 {

// A dial: the face pixel its needle turns about and the points it points at
// for the values of its scale, in increasing value.
struct Dial {
  PixelPoint pivot;
  NonlinearityPoint scale[3];
  uint32_t points;
};

// A dial's points, as its needle's table takes them (needle_scale<dial>).
constexpr std::span<const NonlinearityPoint> calibration_points(const Dial& dial) {
  return std::span(dial.scale).first(dial.points);
}

// N1 and N2 in percent, ITT in degrees Celsius. Each arc runs clockwise from
// its zero on the right, down around the bottom, to its limit at the upper left.
inline constexpr Dial left_n1{{24, 29}, {{43, 30, 0, 0}, {5, 24, 90, 0}, {10, 16, 114, 0}}, 3};
inline constexpr Dial right_n1{{66, 30}, {{86, 29, 0, 0}, {48, 26, 90, 0}, {53, 16, 114, 0}}, 3};
inline constexpr Dial left_itt{{23, 71}, {{42, 72, 0, 0}, {7, 63, 900, 0}}, 2};
inline constexpr Dial right_itt{{65, 71}, {{86, 73, 0, 0}, {49, 64, 900, 0}}, 2};
inline constexpr Dial left_n2{{21, 113}, {{41, 116, 0, 0}, {5, 107, 90, 0}, {11, 100, 110, 0}}, 3};
inline constexpr Dial right_n2{{65, 113}, {{86, 116, 0, 0}, {48, 110, 90, 0}, {54, 102, 110, 0}}, 3};

// The fan indications, as a fraction: each arc runs clockwise on the left of
// its pivot from 0 at the bottom to 0.9 at the top.
inline constexpr Dial left_fan{{32, 193}, {{24, 208, 0, 0}, {14, 195, 0.3, 0}, {18, 178, 0.9, 0}}, 3};
inline constexpr Dial right_fan{{77, 193}, {{70, 208, 0, 0}, {60, 195, 0.3, 0}, {64, 178, 0.9, 0}}, 3};

// The needle bitmaps' pivots: the green arrow of the N1, ITT and N2 dials
// turns about its pixel (1, 5); the red fan bars about a point just below
// their bottom row, (2, 3) on the left and (1, 3) on the right.
inline constexpr PixelPoint arrow_pivot_in_bitmap{1, 5};
inline constexpr PixelPoint left_fan_pivot_in_bitmap{2, 3};
inline constexpr PixelPoint right_fan_pivot_in_bitmap{1, 3};

}  // namespace vortane::eicas1
