/*
 * Draws the host's draw lists with Cairo, using the painter's own bitmaps, window masks and glyph
 * coverage, so that only the compositing differs from the host. Each picture and window is turned
 * once per (id, tone) into a surface cropped to its ink with a pattern over it, and each glyph
 * coverage becomes a mask served to Cairo through a user font. draw() walks a list in order and
 * gets each item's bounds from item_bounds, which for a text item also lays out its glyphs into
 * placed_ for draw_text to use. Items that stand still are painted from a layer kept per item, and
 * face() keeps a whole gauge surface while its list draws the same. paint_panel_cairo puts the
 * canvas colour, the panel picture and the gauges' faces together.
 */
#include "cairo_peer.h"

#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace vortane::bench {

using host::render::DrawItem;
using host::render::DrawItemKind;
using host::render::DrawList;
using host::render::Image;
using host::render::kFullTone;

namespace {

// Only its address matters: Cairo tells user-data keys apart by address, and this one ties the
// font face to its CairoPeer.
const cairo_user_data_key_t kPeerKey{};

// The `box` of an RGBA (premultiplied) image as a new ARGB32 surface, its
// colours dimmed by `tone` as the host dims them (never the alpha).
Surface surface_of(const Image& image, const Box& box, uint16_t tone) {
  Surface s = make_surface(box.width(), box.height());
  // Cairo needs a flush before its pixels are written directly and mark_dirty after, or it may
  // keep stale cached data.
  cairo_surface_flush(s.get());
  write_argb32(image, box, tone, cairo_image_surface_get_data(s.get()), cairo_image_surface_get_stride(s.get()));
  cairo_surface_mark_dirty(s.get());
  return s;
}

// An A8 surface of a coverage (or shows) mask, `scale` mapping its values to alpha.
Surface mask_of(const uint8_t* values, int32_t width, int32_t height, uint8_t scale) {
  // Each value is multiplied by `scale` and wraps modulo 256, so a scale of 255 turns values of 0
  // or 1 into 0 or 255, and a scale of 1 uses coverage as alpha as it is.
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      data[static_cast<ptrdiff_t>(y) * stride + x] =
          static_cast<uint8_t>(values[static_cast<size_t>(y) * static_cast<size_t>(width) + x] * scale);
  cairo_surface_mark_dirty(s.get());
  return s;
}

// Where a mask is nonzero, as few rectangles: runs of a row, a run that
// the row below repeats grown down.
std::vector<Box> boxes_of(const uint8_t* mask, int32_t width, int32_t height) {
  std::vector<Box> boxes;
  // A run joins a box only if the row above had a run with exactly the same [x, end). For rows
  // 0110 over 0110 this gives one box {1,0,3,2}; for 0110 over 0111 it gives two boxes.
  std::map<std::pair<int32_t, int32_t>, size_t> open, still_open;  // runs reaching the current row
  for (int32_t y = 0; y < height; ++y) {
    still_open.clear();
    const uint8_t* row = mask + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      int32_t end = x + 1;
      while (end < width && row[end] != 0) ++end;
      const auto above = open.find({x, end});
      size_t index;
      if (above != open.end()) {
        index = above->second;
        // Grows the box begun rows above down to this row.
        boxes[index].y1 = y + 1;
      } else {
        index = boxes.size();
        boxes.push_back({x, y, end, y + 1});
      }
      still_open[{x, end}] = index;
      x = end;
    }
    // Runs that this row did not repeat drop out here, so no later row can extend their boxes.
    std::swap(open, still_open);
  }
  return boxes;
}

void box_path(cairo_t* cr, const Box& b) { cairo_rectangle(cr, b.x0, b.y0, b.width(), b.height()); }

// The peer's font is used at an em of this many pixels; its glyphs are drawn
// at 1 / kEm of an em a pixel. (At an em of one pixel Cairo measures each
// glyph as a single pixel.)
constexpr double kEm = 64;

