// clang-format off
// Standby compass: a card turned by the heading behind a fixed aircraft outline.
#include "geometry.h"
#include "vortane/gauge.h"
#include "compass/bitmaps.h"
// clang-format on

namespace vortane {
namespace {

constexpr uint32_t kHeading = tokens::compass_heading;

// The chain, in draw order.
extern StaticImageElement background;
extern SpriteElement card;

StaticImageElement background = {
    .element = element_at(ElementKind::static_image, compass::bitmaps::background, {0, 0}, {0, 0}, followed_by<card>),
};

// clang-format off
// Turned about the card's centre by the heading, counter-clockwise, so the
// heading's graduation comes to the top under the aircraft's nose.
SpriteElement card = {
    .element = element_at(ElementKind::sprite, compass::bitmaps::card, {0, 0}, compass::card_centre, nullptr),
    .x_source = token(0), .x_scale = 0,
    .y_source = token(0), .y_scale = 0,
    .rotation_source = token(kHeading), .rotation_scale = 1,
    .picture_scale_x = 1, .picture_scale_y = 1,
    .x_callback = lit_own_x,
    .y_callback = lit_own_y,
    .rotation_callback = lit_own_rotation,
};
// clang-format on

Element* root = &background.element;

MouseArea mouse_areas[] = {kMouseListParent, kMouseListEnd};

constexpr GaugeDefinition gauge = {.root = &root, .mouse_areas = mouse_areas};

}  // namespace

GaugeDescriptor module_gauge = define_gauge<gauge>(VORTANE_GAUGE_NAME);

}  // namespace vortane
