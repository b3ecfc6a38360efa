/*
 * PixmanPeer draws a gauge's draw list with pixman. Pictures and windows become pixman images once
 * per resource id and tone, cropped to their ink and kept in maps. draw walks the list, taking
 * each item's bounds from items_ (recomputed only when the item changed); it draws changed items
 * and plain copies straight into the target, and blends a layer for items that stood still. face
 * keeps one whole-face image while the list draws alike, and paint_panel_pixman composes the faces
 * onto the panel. draw_text relies on bounds() having just laid the item's glyphs out into
 * placed_.
 */
#include "pixman_peer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vortane/host/render/image.h"

namespace vortane::bench {

using host::render::DrawItem;
using host::render::DrawItemKind;
using host::render::DrawList;
using host::render::Image;

namespace {

// The `box` of an RGBA (premultiplied) image as a new a8r8g8b8 image, its
// colours dimmed by `tone` as the host dims them (never the alpha).
PixmanImage image_of(const Image& image, const Box& box, uint16_t tone) {
  // make_pixman_image gives a cleared image; write_argb32 fills it row by row at pixman's own
  // stride.
  PixmanImage out = make_pixman_image(box.width(), box.height());
  write_argb32(image, box, tone, reinterpret_cast<unsigned char*>(pixman_image_get_data(out.get())),
               pixman_image_get_stride(out.get()));
  return out;
}

// An a8 image of a coverage (or shows) mask, `scale` mapping its values to alpha.
PixmanImage mask_of(const uint8_t* values, int32_t width, int32_t height, uint8_t scale) {
  // With no data given, pixman allocates the bits; a8 rows are padded, so they are addressed
  // through the stride, not the width.
  PixmanImage out(pixman_image_create_bits(PIXMAN_a8, width, height, nullptr, 0));
  auto* data = reinterpret_cast<unsigned char*>(pixman_image_get_data(out.get()));
  const int stride = pixman_image_get_stride(out.get());
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      data[static_cast<ptrdiff_t>(y) * stride + x] =
          static_cast<uint8_t>(values[static_cast<size_t>(y) * static_cast<size_t>(width) + x] * scale);
  return out;
}

// An affine mapping from target pixels to a picture's (x' = a x + b y + e,
// y' = c x + d y + f), bilinear.
void set_mapping(pixman_image_t* image, double a, double b, double c, double d, double e, double f) {
  // pixman maps destination pixels to source pixels, so the matrix given here is the
  // target-to-picture mapping; the third row keeps it affine.
  pixman_f_transform ft;
  ft.m[0][0] = a;
  ft.m[0][1] = b;
  ft.m[0][2] = e;
  ft.m[1][0] = c;
  ft.m[1][1] = d;
  ft.m[1][2] = f;
  ft.m[2][0] = 0;
  ft.m[2][1] = 0;
  ft.m[2][2] = 1;
  pixman_transform_t t;
  pixman_transform_from_pixman_f_transform(&t, &ft);
  pixman_image_set_transform(image, &t);
  // The transform and filter stay on the image for every later composite of it, until they are set
  // again.
  pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
}

}  // namespace

PixmanImage make_pixman_image(int32_t width, int32_t height) {
  return PixmanImage(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, nullptr, 0));
}

Image to_image(pixman_image_t* image) {
  return read_argb32(reinterpret_cast<const unsigned char*>(pixman_image_get_data(image)),
                     pixman_image_get_width(image), pixman_image_get_height(image), pixman_image_get_stride(image));
}

PixmanPeer::PixmanPeer(host::render::GaugePainter& painter, host::render::Fonts& fonts)
    : painter_(painter), fonts_(fonts), glyph_cache_(pixman_glyph_cache_create()) {}

PixmanPeer::~PixmanPeer() { pixman_glyph_cache_destroy(glyph_cache_); }

const PixmanPeer::Picture* PixmanPeer::picture(uint32_t id, uint16_t tone) {
  // Keyed by tone as well as id, because the tone is baked into the pixels.
  auto it = pictures_.find({id, tone});
  if (it == pictures_.end()) {
    // A failed or empty look-up is also cached, as a Picture without an image, so the painter is
    // asked only once and nullptr is returned.
    Picture p;
    if (const Image* image = painter_.picture(id)) {
      p.ink = ink_of(*image);
      p.width = image->width;
      p.height = image->height;
      p.opaque_border = opaque_border(*image);
      // A wholly transparent picture gets no image and so reads as nothing to draw.
      if (!p.ink.empty()) p.image = image_of(*image, p.ink, tone);
    }
    it = pictures_.emplace(std::tuple{id, tone}, std::move(p)).first;
  }
  return it->second.image ? &it->second : nullptr;
}