// A glyph of the peer's font: the host's coverage, its top left at the origin.
cairo_status_t render_glyph(cairo_scaled_font_t* font, unsigned long index, cairo_t* cr, cairo_text_extents_t*) {
  // Gets back the peer stored on the face. After the destructor clears it, or for an unknown
  // index, nothing is drawn.
  const auto* peer =
      static_cast<const CairoPeer*>(cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &kPeerKey));
  cairo_surface_t* mask = peer != nullptr ? peer->glyph_mask(index) : nullptr;
  if (mask == nullptr) return CAIRO_STATUS_SUCCESS;
  // The font matrix in draw_text scales by kEm, so scaling by 1/kEm here makes one mask pixel one
  // device pixel.
  cairo_scale(cr, 1 / kEm, 1 / kEm);
  cairo_set_source_surface(cr, mask, 0, 0);
  cairo_paint(cr);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Surface make_surface(int32_t width, int32_t height) {
  return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

Image to_image(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  return read_argb32(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                     cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface));
}

CairoPeer::CairoPeer(host::render::GaugePainter& painter, host::render::Fonts& fonts, Windows windows)
    : painter_(painter), fonts_(fonts), windows_(windows) {
  font_ = cairo_user_font_face_create();
  cairo_user_font_face_set_render_glyph_func(font_, render_glyph);
  cairo_font_face_set_user_data(font_, &kPeerKey, this, nullptr);
}

CairoPeer::~CairoPeer() {
  // Patterns are raw pointers and are freed here; the surfaces they wrap are freed by their
  // Surface owners afterwards.
  for (auto& [key, p] : pictures_) cairo_pattern_destroy(p.pattern);
  for (auto& [key, w] : windows_by_id_) cairo_pattern_destroy(w.overlay.pattern);
  // Glyphs that Cairo keeps of this font must not call back into a peer that is gone.
  cairo_font_face_set_user_data(font_, &kPeerKey, nullptr, nullptr);
  cairo_font_face_destroy(font_);
}

cairo_surface_t* CairoPeer::glyph_mask(unsigned long index) const {
  return index < glyph_masks_.size() ? glyph_masks_[index].get() : nullptr;
}

