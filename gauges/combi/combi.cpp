// Combined standby instrument: altimeter needle and counter, the barometric
// setting in mb and in Hg, and the airspeed tape; two knob areas that send
// their key events and keep nothing.
#include <cmath>

// clang-format off
#include "geometry.h"
#include "vortane/gauge.h"
#include "combi/bitmaps.h"
// clang-format on

namespace vortane {
namespace {

constexpr uint32_t kAirspeed = tokens::indicated_airspeed;
constexpr uint32_t kAltitude = tokens::altitude;
constexpr uint32_t kSettingMillibars = tokens::baro_millibars;
constexpr uint32_t kSettingInchesHg = tokens::baro_inches;

constexpr uint32_t kKnobLeft = keys::baro_setting_down;
constexpr uint32_t kKnobRight = keys::baro_setting_up;

// Module-global storage, zero at load. The header slot is refreshed but never
// read: every callback reads its element's own source.
ModuleVariable header_variables[] = {token(kAltitude)};

// One turn per 1000 units; a negative altitude stays negative, off the dial.
double VORTANE_CALL altimeter_needle(Element* element) {
  set_lit(element, true);
  return std::fmod(own_value(element), 1000.0);
}

// clang-format off
// 0 straight up from the needle's pivot, clockwise, numeral k at 100 k.
constexpr NonlinearityPoint altimeter_scale[] = {
    {.x = 97, .y = 8, .value = 0},
    {.x = 129, .y = 106, .value = 400},
    {.x = 66, .y = 106, .value = 600},
    {.x = 46, .y = 42, .value = 800},
    {.x = 96, .y = 5, .value = 999},
};
// clang-format on

// The chain, in draw order.
extern StaticImageElement background;
extern IconElement face;
extern MovingImageElement airspeed_tape;
extern NeedleElement needle;
extern StringElement altitude_counter, millibars_readout, inches_readout;

StaticImageElement background = {
    .element = element_at(ElementKind::static_image, combi::bitmaps::background, {0, 0}, {0, 0}, followed_by<face>),
};

// clang-format off
// No source: always image 0.
IconElement face = {
    .element = element_at(ElementKind::icon, combi::bitmaps::face, {0, 0}, {0, 0}, followed_by<airspeed_tape>),
    .source = token(0),
    .switch_type = 3, .image_count = 2,
    .callback = lit_own_value,
};
// clang-format on

// clang-format off
// 0 puts the tape's 0 mark mid-window over the pointer; 470 shows its right end.
MovingImageElement airspeed_tape = {
    .element = element_at(ElementKind::moving_image, combi::bitmaps::airspeed_tape, combi::tape_window, {0, 0},
                          followed_by<needle>),
    .x_source = token(kAirspeed), .x_min = combi::airspeed_least, .x_max = combi::airspeed_most,
    .y_source = token(0), .y_min = 0, .y_max = 0,
    .x_callback = lit_own_x,
    .y_callback = lit_own_y,
};
// clang-format on

NeedleElement needle =
    needle_at(combi::bitmaps::altimeter_needle, combi::needle_pivot, combi::needle_pivot_in_bitmap, token(kAltitude),
              needle_scale<altimeter_scale>, altimeter_needle, followed_by<altitude_counter>);

// clang-format off
StringElement altitude_counter =
    string_at({combi::counter_box.x, combi::counter_box.y}, {combi::counter_box.width, combi::counter_box.height},
              token(kAltitude), {0xffffff, 0x00ffff, 0x000000}, "Arial", lit_readout<"%05.0f">,
              followed_by<millibars_readout>);
StringElement millibars_readout = string_at({6, 101}, {186, 22}, token(kSettingMillibars), {0xffffff, 0x00ffff, 0x000000},
                                            "Arial", lit_readout<"%04.0f">, followed_by<inches_readout>);
StringElement inches_readout = string_at({143, 101}, {49, 22}, token(kSettingInchesHg), {0xffffff, 0x80ffff, 0x000000},
                                         "Arial", lit_readout<"%.2f">, nullptr);
// clang-format on

Element* root = &background.element;

// clang-format off
// The two halves of the knob, seen through the opening at the lower left.
int32_t VORTANE_CALL knob_left(PixelPoint*, uint32_t) { send_key_event(kKnobLeft); return 0; }
int32_t VORTANE_CALL knob_right(PixelPoint*, uint32_t) { send_key_event(kKnobRight); return 0; }
// clang-format on

MouseArea mouse_areas[] = {
    kMouseListParent,
    click_area(combi::knob_left_half, 2, knob_left),
    click_area(combi::knob_right_half, 1, knob_right),
    kMouseListEnd,
};

constexpr GaugeDefinition gauge = {.root = &root, .mouse_areas = mouse_areas, .header_variables = header_variables};

}  // namespace

GaugeDescriptor module_gauge = define_gauge<gauge>(VORTANE_GAUGE_NAME);

}  // namespace vortane
