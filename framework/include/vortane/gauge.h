// What every gauge module is made of: its descriptor and element chain as
// static data, its gauge callback built from a lifecycle description, and the
// idioms its element callbacks and mouse handlers share.
//
// A gauge defines `vortane::module_gauge`, its descriptor; the framework's
// module boundary exports `Linkage` and `ImportTable` around it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "vortane/abi.h"
#include "vortane/element_kinds.h"
#include "vortane/simulator.h"
#include "vortane/sound.h"

// The module's two exports, defined by the framework's module boundary.
extern "C" vortane::Linkage Linkage;
extern "C" vortane::ImportTable ImportTable;

namespace vortane {

// The one gauge of this module, defined by the gauge.
extern GaugeDescriptor module_gauge;

// ---------------------------------------------------------------------------
// Declaring the chain

// Every element's host condition list: the end entry alone.
inline constexpr HostCondition kNoConditions[] = {{{0, 0, 0}}};

// The child list of an element whose only child is `next`: `.children = followed_by<next>`.
template <auto& next>
inline Element* followed_by[2] = {&next.element, nullptr};

// The common part of an element as it stands at load.
constexpr Element element_at(ElementKind kind, uint32_t resource_id, PixelPoint position, PixelPoint offset,
                             Element** children) {
  return Element{
      .kind = kind,
      .resource_id = resource_id,
      .position = position,
      .previous_position = {0, 0},
      .offset = offset,
      .gauge = &module_gauge,
      .previous_element = nullptr,
      .children = children,
      .conditions = kNoConditions,
      .flags = kFlagsAtLoad,
      .host_words = {0, 0},
  };
}

// The number of entries of a table, for the count field declared beside it.
template <typename T, size_t N>
constexpr uint32_t count_of(const T (&)[N]) {
  return static_cast<uint32_t>(N);
}

constexpr ModuleVariable token(uint32_t number) { return ModuleVariable{.token = number}; }

// A gauge's header module variables, written once as a list of rows
// `row(slot, token)` in the order they are refreshed; the enum of their places
// and the table of slots are both made from it:
//
//   #define PFD_HEADER(row) row(airspeed, tokens::indicated_airspeed) row(heading, tokens::heading)
//   enum Header : uint32_t { PFD_HEADER(VORTANE_HEADER_SLOT) header_count };
//   ModuleVariable header_variables[] = {PFD_HEADER(VORTANE_HEADER_VARIABLE)};
#define VORTANE_HEADER_SLOT(slot, number) slot,
#define VORTANE_HEADER_VARIABLE(slot, number) ::vortane::token(number),

struct BoxSize {
  int32_t width;
  int32_t height;
};

// Text colour first; the other two are carried for the host and never relied on.
struct StringColours {
  uint32_t text;
  uint32_t second;
  uint32_t third;
};

// A string element as every gauge declares it: weight 500, character set 1,
// options 0x4240, only the first source variable used.
constexpr StringElement string_at(PixelPoint position, BoxSize box, ModuleVariable source, StringColours colours,
                                  const char* font, ElementCallback callback, Element** children) {
  StringElement text{
      .element = element_at(ElementKind::string, kNoResource, position, {0, 0}, children),
      .source = {source, token(0), token(0)},
      .text = nullptr,
      .box_width = box.width,
      .box_height = box.height,
      .colours = {colours.text, colours.second, colours.third},
      .font_name = {},
      .font_weight = 500,
      .charset = 1,
      .reserved = 0,
      .options = 0x4240,
      .callback = callback,
  };
  for (size_t i = 0; font[i] != '\0' && i + 1 < sizeof text.font_name; ++i) text.font_name[i] = font[i];
  return text;
}

// A fixed-size text usable as a template argument: `readout<"%05.0f">`.
template <size_t N>
struct FormatText {
  char text[N];
  constexpr FormatText(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// The descriptor of a gauge as it stands at load. A gauge module passes
// VORTANE_GAUGE_NAME as its name: the build defines it from the gauge's line
// in the gauge list (gauges/gauges.txt), the name's one home.
constexpr GaugeDescriptor gauge_descriptor(const char* name, Element** root, MouseArea* mouse_areas,
                                           GaugeCallback callback) {
  return GaugeDescriptor{
      .header_version = kGaugeHeaderVersion,
      .name = name,
      .element_root = root,
      .host_a = {},
      .default_size = kDefaultGaugeSize,
      .host_b = {},
      .mouse_areas = mouse_areas,
      .callback = callback,
      .host_rest = {},
  };
}

inline constexpr MouseArea kMouseListParent = {kMouseParent, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr, 0};
inline constexpr MouseArea kMouseListEnd = {kMouseEnd, {0, 0, 0, 0}, -1, 0, 0, 0, nullptr, 0};

constexpr MouseArea click_area(PixelBox box, int32_t cursor, MouseHandler handler, uint32_t event_flags = kMouseClick) {
  return MouseArea{kMouseChild, box, cursor, 0, event_flags, 0, handler, 0};
}

// An icon as the gauges declare it: switch type 3, no source of its own, its
// images at resource, resource + 1, ...
constexpr IconElement icon_at(uint32_t resource, PixelPoint position, uint32_t images, ElementCallback callback,
                              Element** children) {
  return IconElement{
      .element = element_at(ElementKind::icon, resource, position, {0, 0}, children),
      .source = token(0),
      .switch_type = 3,
      .image_count = images,
      .callback = callback,
  };
}

// A needle turning about `pivot` on the face, with the bitmap's pixel
// `pivot_in_bitmap` on it, calibrated by `scale` (the module's own storage:
// the host keeps a double of its own in every point).
constexpr NeedleElement needle_at(uint32_t resource, PixelPoint pivot, PixelPoint pivot_in_bitmap,
                                  ModuleVariable source, std::span<NonlinearityPoint> scale, ElementCallback callback,
                                  Element** children) {
  return NeedleElement{
      .element = element_at(ElementKind::needle, resource, pivot, pivot_in_bitmap, children),
      .source = source,
      .table = scale.data(),
      .point_count = static_cast<uint32_t>(scale.size()),
      .callback = callback,
  };
}

// One axis of a sprite: its source variable and how far one unit moves or
// turns the picture (pixels, or degrees counter-clockwise).
struct SpriteAxis {
  ModuleVariable source;
  double scale;
};
inline constexpr SpriteAxis kNoAxis = {token(0), 0};

// A sprite whose window (resource + 1) lies at `position`, its picture
// centred on and turned about `offset`, a grid point of the window; picture
// scale 1 unless given.
constexpr SpriteElement sprite_at(uint32_t resource, PixelPoint position, PixelPoint offset, SpriteAxis x, SpriteAxis y,
                                  SpriteAxis rotation, ElementCallback x_callback, ElementCallback y_callback,
                                  ElementCallback rotation_callback, Element** children, float picture_scale = 1) {
  return SpriteElement{
      .element = element_at(ElementKind::sprite, resource, position, offset, children),
      .x_source = x.source,
      .x_scale = x.scale,
      .y_source = y.source,
      .y_scale = y.scale,
      .rotation_source = rotation.source,
      .rotation_scale = rotation.scale,
      .picture_scale_x = picture_scale,
      .picture_scale_y = picture_scale,
      .x_callback = x_callback,
      .y_callback = y_callback,
      .rotation_callback = rotation_callback,
  };
}

// The points of a constant calibration table: an array of points as it
// stands. A gauge whose geometry keeps its tables in a record of its own
// gives an overload beside the record, found by the record's namespace.
constexpr std::span<const NonlinearityPoint> calibration_points(std::span<const NonlinearityPoint> points) {
  return points;
}

// A needle's own calibration points, copied from a constant table (the
// gauge's geometry, which its artwork draws by too): the host keeps a double
// of its own in every point, so each needle needs storage it may write.
// Every needle of every gauge: `needle_at(..., needle_scale<rudder_scale>, ...)`.
template <const auto& table>
inline auto needle_scale = [] {
  constexpr std::span<const NonlinearityPoint> points = calibration_points(table);
  std::array<NonlinearityPoint, points.size()> copy{};
  for (size_t i = 0; i < points.size(); ++i) copy[i] = points[i];
  return copy;
}();

// ---------------------------------------------------------------------------
// The gauge callback

struct NamedVariable {
  const char* name;
  ModuleVariable* slot;
};

// What distinguishes one gauge's life from another's; everything else of the
// gauge callback is common.
struct GaugeLifecycle {
  SoundBinding* sound;
  int32_t* first_draw_latch;
  ModuleVariable* header_variables;  // refreshed in order on every update
  uint32_t header_variable_count;
  const NamedVariable* named_variables;  // bound in order at initialise
  uint32_t named_variable_count;
  void (*first_draw_reset)();  // the one-time reset at the first pre-draw; may be null
  void (*update)();            // the gauge's own update logic; may be null
};

void run_gauge_service(const GaugeLifecycle& life, int32_t service);

template <const GaugeLifecycle& life>
void VORTANE_CALL gauge_callback(GaugeDescriptor*, int32_t service, uint32_t) {
  run_gauge_service(life, service);
}

// A gauge as its module declares it: the root of its chain, its mouse areas,
// the header module variables it refreshes, the named variables it binds and
// its own steps. The rest of its life is the framework's, the sound binding
// and the first-draw latch included. A gauge's last lines:
//
//   constexpr GaugeDefinition gauge = {.root = &root, .mouse_areas = mouse_areas,
//                                      .header_variables = header_variables, .update = run_timers};
//   GaugeDescriptor module_gauge = define_gauge<gauge>(VORTANE_GAUGE_NAME);  // in namespace vortane
struct GaugeDefinition {
  Element** root;
  MouseArea* mouse_areas;
  std::span<ModuleVariable> header_variables = {};      // refreshed in order on every update
  std::span<const NamedVariable> named_variables = {};  // bound in order at initialise
  void (*first_draw_reset)() = nullptr;                 // the one-time reset at the first pre-draw
  void (*update)() = nullptr;                           // the gauge's own update logic
};

// The gauge's sound binding, module-global and zero at load: what its mouse
// handlers play their sounds through.
extern SoundBinding gauge_sound;

void run_gauge(const GaugeDefinition& gauge, int32_t service);

template <const GaugeDefinition& gauge>
void VORTANE_CALL defined_gauge_callback(GaugeDescriptor*, int32_t service, uint32_t) {
  run_gauge(gauge, service);
}

// The module's descriptor, made at build time from the definition.
template <const GaugeDefinition& gauge>
constexpr GaugeDescriptor define_gauge(const char* name) {
  return gauge_descriptor(name, gauge.root, gauge.mouse_areas, defined_gauge_callback<gauge>);
}

// ---------------------------------------------------------------------------
// Host services, read afresh from ImportTable at every call

void send_key_event(uint32_t event);  // with the value 0
inline int32_t named_read(const ModuleVariable& slot) { return *static_cast<const int32_t*>(slot.binding); }
inline void named_write(ModuleVariable& slot, int32_t value) { *static_cast<int32_t*>(slot.binding) = value; }

// ---------------------------------------------------------------------------
// Element callback idioms

inline void set_lit(Element* element, bool lit) {
  element->flags = lit ? (element->flags | kFlagLit) : (element->flags & ~uint32_t{kFlagLit});
}
// Shown when `shown`; otherwise hidden. Independent of the lit flag.
inline void show_when(Element* element, bool shown) {
  element->flags = shown ? (element->flags & ~uint32_t{kFlagHidden}) : (element->flags | kFlagHidden);
}
// Lit with the panel: only a panel-power value of exactly 1.0 lights it.
inline void light_with_panel(Element* element, double panel_power) { set_lit(element, panel_power == 1.0); }

// The element's own source variable for an axis; an axis the kind does not
// have reads the first axis's source (a needle's or an icon's for any axis),
// a slot without a token reads 0, and so does a static image.
// Inline: nearly every element callback of every cycle starts here.
inline double own_value(const Element* element, Axis axis = Axis::x) {
  if (!is_element_kind(static_cast<uint32_t>(element->kind))) return 0;
  const KindLayout& kind = kind_layout(element->kind);
  if (kind.axis_count == 0) return 0;
  uint32_t i = static_cast<uint32_t>(axis);
  if (i >= kind.axis_count) i = 0;
  return source_slot(element, kind, i).value.number;
}

// Always lit, returning the own value: the callbacks of display-type gauges.
double VORTANE_CALL lit_own_value(Element* element);
double VORTANE_CALL lit_own_x(Element* element);
double VORTANE_CALL lit_own_y(Element* element);
double VORTANE_CALL lit_own_rotation(Element* element);

inline StringElement* as_string(Element* element) { return reinterpret_cast<StringElement*>(element); }

// Writes `format` applied to `value` narrowed to single precision into the
// element's text buffer, cut at its capacity. `format` is a constant text (a
// literal): the text is remembered by the format's address.
void write_text(Element* element, const char* format, double value);

// Readout, always lit: the element's first source variable in `format`.
template <FormatText format>
double VORTANE_CALL lit_readout(Element* element) {
  set_lit(element, true);
  write_text(element, format.text, as_string(element)->source[0].value.number);
  return 0;
}

// Label: the words followed by a wide number conversion ("AC%200.0f"), so
// that only the words fall inside the box.
inline double write_label(Element* element, const char* format) {
  write_text(element, format, as_string(element)->source[0].value.number);
  return 0;
}

// Never lit and never hidden, returning the own value for one axis: moving
// panel artwork (a knob, a thumbwheel) that the callback leaves as it is.
template <Axis axis>
double VORTANE_CALL unlit_own(Element* element) {
  return own_value(element, axis);
}

// ---------------------------------------------------------------------------
// Display idioms, shared by the screens of the panel

// Screen cover: the last element of a display's chain, a near-black face over
// everything while the panel's "display" is 0; any other value, negative ones
// included, hides it. The lit flag is left as it is.
template <ModuleVariable& display>
double VORTANE_CALL screen_cover(Element* element) {
  show_when(element, named_read(display) == 0);
  return own_value(element);
}

// Where a bearing stands on a rose turned to `heading`, for a sprite turned
// with scale -1: bearing + 360 - heading, less one turn when above 359. Only
// one turn is taken off, so 359 stays 359, 359.5 stays 359.5 and a result
// from the range (359, 360] comes out just below 0 (-0.5 for 359.5).
constexpr double heading_relative(double bearing, double heading) {
  const double r = bearing + 360.0 - heading;
  return r > 359.0 ? r - 360.0 : r;
}

// ---------------------------------------------------------------------------
// Mouse handler idioms

// Panel-local toggle switch: 0 becomes 1, anything else 0; then the switch sound.
void toggle_switch(int32_t& state, const SoundBinding& sound);
// Key-event switch: the event with value 0, then the sound if one is named.
void key_event_switch(uint32_t event, const SoundBinding& sound, const char* sound_path);

// Three-state pushbutton: 0 dark, 1 avail, 2 in use.
enum PowerButtonState : int32_t { Dark = 0, Avail = 1, InUse = 2 };
// Upper half: dark to avail, in use to dark, avail stays; then the click.
void press_upper_half(int32_t& state, const SoundBinding& sound);
// Lower half: avail to in use, the others stay; then the click.
void press_lower_half(int32_t& state, const SoundBinding& sound);

}  // namespace vortane
