// A second back end for the draw list, on Cairo: one of the yardsticks that
// the host's own drawing is timed against, and checked against (tests/render),
// so that both draw the same picture.
//
// It draws from what the host's painter draws from: the same decoded bitmaps
// with their colour rules applied, the same window masks, the same glyph
// coverage laid out by the same Fonts, the same transforms, clips and tones,
// sampled bilinearly. Only the compositing is Cairo's (pixman's). It keeps
// what a peer written for speed keeps (peer_support.h): patterns made once
// and cropped to their ink, glyphs drawn with cairo_show_glyphs from a font
// whose glyphs are the host's coverage, a layer per item that stands still,
// and the gauge's face while its list stays the same.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "peer_support.h"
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
  // How a picture is limited to where its window shows it: a mask surface,
  // or a clip made of the window's rectangles.
  enum class Windows { mask, clip };

  // Draws `painter`'s module: its pictures come from the painter, its texts
  // from `fonts`. Keeps references to both.
  CairoPeer(host::render::GaugePainter& painter, host::render::Fonts& fonts, Windows windows = Windows::clip);
  ~CairoPeer();
  CairoPeer(const CairoPeer&) = delete;
  CairoPeer& operator=(const CairoPeer&) = delete;

  // The list's items in order, in the context's current user space (the
  // gauge's coordinates), each within its clip. Items that were the same at
  // the previous call come from their layers.
  void draw(cairo_t* cr, const host::render::DrawList& list);

  // The gauge's face showing `list`: the list drawn (as draw() draws it) into
  // a cleared surface of the list's size, kept and given again while the
  // lists that follow draw the same.
  cairo_surface_t* face(const host::render::DrawList& list);

  // The mask of glyph `index` of the font (for the font's own callback).
  cairo_surface_t* glyph_mask(unsigned long index) const;

 private:
  struct Picture {
    Surface surface;  // cropped to `ink`
    cairo_pattern_t* pattern = nullptr;
    Box ink;
    int32_t width = 0, height = 0;  // uncropped
    bool opaque_border = false;     // its edges may go on (render::opaque_border)
  };
  struct Window {
    Surface shows;                 // A8: 255 where the picture shows
    std::vector<Box> shows_boxes;  // the same as rectangles
    Picture overlay;
    int32_t width = 0, height = 0;
  };
  using Layer = Surface;

  const Picture* picture(uint32_t id, uint16_t tone);
  const Window* window(uint32_t id, uint16_t tone);
  unsigned long glyph_index(const host::render::Fonts::PlacedGlyph& g);
  Box bounds(const host::render::DrawItem& item, int32_t face_width, int32_t face_height);
  void draw_item(cairo_t* cr, const host::render::DrawItem& item, const Box& bounds, int32_t face_width,
                 int32_t face_height);
  void draw_picture(cairo_t* cr, const host::render::DrawItem& item, const Box& bounds);
  void draw_text(cairo_t* cr, const host::render::DrawItem& item);

  host::render::GaugePainter& painter_;
  host::render::Fonts& fonts_;
  Windows windows_;
  std::map<std::tuple<uint32_t, uint16_t>, Picture> pictures_;
  std::map<std::tuple<uint32_t, uint16_t>, Window> windows_by_id_;
  cairo_font_face_t* font_ = nullptr;
  std::unordered_map<const uint8_t*, unsigned long> glyph_indices_;
  std::vector<Surface> glyph_masks_;
  std::vector<cairo_glyph_t> glyph_run_;
  std::vector<host::render::Fonts::PlacedGlyph> placed_;
  Items<Layer> items_;
  Face<Surface> face_;
};

// The layout's panel picture as a surface, made once for every frame of the
// panel (the host keeps it in its own pixels too); none without a picture.
Surface panel_picture_cairo(const host::render::PanelLayout& layout);

// The panel as paint_panel composes it: the canvas colour, the panel picture
// (`picture`, from panel_picture_cairo), then each gauge's face
// (CairoPeer::face) at its place, scaled when the layout gives it another
// size. `surface` has the layout's size.
void paint_panel_cairo(cairo_surface_t* surface, const host::render::PanelLayout& layout, cairo_surface_t* picture,
                       const std::function<CairoPeer&(const host::render::LayoutGauge&)>& peer_for,
                       const std::function<const host::render::DrawList&(const host::render::LayoutGauge&)>& list_for);

}  // namespace vortane::bench
