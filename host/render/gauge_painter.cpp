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

// A text as it was blended at the latest frame.
struct GaugePainter::KeptText {
  DrawItem item;                  // what it was drawn from
  int32_t width = 0, height = 0;  // the frame it was drawn in
  bool drawn = false;
  bool valid = false;    // `pixels` hold what it blended
  bool changed = false;  // it was not the same as at the frame before
  raster::KeptText pixels;
};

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
  if (!kCaches) {
    frame = Image(width_, height_);
    draw(frame, place_gauge(module_, options.lighting));
    return;
  }
  if (frame.width != width_ || frame.height != height_) frame = Image(width_, height_);
  placed_ = false;
  place_gauge_into(list_, module_, options.lighting);
  draw_afresh(frame, list_);
}

const Image& GaugePainter::paint_face(const PaintOptions& options) {
  if (!kCaches) {
    paint_into(face_, options);
    return face_;
  }
  // The face keeps its latest drawing: a list that draws the same as the one
  // it was drawn from leaves it as it is.
  place_gauge_into(list_, module_, options.lighting);
  return placed_face();
}

const Image& GaugePainter::placed_face() {
  placed_ = false;
  if (face_drawn_ && draws_alike(list_, face_list_)) return face_;
  if (face_.width != width_ || face_.height != height_) face_ = Image(width_, height_);
  draw_afresh(face_, list_);
  std::swap(list_, face_list_);
  face_drawn_ = true;
  return face_;
}

bool GaugePainter::place_for_panel(const PaintOptions& options) {
  placed_options_ = options;
  if (!kCaches) return false;
  place_gauge_into(list_, module_, options.lighting);
  placed_ = true;
  const raster::Picture* first = filling(list_);
  return first != nullptr && first->opaque;
}

void GaugePainter::paint_onto(Image& panel, int32_t x, int32_t y) {
  // Placed for this frame already, unless another paint since took the list.
  if (placed_ && face_drawn_ && draws_alike(list_, face_list_)) {
    raster::blit(panel, face_, x, y, kFullTone);
    return;
  }
  const raster::Picture* first = placed_ ? filling(list_) : nullptr;
  const bool inside = x >= 0 && y >= 0 && int64_t{x} + width_ <= panel.width && int64_t{y} + height_ <= panel.height;
  // A face that stands still is drawn once into the kept face and copied from
  // it from then on; one that moves is drawn where it shows.
  if (first != nullptr && first->opaque && inside && !(drew_onto_ && draws_alike(list_, onto_list_))) {
    draw_afresh(raster::Canvas(panel, x, y, width_, height_), list_);
    std::swap(list_, onto_list_);
    drew_onto_ = true;
    placed_ = false;
    return;
  }
  raster::blit(panel, placed_ ? placed_face() : paint_face(placed_options_), x, y, kFullTone);
}

void GaugePainter::draw(Image& frame, const DrawList& list) { draw(raster::Canvas(frame), list, 0); }

const raster::Picture* GaugePainter::filling(const DrawList& list) {
  if (list.items.empty()) return nullptr;
  const DrawItem& item = list.items[0];
  const Transform& t = item.transform;
  if (item.kind != DrawItemKind::picture || item.window || !(t == Transform{}) || item.clip.x0 > 0 ||
      item.clip.y0 > 0 || item.clip.x1 < width_ || item.clip.y1 < height_)
    return nullptr;
  const raster::Picture* pic = prepared(item.resource_id);
  if (pic == nullptr || pic->image.width != width_ || pic->image.height != height_) return nullptr;
  return pic;
}

void GaugePainter::draw_afresh(raster::Canvas frame, const DrawList& list) {
  const raster::Picture* first = kCaches ? filling(list) : nullptr;
  // A first picture that fills the face leaves nothing of the clearing to
  // see: as it is, it is the cleared frame with the picture blitted on it.
  if (first != nullptr && first->inked.empty()) {
    // Nothing to draw: the cleared frame is the picture.
    raster::clear(frame);
    draw(frame, list, 1);
    return;
  }
  if (first != nullptr && list.items[0].tone == kFullTone && first->clear_is_zero) {
    raster::copy(frame, first->image);
    draw(frame, list, 1);
    return;
  }
  if (first == nullptr || !first->opaque) raster::clear(frame);
  draw(frame, list, 0);
}

GaugePainter::KeptText* GaugePainter::text_for(size_t element, size_t nth) {
  if (!kCaches) return nullptr;
  if (element >= texts_.size()) texts_.resize(element + 1);
  auto& texts = texts_[element];
  if (nth >= texts.size()) texts.resize(nth + 1);
  if (!texts[nth]) texts[nth] = std::make_unique<KeptText>();
  return texts[nth].get();
}

void GaugePainter::draw(raster::Canvas frame, const DrawList& list, size_t from) {
  if (!kCaches) {
    // Every bitmap decoded afresh for the frame, and no samples kept.
    pictures_.clear();
    windows_.clear();
    layers_.clear();
  }
  size_t element = SIZE_MAX, nth = 0;
  for (size_t i = from; i < list.items.size(); ++i) {
    const DrawItem& item = list.items[i];
    if (item.kind == DrawItemKind::text) {
      nth = item.element == element ? nth + 1 : 0;
      element = item.element;
    }
    draw_item(frame, item, nth);
  }
}

void GaugePainter::draw_item(raster::Canvas frame, const DrawItem& item, size_t nth_text) {
  const Rect clip = Rect{item.clip.x0, item.clip.y0, item.clip.x1, item.clip.y1}.intersect(raster::whole(frame));
  if (item.kind == DrawItemKind::text) {
    KeptText* kept = text_for(item.element, nth_text);
    if (kept == nullptr) {
      fonts_.draw(frame, item.text, item.box.x, item.box.y, item.box.width, item.box.height, item.colour, item.font,
                  item.weight, item.tone, nullptr);
      return;
    }
    const bool same =
        kept->width == frame.width && kept->height == frame.height && kept->drawn && draws_alike(kept->item, item);
    if (same && kept->valid) {
      kept->changed = false;
      raster::draw_kept(frame, kept->pixels);
      return;
    }
    // A text that changed at the frame before too is changing every frame:
    // what it blends now would most likely never be blended again.
    const bool keep = same || !kept->changed;
    kept->changed = !same;
    kept->valid = keep;
    kept->drawn = true;
    kept->item = item;
    kept->width = frame.width;
    kept->height = frame.height;
    kept->pixels.clear();
    fonts_.draw(frame, item.text, item.box.x, item.box.y, item.box.width, item.box.height, item.colour, item.font,
                item.weight, item.tone, keep ? &kept->pixels : nullptr);
    if (keep) raster::join_rows(kept->pixels);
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
