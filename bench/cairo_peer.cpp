#include "cairo_peer.h"

#include <cstring>

namespace vortane::bench {

using host::render::DrawItem;
using host::render::DrawItemKind;
using host::render::DrawList;
using host::render::Image;
using host::render::kFullTone;

namespace {

uint8_t toned(uint8_t channel, uint16_t tone) { return static_cast<uint8_t>((channel * uint32_t{tone}) >> 8); }

// An RGBA (premultiplied) image as a new ARGB32 surface, its colours dimmed by
// `tone` as the host dims them (never the alpha).
Surface surface_of(const Image& image, uint16_t tone) {
  Surface s = make_surface(image.width, image.height);
  cairo_surface_flush(s.get());
  unsigned char* data = cairo_image_surface_get_data(s.get());
  const int stride = cairo_image_surface_get_stride(s.get());
  for (int32_t y = 0; y < image.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int32_t x = 0; x < image.width; ++x) {
      const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + x) * 4];
      row[x] = uint32_t{p[3]} << 24 | uint32_t{toned(p[0], tone)} << 16 | uint32_t{toned(p[1], tone)} << 8 |
               toned(p[2], tone);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
}

// An A8 surface of a coverage (or shows) mask, `scale` mapping its values to alpha.
Surface mask_of(const uint8_t* values, int32_t width, int32_t height, uint8_t scale) {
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

void clip_to(cairo_t* cr, const host::render::ClipRect& clip) {
  cairo_rectangle(cr, clip.x0, clip.y0, static_cast<double>(clip.x1) - clip.x0, static_cast<double>(clip.y1) - clip.y0);
  cairo_clip(cr);
}

}  // namespace

Surface make_surface(int32_t width, int32_t height) {
  return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

Image to_image(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const int32_t width = cairo_image_surface_get_width(surface);
  const int32_t height = cairo_image_surface_get_height(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  Image image(width, height);
  for (int32_t y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
      p[0] = static_cast<uint8_t>(row[x] >> 16);
      p[1] = static_cast<uint8_t>(row[x] >> 8);
      p[2] = static_cast<uint8_t>(row[x]);
      p[3] = static_cast<uint8_t>(row[x] >> 24);
    }
  }
  return image;
}

CairoPeer::CairoPeer(host::render::GaugePainter& painter, host::render::Fonts& fonts)
    : painter_(painter), fonts_(fonts) {}

cairo_surface_t* CairoPeer::picture(uint32_t id, uint16_t tone) {
  auto& s = pictures_[{id, tone}];
  if (!s) {
    const Image* image = painter_.picture(id);
    if (image == nullptr) return nullptr;
    s = surface_of(*image, tone);
  }
  return s.get();
}

cairo_surface_t* CairoPeer::overlay(uint32_t id, uint16_t tone) {
  auto& s = overlays_[{id, tone}];
  if (!s) {
    const auto parts = painter_.window_parts(id);
    if (parts.overlay == nullptr) return nullptr;
    s = surface_of(*parts.overlay, tone);
  }
  return s.get();
}

cairo_surface_t* CairoPeer::shows(uint32_t id) {
  auto& s = shows_[id];
  if (!s) {
    const auto parts = painter_.window_parts(id);
    if (parts.shows == nullptr) return nullptr;
    s = mask_of(parts.shows, parts.overlay->width, parts.overlay->height, 255);
  }
  return s.get();
}

cairo_surface_t* CairoPeer::glyph(const host::render::Fonts::PlacedGlyph& g) {
  auto& s = glyphs_[g.coverage];
  if (!s) s = mask_of(g.coverage, g.width, g.height, 1);
  return s.get();
}

void CairoPeer::draw(cairo_t* cr, const DrawList& list) {
  for (const DrawItem& item : list.items) {
    if (item.clip.x0 >= item.clip.x1 || item.clip.y0 >= item.clip.y1) continue;
    cairo_save(cr);
    clip_to(cr, item.clip);
    if (item.kind == DrawItemKind::text) {
      draw_text(cr, item, list.width, list.height);
    } else {
      draw_picture(cr, item);
    }
    cairo_restore(cr);
  }
}

void CairoPeer::draw_picture(cairo_t* cr, const DrawItem& item) {
  cairo_surface_t* pic = picture(item.resource_id, item.tone);
  if (pic == nullptr) return;
  const auto& t = item.transform;
  cairo_matrix_t to_src;
  cairo_matrix_init(&to_src, t.a, t.c, t.b, t.d, t.e, t.f);
  if (cairo_matrix_invert(&to_src) != CAIRO_STATUS_SUCCESS) return;
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(pic);
  cairo_pattern_set_matrix(pattern, &to_src);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
  // Edges that go on in their colour: padded, and where only one axis goes
  // on, held to the band the picture spans along the other.
  const Image* image = painter_.picture(item.resource_id);
  const bool pad = item.window && (item.edges.x || item.edges.y) && image != nullptr && opaque_border(*image);
  cairo_pattern_set_extend(pattern, pad ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
  if (pad && item.edges.x != item.edges.y) {
    const double w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic), far = 1e6;
    const double x0 = item.edges.x ? -far : 0, x1 = item.edges.x ? w + far : w;
    const double y0 = item.edges.y ? -far : 0, y1 = item.edges.y ? h + far : h;
    const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const auto& p : corners) cairo_line_to(cr, t.x(p[0], p[1]), t.y(p[0], p[1]));
    cairo_close_path(cr);
    cairo_clip(cr);
  }
  cairo_set_source(cr, pattern);
  if (item.window) {
    cairo_surface_t* where = shows(item.window->resource_id);
    cairo_surface_t* over = overlay(item.window->resource_id, item.tone);
    if (where != nullptr && over != nullptr) {
      const double wx = item.window->position.x, wy = item.window->position.y;
      // The picture where the window shows it, then the window's own colours.
      cairo_mask_surface(cr, where, wx, wy);
      cairo_set_source_surface(cr, over, wx, wy);
      cairo_paint(cr);
    }
  } else {
    cairo_paint(cr);
  }
  cairo_pattern_destroy(pattern);
}

void CairoPeer::draw_text(cairo_t* cr, const DrawItem& item, int32_t face_width, int32_t face_height) {
  fonts_.layout(item.text, item.box.x, item.box.y, item.box.width, item.box.height, item.font, item.weight, face_width,
                face_height, placed_);
  if (placed_.empty()) return;
  const uint32_t c = item.colour;
  cairo_set_source_rgb(cr, toned(c & 0xFF, item.tone) / 255.0, toned((c >> 8) & 0xFF, item.tone) / 255.0,
                       toned((c >> 16) & 0xFF, item.tone) / 255.0);
  for (const auto& g : placed_) cairo_mask_surface(cr, glyph(g), static_cast<double>(g.x), static_cast<double>(g.y));
}

void paint_panel_cairo(cairo_surface_t* surface, const host::render::PanelLayout& layout,
                       const std::function<CairoPeer&(const host::render::LayoutGauge&)>& peer_for,
                       const std::function<const DrawList&(const host::render::LayoutGauge&)>& list_for) {
  cairo_t* cr = cairo_create(surface);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  const auto& c = layout.colour;
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (layout.background_picture.width != 0) {
    const Surface picture = surface_of(layout.background_picture, host::render::kFullTone);
    cairo_set_source_surface(cr, picture.get(), 0, 0);
    cairo_paint(cr);
  }
  for (const host::render::LayoutGauge& g : layout.gauges) {
    const DrawList& list = list_for(g);
    CairoPeer& peer = peer_for(g);
    const bool own_size = g.width == 0 || (g.width == list.width && g.height == list.height);
    cairo_save(cr);
    cairo_translate(cr, g.x, g.y);
    if (own_size) {
      cairo_rectangle(cr, 0, 0, list.width, list.height);
      cairo_clip(cr);
      peer.draw(cr, list);
    } else if (list.width > 0 && list.height > 0) {
      // Through a face of its own, then scaled onto the panel.
      Surface face = make_surface(list.width, list.height);
      cairo_t* fc = cairo_create(face.get());
      peer.draw(fc, list);
      cairo_destroy(fc);
      cairo_scale(cr, static_cast<double>(g.width) / list.width, static_cast<double>(g.height) / list.height);
      cairo_set_source_surface(cr, face.get(), 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
      cairo_paint(cr);
    }
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
}

}  // namespace vortane::bench