const PixmanPeer::Window* PixmanPeer::window(uint32_t id, uint16_t tone) {
  auto it = windows_.find({id, tone});
  if (it == windows_.end()) {
    Window w;
    const auto parts = painter_.window_parts(id);
    if (parts.overlay != nullptr) {
      w.width = parts.overlay->width;
      w.height = parts.overlay->height;
      w.shows = mask_of(parts.shows, w.width, w.height, 255);
      w.overlay.ink = ink_of(*parts.overlay);
      if (!w.overlay.ink.empty()) w.overlay.image = image_of(*parts.overlay, w.overlay.ink, tone);
    }
    it = windows_.emplace(std::tuple{id, tone}, std::move(w)).first;
  }
  // A window counts only once its shows mask exists, which needs an overlay; the overlay's own
  // image may still be null when it has no ink.
  return it->second.shows ? &it->second : nullptr;
}

Box PixmanPeer::bounds(const DrawItem& item, int32_t face_width, int32_t face_height) {
  // The look-ups passed in are the cached ones; for a text item this also refills placed_.
  return item_bounds(
      item, face_width, face_height, fonts_, placed_, [this](uint32_t id, uint16_t tone) { return picture(id, tone); },
      [this](uint32_t id, uint16_t tone) { return window(id, tone); });
}

void PixmanPeer::draw(pixman_image_t* target, int32_t x, int32_t y, const DrawList& list) {
  for (size_t i = 0; i < list.items.size(); ++i) {
    const DrawItem& item = list.items[i];
    // An item with an empty clip is skipped before items_ is touched, so its slot keeps what it
    // held.
    if (item.clip.x0 >= item.clip.x1 || item.clip.y0 >= item.clip.y1) continue;
    auto& kept = items_.at(i, item);
    // Bounds, and with them the text layout into placed_, are redone only when the item changed.
    if (!kept.still) kept.bounds = bounds(item, list.width, list.height);
    const Box b = kept.bounds;
    if (b.empty()) continue;
    // A changed item is drawn directly, so its layer is made on the first frame it stands still; a
    // plain copy never gets one.
    if (plain_copy(item) || !kept.still) {
      draw_item(target, x, y, item, b);
      continue;
    }
    if (!kept.has_layer) {
      kept.layer = make_pixman_image(b.width(), b.height());
      // For a still item placed_ may hold another item's glyphs, so its text is laid out again
      // before its layer is drawn.
      if (item.kind == DrawItemKind::text) bounds(item, list.width, list.height);
      // The origin at (−b.x0, −b.y0) puts the box's top left at the layer's (0,0).
      draw_item(kept.layer.get(), -b.x0, -b.y0, item, b);
      kept.has_layer = true;
    }
    pixman_image_composite32(PIXMAN_OP_OVER, kept.layer.get(), nullptr, target, 0, 0, 0, 0, x + b.x0, y + b.y0,
                             b.width(), b.height());
  }
}

pixman_image_t* PixmanPeer::face(const DrawList& list) {
  // The kept image is returned again and stays owned by face_.
  if (face_.shows(list)) return face_.surface.get();
  pixman_image_t* image = face_.surface.get();
  // A new image is made when the size changed; otherwise the old one is cleared to stride × height
  // zero bytes, because items are blended over what is there.
  if (image == nullptr || pixman_image_get_width(image) != list.width ||
      pixman_image_get_height(image) != list.height) {
    face_.surface = make_pixman_image(list.width, list.height);
    image = face_.surface.get();
  } else {
    std::memset(pixman_image_get_data(image), 0,
                static_cast<size_t>(pixman_image_get_stride(image)) * static_cast<size_t>(list.height));
  }
  draw(image, 0, 0, list);
  // The list is remembered only after it has been drawn.
  face_.drawn_with(list);
  return image;
}

void PixmanPeer::draw_item(pixman_image_t* target, int32_t ox, int32_t oy, const DrawItem& item, const Box& b) {
  if (item.kind == DrawItemKind::text)
    draw_text(target, ox, oy, item, b);
  else
    draw_picture(target, ox, oy, item, b);
}

