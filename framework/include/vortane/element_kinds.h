// The element kinds as both sides of the boundary read them: one row per kind
// with its record's size and alignment, the source variables the host
// refreshes before calling it, and its value callbacks, one per axis (x, y,
// rotation). A kind record keeps them at the byte offsets given here; the
// host's own table of kinds (what each needs at load, how it is described and
// drawn) builds on these rows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vortane/abi.h"

namespace vortane {

// The axes of an element's values: a single-valued kind has only x.
enum class Axis : uint32_t { x = 0, y = 1, rotation = 2 };
inline constexpr uint32_t kMaxAxes = 3;

struct KindLayout {
  ElementKind kind;
  const char* name;  // as the host names it in messages and in the probe
  size_t record_size;
  size_t record_alignment;
  // The source variables, refreshed in this order before the callbacks run;
  // axis i's own source is sources[i].
  uint32_t source_count;
  size_t sources[kMaxAxes];
  // The value callbacks, called in axis order.
  uint32_t axis_count;
  size_t callbacks[kMaxAxes];
};

// clang-format off
inline constexpr KindLayout kKindLayouts[] = {
    {.kind = ElementKind::static_image, .name = "static_image",
     .record_size = sizeof(StaticImageElement), .record_alignment = alignof(StaticImageElement),
     .source_count = 0, .sources = {},
     .axis_count = 0, .callbacks = {}},
    {.kind = ElementKind::needle, .name = "needle",
     .record_size = sizeof(NeedleElement), .record_alignment = alignof(NeedleElement),
     .source_count = 1, .sources = {offsetof(NeedleElement, source)},
     .axis_count = 1, .callbacks = {offsetof(NeedleElement, callback)}},
    // Three sources, all refreshed; only the first feeds the text.
    {.kind = ElementKind::string, .name = "string",
     .record_size = sizeof(StringElement), .record_alignment = alignof(StringElement),
     .source_count = 3, .sources = {offsetof(StringElement, source),
                                    offsetof(StringElement, source) + sizeof(ModuleVariable),
                                    offsetof(StringElement, source) + 2 * sizeof(ModuleVariable)},
     .axis_count = 1, .callbacks = {offsetof(StringElement, callback)}},
    {.kind = ElementKind::slider, .name = "slider",
     .record_size = sizeof(SliderElement), .record_alignment = alignof(SliderElement),
     .source_count = 2, .sources = {offsetof(SliderElement, x_source), offsetof(SliderElement, y_source)},
     .axis_count = 2, .callbacks = {offsetof(SliderElement, x_callback), offsetof(SliderElement, y_callback)}},
    {.kind = ElementKind::icon, .name = "icon",
     .record_size = sizeof(IconElement), .record_alignment = alignof(IconElement),
     .source_count = 1, .sources = {offsetof(IconElement, source)},
     .axis_count = 1, .callbacks = {offsetof(IconElement, callback)}},
    {.kind = ElementKind::moving_image, .name = "moving_image",
     .record_size = sizeof(MovingImageElement), .record_alignment = alignof(MovingImageElement),
     .source_count = 2, .sources = {offsetof(MovingImageElement, x_source), offsetof(MovingImageElement, y_source)},
     .axis_count = 2, .callbacks = {offsetof(MovingImageElement, x_callback), offsetof(MovingImageElement, y_callback)}},
    {.kind = ElementKind::sprite, .name = "sprite",
     .record_size = sizeof(SpriteElement), .record_alignment = alignof(SpriteElement),
     .source_count = 3, .sources = {offsetof(SpriteElement, x_source), offsetof(SpriteElement, y_source),
                                    offsetof(SpriteElement, rotation_source)},
     .axis_count = 3, .callbacks = {offsetof(SpriteElement, x_callback), offsetof(SpriteElement, y_callback),
                                    offsetof(SpriteElement, rotation_callback)}},
};
// clang-format on

// Every kind value below this is a kind; a module's element of any other
// kind is refused.
inline constexpr uint32_t kElementKindCount = sizeof kKindLayouts / sizeof kKindLayouts[0];

// A row per kind, at the kind's own number, and none beyond the last kind.
constexpr bool rows_follow_kinds() {
  for (uint32_t i = 0; i < kElementKindCount; ++i) {
    const KindLayout& row = kKindLayouts[i];
    if (static_cast<uint32_t>(row.kind) != i) return false;
    if (row.source_count > kMaxAxes || row.axis_count > kMaxAxes || row.axis_count > row.source_count) return false;
  }
  return true;
}
static_assert(rows_follow_kinds(), "kKindLayouts: one row per element kind, in kind order");
static_assert(static_cast<uint32_t>(kLastElementKind) + 1 == kElementKindCount,
              "kKindLayouts: a row for every element kind");

inline bool is_element_kind(uint32_t raw_kind) { return raw_kind < kElementKindCount; }

// The row of a kind; the kind must be one (is_element_kind).
inline const KindLayout& kind_layout(ElementKind kind) { return kKindLayouts[static_cast<uint32_t>(kind)]; }

// Source variable i (below source_count) of an element of the row's kind.
inline ModuleVariable& source_slot(Element* element, const KindLayout& kind, uint32_t i) {
  return *reinterpret_cast<ModuleVariable*>(reinterpret_cast<unsigned char*>(element) + kind.sources[i]);
}
inline const ModuleVariable& source_slot(const Element* element, const KindLayout& kind, uint32_t i) {
  return *reinterpret_cast<const ModuleVariable*>(reinterpret_cast<const unsigned char*>(element) + kind.sources[i]);
}

// The callback of axis i (below axis_count) of an element of the row's kind.
inline ElementCallback axis_callback(const Element* element, const KindLayout& kind, uint32_t i) {
  return *reinterpret_cast<const ElementCallback*>(reinterpret_cast<const unsigned char*>(element) + kind.callbacks[i]);
}

}  // namespace vortane
