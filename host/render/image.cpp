/*
 * Holds a picture as premultiplied RGBA bytes, four per pixel, row by row, which the constructor
 * sizes and zero-fills. pixel turns a stored pixel back into straight colour, premultiplied packs
 * a straight colour into the stored byte order, fill repeats that packed pixel over the image, and
 * opaque_border tells whether every edge pixel has full alpha.
 */
#include "vortane/host/render/image.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace vortane::host::render {

namespace {
constexpr int32_t kMaxSide = 16384;
}

Image::Image(int32_t w, int32_t h) : width(w), height(h) {
  // Each side is checked on its own; at most 16384 a side, w * h * 4 stays within about 1 GiB.
  if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide)
    throw RenderError("picture size " + std::to_string(w) + " x " + std::to_string(h) + " is out of range (0 to " +
                      std::to_string(kMaxSide) + " a side)");
  rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
}

Rgba Image::pixel(int32_t x, int32_t y) const {
  // Outside the image, or where alpha is 0, the answer is the all-zero Rgba.
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  const unsigned a = p[3];
  if (a == 0) return {};
  // Rounded division that undoes the premultiplication, capped at 255: stored red 64 at alpha 128
  // gives (64*255+64)/128 = 128.
  auto straight = [a](unsigned c) { return static_cast<uint8_t>(std::min(255u, (c * 255 + a / 2) / a)); };
  return {straight(p[0]), straight(p[1]), straight(p[2]), static_cast<uint8_t>(a)};
}

uint32_t premultiplied(Rgba c) {
  // Each channel is scaled by alpha with rounding: red 200 at alpha 128 gives (25600+127)/255 =
  // 100.
  auto pre = [&c](unsigned v) { return static_cast<uint8_t>((v * c.a + 127) / 255); };
  const uint8_t px[4] = {pre(c.r), pre(c.g), pre(c.b), c.a};
  uint32_t out;
  std::memcpy(&out, px, 4);
  return out;
}

void Image::fill(Rgba c) {
  const uint32_t px = premultiplied(c);
  // A zero-sized image has no first row to seed the copies from.
  if (rgba.empty()) return;
  // One row by hand, the rest copied from it.
  const size_t row = static_cast<size_t>(width) * 4;
  for (size_t i = 0; i < row; i += 4) std::memcpy(&rgba[i], &px, 4);
  for (size_t at = row; at < rgba.size(); at += row) std::memcpy(&rgba[at], rgba.data(), row);
}

bool opaque_border(const Image& image) {
  // An empty image has no border, and it counts as not opaque.
  if (image.width <= 0 || image.height <= 0) return false;
  auto opaque = [&image](int32_t x, int32_t y) {
    return image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4 + 3] ==
           255;
  };
  for (int32_t x = 0; x < image.width; ++x)
    if (!opaque(x, 0) || !opaque(x, image.height - 1)) return false;
  for (int32_t y = 0; y < image.height; ++y)
    if (!opaque(0, y) || !opaque(image.width - 1, y)) return false;
  return true;
}

}  // namespace vortane::host::render
