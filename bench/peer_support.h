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
//     something turning every frame would only cost);
//   - every gauge's face on a panel is kept (Face): drawn into a surface of
//     its own and composed onto the panel, and not drawn again while the
//     gauge's list draws the same as the list it was drawn from, compared as
//     the host's painter compares them (draws_alike over the whole list).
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

// The pixels of the face that `item` can touch: text_bounds of its glyphs
// (laid out into `placed`, which keeps them for drawing), or picture_bounds
// of its picture. `picture(id, tone)` and `window(id, tone)` are the peer's
// own look-ups: nullptr where there is nothing to draw, otherwise a record
// with the picture's `ink`, or the window's `width` and `height`.
template <typename PictureAt, typename WindowAt>
Box item_bounds(const host::render::DrawItem& item, int32_t face_width, int32_t face_height, host::render::Fonts& fonts,
                std::vector<host::render::Fonts::PlacedGlyph>& placed, PictureAt&& picture, WindowAt&& window) {
  if (item.kind == host::render::DrawItemKind::text) {
    fonts.layout(item.text, item.box.x, item.box.y, item.box.width, item.box.height, item.font, item.weight, face_width,
                 face_height, placed);
    return text_bounds(item, placed);
  }
  const auto* pic = picture(item.resource_id, item.tone);
  if (pic == nullptr) return {};
  if (!item.window) return picture_bounds(item, pic->ink, face_width, face_height);
  const auto* w = window(item.window->resource_id, item.tone);
  return w != nullptr ? picture_bounds(item, pic->ink, face_width, face_height, w->width, w->height) : Box{};
}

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

// A gauge's face as the host keeps it for the panel: `surface` (the peer's
// own type, of the face's size) holds the list it was last drawn from, which
// is kept to tell whether the next list draws the same.
template <typename Surface>
struct Face {
  Surface surface{};
  host::render::DrawList drawn_from;
  bool drawn = false;

  // True when `list` draws what `surface` shows: the host's own comparison.
  bool shows(const host::render::DrawList& list) const { return drawn && host::render::draws_alike(list, drawn_from); }
  // `surface` now shows `list`.
  void drawn_with(const host::render::DrawList& list) {
    drawn_from = list;
    drawn = true;
  }
};

}  // namespace vortane::bench
