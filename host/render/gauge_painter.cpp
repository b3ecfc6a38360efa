#include "vortane/host/render/gauge_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "raster.h"
#include "vortane/caches.h"
#include "vortane/host/render/colour_rules.h"

namespace vortane::host::render {
namespace {

using raster::Affine;
using raster::Rect;

// A shift of whole pixels keeps the picture's pixels as they are.
bool whole_pixels(double v) { return v == std::floor(v); }

}  // namespace

GaugePainter::GaugePainter(const GaugeModule& module, Fonts& fonts) : module_(module), fonts_(fonts) {
  const auto elements = module.elements();
  if (elements.empty()) throw RenderError("module " + module.name() + ": has no elements to draw");
  const uint32_t root = elements[0].element->resource_id;
  const Image* background = picture(root);
  if (background == nullptr)
    throw RenderError("module " + module.name() + ": its first element has no bitmap to give the face its size");
  width_ = background->width;
  height_ = background->height;
}

GaugePainter::~GaugePainter() = default;

raster::SampledLayer* GaugePainter::layer_for(size_t element) {
  if (!kCaches) return nullptr;
  if (element >= layers_.size()) layers_.resize(element + 1);
  if (!layers_[element]) layers_[element] = std::make_unique<raster::SampledLayer>();
  return layers_[element].get();
}

const Image* GaugePainter::picture(uint32_t id) {
  const raster::Picture* p = prepared(id);
  return p != nullptr ? &p->image : nullptr;
}

const raster::Picture* GaugePainter::prepared(uint32_t id) {
  auto it = pictures_.find(id);
  if (it != pictures_.end()) return it->second.get();
  std::unique_ptr<raster::Picture> out;
  const BitmapSource* source = module_.bitmaps();
  if (const auto dib = source != nullptr ? source->dib(id) : std::nullopt) {
    try {
      out = std::make_unique<raster::Picture>(raster::make_picture(picture_from_dib(*dib)));
    } catch (const BitmapError& e) {
      throw RenderError("module " + module_.name() + ": bitmap " + std::to_string(id) +
                        " cannot be drawn: " + e.what());
    }
  }
  return pictures_.emplace(id, std::move(out)).first->second.get();
}

const raster::WindowMask* GaugePainter::window(uint32_t id) {
  auto it = windows_.find(id);
  if (it != windows_.end()) return it->second.get();
  std::unique_ptr<raster::WindowMask> out;
  const BitmapSource* source = module_.bitmaps();
  if (const auto dib = source != nullptr ? source->dib(id) : std::nullopt) {
    try {
      WindowParts parts = window_from_dib(*dib);
      out = std::make_unique<raster::WindowMask>(
          raster::WindowMask{std::move(parts.overlay), std::move(parts.shows), raster::Spans{}});
      raster::make_window_spans(*out);
    } catch (const BitmapError& e) {
      throw RenderError("module " + module_.name() + ": window bitmap " + std::to_string(id) +
                        " cannot be drawn: " + e.what());
    }
  }
  return windows_.emplace(id, std::move(out)).first->second.get();
}

GaugePainter::WindowPicture GaugePainter::window_parts(uint32_t id) {
  const raster::WindowMask* w = window(id);
  if (w == nullptr) return {};
  return {&w->overlay, w->shows.data()};
}

Image GaugePainter::paint(const PaintOptions& options) {
  Image frame(width_, height_);
  paint_into(frame, options);
  return frame;
}

void GaugePainter::paint_into(Image& frame, const PaintOptions& options) {
  if (!kCaches || frame.width != width_ || frame.height != height_)
    frame = Image(width_, height_);
  else
    std::fill(frame.rgba.begin(), frame.rgba.end(), uint8_t{0});
  if (!kCaches) {
    draw(frame, place_gauge(module_, options.lighting));
    return;
  }
  place_gauge_into(list_, module_, options.lighting);
  draw(frame, list_);
}

const Image& GaugePainter::paint_face(const PaintOptions& options) {
  if (!kCaches) {
    paint_into(face_, options);
    return face_;
  }
  // The face keeps its latest drawing: a list that draws the same as the one
  // it was drawn from leaves it as it is.
  place_gauge_into(list_, module_, options.lighting);
  if (face_drawn_ && draws_alike(list_, face_list_)) return face_;
  if (face_.width != width_ || face_.height != height_)
    face_ = Image(width_, height_);
  else
    std::fill(face_.rgba.begin(), face_.rgba.end(), uint8_t{0});
  draw(face_, list_);
  std::swap(list_, face_list_);
  face_drawn_ = true;
  return face_;
}

void GaugePainter::draw(Image& frame, const DrawList& list) {
  if (!kCaches) {
    // Every bitmap decoded afresh for the frame, and no samples kept.
    pictures_.clear();
    windows_.clear();
    layers_.clear();
  }
  for (const DrawItem& item : list.items) draw_item(frame, item);
}

void GaugePainter::draw_item(Image& frame, const DrawItem& item) {
  const Rect clip = Rect{item.clip.x0, item.clip.y0, item.clip.x1, item.clip.y1}.intersect(raster::whole(frame));
  if (item.kind == DrawItemKind::text) {
    fonts_.draw(frame, item.text, item.box.x, item.box.y, item.box.width, item.box.height, item.colour, item.font,
                item.weight, item.tone);
    return;
  }
  const raster::Picture* prepared_picture = prepared(item.resource_id);
  if (prepared_picture == nullptr) return;
  const raster::Picture& pic = *prepared_picture;
  const Transform& t = item.transform;
  const Affine to_screen{t.a, t.b, t.c, t.d, t.e, t.f};
  const bool translation = t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1;
  Affine to_src;
  if (translation)
    to_src = Affine{1, 0, 0, 1, -t.e, -t.f};
  else if (!to_screen.invert(to_src))
    return;

  if (item.window) {
    const raster::WindowMask* win = window(item.window->resource_id);
    if (win == nullptr) return;
    // The whole window: its own colours show wherever the picture lies.
    raster::draw_mapped(frame, pic, to_src, clip, item.tone, win, item.window->position.x, item.window->position.y,
                        layer_for(item.element), item.edges);
    return;
  }
  // A shift of whole pixels keeps the picture's pixels as they are.
  if (translation && whole_pixels(t.e) && whole_pixels(t.f) && clip == raster::whole(frame)) {
    if (t.e + pic.image.width <= 0 || t.f + pic.image.height <= 0 || t.e >= frame.width || t.f >= frame.height) return;
    raster::blit(frame, pic, static_cast<int32_t>(t.e), static_cast<int32_t>(t.f), item.tone);
    return;
  }
  raster::draw_mapped(frame, pic, to_src, to_screen.cover(pic.image.width, pic.image.height, clip), item.tone, nullptr,
                      0, 0, layer_for(item.element));
}

}  // namespace vortane::host::render
