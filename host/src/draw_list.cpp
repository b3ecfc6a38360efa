#include "vortane/host/draw_list.h"

#include <algorithm>
#include <cstring>

#include "vortane/caches.h"
#include "vortane/host/bitmaps.h"
#include "vortane/host/element_kinds.h"
#include "vortane/host/gauge_module.h"

namespace vortane::host::render {
namespace {

// [start, start + length) held within the 32-bit range, as the rasteriser
// holds a window or a box placed anywhere by module data.
ClipRect span(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {x, y, static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{x} + width)),
          static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{y} + height))};
}

ClipRect intersect(const ClipRect& a, const ClipRect& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

std::optional<PictureSize> size_of(const GaugeModule& module, uint32_t id) {
  const BitmapSource* source = module.bitmaps();
  const auto dib = source != nullptr ? source->dib(id) : std::nullopt;
  if (!dib) return std::nullopt;
  try {
    const DibInfo info = read_dib_info(*dib);
    return PictureSize{info.width, info.height};
  } catch (const BitmapError& e) {
    throw RenderError("module " + module.name() + ": bitmap " + std::to_string(id) + " cannot be drawn: " + e.what());
  }
}

// What an element that is not lit keeps of its light at night. Unlit, it is
// panel artwork (a switched-off label, a lever) and is dimmed with the panel;
// but a text written on a lit picture, such as a readout on a screen, is part
// of what that screen shows and keeps the screen's light. The picture a text
// is written on is the topmost upright picture without a window (a static
// image, an icon) placed before it that holds the top left corner of its box.
uint16_t night_tone_of_unlit(const GaugeModule& module, const Element& element, const DrawList& list, size_t placed) {
  if (element.kind != ElementKind::string) return kNightUnlitTone;
  const double x = element.position.x, y = element.position.y;
  for (size_t i = placed; i-- > 0;) {
    const DrawItem& item = list.items[i];
    const Transform& t = item.transform;
    if (item.kind != DrawItemKind::picture || item.window || t.a != 1 || t.b != 0 || t.c != 0 || t.d != 1) continue;
    const auto size = size_of(module, item.resource_id);
    if (size && x >= t.e && x < t.e + size->width && y >= t.f && y < t.f + size->height) return item.tone;
  }
  return kNightUnlitTone;
}

}  // namespace

std::optional<PictureSize> Placing::picture(uint32_t id) const { return size_of(module, id); }

DrawItem& Placing::next_item() {
  if (placed == list.items.size()) list.items.emplace_back();
  DrawItem& item = list.items[placed++];
  if (!kCaches) item = DrawItem{};
  // Every field as a new item has it; the strings keep their storage.
  item.kind = DrawItemKind::picture;
  item.element = element;
  item.tone = tone;
  item.clip = face;
  item.resource_id = 0;
  item.transform = {};
  item.window.reset();
  item.edges = {};
  item.text.clear();
  item.font.clear();
  item.weight = 0;
  item.colour = 0;
  item.box = {};
  return item;
}

void Placing::add_picture(uint32_t id, const Transform& transform, std::optional<DrawWindow> window, Edges edges) {
  ClipRect clip = face;
  if (window) {
    const auto frame = picture(window->resource_id);
    if (!frame) return;
    clip = intersect(face, span(window->position.x, window->position.y, frame->width, frame->height));
  }
  DrawItem& item = next_item();
  item.clip = clip;
  item.resource_id = id;
  item.transform = transform;
  item.window = window;
  if (window) item.edges = edges;
}

void Placing::add_text(const DrawItem& text) {
  DrawItem& item = next_item();
  item.kind = DrawItemKind::text;
  item.clip = intersect(face, span(text.box.x, text.box.y, text.box.width, text.box.height));
  item.text.assign(text.text);
  item.font.assign(text.font);
  item.weight = text.weight;
  item.colour = text.colour;
  item.box = text.box;
}

DrawList place_gauge(const GaugeModule& module, Lighting lighting) {
  DrawList list;
  place_gauge_into(list, module, lighting);
  return list;
}

void place_gauge_into(DrawList& list, const GaugeModule& module, Lighting lighting) {
  const auto elements = module.elements();
  if (elements.empty()) throw RenderError("module " + module.name() + ": has no elements to draw");
  const auto face = size_of(module, elements[0].element->resource_id);
  if (!face)
    throw RenderError("module " + module.name() + ": its first element has no bitmap to give the face its size");
  if (list.module != module.name()) list.module = module.name();
  list.width = face->width;
  list.height = face->height;
  size_t placed = 0;
  for (size_t index = 0; index < elements.size(); ++index) {
    const ElementState& state = elements[index];
    const uint32_t flags = state.element->flags;
    if ((flags & kFlagHidden) != 0) continue;
    const bool unlit_at_night = lighting == Lighting::night && (flags & kFlagLit) == 0;
    const uint16_t tone = unlit_at_night ? night_tone_of_unlit(module, *state.element, list, placed) : kFullTone;
    Placing placing{module, ClipRect{0, 0, face->width, face->height}, index, tone, list, placed};
    kind_row(state.element->kind).place(state, placing);
  }
  list.items.resize(placed);
}

bool draws_alike(const DrawItem& a, const DrawItem& b) {
  if (a.kind != b.kind || a.element != b.element || a.tone != b.tone || !(a.clip == b.clip)) return false;
  if (a.kind == DrawItemKind::text)
    return a.text == b.text && a.font == b.font && a.weight == b.weight && a.colour == b.colour && a.box.x == b.box.x &&
           a.box.y == b.box.y && a.box.width == b.box.width && a.box.height == b.box.height;
  if (a.resource_id != b.resource_id || std::memcmp(&a.transform, &b.transform, sizeof a.transform) != 0) return false;
  if (a.window.has_value() != b.window.has_value()) return false;
  return !a.window || (a.window->resource_id == b.window->resource_id && a.window->position.x == b.window->position.x &&
                       a.window->position.y == b.window->position.y && a.edges == b.edges);
}

bool draws_alike(const DrawList& a, const DrawList& b) {
  if (a.width != b.width || a.height != b.height || a.items.size() != b.items.size()) return false;
  for (size_t i = 0; i < a.items.size(); ++i)
    if (!draws_alike(a.items[i], b.items[i])) return false;
  return true;
}

}  // namespace vortane::host::render
