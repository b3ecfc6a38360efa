// The colour rules of the gauges' bitmaps, as every back end draws them:
// pure black (0, 0, 0) is transparent, near-black (1, 1, 1) is drawn black,
// every other colour as stored. A window bitmap splits into where the picture
// behind it shows (its near-black) and the colours it draws over the picture
// (everything but black and near-black).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "vortane/host/render/image.h"

namespace vortane::host::render {

// Throws BitmapError (bitmaps.h) for a DIB that cannot be decoded.
Image picture_from_dib(std::span<const uint8_t> dib);

struct WindowParts {
  Image overlay;               // opaque where the window has a colour of its own, else transparent
  std::vector<uint8_t> shows;  // a byte a pixel, 1 where the picture shows
};

WindowParts window_from_dib(std::span<const uint8_t> dib);

}  // namespace vortane::host::render