const CairoPeer::Picture* CairoPeer::picture(uint32_t id, uint16_t tone) {
  // A missing picture, or one with no ink, is also stored, with a null pattern. Later calls then
  // return nullptr without asking the painter again.
  auto it = pictures_.find({id, tone});
  if (it == pictures_.end()) {
    Picture p;
    if (const Image* image = painter_.picture(id)) {
      p.ink = ink_of(*image);
      p.width = image->width;
      p.height = image->height;
      p.opaque_border = opaque_border(*image);
      if (!p.ink.empty()) {
        p.surface = surface_of(*image, p.ink, tone);
        p.pattern = cairo_pattern_create_for_surface(p.surface.get());
        // The extend is set again for each item in draw_picture, because one pattern is shared by
        // every item showing this (id, tone).
        cairo_pattern_set_filter(p.pattern, CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(p.pattern, CAIRO_EXTEND_NONE);
      }
    }
    it = pictures_.emplace(std::tuple{id, tone}, std::move(p)).first;
  }
  return it->second.pattern != nullptr ? &it->second : nullptr;
}

const CairoPeer::Window* CairoPeer::window(uint32_t id, uint16_t tone) {
  auto it = windows_by_id_.find({id, tone});
  if (it == windows_by_id_.end()) {
    Window w;
    const auto parts = painter_.window_parts(id);
    if (parts.overlay != nullptr) {
      w.width = parts.overlay->width;
      w.height = parts.overlay->height;
      // The 0/1 shows values become 0/255 alpha for mask mode; shows_boxes serves clip mode.
      w.shows = mask_of(parts.shows, w.width, w.height, 255);
      w.shows_boxes = boxes_of(parts.shows, w.width, w.height);
      w.overlay.ink = ink_of(*parts.overlay);
      if (!w.overlay.ink.empty()) {
        w.overlay.surface = surface_of(*parts.overlay, w.overlay.ink, tone);
        w.overlay.pattern = cairo_pattern_create_for_surface(w.overlay.surface.get());
      }
    }
    it = windows_by_id_.emplace(std::tuple{id, tone}, std::move(w)).first;
  }
  // Null when the painter gives no overlay. A window whose overlay has no ink is still returned,
  // with a null overlay pattern.
  return it->second.shows ? &it->second : nullptr;
}

unsigned long CairoPeer::glyph_index(const host::render::Fonts::PlacedGlyph& g) {
  // Glyphs are told apart by their coverage buffer's address, so the same buffer always maps to
  // the same index. A new index equals the mask's position in glyph_masks_.
  auto [it, added] = glyph_indices_.try_emplace(g.coverage, glyph_masks_.size());
  if (added) glyph_masks_.push_back(mask_of(g.coverage, g.width, g.height, 1));
  return it->second;
}

Box CairoPeer::bounds(const DrawItem& item, int32_t face_width, int32_t face_height) {
  return item_bounds(
      item, face_width, face_height, fonts_, placed_, [this](uint32_t id, uint16_t tone) { return picture(id, tone); },
      [this](uint32_t id, uint16_t tone) { return window(id, tone); });
}

void CairoPeer::draw(cairo_t* cr, const DrawList& list) {
  for (size_t i = 0; i < list.items.size(); ++i) {
    const DrawItem& item = list.items[i];
    // An item with an empty clip can show nothing.
    if (item.clip.x0 >= item.clip.x1 || item.clip.y0 >= item.clip.y1) continue;
    auto& kept = items_.at(i, item);
    // A still item keeps the bounds it got when it last changed.
    if (!kept.still) kept.bounds = bounds(item, list.width, list.height);
    const Box b = kept.bounds;
    if (b.empty()) continue;
    // Layers are kept only for still items that are not plain copies. A plain copy is already a
    // single surface blit, and a changing item would need a new layer each frame.
    if (plain_copy(item) || !kept.still) {
      draw_item(cr, item, b, list.width, list.height);
      continue;
    }
    if (!kept.has_layer) {
      // The layer covers only the item's bounds; the translate maps gauge coordinates into it.
      kept.layer = make_surface(b.width(), b.height());
      cairo_t* lc = cairo_create(kept.layer.get());
      cairo_translate(lc, -b.x0, -b.y0);
      // The kept bounds skipped layout, so placed_ may still hold another item's glyphs; laying
      // this item out again refills it before draw_text.
      if (item.kind == DrawItemKind::text) bounds(item, list.width, list.height);
      draw_item(lc, item, b, list.width, list.height);
      cairo_destroy(lc);
      kept.has_layer = true;
    }
    cairo_set_source_surface(cr, kept.layer.get(), b.x0, b.y0);
    cairo_paint(cr);
  }
}

cairo_surface_t* CairoPeer::face(const DrawList& list) {
  if (face_.shows(list)) return face_.surface.get();
  cairo_surface_t* s = face_.surface.get();
  // A new surface comes cleared; an existing one is cleared in place, stride × height bytes,
  // between a flush and mark_dirty.
  if (s == nullptr || cairo_image_surface_get_width(s) != list.width ||
      cairo_image_surface_get_height(s) != list.height) {
    face_.surface = make_surface(list.width, list.height);
    s = face_.surface.get();
  } else {
    cairo_surface_flush(s);
    std::memset(cairo_image_surface_get_data(s), 0,
                static_cast<size_t>(cairo_image_surface_get_stride(s)) * static_cast<size_t>(list.height));
    cairo_surface_mark_dirty(s);
  }
  cairo_t* fc = cairo_create(s);
  draw(fc, list);
  cairo_destroy(fc);
  cairo_surface_flush(s);
  face_.drawn_with(list);
  return s;
}

void CairoPeer::draw_item(cairo_t* cr, const DrawItem& item, const Box& bounds, int32_t, int32_t) {
  if (item.kind == DrawItemKind::text)
    draw_text(cr, item);
  else
    draw_picture(cr, item, bounds);
}

void CairoPeer::draw_picture(cairo_t* cr, const DrawItem& item, const Box& b) {
  const Picture* pic = picture(item.resource_id, item.tone);
  if (pic == nullptr) return;
  const auto& t = item.transform;
  // A plain copy needs no matrix: the cropped surface goes at the item's translation plus its ink
  // offset, filled over the bounds.
  if (plain_copy(item)) {
    cairo_set_source_surface(cr, pic->surface.get(), t.e + pic->ink.x0, t.f + pic->ink.y0);
    box_path(cr, b);
    cairo_fill(cr);
    return;
  }
  cairo_matrix_t to_src;
  // Cairo's order is (xx, yx, xy, yy), so this maps x' = a·x + b·y + e and y' = c·x + d·y + f. The
  // pattern matrix must map user space back to the picture, hence the inverse.
  cairo_matrix_init(&to_src, t.a, t.c, t.b, t.d, t.e, t.f);
  // A transform that cannot be inverted, such as a zero scale, draws nothing.
  if (cairo_matrix_invert(&to_src) != CAIRO_STATUS_SUCCESS) return;
  // Pattern space is the picture's, less the margins cropped off.
  to_src.x0 -= pic->ink.x0;
  to_src.y0 -= pic->ink.y0;
  cairo_pattern_set_matrix(pic->pattern, &to_src);
  // Edges that go on in their colour: padded (a picture with an opaque
  // border is inked to its edges, so nothing was cropped), and where only one
  // axis goes on, held to the band the picture spans along the other.
  const bool pad = item.window && (item.edges.x || item.edges.y) && pic->opaque_border;
  cairo_pattern_set_extend(pic->pattern, pad ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  if (!item.window) {
    cairo_set_source(cr, pic->pattern);
    box_path(cr, b);
    cairo_fill(cr);
    return;
  }
  const Window* w = window(item.window->resource_id, item.tone);
  if (w == nullptr) return;
  const int32_t wx = item.window->position.x, wy = item.window->position.y;
  cairo_save(cr);
  box_path(cr, b);
  cairo_clip(cr);
  // Padding along one axis only is held to a band. For edges.x on a 100×40 picture the polygon
  // spans x from −1e6 to 1e6+100 and y from 0 to 40, mapped through the transform.
  if (pad && item.edges.x != item.edges.y) {
    const double width = pic->width, height = pic->height, far = 1e6;
    const double x0 = item.edges.x ? -far : 0, x1 = item.edges.x ? width + far : width;
    const double y0 = item.edges.y ? -far : 0, y1 = item.edges.y ? height + far : height;
    const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const auto& p : corners) cairo_line_to(cr, t.x(p[0], p[1]), t.y(p[0], p[1]));
    cairo_close_path(cr);
    cairo_clip(cr);
  }
  cairo_set_source(cr, pic->pattern);
  // The picture where the window shows it, then the window's own colours.
  if (windows_ == Windows::mask) {
    // Both branches place the window at its position: mask mode masks with the A8 surface, clip
    // mode fills the window's rectangles with the picture as source.
    cairo_mask_surface(cr, w->shows.get(), wx, wy);
  } else {
    cairo_save(cr);
    for (const Box& s : w->shows_boxes) cairo_rectangle(cr, s.x0 + wx, s.y0 + wy, s.width(), s.height());
    cairo_fill(cr);
    cairo_restore(cr);
  }
  if (w->overlay.pattern != nullptr) {
    // The overlay goes over the picture, still inside the clips set above.
    cairo_set_source_surface(cr, w->overlay.surface.get(), wx + w->overlay.ink.x0, wy + w->overlay.ink.y0);
    cairo_paint(cr);
  }
  // Drops the clips set for this item.
  cairo_restore(cr);
}

// The glyphs that bounds() laid out last. Cairo adds the glyphs of one run
// into a mask and blends that; the host blends glyph after glyph, which
// differs where two glyphs overlap: a glyph that overlaps one of its run
// starts a new run.
void CairoPeer::draw_text(cairo_t* cr, const DrawItem& item) {
  // Nothing was laid out for this item.
  if (placed_.empty()) return;
  const uint32_t c = item.colour;
  cairo_save(cr);
  box_path(cr, {item.clip.x0, item.clip.y0, item.clip.x1, item.clip.y1});
  cairo_clip(cr);
  // The colour's low byte is red, then green and blue, each dimmed by the tone.
  cairo_set_source_rgb(cr, toned(c & 0xFF, item.tone) / 255.0, toned((c >> 8) & 0xFF, item.tone) / 255.0,
                       toned((c >> 16) & 0xFF, item.tone) / 255.0);
  cairo_set_font_face(cr, font_);
  cairo_matrix_t em;
  // Pairs with the 1/kEm scale in render_glyph.
  cairo_matrix_init_scale(&em, kEm, kEm);
  cairo_set_font_matrix(cr, &em);
  glyph_run_.clear();
  size_t run_start = 0;
  for (size_t i = 0; i < placed_.size(); ++i) {
    const auto& g = placed_[i];
    // Only glyphs of the current run are checked. With a glyph at x 0 of width 10 and the next at
    // x 8 on the same line, the first is shown alone and the second starts a new run.
    for (size_t j = run_start; j < i; ++j) {
      const auto& h = placed_[j];
      if (g.x < h.x + h.width && h.x < g.x + g.width && g.y < h.y + h.height && h.y < g.y + g.height) {
        cairo_show_glyphs(cr, glyph_run_.data(), static_cast<int>(glyph_run_.size()));
        glyph_run_.clear();
        run_start = i;
        break;
      }
    }
    glyph_run_.push_back({glyph_index(g), static_cast<double>(g.x), static_cast<double>(g.y)});
  }
  // The last run; it is never empty, because placed_ was not.
  cairo_show_glyphs(cr, glyph_run_.data(), static_cast<int>(glyph_run_.size()));
  cairo_restore(cr);
}

Surface panel_picture_cairo(const host::render::PanelLayout& layout) {
  const Image& back = layout.background_picture;
  // A width of 0 means the layout has no picture.
  if (back.width == 0) return nullptr;
  return surface_of(back, Box{0, 0, back.width, back.height}, host::render::kFullTone);
}

void paint_panel_cairo(cairo_surface_t* surface, const host::render::PanelLayout& layout, cairo_surface_t* picture,
                       const std::function<CairoPeer&(const host::render::LayoutGauge&)>& peer_for,
                       const std::function<const DrawList&(const host::render::LayoutGauge&)>& list_for) {
  cairo_t* cr = cairo_create(surface);
  // SOURCE makes the canvas colour, its alpha included, replace the previous frame rather than
  // blend over it.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  const auto& c = layout.colour;
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (picture != nullptr) {
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
  }
  for (const host::render::LayoutGauge& g : layout.gauges) {
    const DrawList& list = list_for(g);
    // A gauge with an empty list adds nothing.
    if (list.width <= 0 || list.height <= 0) continue;
    cairo_surface_t* face = peer_for(g).face(list);
    // A layout width of 0 keeps the face's own size. Otherwise, for example, a 200×150 face placed
    // at 100×75 is scaled by 0.5.
    const bool own_size = g.width == 0 || (g.width == list.width && g.height == list.height);
    cairo_save(cr);
    cairo_translate(cr, g.x, g.y);
    if (!own_size)
      cairo_scale(cr, static_cast<double>(g.width) / list.width, static_cast<double>(g.height) / list.height);
    cairo_set_source_surface(cr, face, 0, 0);
    // The filter is set on the pattern that set_source_surface just made the source, so it must
    // come after that call.
    if (!own_size) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
}

}  // namespace vortane::bench
