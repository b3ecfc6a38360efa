// The draw list: what a gauge shows, as plain items between the element
// state and the pixels. Placing a gauge turns its elements (their records and
// the values, texts and flags of the latest cycle) into items in draw order;
// a back end draws the items. Items hold no pointers: a picture is named by
// its resource id in the list's module, and the back end resolves it.
//
// Coordinates are the gauge's, continuous, pixel (i, j) covering
// [i, i + 1) × [j, j + 1); y grows downwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "vortane/abi.h"

namespace vortane::host {
class GaugeModule;
struct ElementState;
}  // namespace vortane::host

namespace vortane::host::render {

// Anything the drawing cannot do (an unusable bitmap, a missing font, a file
// that cannot be written); the message says what and, where it can, how to fix it.
struct RenderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The panel lighting: by day everything is drawn as stored; at night what is
// not lit is dimmed, so that only lit elements stand out.
enum class Lighting { day, night };

// Brightness of an item: kFullTone draws the colours as stored; less dims
// them (never the alpha).
inline constexpr uint16_t kFullTone = 256;
// How much light an unlit element keeps at night, out of 256 (a text written
// on a lit picture, a screen, keeps the screen's).
inline constexpr uint16_t kNightUnlitTone = 77;

// x' = a x + b y + e, y' = c x + d y + f: from picture to gauge.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  double x(double px, double py) const { return a * px + b * py + e; }
  double y(double px, double py) const { return c * px + d * py + f; }
  friend bool operator==(const Transform&, const Transform&) = default;
};

// Half-open pixel rectangle [x0, x1) × [y0, y1).
struct ClipRect {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

// A window bitmap, placed with its top left at `position`: where it is
// near-black the picture shows, where pure black what lies under the element,
// and its other colours are drawn as they are, over the picture.
struct DrawWindow {
  uint32_t resource_id = 0;
  PixelPoint position{};
};

// What a picture seen through a window shows beyond its edges: nothing, or,
// along an axis, when its whole border is opaque (render::opaque_border), the
// colour of its edge, continued. A tape or a ball that fills its window so
// never leaves a hole in it, wherever it is moved; a symbol on a transparent
// ground, or touching its edge here and there, stays as it is.
struct Edges {
  bool x = false;
  bool y = false;
  friend bool operator==(const Edges&, const Edges&) = default;
};

enum class DrawItemKind { picture, text };

struct DrawItem {
  DrawItemKind kind = DrawItemKind::picture;
  size_t element = 0;         // the chain index it comes from
  uint16_t tone = kFullTone;  // lit (or by day): kFullTone; unlit at night: kNightUnlitTone, or a screen's
  ClipRect clip;              // nothing is drawn outside it

  // A picture: the bitmap, its colour rules applied (pure black transparent,
  // near-black drawn black), sampled through `transform`.
  uint32_t resource_id = 0;
  Transform transform;
  std::optional<DrawWindow> window;
  Edges edges;  // with a window only

  // A text: from the box's top left, not wrapped, clipped to the box.
  std::string text;  // bytes of the gauge's character set
  std::string font;  // font name as the module gives it
  uint32_t weight = 0;
  uint32_t colour = 0;  // 0x00BBGGRR
  PixelBox box{};
};

struct DrawList {
  std::string module;  // whose bitmaps the resource ids name
  int32_t width = 0;   // the face: the first element's bitmap
  int32_t height = 0;
  std::vector<DrawItem> items;
};

// True when two items draw the same pixels wherever either is drawn: every
// field equal, the transform's to the bit.
bool draws_alike(const DrawItem& a, const DrawItem& b);
// The same for two lists, item by item (the module's name aside).
bool draws_alike(const DrawList& a, const DrawList& b);

// The size of each bitmap of a module, as placing needs them.
struct PictureSize {
  int32_t width = 0;
  int32_t height = 0;
};

// What a kind's placing is given: the module, where the face ends, the tone
// of the element being placed, and the list to add its items to.
struct Placing {
  const GaugeModule& module;
  ClipRect face;
  size_t element;
  uint16_t tone;
  DrawList& list;
  size_t& placed;  // items of `list` placed so far; those after it are storage left to reuse

  // The size of bitmap `id`; nothing when the module has no such bitmap.
  std::optional<PictureSize> picture(uint32_t id) const;
  // A picture item, clipped to the face or, with a window, to the window on the face.
  void add_picture(uint32_t id, const Transform& transform, std::optional<DrawWindow> window = std::nullopt,
                   Edges edges = {});
  // A text item (its text, font, weight, colour and box), clipped to its box on the face.
  void add_text(const DrawItem& text);

 private:
  // The next item, reusing what a previous placing left in its place.
  DrawItem& next_item();
};

// The draw list of a gauge from what its latest cycle left: its elements in
// chain order, hidden ones skipped, each through its kind's placing. Throws
// RenderError when the first element has no bitmap to give the face its size.
DrawList place_gauge(const GaugeModule& module, Lighting lighting = Lighting::day);
// The same into `list`, reusing its items' storage: a painter that places
// its gauge every frame allocates nothing once the texts have been as long.
void place_gauge_into(DrawList& list, const GaugeModule& module, Lighting lighting = Lighting::day);

}  // namespace vortane::host::render
