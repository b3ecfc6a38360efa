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
  void draw_item(Image& frame, const DrawItem& item);

  const GaugeModule& module_;
  Fonts& fonts_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::map<uint32_t, std::unique_ptr<raster::Picture>> pictures_;
  std::map<uint32_t, std::unique_ptr<raster::WindowMask>> windows_;
  // Per element: the samples its mapped picture took at the latest frame.
  std::vector<std::unique_ptr<raster::SampledLayer>> layers_;
  raster::SampledLayer* layer_for(size_t element);
  DrawList list_;  // placed afresh each frame, its storage kept
  Image face_;
  DrawList face_list_;  // what face_ was drawn from
  bool face_drawn_ = false;
};

}  // namespace vortane::host::render