void PixmanPeer::draw_picture(pixman_image_t* target, int32_t ox, int32_t oy, const DrawItem& item, const Box& b) {
  const Picture* pic = picture(item.resource_id, item.tone);
  if (pic == nullptr) return;
  const auto& t = item.transform;
  const int32_t dx = ox + b.x0, dy = oy + b.y0;
  if (plain_copy(item)) {
    // The cropped image starts at the picture's ink, placed at (e,f): with e = 10 and ink.x0 = 3,
    // sx is 13, and a box starting at 15 reads the source from x = 2.
    const auto sx = static_cast<int32_t>(t.e) + pic->ink.x0, sy = static_cast<int32_t>(t.f) + pic->ink.y0;
    pixman_image_composite32(PIXMAN_OP_OVER, pic->image.get(), nullptr, target, b.x0 - sx, b.y0 - sy, 0, 0, dx, dy,
                             b.width(), b.height());
    return;
  }
  const double det = t.a * t.d - t.b * t.c;
  // A singular or non-finite transform draws nothing.
  if (!std::isfinite(det) || std::fabs(det) < 1e-12) return;
  // From the gauge's pixels to the cropped picture's: the inverse of the
  // item's transform, less the margins cropped off.
  const double a = t.d / det, b_ = -t.b / det, c = -t.c / det, d = t.a / det;
  // The translation of the inverse: the identity moved by e = 5 gives e = −5.
  const double e = -(a * t.e + b_ * t.f), f = -(c * t.e + d * t.f);
  if (!std::isfinite(e) || !std::isfinite(f)) return;
  // The mapping works in the gauge's coordinates (the source's origin is
  // the gauge's), as the host's does.
  set_mapping(pic->image.get(), a, b_, c, d, e - pic->ink.x0, f - pic->ink.y0);
  // Edges that go on in their colour: padded (a picture with an opaque
  // border is inked to its edges, so nothing was cropped).
  const bool pad = item.window && (item.edges.x || item.edges.y) && pic->opaque_border;
  // The repeat is set on every call because the image is shared by every item that draws this
  // picture at this tone.
  pixman_image_set_repeat(pic->image.get(), pad ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
  if (!item.window) {
    // The source offset is the box itself because the mapping already takes gauge coordinates to
    // the picture.
    pixman_image_composite32(PIXMAN_OP_OVER, pic->image.get(), nullptr, target, b.x0, b.y0, 0, 0, dx, dy, b.width(),
                             b.height());
    return;
  }
  const Window* w = window(item.window->resource_id, item.tone);
  if (w == nullptr) return;
  // The window's top left in the target's coordinates.
  const int32_t wx = ox + item.window->position.x, wy = oy + item.window->position.y;
  // Where only one axis goes on (a moving image, which never turns), the
  // picture is held to the band it spans along the other.
  Box shown = b;
  if (pad && item.edges.x != item.edges.y) {
    // Only the picture's opposite corners are mapped, which spans it as long as the transform does
    // not turn.
    const double xs[2] = {t.x(0, 0), t.x(pic->width, pic->height)};
    const double ys[2] = {t.y(0, 0), t.y(pic->width, pic->height)};
    if (item.edges.x)
      shown = shown.intersect({shown.x0, static_cast<int32_t>(std::floor(std::min(ys[0], ys[1]))), shown.x1,
                               static_cast<int32_t>(std::ceil(std::max(ys[0], ys[1])))});
    else
      shown = shown.intersect({static_cast<int32_t>(std::floor(std::min(xs[0], xs[1]))), shown.y0,
                               static_cast<int32_t>(std::ceil(std::max(xs[0], xs[1]))), shown.y1});
  }
  // The picture where the window shows it, then the window's own colours.
  if (!shown.empty())
    pixman_image_composite32(PIXMAN_OP_OVER, pic->image.get(), w->shows.get(), target, shown.x0, shown.y0,
                             ox + shown.x0 - wx, oy + shown.y0 - wy, ox + shown.x0, oy + shown.y0, shown.width(),
                             shown.height());
  // The overlay covers the whole box; the source offset is the target pixel relative to the
  // window, less the overlay's cropped margin.
  if (w->overlay.image)
    pixman_image_composite32(PIXMAN_OP_OVER, w->overlay.image.get(), nullptr, target, dx - wx - w->overlay.ink.x0,
                             dy - wy - w->overlay.ink.y0, 0, 0, dx, dy, b.width(), b.height());
}

// The glyphs that bounds() laid out last, within `b`.
void PixmanPeer::draw_text(pixman_image_t* target, int32_t ox, int32_t oy, const DrawItem& item, const Box& b) {
  // Nothing is drawn when the last layout placed no glyph.
  if (placed_.empty()) return;
  // Freezing keeps the cache from dropping glyphs between the look-ups and the composite; the thaw
  // at the end allows it again.
  pixman_glyph_cache_freeze(glyph_cache_);
  glyph_run_.clear();
  for (const auto& g : placed_) {
    // The coverage's address names the glyph: the Fonts keep it while they live.
    void* key = const_cast<uint8_t*>(g.coverage);
    // The peer itself is the font key, so entries never mix between peers.
    const void* glyph = pixman_glyph_cache_lookup(glyph_cache_, this, key);
    if (glyph == nullptr) {
      PixmanImage mask = mask_of(g.coverage, g.width, g.height, 1);
      glyph = pixman_glyph_cache_insert(glyph_cache_, this, key, 0, 0, mask.get());
    }
    // A glyph the cache could not take is left out of the run.
    if (glyph != nullptr) glyph_run_.push_back({static_cast<int>(g.x), static_cast<int>(g.y), glyph});
  }
  const uint32_t c = item.colour;
  // Channels are read red from the low byte up and widened to 16 bits by ×257, so 255 becomes
  // 0xFFFF; the glyph coverage supplies the alpha.
  auto wide = [&item](uint32_t channel) { return static_cast<uint16_t>(toned(channel & 0xFF, item.tone) * 257); };
  const pixman_color_t colour{wide(c), wide(c >> 8), wide(c >> 16), 0xFFFF};
  PixmanImage source(pixman_image_create_solid_fill(&colour));
  pixman_region32_t clip;
  // The clip is in target coordinates and is removed again after the run, since the target is
  // shared with other items.
  pixman_region32_init_rect(&clip, ox + b.x0, oy + b.y0, static_cast<unsigned>(b.width()),
                            static_cast<unsigned>(b.height()));
  pixman_image_set_clip_region32(target, &clip);
  pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, source.get(), target, 0, 0, ox, oy, glyph_cache_,
                                  static_cast<int>(glyph_run_.size()), glyph_run_.data());
  pixman_image_set_clip_region32(target, nullptr);
  pixman_region32_fini(&clip);
  pixman_glyph_cache_thaw(glyph_cache_);
}

