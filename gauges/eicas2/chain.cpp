// clang-format off
// The element chain, in draw order from the black screen up: the painted
// scales, the trims, the fixed cabin readings, the status messages, the APU
// block under its cover, the cabin altitude, the stabiliser trim pointer, the
// labels, and the screen cover over everything.
#include "eicas2.h"
#include "geometry.h"
#include "eicas2/bitmaps.h"
// clang-format on

namespace vortane::eicas2 {
namespace {

// Bitmap ids from eicas2/bitmaps.h, under the names the chain uses; the bar needle serves both the
// rudder trim and the APU RPM dial.
constexpr uint32_t kScreen = bitmaps::screen;
constexpr uint32_t kPaintedScales = bitmaps::painted_scales;
constexpr uint32_t kAileronNeedle = bitmaps::aileron_needle;
constexpr uint32_t kBarNeedle = bitmaps::bar_needle;
constexpr uint32_t kEgtNeedle = bitmaps::egt_needle;
constexpr uint32_t kApuCover = bitmaps::apu_cover;
constexpr uint32_t kStabPointer = bitmaps::stab_pointer;  // its window is bitmaps::stab_pointer_window
constexpr uint32_t kScreenCover = bitmaps::screen_cover;

// Host variable tokens that elements read as their own source; token(0) below marks an element
// with no source, whose callback takes its value from the header inputs, the APU model or a fixed
// format instead.
constexpr uint32_t kAileronTrim = tokens::aileron_trim;
constexpr uint32_t kStabTrim = tokens::stabiliser_trim;
constexpr uint32_t kParkBrake = tokens::parking_brake;
constexpr uint32_t kRightN1 = tokens::right_n1;
constexpr uint32_t kSpoilers = tokens::spoilers_armed;

// label_at always uses the narrow face, as do the four status messages; the readouts and the APU
// words use Arial.
constexpr const char* arial = "Arial";
constexpr const char* arial_narrow = "Arial Narrow";

// Text colours, 0x00BBGGRR.
constexpr uint32_t green = 0x00ff00;
constexpr uint32_t apu_green = 0x00e400;  // a touch darker than the other readouts
// Red marks only the two engine shutdown messages; the other messages and the cabin readings are
// green, and the labels and APU words are white.
constexpr uint32_t red = 0x0000ff;
constexpr uint32_t white = 0xffffff;

// Every text box reaches to x = 183, two pixels past the face's right edge.
constexpr StringElement text_at(PixelPoint position, BoxSize box, ModuleVariable source, uint32_t colour,
                                uint32_t second_colour, const char* font, ElementCallback callback,
                                Element** children) {
  // The third colour is always 0x000000 here; only the first two vary. A box's width is 183 less
  // its x, so the messages at x 8 are 175 wide and the cabin readings at x 146 are 37 wide.
  return string_at(position, box, source, {colour, second_colour, 0x000000}, font, callback, children);
}

// A label: white words in Arial Narrow.
template <FormatText format>
constexpr StringElement label_at(PixelPoint position, BoxSize box, uint32_t second_colour, Element** children) {
  // The format is a template argument, so each label has its own lit_label instantiation and its
  // words come from the format alone, with no source.
  return text_at(position, box, token(0), white, second_colour, arial_narrow, lit_label<format>, children);
}

// Each element names the next through followed_by, which takes the element itself, so every
// element is declared here before the one pointing at it is defined.
extern StaticImageElement screen;
extern IconElement painted_scales;
extern NeedleElement aileron_trim, rudder_trim;
extern StringElement oxygen_reading, cabin_rate_reading, left_engine_shutdown, park_brake, right_engine_shutdown,
    spoiler_arm;
extern NeedleElement apu_rpm_dial, apu_egt_dial;
extern StringElement apu_rpm_text, apu_egt_text, apu_word, rpm_word, egt_word;
extern IconElement apu_cover;
extern StringElement cabin_altitude;
extern MovingImageElement stab_trim_pointer;
extern StringElement oxygen_word, cabin_temperature_word, cabin_altitude_word, cabin_rate_word, landing_elevation_word,
    brake_temperature_word, trim_title, aileron_word, stab_word, nose_up_word, nose_down_word, right_wing_down_word,
    left_wing_down_word, rudder_word, nose_right_word, nose_left_word;
extern IconElement screen_cover_icon;

// First in the chain and the root below, so the screen is drawn under everything else.
StaticImageElement screen = {
    .element = element_at(ElementKind::static_image, kScreen, {0, 0}, {0, 0}, followed_by<painted_scales>),
};

// clang-format off
IconElement painted_scales     = icon_at(kPaintedScales, {0, 0}, 2, lit_own_value, followed_by<aileron_trim>);

// Reads the aileron trim through its own source. A trim of 0 points the needle at (138, 45), level
// with the pivot at (120, 45); -0.17 points up to (129, 27) and 0.17 down to (130, 58).
NeedleElement aileron_trim     = needle_at(kAileronNeedle, aileron_pivot, aileron_pivot_in_bitmap, token(kAileronTrim), needle_scale<aileron_scale>, lit_own_value,      followed_by<rudder_trim>);
// No source: rudder_trim_needle returns 0.17 less the header's rudder trim. A trim of 0 gives
// 0.17, the point (141, 109) below the pivot; a trim of -0.17 gives 0.34, out at (126, 101).
NeedleElement rudder_trim      = needle_at(kBarNeedle,     rudder_pivot,  rudder_pivot_in_bitmap,  token(0),            needle_scale<rudder_scale>,  rudder_trim_needle, followed_by<oxygen_reading>);

// The oxygen reading and the cabin rate are fixed texts.
StringElement oxygen_reading        = text_at({146, 119}, { 37, 14}, token(0),          green, 0x80ffff, arial,        lit_label<"1590%200.0f">,      followed_by<cabin_rate_reading>);
StringElement cabin_rate_reading    = text_at({146, 160}, { 37, 14}, token(0),          green, 0x80ffff, arial,        lit_label<"0%200.0f">,         followed_by<left_engine_shutdown>);
// The four message lines step 12 pixels down from y 16: park brake, left engine, right engine,
// spoilers. The left engine has no source because its callback reads left N1 from the header.
StringElement left_engine_shutdown  = text_at({  8,  28}, {175, 15}, token(0),          red,   0x80ffff, arial_narrow, left_engine_shutdown_message,  followed_by<park_brake>);
// The brake is read through this element's own source, not through the header slot that carries
// the same token.
StringElement park_brake            = text_at({  8,  16}, {175, 15}, token(kParkBrake), green, 0x80ffff, arial_narrow, park_brake_message,            followed_by<right_engine_shutdown>);
StringElement right_engine_shutdown = text_at({  8,  40}, {175, 15}, token(kRightN1),   red,   0x80ffff, arial_narrow, right_engine_shutdown_message, followed_by<spoiler_arm>);
StringElement spoiler_arm           = text_at({  8,  52}, {175, 15}, token(kSpoilers),  green, 0x00ffff, arial_narrow, spoiler_arm_message,           followed_by<apu_rpm_dial>);

// Both dials take their values from the APU model through their callbacks, not from a source, and
// share one pivot offset in their bitmaps.
NeedleElement apu_rpm_dial     = needle_at(kBarNeedle, apu_rpm_pivot, apu_needle_pivot_in_bitmap, token(0), needle_scale<apu_rpm_scale>, apu_rpm_needle, followed_by<apu_egt_dial>);
NeedleElement apu_egt_dial     = needle_at(kEgtNeedle, apu_egt_pivot, apu_needle_pivot_in_bitmap, token(0), needle_scale<apu_egt_scale>, apu_egt_needle, followed_by<apu_rpm_text>);

// Each readout sits above its dial's pivot (x 28 and 77, y 168), and each word sits below it at y
// 188, under the APU title at y 142.
StringElement apu_rpm_text     = text_at({26, 152}, {157, 15}, token(0), apu_green, 0x80ffff, arial, apu_rpm_readout,        followed_by<apu_egt_text>);
StringElement apu_egt_text     = text_at({76, 152}, {107, 15}, token(0), apu_green, 0x80ffff, arial, apu_egt_readout,        followed_by<apu_word>);
StringElement apu_word         = text_at({47, 142}, {136, 13}, token(0), white,     0x80ffff, arial, lit_label<"APU%400.0f">, followed_by<rpm_word>);
StringElement rpm_word         = text_at({23, 188}, {160, 13}, token(0), white,     0x80ffff, arial, lit_label<"RPM%400.0f">, followed_by<egt_word>);
// The APU cover follows every part of the APU block, so when drawn it lies over the dials,
// readouts and words.
StringElement egt_word         = text_at({73, 188}, {110, 13}, token(0), white,     0x80ffff, arial, lit_label<"EGT%400.0f">, followed_by<apu_cover>);

// Over the APU block only: the screen cover's rule, on "apupower".
IconElement apu_cover          = icon_at(kApuCover, apu_cover_position, 2, screen_cover<apupower>, followed_by<cabin_altitude>);

// Drawn after the APU cover, but at x 146 it lies clear of the cover, which spans x 9 to 104.
StringElement cabin_altitude   = text_at({146, 145}, {37, 14}, token(0), green, 0x80ffff, arial, cabin_altitude_readout, followed_by<stab_trim_pointer>);

// Slides only up and down: 0.42 (nose up) at the window's top, -0.42 at its bottom.
MovingImageElement stab_trim_pointer = {
    .element = element_at(ElementKind::moving_image, kStabPointer, stab_window, {0, 0}, followed_by<oxygen_word>),
    .x_source = token(0),         .x_min = 0,            .x_max = 0,
    .y_source = token(kStabTrim), .y_min = stab_nose_up, .y_max = stab_nose_down,
    .x_callback = lit_own_x,
    .y_callback = lit_own_y,
};

// Each cabin word sits left of its reading at about the same height: OXY at y 118 beside 119, C
// ALT at 144 beside 145, RATE at 159 beside 160.
StringElement oxygen_word            = label_at<"OXY%400.0f">(          {127, 118}, {56, 13}, 0x80ff80, followed_by<cabin_temperature_word>);
// The cabin temperature's reading, 22 C, is part of its label.
StringElement cabin_temperature_word = label_at<"C TEMP   22 C%400.0f">({116, 131}, {67, 13}, 0x80ff80, followed_by<cabin_altitude_word>);
StringElement cabin_altitude_word    = label_at<"C ALT%400.0f">(        {121, 144}, {62, 13}, 0x80ff80, followed_by<cabin_rate_word>);
StringElement cabin_rate_word        = label_at<"RATE%400.0f">(         {122, 159}, {61, 13}, 0x00ff80, followed_by<landing_elevation_word>);
StringElement landing_elevation_word = label_at<"LDG ELEV%400.0f">(     {110, 173}, {73, 13}, 0x80ff80, followed_by<brake_temperature_word>);
StringElement brake_temperature_word = label_at<"BRAKE TEMP%400.0f">(   {123, 186}, {60, 13}, 0x80ff80, followed_by<trim_title>);
// The trim words frame the needles: NU and ND at the stabiliser window's top and bottom (y 20 to
// 68), RWD and LWD at y 61 under the aileron arcs, and NR and NL at y 91 either side of the rudder
// pivot at x 140.
StringElement trim_title             = label_at<"- TRIM -%400.0f">(     {123,   2}, {60, 13}, 0x80ff80, followed_by<aileron_word>);
StringElement aileron_word           = label_at<"AIL%400.0f">(          {113,  12}, {70, 13}, 0x80ff80, followed_by<stab_word>);
StringElement stab_word              = label_at<"STAB%400.0f">(         {153,  11}, {30, 13}, 0x80ff80, followed_by<nose_up_word>);
StringElement nose_up_word           = label_at<"NU%400.0f">(           {142,  19}, {41, 11}, 0x80ff80, followed_by<nose_down_word>);
StringElement nose_down_word         = label_at<"ND%400.0f">(           {143,  61}, {40, 11}, 0x80ff80, followed_by<right_wing_down_word>);
StringElement right_wing_down_word   = label_at<"RWD%400.0f">(          {122,  61}, {61, 11}, 0x80ff80, followed_by<left_wing_down_word>);
StringElement left_wing_down_word    = label_at<"LWD%400.0f">(          { 95,  61}, {88, 11}, 0x80ff80, followed_by<rudder_word>);
StringElement rudder_word            = label_at<"RUDDER%400.0f">(       {126,  73}, {57, 13}, 0x80ff80, followed_by<nose_right_word>);
StringElement nose_right_word        = label_at<"NR%400.0f">(           {153,  91}, {30, 11}, 0x80ff80, followed_by<nose_left_word>);
// The last label hands on to the screen cover, which ends the chain.
StringElement nose_left_word         = label_at<"NL%400.0f">(           {118,  91}, {65, 11}, 0x00ff80, followed_by<screen_cover_icon>);

// Over everything: dark while the panel's "display" is 0.
IconElement screen_cover_icon  = icon_at(kScreenCover, {0, 0}, 2, screen_cover<display>, nullptr);
// clang-format on

}  // namespace

// The gauge definition in eicas2.cpp holds this pointer's address as its root.
Element* root = &screen.element;

}  // namespace vortane::eicas2
