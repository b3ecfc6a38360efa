// clang-format off
// Standby attitude indicator: attitude ball, bank pointer and inclinometer.
#include "geometry.h"
#include "vortane/gauge.h"
#include "standbyatt/bitmaps.h"
// clang-format on

namespace vortane {
namespace {

constexpr uint32_t kPitch = tokens::pitch;
constexpr uint32_t kBank = tokens::bank;
constexpr uint32_t kSlip = tokens::slip_ball;

// Module-global storage, zero at load.
ModuleVariable header_variables[] = {token(kBank)};

double bank() { return header_variables[0].value.number; }

// Level at 60; held at the ends of the scale beyond 60 degrees of bank.
double VORTANE_CALL bank_pointer(Element* element) {
  set_lit(element, true);
  double value = standbyatt::bank_level + bank();
  if (value > 120) value = 120;
  if (value < 0) value = 0;
  return value;
}

// The chain, in draw order.
extern StaticImageElement background;
extern SpriteElement ball;
extern NeedleElement pointer;
extern IconElement tube;
extern SliderElement slip_ball;

// clang-format off
StaticImageElement background = {
    .element = element_at(ElementKind::static_image, standbyatt::bitmaps::background, {0, 0}, {0, 0},
                          followed_by<ball>),
};
// clang-format on

// clang-format off
// Pitches along its own vertical and turns clockwise with the bank.
SpriteElement ball = {
    .element = element_at(ElementKind::sprite, standbyatt::bitmaps::ball, {0, 0}, standbyatt::ball_centre,
                          followed_by<pointer>),
    .x_source = token(0), .x_scale = 0,
    .y_source = token(kPitch), .y_scale = standbyatt::pitch_pixels_per_unit,
    .rotation_source = token(kBank), .rotation_scale = -1,
    .picture_scale_x = 1, .picture_scale_y = 1,
    .x_callback = lit_own_x,
    .y_callback = lit_own_y,
    .rotation_callback = lit_own_rotation,
};
// clang-format on

NeedleElement pointer =
    needle_at(standbyatt::bitmaps::bank_pointer, standbyatt::ball_centre, standbyatt::pointer_pivot_in_bitmap, token(0),
              needle_scale<standbyatt::bank_scale>, bank_pointer, followed_by<tube>);

// clang-format off
IconElement tube = {
    .element = element_at(ElementKind::icon, standbyatt::bitmaps::tube, standbyatt::tube_position, {0, 0},
                          followed_by<slip_ball>),
    .source = token(0),
    .switch_type = 3, .image_count = 2,
    .callback = lit_own_value,
};
// clang-format on

// clang-format off
// 26.5 pixels for 127 units of slip.
SliderElement slip_ball = {
    .element = element_at(ElementKind::slider, standbyatt::bitmaps::slip_ball, standbyatt::slip_ball_rest, {0, 0},
                          nullptr),
    .x_source = token(kSlip), .x_scale = 0.208661417322835,
    .y_source = token(0), .y_scale = 0,
    .x_callback = lit_own_x,
    .y_callback = lit_own_y,
};
// clang-format on

Element* root = &background.element;

MouseArea mouse_areas[] = {kMouseListParent, kMouseListEnd};

constexpr GaugeDefinition gauge = {.root = &root, .mouse_areas = mouse_areas, .header_variables = header_variables};

}  // namespace

GaugeDescriptor module_gauge = define_gauge<gauge>(VORTANE_GAUGE_NAME);

}  // namespace vortane
