// Standby attitude indicator: attitude ball, bank pointer and inclinometer.
#include "geometry.h"
#include "vortane/gauge.h"

namespace vortane {
namespace {

constexpr uint32_t kPitch = tokens::pitch;
constexpr uint32_t kBank = tokens::bank;
constexpr uint32_t kSlip = tokens::slip_ball;

// Module-global storage, zero at load.
int32_t first_draw_latch;
ModuleVariable header_variables[] = {token(kBank)};
SoundBinding sound;

double bank() { return header_variables[0].value.number; }

// Level at 60; held at the ends of the scale beyond 60 degrees of bank.
double VORTANE_CALL bank_pointer(Element* element) {
  set_lit(element, true);
  double value = standbyatt::bank_level + bank();
  if (value > 120) value = 120;
  if (value < 0) value = 0;
  return value;
}

// The host owns a field of every point: the module's own copy of the scale.
std::array<NonlinearityPoint, 3> bank_scale = standbyatt::bank_scale;

// The chain, in draw order.
extern StaticImageElement background;
extern SpriteElement ball;
extern NeedleElement pointer;
extern IconElement tube;
extern SliderElement slip_ball;

StaticImageElement background = {
    .element = element_at(ElementKind::static_image, 0x100, {0, 0}, {0, 0}, followed_by<ball>),
};

// Pitches along its own vertical and turns clockwise with the bank.
SpriteElement ball = {
    .element = element_at(ElementKind::sprite, 0x1600, {0, 0}, standbyatt::ball_centre, followed_by<pointer>),
    .x_source = token(0), .x_scale = 0,
    .y_source = token(kPitch), .y_scale = standbyatt::pitch_pixels_per_unit,
    .rotation_source = token(kBank), .rotation_scale = -1,
    .picture_scale_x = 1, .picture_scale_y = 1,
    .x_callback = lit_own_x,
    .y_callback = lit_own_y,
    .rotation_callback = lit_own_rotation,
};

NeedleElement pointer = {
    .element = element_at(ElementKind::needle, 0x1400, standbyatt::ball_centre, standbyatt::pointer_pivot_in_bitmap,
                          followed_by<tube>),
    .source = token(0),
    .table = bank_scale.data(), .point_count = static_cast<uint32_t>(bank_scale.size()),
    .callback = bank_pointer,
};

IconElement tube = {
    .element = element_at(ElementKind::icon, 0x1200, standbyatt::tube_position, {0, 0}, followed_by<slip_ball>),
    .source = token(0),
    .switch_type = 3, .image_count = 2,
    .callback = lit_own_value,
};

// 26.5 pixels for 127 units of slip.
SliderElement slip_ball = {
    .element = element_at(ElementKind::slider, 0x1500, standbyatt::slip_ball_rest, {0, 0}, nullptr),
    .x_source = token(kSlip), .x_scale = 0.208661417322835,
    .y_source = token(0), .y_scale = 0,
    .x_callback = lit_own_x,
    .y_callback = lit_own_y,
};

Element* root = &background.element;

MouseArea mouse_areas[] = {kMouseListParent, kMouseListEnd};

const GaugeLifecycle life = {
    .sound = &sound,
    .first_draw_latch = &first_draw_latch,
    .header_variables = header_variables, .header_variable_count = count_of(header_variables),
    .named_variables = nullptr, .named_variable_count = 0,
    .first_draw_reset = nullptr,
    .update = nullptr,
};

}  // namespace

GaugeDescriptor module_gauge = gauge_descriptor(VORTANE_GAUGE_NAME, &root, mouse_areas, gauge_callback<life>);

}  // namespace vortane
