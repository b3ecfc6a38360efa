// What the benchmarks' peers (Cairo, pixman) share: the caches a fair peer
// keeps, written once so that both keep the same ones as the host does.
//
//   - every picture becomes a surface once, cropped to its ink (the smallest
//     box holding a nonzero pixel), so that sampling never walks the empty
//     margins of a picture that is mostly transparent;
//   - every item of a gauge's list is remembered from one frame to the next
//     (Items): an item that stands still is composed once into a layer of its
//     own and that layer is blended again while it stays the same; an item
//     that changed is drawn straight into the target, and its layer is made
//     only once it has stood still for a frame (a layer made every frame for
//     something turning every frame would only cost).
#pragma once

#include <cstdint>
#include <vector>

#include "vortane/host/draw_list.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/image.h"

namespace vortane::bench {

// Half-open pixel box [x0, x1) × [y0, y1).
struct Box {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  int32_t width() const { return x1 - x0; }
  int32_t height() const { return y1 - y0; }
  Box intersect(const Box& o) const;
  Box unite(const Box& o) const;  // the smallest box holding both (an empty one adds nothing)
};

// The smallest box holding every nonzero pixel (empty when there is none).
Box ink_of(const host::render::Image& image);

// A channel dimmed by a tone as the host dims it.
inline uint8_t toned(uint8_t channel, uint16_t tone) { return static_cast<uint8_t>((channel * uint32_t{tone}) >> 8); }

// Between the host's RGBA (premultiplied) images and the peers' native-endian
// premultiplied ARGB32 pixels, `stride` bytes a row: `box` of `image`, its
// colours dimmed by `tone` (never the alpha), written from `data` on; and a
// whole ARGB32 picture read back.
void write_argb32(const host::render::Image& image, const Box& box, uint16_t tone, unsigned char* data, int stride);
host::render::Image read_argb32(const unsigned char* data, int32_t width, int32_t height, int stride);

// The same item, field by field: drawn alike wherever the other was.
bool same_item(const host::render::DrawItem& a, const host::render::DrawItem& b);

// The pixels of the face that a picture item can touch, within its clip and
// the face: `ink` (in the picture) mapped by the item's transform with one
// pixel of margin for the sampling; with a window (`window_width` ×
// `window_height`), the whole window, whose own colours show wherever the
// picture lies.
Box picture_bounds(const host::render::DrawItem& item, const Box& ink, int32_t face_width, int32_t face_height,
                   int32_t window_width = 0, int32_t window_height = 0);

// The pixels the placed glyphs cover within the item's clip.
Box text_bounds(const host::render::DrawItem& item, const std::vector<host::render::Fonts::PlacedGlyph>& glyphs);

// True when the item is a picture moved by whole pixels without a window:
// drawn as it is, a layer would only copy it once more.
bool plain_copy(const host::render::DrawItem& item);

// What a peer remembers of the items of one gauge's list, by their place in
// the list. `Layer` is the peer's own surface type.
template <typename Layer>
struct Items {
  struct Kept {
    host::render::DrawItem last;
    bool has_last = false;
    bool still = false;  // drawn the same at the frame before
    Layer layer{};
    bool has_layer = false;
    Box bounds;
  };
  std::vector<Kept> kept;

  // The slot of item `index`, told whether the item is the one drawn there
  // the frame before; a changed item loses its layer.
  Kept& at(size_t index, const host::render::DrawItem& item) {
    if (index >= kept.size()) kept.resize(index + 1);
    Kept& k = kept[index];
    k.still = k.has_last && same_item(k.last, item);
    if (!k.still) {
      k.last = item;
      k.has_last = true;
      k.has_layer = false;
    }
    return k;
  }
};

}  // namespace vortane::bench
