// The element kinds, one section each (its load checks, its parameters as
// `describe` shows them, its placing on the draw list), then the table that
// names them per kind.
#include "vortane/host/element_kinds.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "vortane/caches.h"
#include "vortane/host/draw_list.h"
#include "vortane/host/gauge_module.h"
#include "vortane/host/placement.h"

namespace vortane::host {
namespace {

using render::DrawItem;
using render::DrawItemKind;
using render::DrawWindow;
using render::Edges;
using render::Placing;
using render::Transform;

// Every element kind's record begins with the common Element fields, so the record of the
// element's own kind is read from the same address. The caller must pass an element of the kind
// whose record it names. Each function below is reached through the row of kRows for the kind
// whose record it reads.
template <typename Record>
const Record& as(const Element& element) {
  // Every kind record starts with the common part.
  return *reinterpret_cast<const Record*>(&element);
}

// A module variable is described by its token number alone.
Described token(const ModuleVariable& source) { return Described::of_integer(source.token); }
Described integer(int64_t value) { return Described::of_integer(value); }
Described number(double value) { return Described::of_number(value); }
// A pair is a two-item list, used for the string's box and the sprite's picture scale.
Described pair(Described first, Described second) { return Described::of_list({std::move(first), std::move(second)}); }

// For example, 90 degrees gives pi / 2.
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The picture at `id` with its top left at (x, y), if the module has it.
void place_at(Placing& placing, uint32_t id, double x, double y) {
  // The bitmap is looked up first, so a missing one adds nothing to the draw list. The transform
  // only moves the picture: id 7 at (10, 20) gives {1, 0, 0, 1, 10, 20}.
  if (placing.picture(id)) placing.add_picture(id, Transform{1, 0, 0, 1, x, y});
}

// The window of a picture at `id`: the bitmap after it.
std::optional<uint32_t> window_of(uint32_t id) {
  // The last id has no id after it, since id + 1 would wrap to 0. Otherwise id 12 has its window
  // at 13.
  if (id == UINT32_MAX) return std::nullopt;
  return id + 1;
}

// --- static image ------------------------------------------------------------

void place_static_image(const ElementState& state, Placing& placing) {
  // A static image has no values and stays at its position.
  const Element& e = *state.element;
  place_at(placing, e.resource_id, e.position.x, e.position.y);
}

// --- needle ------------------------------------------------------------------

void check_needle(const Element& element, const KindCheck& check) {
  // The point count, the table's alignment and its extent are all checked before any calibration
  // value is read from the table.
  const auto& needle = as<NeedleElement>(element);
  if (needle.point_count < 2 || needle.point_count > kMaxNeedlePoints)
    check.fail(check.where + " has " + std::to_string(needle.point_count) + " calibration points (2 to " +
               std::to_string(kMaxNeedlePoints) + ")");
  // The table pointer comes from module data, so its address is tested against the record's
  // alignment before the records are read through it.
  if (reinterpret_cast<uintptr_t>(needle.table) % alignof(NonlinearityPoint) != 0)
    check.fail(check.where + ": calibration table is misaligned (its record needs " +
               std::to_string(alignof(NonlinearityPoint)) + "-byte alignment)");
  // The extent is point_count records. The count check above bounds this product at
  // kMaxNeedlePoints records.
  if (!check.holds_data(needle.table, needle.point_count * sizeof(NonlinearityPoint)))
    check.fail(check.where + ": calibration table lies outside the module's data");
  for (uint32_t i = 0; i < needle.point_count; ++i) {
    const double value = needle.table[i].value;
    // Values must not decrease, and equal neighbours pass. A NaN fails at any point, the first
    // included. For example, 0, 10, 10, 5 fails at point 3.
    if (std::isnan(value) || (i > 0 && value < needle.table[i - 1].value))
      check.fail(check.where + ": calibration values are not in increasing order (point " + std::to_string(i) + ")");
  }
}

// Each calibration point is listed as [x, y, value], after the source's token.
void describe_needle(const Element& element, std::vector<DescribedField>& fields) {
  const auto& needle = as<NeedleElement>(element);
  std::vector<Described> points;
  for (uint32_t i = 0; i < needle.point_count; ++i) {
    const NonlinearityPoint& p = needle.table[i];
    points.push_back(Described::of_list({integer(p.x), integer(p.y), number(p.value)}));
  }
  fields.push_back({"source", token(needle.source)});
  fields.push_back({"points", Described::of_list(std::move(points))});
}

// Turned about the pivot: the element's position on the face, with the
// bitmap's pixel `offset` lying on it, both taken at their pixel centres.
void place_needle(const ElementState& state, Placing& placing) {
  const Element& e = *state.element;
  const auto& needle = as<NeedleElement>(e);
  // A needle whose bitmap is missing is skipped before its angle is computed.
  if (!placing.picture(e.resource_id)) return;
  // The first value is turned into degrees by needle_angle from the calibration table, and then
  // into radians.
  const double theta = radians(render::needle_angle({needle.table, needle.point_count}, e.position, state.values[0]));
  const double c = std::cos(theta), s = std::sin(theta);
  const double px = e.position.x, py = e.position.y;
  const double ox = e.offset.x + 0.5, oy = e.offset.y + 0.5;
  // The transform maps a bitmap pixel (x, y) to (c x - s y + e, s x + c y + f). The translation
  // puts the centre of pixel `offset` on the centre of the pivot pixel. At theta 0 it reduces to
  // (px - offset.x, py - offset.y).
  placing.add_picture(e.resource_id,
                      Transform{c, -s, s, c, px + 0.5 - (c * ox - s * oy), py + 0.5 - (s * ox + c * oy)});
}

// --- string ------------------------------------------------------------------

void check_string(const Element& element, const KindCheck& check) {
  const auto& string = as<StringElement>(element);
  // The name is later read as a C string by describe and bounded by strnlen in place_string, so a
  // terminator must lie inside the array.
  if (std::memchr(string.font_name, '\0', sizeof string.font_name) == nullptr)
    check.fail(check.where + ": font name is not terminated within its 32 characters");
}

void describe_string(const Element& element, std::vector<DescribedField>& fields) {
  const auto& string = as<StringElement>(element);
  // All three sources and colours are listed, though placing uses only the first colour.
  fields.push_back(
      {"sources", Described::of_list({token(string.source[0]), token(string.source[1]), token(string.source[2])})});
  fields.push_back({"box", pair(integer(string.box_width), integer(string.box_height))});
  fields.push_back({"colours", Described::of_list({integer(string.colours[0]), integer(string.colours[1]),
                                                   integer(string.colours[2])})});
  fields.push_back({"font", Described::of_text(string.font_name)});
  fields.push_back({"weight", integer(string.font_weight)});
  fields.push_back({"charset", integer(string.charset)});
  fields.push_back({"options", integer(string.options)});
}

void place_string(const ElementState& state, Placing& placing) {
  const Element& e = *state.element;
  const auto& string = as<StringElement>(e);
  // An element with no text buffer places nothing.
  if (!state.text) return;
  // Kept between calls: its strings' storage serves every text placed.
  thread_local DrawItem kept;
  DrawItem fresh;
  // add_text copies text, font, weight, colour and box into the list's own item, so `kept` may be
  // rewritten by the next call. Each of those five fields is set below on every call, so nothing
  // carries over from an earlier element.
  DrawItem& item = kCaches ? kept : fresh;
  item.kind = DrawItemKind::text;
  // The text ends at its first NUL or after kTextCapacity bytes, whichever comes first.
  item.text.assign(state.text.get(), strnlen(state.text.get(), kTextCapacity));
  item.font.assign(string.font_name, strnlen(string.font_name, sizeof string.font_name));
  item.weight = string.font_weight;
  item.colour = string.colours[0];
  // The box's top left is the element's position. add_text clips the text to this box within the
  // face.
  item.box = PixelBox{e.position.x, e.position.y, string.box_width, string.box_height};
  placing.add_text(item);
}

// --- slider ------------------------------------------------------------------

void describe_slider(const Element& element, std::vector<DescribedField>& fields) {
  // The x and y source tokens and their scales are listed.
  const auto& slider = as<SliderElement>(element);
  fields.push_back({"x_source", token(slider.x_source)});
  fields.push_back({"x_scale", number(slider.x_scale)});
  fields.push_back({"y_source", token(slider.y_source)});
  fields.push_back({"y_scale", number(slider.y_scale)});
}

// Shifted by its values times its scales, without turning.
void place_slider(const ElementState& state, Placing& placing) {
  const Element& e = *state.element;
  const auto& slider = as<SliderElement>(e);
  // Each axis is shifted by shift_pixels of its own value and scale. place_at skips the slider if
  // its bitmap is missing.
  place_at(placing, e.resource_id, e.position.x + render::shift_pixels(state.values[0], slider.x_scale),
           e.position.y + render::shift_pixels(state.values[1], slider.y_scale));
}

// --- icon --------------------------------------------------------------------

void describe_icon(const Element& element, std::vector<DescribedField>& fields) {
  const auto& icon = as<IconElement>(element);
  fields.push_back({"source", token(icon.source)});
  fields.push_back({"switch_type", integer(icon.switch_type)});
  fields.push_back({"image_count", integer(icon.image_count)});
}

// The image its value picks, if the module has it.
void place_icon(const ElementState& state, Placing& placing) {
  const Element& e = *state.element;
  // The image index comes from the first value and the image count, and no index places nothing.
  // The guard keeps resource_id + image from wrapping: with resource_id UINT32_MAX - 1 and image
  // 2, nothing is drawn.
  const auto image = render::icon_image(state.values[0], as<IconElement>(e).image_count);
  if (!image || e.resource_id > UINT32_MAX - *image) return;
  // The images are consecutive bitmap ids starting at the element's own.
  place_at(placing, e.resource_id + *image, e.position.x, e.position.y);
}

// --- moving image --------------------------------------------------------------

void describe_moving_image(const Element& element, std::vector<DescribedField>& fields) {
  const auto& moving = as<MovingImageElement>(element);
  fields.push_back({"x_source", token(moving.x_source)});
  fields.push_back({"x_min", number(moving.x_min)});
  fields.push_back({"x_max", number(moving.x_max)});
  fields.push_back({"y_source", token(moving.y_source)});
  fields.push_back({"y_min", number(moving.y_min)});
  fields.push_back({"y_max", number(moving.y_max)});
}

// Slid behind its window by where its values lie in their ranges.
void place_moving_image(const ElementState& state, Placing& placing) {
  const Element& e = *state.element;
  const auto& moving = as<MovingImageElement>(e);
  const auto window = window_of(e.resource_id);
  const auto picture = placing.picture(e.resource_id);
  const auto frame = window ? placing.picture(*window) : std::nullopt;
  // Both the picture and its window bitmap, the next id, must exist, and the window's size bounds
  // the slide.
  if (!picture || !frame) return;
  // The offset comes from the value's place in [x_min, x_max], the travel and the frame size. The
  // travel is negative when the picture is narrower than its window. The picture is drawn at
  // position minus the offset, so a larger dx moves it left.
  const double dx = render::moving_image_offset(state.values[0], moving.x_min, moving.x_max,
                                                picture->width - frame->width, frame->width);
  const double dy = render::moving_image_offset(state.values[1], moving.y_min, moving.y_max,
                                                picture->height - frame->height, frame->height);
  const double px = e.position.x, py = e.position.y;
  // A tape fills its window along an axis and goes on in its edge's colour
  // where it has run past its end; a smaller picture slides inside it.
  const Edges edges{picture->width >= frame->width, picture->height >= frame->height};
  // The window sits at the element's position. add_picture clips the item to the face and that
  // window.
  placing.add_picture(e.resource_id, Transform{1, 0, 0, 1, px - dx, py - dy}, DrawWindow{*window, e.position}, edges);
}

// --- sprite --------------------------------------------------------------------

void describe_sprite(const Element& element, std::vector<DescribedField>& fields) {
  const auto& sprite = as<SpriteElement>(element);
  fields.push_back({"x_source", token(sprite.x_source)});
  fields.push_back({"x_scale", number(sprite.x_scale)});
  fields.push_back({"y_source", token(sprite.y_source)});
  fields.push_back({"y_scale", number(sprite.y_scale)});
  fields.push_back({"rotation_source", token(sprite.rotation_source)});
  fields.push_back({"rotation_scale", number(sprite.rotation_scale)});
  fields.push_back({"picture_scale", pair(number(sprite.picture_scale_x), number(sprite.picture_scale_y))});
}

// Centred on position + offset, shifted along its own axes, then turned about
// that point (counter-clockwise for positive degrees), seen through its window.
void place_sprite(const ElementState& state, Placing& placing) {
  const Element& e = *state.element;
  const auto& sprite = as<SpriteElement>(e);
  const auto window = window_of(e.resource_id);
  const auto picture = placing.picture(e.resource_id);
  // The window bitmap must exist, but its size is not used here.
  if (!picture || !window || !placing.picture(*window)) return;
  const double sx = sprite.picture_scale_x, sy = sprite.picture_scale_y;
  auto usable = [](double scale) {
    return std::isfinite(scale) && std::fabs(scale) >= 1e-3 && std::fabs(scale) <= 1e3;
  };
  // Each scale must be finite with a magnitude from 0.001 to 1000, or the sprite is skipped. A
  // negative scale passes. For example, a scale of 0.0005 draws nothing.
  if (!usable(sx) || !usable(sy)) return;
  const double shift_x = render::shift_pixels(state.values[0], sprite.x_scale);
  const double shift_y = render::shift_pixels(state.values[1], sprite.y_scale);
  // Counter-clockwise on a screen whose y grows downwards.
  const double phi = radians(render::turn_degrees(state.values[2], sprite.rotation_scale));
  const double c = std::cos(phi), s = std::sin(phi);
  // gauge = O + R (S (p - centre) + shift), R = [c s; -s c], S = diag(sx, sy).
  const double px = e.position.x, py = e.position.y;
  const double ox = px + e.offset.x, oy = py + e.offset.y;
  // (lx, ly) is the picture's top left relative to its centre after scaling, plus the shift. The
  // translation O + R l then places that corner. With phi 0, unit scales, no shift, a 40 by 20
  // picture and position (100, 50) with offset (0, 0), the transform is {1, 0, 0, 1, 80, 40},
  // which centres the picture on (100, 50).
  const double lx = shift_x - sx * picture->width / 2.0, ly = shift_y - sy * picture->height / 2.0;
  // Its edges go on in their colour: a ball pitched far shows more of its
  // sky or ground, never a hole; a symbol's transparent ground adds nothing.
  placing.add_picture(e.resource_id,
                      Transform{c * sx, s * sy, -s * sx, c * sy, ox + c * lx + s * ly, oy - s * lx + c * ly},
                      DrawWindow{*window, e.position}, Edges{true, true});
}

// --- the table -------------------------------------------------------------------

// clang-format off
constexpr ElementKindRow kRows[] = {
    {.layout = &kKindLayouts[0], .bitmaps = {.own = "bitmap", .window = false, .images = false},
     .check = nullptr, .value_names = {}, .text = false,
     .describe = nullptr, .place = place_static_image},
    {.layout = &kKindLayouts[1], .bitmaps = {.own = "needle bitmap", .window = false, .images = false},
     .check = check_needle, .value_names = {"value"}, .text = false,
     .describe = describe_needle, .place = place_needle},
    {.layout = &kKindLayouts[2], .bitmaps = {.own = nullptr, .window = false, .images = false},
     .check = check_string, .value_names = {"value"}, .text = true,
     .describe = describe_string, .place = place_string},
    {.layout = &kKindLayouts[3], .bitmaps = {.own = "bitmap", .window = false, .images = false},
     .check = nullptr, .value_names = {"x", "y"}, .text = false,
     .describe = describe_slider, .place = place_slider},
    {.layout = &kKindLayouts[4], .bitmaps = {.own = "first image", .window = false, .images = true},
     .check = nullptr, .value_names = {"value"}, .text = false,
     .describe = describe_icon, .place = place_icon},
    {.layout = &kKindLayouts[5], .bitmaps = {.own = "picture", .window = true, .images = false},
     .check = nullptr, .value_names = {"x", "y"}, .text = false,
     .describe = describe_moving_image, .place = place_moving_image},
    {.layout = &kKindLayouts[6], .bitmaps = {.own = "picture", .window = true, .images = false},
     .check = nullptr, .value_names = {"x", "y", "rotation"}, .text = false,
     .describe = describe_sprite, .place = place_sprite},
};
// clang-format on

constexpr bool rows_complete() {
  // Row i must sit on kKindLayouts[i] and name exactly one value per axis below its layout's
  // axis_count. It must also have a placing. For example, a row naming x and y passes only if its
  // layout has two axes.
  for (uint32_t i = 0; i < kElementKindCount; ++i) {
    const ElementKindRow& row = kRows[i];
    if (row.layout != &kKindLayouts[i]) return false;
    for (uint32_t axis = 0; axis < kMaxAxes; ++axis)
      if ((row.value_names[axis] != nullptr) != (axis < row.layout->axis_count)) return false;
    if (row.place == nullptr) return false;
  }
  return true;
}
// With one row per kind, kind_row's index stays within kRows for every kind value below
// kElementKindCount.
static_assert(sizeof kRows / sizeof kRows[0] == kElementKindCount, "the host's kinds: a row for every element kind");
static_assert(rows_complete(), "the host's kinds: each row on its kind's layout, a value name per axis, a placing");

}  // namespace

// Each factory sets the type tag and only the member that tag selects.
Described Described::of_integer(int64_t value) {
  Described d;
  d.type = Type::integer;
  d.integer = value;
  return d;
}

Described Described::of_number(double value) {
  Described d;
  d.type = Type::number;
  d.number = value;
  return d;
}

Described Described::of_text(std::string value) {
  Described d;
  d.type = Type::text;
  d.text = std::move(value);
  return d;
}

Described Described::of_list(std::vector<Described> values) {
  Described d;
  d.type = Type::list;
  d.list = std::move(values);
  return d;
}

// The table is indexed by the kind's numeric value, which must be below kElementKindCount.
const ElementKindRow& kind_row(ElementKind kind) { return kRows[static_cast<uint32_t>(kind)]; }

const char* callback_role(const KindLayout& layout, uint32_t axis) {
  // A one-axis layout's callback is unnamed. Otherwise the axis picks its role: axis 1 of a
  // two-axis layout gives "y callback". `axis` must be below kMaxAxes.
  if (layout.axis_count == 1) return "callback";
  constexpr const char* kRoles[kMaxAxes] = {"x callback", "y callback", "rotation callback"};
  return kRoles[axis];
}

}  // namespace vortane::host
