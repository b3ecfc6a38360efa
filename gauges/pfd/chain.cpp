// The element chain, in draw order from the black screen up: the scale
// overlay, attitude sphere, heading rose, bank pointer, tapes and drums, the
// symbols on the rose, pointers, flight director and speed bug, the texts
// between them where they stand in the chain, and last the screen cover.
#include <cstddef>

#include "geometry.h"
#include "pfd.h"
#include "pfd/bitmaps.h"

namespace vortane::pfd {
namespace {

constexpr uint32_t kPitch = tokens::pitch;
constexpr uint32_t kBank = tokens::bank;
constexpr uint32_t kHeading = tokens::heading;
constexpr uint32_t kAirspeed = tokens::indicated_airspeed;
constexpr uint32_t kAltitude = tokens::altitude;
constexpr uint32_t kLateralDeviation = tokens::lateral_deviation;
constexpr uint32_t kVerticalDeviation = tokens::glideslope_deviation;
constexpr uint32_t kVerticalSpeed = tokens::vertical_speed;
constexpr uint32_t kBearing = tokens::vor2_bearing;
constexpr uint32_t kSelectedAltitude = tokens::selected_altitude;
constexpr uint32_t kSelectedSpeed = tokens::selected_speed;
constexpr uint32_t kSelectedMach = tokens::selected_mach;
constexpr uint32_t kBarometricInches = tokens::baro_inches;
constexpr uint32_t kCourse = tokens::course;
constexpr uint32_t kDistance = tokens::nav1_distance;
constexpr uint32_t kTargetVerticalSpeed = tokens::selected_vertical_speed;

constexpr uint32_t white = 0xffffff;
constexpr uint32_t red = 0x0000ff;
constexpr uint32_t light_blue = 0xffa346;
constexpr uint32_t magenta = 0xff00ff;
constexpr uint32_t green = 0x00ff00;
constexpr uint32_t pale_yellow = 0x80ffff;
constexpr uint32_t yellow = 0x00ffff;
constexpr uint32_t amber = 0x4080ff;
constexpr const char* arial = "Arial";
constexpr const char* arial_narrow = "Arial Narrow";

// clang-format off
// A picture turned on the heading rose about its centre, at its own size.
constexpr SpriteElement on_rose(uint32_t resource, ModuleVariable x_source, double x_scale,
                                ModuleVariable rotation_source, double rotation_scale, ElementCallback rotation,
                                Element** children) {
  return SpriteElement{
      .element = element_at(ElementKind::sprite, resource, {0, 0}, rose_centre, children),
      .x_source = x_source, .x_scale = x_scale,
      .y_source = token(0), .y_scale = 0,
      .rotation_source = rotation_source, .rotation_scale = rotation_scale,
      .picture_scale_x = 1, .picture_scale_y = 1,
      .x_callback = lit_own_x,
      .y_callback = lit_own_y,
      .rotation_callback = rotation,
  };
}
// clang-format on

// clang-format off
// A picture sliding up and down behind its window.
constexpr MovingImageElement sliding(uint32_t resource, PixelPoint window, ModuleVariable y_source, double y_min,
                                     double y_max, ElementCallback x, ElementCallback y, Element** children) {
  return MovingImageElement{
      .element = element_at(ElementKind::moving_image, resource, window, {0, 0}, children),
      .x_source = token(0), .x_min = 0, .x_max = 0,
      .y_source = y_source, .y_min = y_min, .y_max = y_max,
      .x_callback = x,
      .y_callback = y,
  };
}
// clang-format on

// The altitude tape and drums, each placing the altitude its own way.
constexpr MovingImageElement by_altitude(uint32_t resource, const Tape& tape, ElementCallback y, Element** children) {
  return sliding(resource, tape.window, token(kAltitude), tape.value_at_top, tape.value_at_bottom, lit_own_x, y,
                 children);
}

extern StaticImageElement screen;
extern IconElement scale_overlay;
extern SpriteElement attitude_sphere, heading_rose;
extern NeedleElement bank_pointer_needle;
extern MovingImageElement speed_tape_image, altitude_tape_image;
extern SpriteElement course_arrow, deviation_bar;
extern MovingImageElement ten_thousands_drum_image, thousands_drum_image;
extern StringElement selected_altitude, selected_speed_text, selected_mach, barometric_setting;
extern SliderElement glideslope_pointer;
extern SpriteElement heading_bug;
extern StringElement gps_word, nav_word, hdg_word, crs_word, ap_word, athr_word, course_text, distance,
    target_vertical_speed;
extern NeedleElement vertical_speed_needle;
extern StringElement vertical_speed_digits;
extern SpriteElement bearing_pointer;
extern StringElement height;
extern MovingImageElement fd_pitch_bar, fd_roll_bar;
extern StringElement mach_text;
extern MovingImageElement speed_bug;
extern StringElement selected_heading_text;
extern IconElement screen_cover_icon;

StaticImageElement screen = {
    .element = element_at(ElementKind::static_image, bitmaps::screen, {0, 0}, {0, 0}, followed_by<scale_overlay>),
};

// Glideslope and vertical speed scales; no source, always image 0.
IconElement scale_overlay =
    icon_at(bitmaps::scale_overlay, overlay_position, 2, lit_own_value, followed_by<attitude_sphere>);

// clang-format off
// Pitches along its own vertical and turns clockwise with the bank; the one
// picture drawn at less than its size.
SpriteElement attitude_sphere = {
    .element = element_at(ElementKind::sprite, bitmaps::attitude_sphere, {0, 0}, attitude_centre,
                          followed_by<heading_rose>),
    .x_source = token(0), .x_scale = 0,
    .y_source = token(kPitch), .y_scale = pitch_pixels_per_unit,
    .rotation_source = token(kBank), .rotation_scale = -1,
    .picture_scale_x = sphere_picture_scale, .picture_scale_y = sphere_picture_scale,
    .x_callback = lit_own_x,
    .y_callback = lit_own_y,
    .rotation_callback = lit_own_rotation,
};
// clang-format on

// clang-format off
// Turned by the heading, which brings the heading's graduation to the top.
SpriteElement heading_rose = on_rose(bitmaps::heading_rose, token(0), 0, token(kHeading), 1, lit_own_rotation,
                                     followed_by<bank_pointer_needle>);
// clang-format on

NeedleElement bank_pointer_needle =
    needle_at(bitmaps::bank_pointer, attitude_centre, bank_pointer_pivot_in_bitmap, token(0),
              needle_scale<bank_scale_points>, bank_pointer, followed_by<speed_tape_image>);

MovingImageElement speed_tape_image =
    sliding(bitmaps::speed_tape, speed_tape.window, token(kAirspeed), speed_tape.value_at_top,
            speed_tape.value_at_bottom, lit_own_x, lit_own_y, followed_by<altitude_tape_image>);
MovingImageElement altitude_tape_image =
    by_altitude(bitmaps::altitude_tape, altitude_tape, altitude_hundreds, followed_by<course_arrow>);

SpriteElement course_arrow =
    on_rose(bitmaps::course_arrow, token(0), 0, token(0), -1, course_on_rose, followed_by<deviation_bar>);
// Shifted across the course by the lateral deviation, square to the arrow.
SpriteElement deviation_bar = on_rose(bitmaps::deviation_bar, token(kLateralDeviation), deviation_pixels_per_unit,
                                      token(0), -1, course_on_rose, followed_by<ten_thousands_drum_image>);

MovingImageElement ten_thousands_drum_image = by_altitude(bitmaps::ten_thousands_drum, ten_thousands_drum,
                                                          altitude_ten_thousands, followed_by<thousands_drum_image>);
MovingImageElement thousands_drum_image =
    by_altitude(bitmaps::thousands_drum, thousands_drum, altitude_thousands, followed_by<selected_altitude>);

// Every text box reaches to x = 333, just past the screen's right edge.
// clang-format off
StringElement selected_altitude  = string_at({254,   1}, { 79, 24}, token(kSelectedAltitude), {red,        pale_yellow, 0}, arial, selected_altitude_readout, followed_by<selected_speed_text>);
StringElement selected_speed_text = string_at({  8, 230}, {325, 24}, token(kSelectedSpeed),   {red,        pale_yellow, 0}, arial, selected_speed_readout,    followed_by<selected_mach>);
StringElement selected_mach      = string_at({  8, 230}, {325, 24}, token(kSelectedMach),     {red,        amber,       0}, arial, selected_mach_readout,     followed_by<barometric_setting>);
StringElement barometric_setting = string_at({252, 230}, { 81, 24}, token(kBarometricInches), {light_blue, yellow,      0}, arial, barometric_readout,        followed_by<glideslope_pointer>);
// clang-format on

// clang-format off
// Shown only while a glideslope is received; moves down with positive deviation.
SliderElement glideslope_pointer = {
    .element = element_at(ElementKind::slider, bitmaps::glideslope_pointer, glideslope_pointer_rest, {0, 0},
                          followed_by<heading_bug>),
    .x_source = token(0), .x_scale = 0,
    .y_source = token(kVerticalDeviation), .y_scale = glideslope_pixels_per_unit,
    .x_callback = glideslope_x,
    .y_callback = glideslope_y,
};
// clang-format on

SpriteElement heading_bug =
    on_rose(bitmaps::heading_bug, token(0), 0, token(0), -1, selected_heading_on_rose, followed_by<gps_word>);

// clang-format off
StringElement gps_word              = string_at({160,  24}, {173, 22}, token(0),                    {white,      pale_yellow, 0}, arial, gps_annunciation,              followed_by<nav_word>);
StringElement nav_word              = string_at({160,   4}, {173, 22}, token(0),                    {white,      pale_yellow, 0}, arial, nav_annunciation,              followed_by<hdg_word>);
StringElement hdg_word              = string_at({ 62,   4}, {271, 22}, token(0),                    {white,      pale_yellow, 0}, arial, hdg_annunciation,              followed_by<crs_word>);
StringElement crs_word              = string_at({ 62,  24}, {271, 22}, token(0),                    {white,      pale_yellow, 0}, arial, crs_annunciation,              followed_by<ap_word>);
StringElement ap_word               = string_at({200,   4}, {133, 22}, token(0),                    {white,      pale_yellow, 0}, arial, ap_annunciation,               followed_by<athr_word>);
StringElement athr_word             = string_at({200,  24}, {133, 22}, token(0),                    {white,      pale_yellow, 0}, arial, athr_annunciation,             followed_by<course_text>);
StringElement course_text           = string_at({  0, 250}, {333, 26}, token(kCourse),              {white,      yellow,      0}, arial, course_readout,                followed_by<distance>);
StringElement distance              = string_at({  0, 269}, {333, 27}, token(kDistance),            {white,      yellow,      0}, arial_narrow, distance_readout,       followed_by<target_vertical_speed>);
StringElement target_vertical_speed = string_at({254,  22}, { 79, 24}, token(kTargetVerticalSpeed), {light_blue, pale_yellow, 0}, arial, target_vertical_speed_readout, followed_by<vertical_speed_needle>);
// clang-format on

NeedleElement vertical_speed_needle = needle_at(
    bitmaps::vertical_speed_pointer, vertical_speed_pivot, vertical_speed_pivot_in_bitmap, token(kVerticalSpeed),
    needle_scale<vertical_speed_scale_points>, vertical_speed_pointer, followed_by<vertical_speed_digits>);

StringElement vertical_speed_digits = string_at({298, 325}, {35, 22}, token(0), {green, yellow, 0}, arial,
                                                vertical_speed_readout, followed_by<bearing_pointer>);

SpriteElement bearing_pointer =
    on_rose(bitmaps::bearing_pointer, token(0), 0, token(kBearing), -1, lit_own_rotation, followed_by<height>);

// clang-format off
StringElement height = string_at({193, 232}, {140, 27}, token(0), {magenta, yellow, 0}, arial, height_readout,
                                 followed_by<fd_pitch_bar>);
// clang-format on

// clang-format off
// The flight director bars, shown together; each slides inside the square
// window around the attitude centre by command minus attitude. A pitch
// command above the attitude stands the bar above the aircraft symbol, as the
// sphere draws a raised nose: the window's top is the range's minimum.
MovingImageElement fd_pitch_bar = {
    .element = element_at(ElementKind::moving_image, bitmaps::fd_pitch_bar, flight_director_window, {0, 0},
                          followed_by<fd_roll_bar>),
    .x_source = token(0), .x_min = 0, .x_max = 0,
    .y_source = token(0), .y_min = fd_pitch_range, .y_max = -fd_pitch_range,
    .x_callback = fd_pitch_bar_x,
    .y_callback = fd_pitch_bar_y,
};
// clang-format on

// clang-format off
MovingImageElement fd_roll_bar = {
    .element = element_at(ElementKind::moving_image, bitmaps::fd_roll_bar, flight_director_window, {0, 0},
                          followed_by<mach_text>),
    .x_source = token(0), .x_min = fd_roll_range, .x_max = -fd_roll_range,
    .y_source = token(0), .y_min = 0, .y_max = 0,
    .x_callback = fd_roll_bar_x,
    .y_callback = fd_roll_bar_y,
};
// clang-format on

// clang-format off
StringElement mach_text = string_at({8, 24}, {325, 24}, token(0), {white, yellow, 0}, arial, mach_readout,
                                    followed_by<speed_bug>);
// clang-format on

MovingImageElement speed_bug = sliding(bitmaps::speed_bug, speed_bug_window, token(0), speed_bug_range,
                                       -speed_bug_range, speed_bug_x, speed_bug_y, followed_by<selected_heading_text>);

// clang-format off
StringElement selected_heading_text = string_at({77, 229}, {256, 27}, token(0), {white, pale_yellow, 0},
                                                arial_narrow, selected_heading_readout, followed_by<screen_cover_icon>);
// clang-format on

// Last, so that while "display" is 0 it covers everything.
IconElement screen_cover_icon = icon_at(bitmaps::screen_cover, {0, 0}, 2, screen_cover<display>, nullptr);

}  // namespace

Element* root = &screen.element;

}  // namespace vortane::pfd
