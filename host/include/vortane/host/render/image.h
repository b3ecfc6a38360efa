// Pictures the host draws into: RGBA, top row first, premultiplied alpha.
//
// Premultiplied so that bilinear sampling across a transparent edge never
// pulls in the colour of the transparent pixels, and so that drawing one
// picture over another is one multiply-add per channel.
#pragma once

#include <cstdint>
#include <vector>

#include "vortane/host/draw_list.h"  // RenderError

namespace vortane::host::render {

// A colour with straight (not premultiplied) alpha.
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;  // premultiplied, 4 bytes a pixel

  Image() = default;
  // Fully transparent. Throws RenderError for a size below 0 or above 16384.
  Image(int32_t width, int32_t height);

  // The pixel with its alpha divided back out; outside the image, transparent.
  Rgba pixel(int32_t x, int32_t y) const;
  // Every pixel set to one colour (straight alpha).
  void fill(Rgba colour);
};

// A colour as an image holds it: premultiplied, red in the first byte.
uint32_t premultiplied(Rgba colour);

// Whether every pixel along the image's four edges is opaque, as the edges
// of a picture that fills its window are (a tape, a sphere); only such a
// picture goes on past its edges in their colour (vortane/host/draw_list.h,
// Edges). An empty image has no such edges.
bool opaque_border(const Image& image);

}  // namespace vortane::host::render
