// A third back end for the draw list, on pixman directly: the same pictures,
// windows, glyph coverage, transforms, clips and tones as the host's painter,
// composed with pixman's own operations (bilinear transformed composites,
// A8 masks for windows, its glyph cache for texts) and with the caches of
// peer_support.h, a kept face among them. Checked against the host in tests/render.
#pragma once

#include <pixman.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "peer_support.h"
#include "vortane/host/draw_list.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/gauge_painter.h"
#include "vortane/host/render/image.h"
#include "vortane/host/render/layout.h"

namespace vortane::bench {

struct PixmanDeleter {
  void operator()(pixman_image_t* p) const { pixman_image_unref(p); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanDeleter>;

// An a8r8g8b8 (premultiplied) image of the given size, cleared.
PixmanImage make_pixman_image(int32_t width, int32_t height);
// Its pixels as the host's Image (RGBA, premultiplied).
host::render::Image to_image(pixman_image_t* image);

class PixmanPeer {
 public:
  // Draws `painter`'s module: its pictures come from the painter, its texts
  // from `fonts`. Keeps references to both.
  PixmanPeer(host::render::GaugePainter& painter, host::render::Fonts& fonts);
  ~PixmanPeer();
  PixmanPeer(const PixmanPeer&) = delete;
  PixmanPeer& operator=(const PixmanPeer&) = delete;

  // The list's items in order into `target`, the gauge's top left at (x, y),
  // each within its clip and the face. Items that were the same at the
  // previous call come from their layers.
  void draw(pixman_image_t* target, int32_t x, int32_t y, const host::render::DrawList& list);

  // The gauge's face showing `list`: the list drawn (as draw() draws it) into
  // a cleared image of the list's size, kept and given again while the lists
  // that follow draw the same.
  pixman_image_t* face(const host::render::DrawList& list);

 private:
  struct Picture {
    PixmanImage image;  // cropped to `ink`
    Box ink;
    int32_t width = 0, height = 0;  // uncropped
    bool opaque_border = false;     // its edges may go on (render::opaque_border)
  };
  struct Window {
    PixmanImage shows;  // a8: 255 where the picture shows
    Picture overlay;
    int32_t width = 0, height = 0;
  };

  const Picture* picture(uint32_t id, uint16_t tone);
  const Window* window(uint32_t id, uint16_t tone);
  Box bounds(const host::render::DrawItem& item, int32_t face_width, int32_t face_height);
  // One item into `target` with the gauge's top left at (ox, oy), within `b` (the gauge's).
  void draw_item(pixman_image_t* target, int32_t ox, int32_t oy, const host::render::DrawItem& item, const Box& b);
  void draw_picture(pixman_image_t* target, int32_t ox, int32_t oy, const host::render::DrawItem& item, const Box& b);
  void draw_text(pixman_image_t* target, int32_t ox, int32_t oy, const host::render::DrawItem& item, const Box& b);

  host::render::GaugePainter& painter_;
  host::render::Fonts& fonts_;
  std::map<std::tuple<uint32_t, uint16_t>, Picture> pictures_;
  std::map<std::tuple<uint32_t, uint16_t>, Window> windows_;
  pixman_glyph_cache_t* glyph_cache_ = nullptr;
  std::vector<pixman_glyph_t> glyph_run_;
  std::vector<host::render::Fonts::PlacedGlyph> placed_;
  Items<PixmanImage> items_;
  Face<PixmanImage> face_;
};

// The layout's panel picture as an image, made once for every frame of the
// panel (the host keeps it in its own pixels too); none without a picture.
PixmanImage panel_picture_pixman(const host::render::PanelLayout& layout);

// The panel as paint_panel composes it, into `panel` (of the layout's size):
// the canvas colour, the panel picture (`picture`, from panel_picture_pixman),
// then each gauge's face (PixmanPeer::face) at its place, scaled when the
// layout gives it another size.
void paint_panel_pixman(pixman_image_t* panel, const host::render::PanelLayout& layout, pixman_image_t* picture,
                        const std::function<PixmanPeer&(const host::render::LayoutGauge&)>& peer_for,
                        const std::function<const host::render::DrawList&(const host::render::LayoutGauge&)>& list_for);

}  // namespace vortane::bench
