/*
 * Shared geometry and pixel conversion for the benchmark peers. ink_of crops a picture to its
 * nonzero pixels. picture_bounds and text_bounds turn an item into the face pixels it can touch,
 * and plain_copy picks the items that need no layer. write_argb32 and read_argb32 move pixels
 * between the host's RGBA bytes and ARGB32 words. Coordinates are held within ±2^28, so adding a
 * box edge to a size stays inside int32.
 */
#include "peer_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vortane::bench {

using host::render::DrawItem;
using host::render::DrawItemKind;

// Disjoint boxes give an inverted result rather than a zero one, so callers test empty():
// {0,0,4,4} with {6,0,9,4} gives {6,0,4,4}.
Box Box::intersect(const Box& o) const {
  return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

Box Box::unite(const Box& o) const {
  if (o.empty()) return *this;
  if (empty()) return o;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

Box ink_of(const host::render::Image& image) {
  // Starts inverted (x0 at the width, x1 at 0), so the first nonzero pixel sets all four edges;
  // with none it stays inverted and Box{} is returned.
  Box ink{image.width, image.height, 0, 0};
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      uint32_t p;
      // The four RGBA bytes read as one word: any nonzero byte, alpha or colour, counts as ink,
      // whatever the byte order.
      std::memcpy(&p, &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + x) * 4], 4);
      // The far edges are one past the pixel, keeping the box half-open: a lone pixel at (3,5)
      // gives {3,5,4,6}.
      if (p != 0) ink = {std::min(ink.x0, x), std::min(ink.y0, y), std::max(ink.x1, x + 1), std::max(ink.y1, y + 1)};
    }
  return ink.empty() ? Box{} : ink;
}

bool same_item(const DrawItem& a, const DrawItem& b) { return host::render::draws_alike(a, b); }

namespace {

// Floor of a coordinate held well inside the int32 range; NaN gives lo.
int32_t held(double v, int32_t lo, int32_t hi) {
  if (!(v >= lo)) return lo;
  if (v >= hi) return hi;
  // Only reached with lo <= v < hi, so the floor fits in int32.
  return static_cast<int32_t>(std::floor(v));
}

}  // namespace

Box picture_bounds(const DrawItem& item, const Box& ink, int32_t face_width, int32_t face_height, int32_t window_width,
                   int32_t window_height) {
  // The clip is limited to the face, so no bound ever reaches outside it.
  const Box within =
      Box{item.clip.x0, item.clip.y0, item.clip.x1, item.clip.y1}.intersect({0, 0, face_width, face_height});
  constexpr int32_t kFar = 1 << 28;
  if (item.window) {
    // The window's own colours show wherever the picture lies: the whole window.
    const int32_t wx = item.window->position.x, wy = item.window->position.y;
    // The sums are taken in int64 and capped at kFar, so a far position plus the window's size
    // cannot overflow.
    const Box b = within.intersect({wx, wy, static_cast<int32_t>(std::min<int64_t>(kFar, int64_t{wx} + window_width)),
                                    static_cast<int32_t>(std::min<int64_t>(kFar, int64_t{wy} + window_height))});
    return b.empty() ? Box{} : b;
  }
  if (ink.empty()) return {};
  const auto& t = item.transform;
  // All four corners are mapped because, under rotation or mirroring, any of them can be the
  // extreme one.
  const double xs[4] = {t.x(ink.x0, ink.y0), t.x(ink.x1, ink.y0), t.x(ink.x0, ink.y1), t.x(ink.x1, ink.y1)};
  const double ys[4] = {t.y(ink.x0, ink.y0), t.y(ink.x1, ink.y0), t.y(ink.x0, ink.y1), t.y(ink.x1, ink.y1)};
  const auto [xmin, xmax] = std::minmax_element(xs, xs + 4);
  const auto [ymin, ymax] = std::minmax_element(ys, ys + 4);
  // The margin is one pixel below and two above the floor of the far edge, covering bilinear
  // spread: xmin 10.3 and xmax 20.7 give x0 = 9 and x1 = 22.
  Box b{held(*xmin - 1.0, -kFar, kFar), held(*ymin - 1.0, -kFar, kFar), held(*xmax + 2.0, -kFar, kFar),
        held(*ymax + 2.0, -kFar, kFar)};
  b = b.intersect(within);
  return b.empty() ? Box{} : b;
}

Box text_bounds(const DrawItem& item, const std::vector<host::render::Fonts::PlacedGlyph>& glyphs) {
  Box b;
  for (const auto& g : glyphs) {
    constexpr int64_t kFar = 1 << 28;
    // Glyph positions are clamped before the glyph's size is added, keeping the sum in int32.
    const auto x = static_cast<int32_t>(std::clamp<int64_t>(g.x, -kFar, kFar));
    const auto y = static_cast<int32_t>(std::clamp<int64_t>(g.y, -kFar, kFar));
    b = b.unite({x, y, x + g.width, y + g.height});
  }
  b = b.intersect({item.clip.x0, item.clip.y0, item.clip.x1, item.clip.y1});
  return b.empty() ? Box{} : b;
}

bool plain_copy(const DrawItem& item) {
  const auto& t = item.transform;
  // The linear part must be the identity, and the offsets whole, finite and below 2^28, so
  // draw_picture's casts of e and f to int32 are exact.
  return item.kind == DrawItemKind::picture && !item.window && std::isfinite(t.e) && std::isfinite(t.f) &&
         std::fabs(t.e) < (1 << 28) && std::fabs(t.f) < (1 << 28) && t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 &&
         t.e == std::floor(t.e) && t.f == std::floor(t.f);
}

// Output row y is image row box.y0 + y; red goes to bits 16–23 and blue to 0–7, and the alpha is
// copied untoned. `data` must hold box.height() rows of `stride` bytes.
void write_argb32(const host::render::Image& image, const Box& box, uint16_t tone, unsigned char* data, int stride) {
  for (int32_t y = 0; y < box.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int32_t x = 0; x < box.width(); ++x) {
      const uint8_t* p =
          &image.rgba[(static_cast<size_t>(y + box.y0) * static_cast<size_t>(image.width) + (x + box.x0)) * 4];
      row[x] = uint32_t{p[3]} << 24 | uint32_t{toned(p[0], tone)} << 16 | uint32_t{toned(p[1], tone)} << 8 |
               toned(p[2], tone);
    }
  }
}

// The inverse of write_argb32 over a whole picture, without any tone.
host::render::Image read_argb32(const unsigned char* data, int32_t width, int32_t height, int stride) {
  host::render::Image out(width, height);
  for (int32_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
      p[0] = static_cast<uint8_t>(row[x] >> 16);
      p[1] = static_cast<uint8_t>(row[x] >> 8);
      p[2] = static_cast<uint8_t>(row[x]);
      p[3] = static_cast<uint8_t>(row[x] >> 24);
    }
  }
  return out;
}

}  // namespace vortane::bench