PixmanImage panel_picture_pixman(const host::render::PanelLayout& layout) {
  const Image& back = layout.background_picture;
  // A zero width means the layout has no panel picture.
  if (back.width == 0) return nullptr;
  return image_of(back, Box{0, 0, back.width, back.height}, host::render::kFullTone);
}

void paint_panel_pixman(pixman_image_t* panel, const host::render::PanelLayout& layout, pixman_image_t* picture,
                        const std::function<PixmanPeer&(const host::render::LayoutGauge&)>& peer_for,
                        const std::function<const DrawList&(const host::render::LayoutGauge&)>& list_for) {
  const auto& c = layout.colour;
  // Colours are premultiplied by alpha in integers: r = 200 with a = 128 gives 200·128/255 = 100,
  // then 25700.
  auto wide = [&c](uint8_t channel) { return static_cast<uint16_t>(channel * c.a / 255 * 257); };
  const pixman_color_t colour{wide(c.r), wide(c.g), wide(c.b), static_cast<uint16_t>(c.a * 257)};
  const pixman_rectangle16_t all{0, 0, static_cast<uint16_t>(layout.width), static_cast<uint16_t>(layout.height)};
  // SRC replaces whatever the panel held before.
  pixman_image_fill_rectangles(PIXMAN_OP_SRC, panel, &colour, 1, &all);
  if (picture != nullptr)
    pixman_image_composite32(PIXMAN_OP_OVER, picture, nullptr, panel, 0, 0, 0, 0, 0, 0, pixman_image_get_width(picture),
                             pixman_image_get_height(picture));
  for (const host::render::LayoutGauge& g : layout.gauges) {
    const DrawList& list = list_for(g);
    if (list.width <= 0 || list.height <= 0) continue;
    pixman_image_t* face = peer_for(g).face(list);
    // A layout width of 0 keeps the gauge at its list's size.
    const bool own_size = g.width == 0 || (g.width == list.width && g.height == list.height);
    if (own_size) {
      pixman_image_composite32(PIXMAN_OP_OVER, face, nullptr, panel, 0, 0, 0, 0, g.x, g.y, list.width, list.height);
      continue;
    }
    // Scaled onto the panel; the kept face is left without a mapping.
    const double sx = static_cast<double>(list.width) / g.width, sy = static_cast<double>(list.height) / g.height;
    set_mapping(face, sx, 0, 0, sy, -g.x * sx, -g.y * sy);
    // The source offset is g.x because the mapping already subtracts it.
    pixman_image_composite32(PIXMAN_OP_OVER, face, nullptr, panel, g.x, g.y, 0, 0, g.x, g.y, g.width, g.height);
    // The face is kept, so its mapping and filter are cleared before it is next composed at its
    // own size.
    pixman_image_set_transform(face, nullptr);
    pixman_image_set_filter(face, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
}

}  // namespace vortane::bench
