/*
 * Applies the colour rules to a decoded DIB. picture_from_dib makes every pixel but pure black
 * opaque; window_from_dib splits a window into an overlay of its own colours and a byte mask of
 * where the picture shows. Both rely on a new Image being fully transparent, so skipped pixels
 * need no write.
 */
#include "vortane/host/render/colour_rules.h"

#include <cstring>

#include "vortane/host/bitmaps.h"

namespace vortane::host::render {
namespace {

// Compares only the RGB bytes at byte offset i; alpha is ignored.
bool is(const RgbaImage& image, size_t i, uint8_t r, uint8_t g, uint8_t b) {
  return image.rgba[i] == r && image.rgba[i + 1] == g && image.rgba[i + 2] == b;
}

}  // namespace

Image picture_from_dib(std::span<const uint8_t> dib) {
  const RgbaImage decoded = decode_dib(dib);
  Image out(decoded.width, decoded.height);
  for (size_t i = 0; i < decoded.rgba.size(); i += 4) {
    if (is(decoded, i, 0, 0, 0)) continue;  // transparent
    // At alpha 255, straight colour equals premultiplied, so the bytes copy as they are.
    if (!is(decoded, i, 1, 1, 1)) std::memcpy(&out.rgba[i], &decoded.rgba[i], 3);
    out.rgba[i + 3] = 255;  // near-black stays (0, 0, 0): drawn black
  }
  return out;
}

WindowParts window_from_dib(std::span<const uint8_t> dib) {
  const RgbaImage decoded = decode_dib(dib);
  WindowParts out{Image(decoded.width, decoded.height), {}};
  out.shows.assign(static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.height), 0);
  for (size_t i = 0; i < decoded.rgba.size(); i += 4) {
    if (is(decoded, i, 0, 0, 0)) continue;
    if (is(decoded, i, 1, 1, 1)) {
      // Byte offset i over 4 is the pixel index, one mask byte a pixel.
      out.shows[i / 4] = 1;
      continue;
    }
    std::memcpy(&out.overlay.rgba[i], &decoded.rgba[i], 3);
    out.overlay.rgba[i + 3] = 255;
  }
  return out;
}

}  // namespace vortane::host::render
