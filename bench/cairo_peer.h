// A second back end for the draw list, on Cairo: the yardstick that the host's
// own drawing is timed against, and checked against (tests/render), so that
// both draw the same picture.
//
// It draws from what the host's painter draws from: the same decoded bitmaps
// with their colour rules applied, the same window masks, the same glyph
// coverage laid out by the same Fonts, the same transforms, clips and tones,
// sampled bilinearly. Only the compositing is Cairo's (pixman's).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "vortane/host/draw_list.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/gauge_painter.h"
#include "vortane/host/render/image.h"
#include "vortane/host/render/layout.h"

namespace vortane::bench {

// A Cairo surface released with its owner.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// An ARGB32 (premultiplied) surface of the given size, cleared.
Surface make_surface(int32_t width, int32_t height);
// The surface's pixels as the host's Image (RGBA, premultiplied).
host::render::Image to_image(cairo_surface_t* surface);

class CairoPeer {
 public:
  // Draws `painter`'s module: its pictures come from the painter, its texts
  // from `fonts`. Keeps references to both.
  CairoPeer(host::render::GaugePainter& painter, host::render::Fonts& fonts);
  CairoPeer(const CairoPeer&) = delete;
  CairoPeer& operator=(const CairoPeer&) = delete;

  // The list's items in order, in the context's current user space (the
  // gauge's coordinates), each within its clip.
  void draw(cairo_t* cr, const host::render::DrawList& list);

 private:
  cairo_surface_t* picture(uint32_t id, uint16_t tone);
  cairo_surface_t* overlay(uint32_t id, uint16_t tone);
  cairo_surface_t* shows(uint32_t id);
  cairo_surface_t* glyph(const host::render::Fonts::PlacedGlyph& g);
  void draw_picture(cairo_t* cr, const host::render::DrawItem& item);
  void draw_text(cairo_t* cr, const host::render::DrawItem& item, int32_t face_width, int32_t face_height);

  host::render::GaugePainter& painter_;
  host::render::Fonts& fonts_;
  std::map<std::tuple<uint32_t, uint16_t>, Surface> pictures_;
  std::map<std::tuple<uint32_t, uint16_t>, Surface> overlays_;
  std::map<uint32_t, Surface> shows_;
  std::map<const uint8_t*, Surface> glyphs_;
  std::vector<host::render::Fonts::PlacedGlyph> placed_;
};

// The panel as paint_panel composes it: the canvas colour, then each gauge's
// draw list at its place (scaled through a face of its own when the layout
// gives it another size). `surface` has the layout's size.
void paint_panel_cairo(cairo_surface_t* surface, const host::render::PanelLayout& layout,
                       const std::function<CairoPeer&(const host::render::LayoutGauge&)>& peer_for,
                       const std::function<const host::render::DrawList&(const host::render::LayoutGauge&)>& list_for);

}  // namespace vortane::bench
