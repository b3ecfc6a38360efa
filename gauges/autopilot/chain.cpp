// clang-format off
// The element chain, in draw order from the panel face up: the ten mode
// lamps, the nineteen labels, then the knobs and the vertical-speed wheel.
#include "autopilot.h"
#include "geometry.h"
#include "vortane/readouts.h"
#include "autopilot/bitmaps.h"
// clang-format on

namespace vortane::autopilot {
namespace {

// Lit, and shown only while its mode is exactly 1.0; hidden, the button's
// dark dots on the face show through. The slot is empty: always image 0.
template <HeaderSlot mode>
double VORTANE_CALL lamp(Element* element) {
  set_lit(element, true);
  show_when(element, mode_on(mode));
  return own_value(element);
}

// The selected speed, or in the Mach mode the selected Mach brought to the
// same scale.
double VORTANE_CALL speed_knob_rotation(Element*) {
  return mode_on(mach_mode) ? 400.0 * header(selected_mach) : header(selected_speed);
}

template <FormatText format>
constexpr StringElement label_at(PixelPoint position, BoxSize box, Element** children) {
  return string_at(position, box, token(0), {0xffffff, 0x80ffff, 0x000000}, "Arial", lit_label<format>, children);
}

// clang-format off
// A knob turned by its rotation value with scale -1 (clockwise as the value
// grows), not shifted; the sprite's window lies at the panel origin.
constexpr SpriteElement knob_at(uint32_t resource, PixelPoint centre, uint32_t rotation_token,
                                ElementCallback rotation, Element** children) {
  return SpriteElement{
      .element = element_at(ElementKind::sprite, resource, {0, 0}, centre, children),
      .x_source = token(0), .x_scale = 0,
      .y_source = token(0), .y_scale = 0,
      .rotation_source = token(rotation_token), .rotation_scale = -1,
      .picture_scale_x = 1, .picture_scale_y = 1,
      .x_callback = unlit_own<Axis::x>,
      .y_callback = unlit_own<Axis::y>,
      .rotation_callback = rotation,
  };
}
// clang-format on

extern StaticImageElement panel_face;
extern IconElement nav_dots_105, ap_eng_dots, lvl_dots, hdg_dots, appr_dots, bc_dots, alt_dots, nav_dots_114,
    speed_dots, mach_dots;
extern StringElement crs_knob_name, ap_eng_name, lvl_name, ap_disc_name, fd_name, appr_name, bc_name, mach_name,
    speed_knob_name, nav_name, half_bank_name, speed_button_name, hdg_button_name, hdg_knob_name, alt_button_name,
    alt_knob_name, vs_name, wheel_down, wheel_up;
extern SpriteElement crs_knob_sprite, alt_knob_sprite, hdg_knob_sprite, speed_knob_sprite;
extern MovingImageElement vs_wheel;

StaticImageElement panel_face = {
    .element = element_at(ElementKind::static_image, bitmaps::face, {0, 0}, {0, 0}, followed_by<nav_dots_105>),
};

// Two images declared, one drawn: the lamp always shows image 0.
// clang-format off
IconElement nav_dots_105 = icon_at(bitmaps::nav_lit_lamp, nav_lamp,    2, lamp<nav_mode>,         followed_by<ap_eng_dots>);
IconElement ap_eng_dots  = icon_at(bitmaps::lit_lamp,     ap_eng_lamp, 2, lamp<ap_engaged>,       followed_by<lvl_dots>);
IconElement lvl_dots     = icon_at(bitmaps::lit_lamp,     lvl_lamp,    2, lamp<lvl_mode>,         followed_by<hdg_dots>);
IconElement hdg_dots     = icon_at(bitmaps::lit_lamp,     hdg_lamp,    2, lamp<hdg_mode>,         followed_by<appr_dots>);
IconElement appr_dots    = icon_at(bitmaps::lit_lamp,     appr_lamp,   2, lamp<appr_mode>,        followed_by<bc_dots>);
IconElement bc_dots      = icon_at(bitmaps::lit_lamp,     bc_lamp,     2, lamp<bc_mode>,          followed_by<alt_dots>);
IconElement alt_dots     = icon_at(bitmaps::lit_lamp,     alt_lamp,    2, lamp<alt_mode>,         followed_by<nav_dots_114>);
IconElement nav_dots_114 = icon_at(bitmaps::lit_lamp,     nav_lamp,    2, lamp<nav_mode_second>,  followed_by<speed_dots>);
IconElement speed_dots   = icon_at(bitmaps::lit_lamp,     speed_lamp,  2, lamp<speed_mode>,       followed_by<mach_dots>);
IconElement mach_dots    = icon_at(bitmaps::lit_lamp,     mach_lamp,   2, lamp<mach_mode>,        followed_by<crs_knob_name>);

// Every box reaches to x = 579, two pixels past the panel's right edge, and is
// 14 pixels tall: the host draws capitals half the box's height, and 7-pixel
// capitals read at a glance where 5.5 did not. Each label stands centred over
// its control, its foot where it was at the smaller size.
StringElement crs_knob_name     = label_at<"CRS%500.0f">(         { 43,  3}, {536, 14}, followed_by<ap_eng_name>);
StringElement ap_eng_name       = label_at<"AP ENG%500.0f">(      { 96,  3}, {483, 14}, followed_by<lvl_name>);
StringElement lvl_name          = label_at<"LVL%500.0f">(         {166, 50}, {413, 14}, followed_by<ap_disc_name>);
StringElement ap_disc_name      = label_at<"AP DISC%500.0f">(     { 93, 46}, {486, 14}, followed_by<fd_name>);
StringElement fd_name           = label_at<"FD%500.0f">(          { 46, 50}, {533, 14}, followed_by<appr_name>);
StringElement appr_name         = label_at<"APPR%500.0f">(        {262,  3}, {317, 14}, followed_by<bc_name>);
StringElement bc_name           = label_at<"B / C%500.0f">(       {265, 50}, {314, 14}, followed_by<mach_name>);
StringElement mach_name         = label_at<"MACH%500.0f">(        {164,  3}, {415, 14}, followed_by<speed_knob_name>);
StringElement speed_knob_name   = label_at<"SPEED%400.0f">(       {210, 38}, {369, 14}, followed_by<nav_name>);
StringElement nav_name          = label_at<"NAV%400.0f">(         {358,  3}, {221, 14}, followed_by<half_bank_name>);
StringElement half_bank_name    = label_at<"1/2 BANK%400.0f">(    {348, 50}, {231, 14}, followed_by<speed_button_name>);
StringElement speed_button_name = label_at<"SPEED%400.0f">(       {210,  3}, {369, 14}, followed_by<hdg_button_name>);
StringElement hdg_button_name   = label_at<"HDG%400.0f">(         {312,  3}, {267, 14}, followed_by<hdg_knob_name>);
StringElement hdg_knob_name     = label_at<"HDG%400.0f">(         {312, 38}, {267, 14}, followed_by<alt_button_name>);
StringElement alt_button_name   = label_at<"ALT%400.0f">(         {410,  3}, {169, 14}, followed_by<alt_knob_name>);
StringElement alt_knob_name     = label_at<"ALT%400.0f">(         {410, 38}, {169, 14}, followed_by<vs_name>);
StringElement vs_name           = label_at<"VS%400.0f">(          {464,  3}, {115, 14}, followed_by<wheel_down>);
StringElement wheel_down        = label_at<"DOWN%400.0f">(        {523, 12}, { 56, 14}, followed_by<wheel_up>);
StringElement wheel_up          = label_at<"UP%400.0f">(          {528, 78}, { 51, 14}, followed_by<crs_knob_sprite>);

SpriteElement crs_knob_sprite   = knob_at(bitmaps::crs_knob,   crs_knob,   tokens::course, unlit_own<Axis::rotation>, followed_by<vs_wheel>);
// clang-format on

// clang-format off
// The wheel strip rolls over its whole length between -3000 and 3000.
MovingImageElement vs_wheel = {
    .element = element_at(ElementKind::moving_image, bitmaps::vs_wheel, wheel_window, {0, 0},
                          followed_by<alt_knob_sprite>),
    .x_source = token(0), .x_min = 0, .x_max = 0,
    .y_source = token(tokens::selected_vertical_speed), .y_min = -3000, .y_max = 3000,
    .x_callback = unlit_own<Axis::x>,
    .y_callback = unlit_own<Axis::y>,
};
// clang-format on

// clang-format off
SpriteElement alt_knob_sprite   = knob_at(bitmaps::alt_knob,   alt_knob,   tokens::selected_altitude, unlit_own<Axis::rotation>, followed_by<hdg_knob_sprite>);
SpriteElement hdg_knob_sprite   = knob_at(bitmaps::hdg_knob,   hdg_knob,   tokens::selected_heading, unlit_own<Axis::rotation>, followed_by<speed_knob_sprite>);
// No rotation source: the callback chooses between the speed and the Mach.
SpriteElement speed_knob_sprite = knob_at(bitmaps::speed_knob, speed_knob, 0, speed_knob_rotation,       nullptr);
// clang-format on

}  // namespace

Element* root = &panel_face.element;

}  // namespace vortane::autopilot
