// Draws one loaded gauge: places it on a draw list (draw_list.h) from the
// values, texts and flags its callbacks left at the latest cycle, then draws
// the list's items on the CPU.
//
// The frame has the size of the background (the root element's bitmap) and
// starts transparent. Items are drawn in order. Colour rules of every bitmap:
// pure black is transparent, near-black (1, 1, 1) is drawn black. A picture
// with a window is drawn through the window bitmap placed at the window's
// position: near-black shows the picture, pure black shows what lies under the
// element, every other colour is drawn as it is, over the picture.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "vortane/host/draw_list.h"
#include "vortane/host/gauge_module.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/image.h"

namespace vortane::host::render {

namespace raster {
struct Canvas;
struct Picture;
struct SampledLayer;
struct WindowMask;
}  // namespace raster

struct PaintOptions {
  Lighting lighting = Lighting::day;
};

class GaugePainter {
 public:
  // Reads the background's size; throws RenderError when the module has no
  // usable background bitmap. Keeps references to both arguments.
  GaugePainter(const GaugeModule& module, Fonts& fonts);
  ~GaugePainter();
  GaugePainter(const GaugePainter&) = delete;
  GaugePainter& operator=(const GaugePainter&) = delete;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }

  Image paint(const PaintOptions& options = {});
  // Into an existing frame of the face's size: cleared, then drawn.
  void paint_into(Image& frame, const PaintOptions& options = {});
  // Into a frame the painter keeps, valid until its next paint: frame after
  // frame draws into the same picture, and a frame whose list draws the same
  // as the latest one's leaves it as it is.
  const Image& paint_face(const PaintOptions& options = {});
  // The items of a draw list of this painter's module, over what the frame holds.
  void draw(Image& frame, const DrawList& list);

  // For a panel, two steps a frame. First the gauge is placed for the frame,
  // and told whether its face will be opaque all over (its first item an
  // opaque picture filling it), so that nothing under it need be drawn.
  bool place_for_panel(const PaintOptions& options = {});
  // Then the face is drawn into `panel` with its top left at (x, y): the kept
  // face (paint_face) when its list draws the same; otherwise a face opaque
  // all over that lies inside the panel and moved since the frame before is
  // drawn straight into the panel, and any other through the kept face. The
  // pixels are the same either way.
  void paint_onto(Image& panel, int32_t x, int32_t y);

  // A bitmap decoded once, with the colour rules applied; null when the
  // module has no such bitmap. Other back ends draw from the same pictures.
  const Image* picture(uint32_t id);
  // A window bitmap made ready: the colours it draws over the picture
  // (premultiplied, transparent elsewhere) and, a byte a pixel, 1 where the
  // picture shows. Both null when the module has no such bitmap.
  struct WindowPicture {
    const Image* overlay = nullptr;
    const uint8_t* shows = nullptr;
  };
  WindowPicture window_parts(uint32_t id);

 private:
  const raster::Picture* prepared(uint32_t id);
  const raster::WindowMask* window(uint32_t id);
  struct KeptText;
  void draw(raster::Canvas frame, const DrawList& list, size_t from);
  void draw_item(raster::Canvas frame, const DrawItem& item, size_t nth_text);
  // The kept face, drawn from list_ unless that draws the same as its own list.
  const Image& placed_face();
  // The list drawn into a transparent frame.
  void draw_afresh(raster::Canvas frame, const DrawList& list);
  // The first item's picture when it fills the face as it is; otherwise null.
  const raster::Picture* filling(const DrawList& list);
  KeptText* text_for(size_t element, size_t nth);

  const GaugeModule& module_;
  Fonts& fonts_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::map<uint32_t, std::unique_ptr<raster::Picture>> pictures_;
  std::map<uint32_t, std::unique_ptr<raster::WindowMask>> windows_;
  // Per element: the samples its mapped picture took at the latest frame.
  std::vector<std::unique_ptr<raster::SampledLayer>> layers_;
  raster::SampledLayer* layer_for(size_t element);
  // Per element, each of its texts as blended at the latest frame.
  std::vector<std::vector<std::unique_ptr<KeptText>>> texts_;
  DrawList list_;  // placed afresh each frame, its storage kept
  Image face_;
  DrawList face_list_;  // what face_ was drawn from
  bool face_drawn_ = false;
  bool placed_ = false;  // list_ holds what place_for_panel placed
  PaintOptions placed_options_;
  DrawList onto_list_;  // what was drawn straight into a panel last
  bool drew_onto_ = false;
};

}  // namespace vortane::host::render
