// The element chain, in draw order from the black screen up: the arc view's
// card and symbols, the top line, the full rose's card and symbols, its
// receiver block, the direction arrow, the labels of both views, the arc's
// bearing pointer, the source annunciation, and the screen cover over
// everything.
#include "geometry.h"
#include "hsi.h"
#include "hsi/bitmaps.h"

namespace vortane::hsi {
namespace {

// Bitmap identifiers for the sprites and images below; each is used by exactly one element of the
// chain.
constexpr uint32_t kScreen = bitmaps::screen;
constexpr uint32_t kArcCard = bitmaps::arc_card;
constexpr uint32_t kArcCourseArrow = bitmaps::arc_course_arrow;
constexpr uint32_t kArcDeviationBar = bitmaps::arc_deviation_bar;
constexpr uint32_t kArcSelectedHeadingLine = bitmaps::arc_selected_heading_line;
constexpr uint32_t kArcBearingPointer = bitmaps::arc_bearing_pointer;
constexpr uint32_t kRoseCard = bitmaps::rose_card;
constexpr uint32_t kRoseCourseArrow = bitmaps::rose_course_arrow;
constexpr uint32_t kRoseDeviationBar = bitmaps::rose_deviation_bar;
constexpr uint32_t kRoseHeadingBug = bitmaps::rose_heading_bug;
constexpr uint32_t kRoseBearingPointer = bitmaps::rose_bearing_pointer;
constexpr uint32_t kDirectionArrow = bitmaps::direction_arrow;
constexpr uint32_t kScreenCover = bitmaps::screen_cover;

// Token sources for the readouts and sprite axes; the top line's left readout takes the wind speed
// token and the small direction arrow's readout the wind direction token.
constexpr uint32_t kHeading = tokens::heading;
constexpr uint32_t kLateralDeviation = tokens::lateral_deviation;
constexpr uint32_t kTopLeftValue = tokens::wind_speed;
constexpr uint32_t kDirection = tokens::wind_direction;
constexpr uint32_t kCourse = tokens::course;
constexpr uint32_t kNav1Distance = tokens::nav1_distance;
constexpr uint32_t kNav1Frequency = tokens::nav1_frequency;
constexpr uint32_t kVor2Frequency = tokens::nav2_frequency;
constexpr uint32_t kVor2Distance = tokens::nav2_distance;
constexpr uint32_t kOutsideAirTemperature = tokens::outside_air;
constexpr uint32_t kAdfFrequency = tokens::adf_frequency;

// Text colours, 0x00BBGGRR.
constexpr uint32_t white = 0xffffff;
// Read as 0x00BBGGRR: green sets only GG to ff.
constexpr uint32_t green = 0x00ff00;
// BB = e5 and GG = e5 with RR = 00, so blue plus green gives cyan.
constexpr uint32_t cyan = 0xe5e500;
// GG = ff and RR = ff with BB = 00, so green plus red gives yellow.
constexpr uint32_t yellow = 0x00ffff;

// Every sprite's window lies at the screen's origin.
constexpr PixelPoint kOrigin{0, 0};

// The cards turn with the heading; every other sprite the other way, by the
// angle its callback gives, so that it stands at that angle on the card.
constexpr SpriteAxis turned_by_heading = {token(kHeading), 1};
// Token 0 gives this axis no source of its own, so the angle each sprite turns by is only the
// value its rotation callback returns.
constexpr SpriteAxis turned_to_card = {token(0), -1};
// The x axis of the deviation bars: full scale, 127 units of lateral deviation times -0.315, is
// about -40 pixels, so the arc's bar moves 40 pixels left; the rose's scale gives 30.
constexpr SpriteAxis arc_deviation = {token(kLateralDeviation), arc_deviation_scale};
constexpr SpriteAxis rose_deviation = {token(kLateralDeviation), rose_deviation_scale};

// Every text is Arial, and its box reaches to x = 212, two pixels past the
// screen's right edge.
constexpr StringElement text_at(PixelPoint position, BoxSize box, ModuleVariable source, uint32_t colour,
                                uint32_t second_colour, ElementCallback callback, Element** children) {
  // The colour list passed on always ends in black as its third entry, after the two colours
  // given.
  return string_at(position, box, source, {colour, second_colour, 0x000000}, "Arial", callback, children);
}

// Each element names its successor through followed_by, and most successors are defined further
// down, so every element is declared before any is defined.
extern StaticImageElement screen;
extern SpriteElement arc_card, arc_course_arrow, arc_deviation_bar, arc_selected_heading_line;
extern StringElement arc_heading_text, top_left_readout, direction_readout, course_text;
extern SpriteElement rose_card, rose_course_arrow, rose_deviation_bar, rose_heading_bug, rose_bearing_pointer;
extern StringElement rose_heading_text, nav1_distance_text, nav1_frequency_text, ils_word, crs_word, vor2_word,
    vor2_frequency_text, vor2_distance_text, outside_air_temperature;
extern SpriteElement direction_arrow;
extern StringElement arc_hdg_word, arc_mag_word, rose_hdg_word, rose_mag_word;
extern SpriteElement arc_bearing_pointer;
extern StringElement adf_word, adf_frequency_text, gps_word, nav_word;
extern IconElement screen_cover_icon;

// The chain's first element and the one root points to; it draws the black screen that every later
// element lies over.
StaticImageElement screen = {
    .element = element_at(ElementKind::static_image, kScreen, {0, 0}, {0, 0}, followed_by<arc_card>),
};

// clang-format off
SpriteElement arc_card                  = sprite_at(kArcCard,                kOrigin, arc_centre, kNoAxis,       kNoAxis, turned_by_heading, own_x<Shown::arc>, own_y<Shown::arc>, card_rotation<Shown::arc>,             followed_by<arc_heading_text>);
// The arc's heading text comes after the card and before the arc's pointers, so it is drawn over
// the card but under the course arrow.
StringElement arc_heading_text          = text_at({95, 25}, {117, 18}, token(kHeading), white, 0x80ffff, arc_heading, followed_by<arc_course_arrow>);
// The arrow and the deviation bar share the arc centre and the course_rotation callback, so the
// bar always turns with its arrow; only the bar's x axis moves it off the arrow.
SpriteElement arc_course_arrow          = sprite_at(kArcCourseArrow,         kOrigin, arc_centre, kNoAxis,       kNoAxis, turned_to_card,    own_x<Shown::arc>, own_y<Shown::arc>, course_rotation<Shown::arc>,           followed_by<arc_deviation_bar>);
SpriteElement arc_deviation_bar         = sprite_at(kArcDeviationBar,        kOrigin, arc_centre, arc_deviation, kNoAxis, turned_to_card,    own_x<Shown::arc>, own_y<Shown::arc>, course_rotation<Shown::arc>,           followed_by<arc_selected_heading_line>);
// The selected-heading line is the arc's last sprite before the top line, which the rose's card
// then follows.
SpriteElement arc_selected_heading_line = sprite_at(kArcSelectedHeadingLine, kOrigin, arc_centre, kNoAxis,       kNoAxis, turned_to_card,    own_x<Shown::arc>, own_y<Shown::arc>, selected_heading_rotation<Shown::arc>, followed_by<top_left_readout>);

// The top line.
StringElement top_left_readout          = text_at({ 2, 2}, {210, 16}, token(kTopLeftValue), white, 0x00ffff, lit_readout<"%03.0f /">,    followed_by<direction_readout>);
// Each top-line box ends at x = 212: 2 + 210, 33 + 179 and 75 + 137.
StringElement direction_readout         = text_at({33, 2}, {179, 16}, token(kDirection),    white, 0x0080ff, lit_readout<"%03.0f">,      followed_by<course_text>);
StringElement course_text               = text_at({75, 2}, {137, 16}, token(kCourse),       white, 0x00ffff, lit_readout<"CRS  %03.0f">, followed_by<rose_card>);

// The rose card turns about rose_card_centre, while every rose pointer below turns about
// rose_pointer_centre.
SpriteElement rose_card                 = sprite_at(kRoseCard,           kOrigin, rose_card_centre,    kNoAxis,        kNoAxis, turned_by_heading, own_x<Shown::full_rose>, own_y<Shown::full_rose>, card_rotation<Shown::full_rose>,             followed_by<rose_course_arrow>);
SpriteElement rose_course_arrow         = sprite_at(kRoseCourseArrow,    kOrigin, rose_pointer_centre, kNoAxis,        kNoAxis, turned_to_card,    own_x<Shown::full_rose>, own_y<Shown::full_rose>, course_rotation<Shown::full_rose>,           followed_by<rose_deviation_bar>);
SpriteElement rose_deviation_bar        = sprite_at(kRoseDeviationBar,   kOrigin, rose_pointer_centre, rose_deviation, kNoAxis, turned_to_card,    own_x<Shown::full_rose>, own_y<Shown::full_rose>, course_rotation<Shown::full_rose>,           followed_by<rose_heading_bug>);
SpriteElement rose_heading_bug          = sprite_at(kRoseHeadingBug,     kOrigin, rose_pointer_centre, kNoAxis,        kNoAxis, turned_to_card,    own_x<Shown::full_rose>, own_y<Shown::full_rose>, selected_heading_rotation<Shown::full_rose>, followed_by<rose_bearing_pointer>);
SpriteElement rose_bearing_pointer      = sprite_at(kRoseBearingPointer, kOrigin, rose_pointer_centre, kNoAxis,        kNoAxis, turned_to_card,    own_x<Shown::full_rose>, own_y<Shown::full_rose>, bearing_rotation<Shown::full_rose>,          followed_by<rose_heading_text>);

// The full rose's heading and its receiver block.
StringElement rose_heading_text         = text_at({ 95,  17}, {117, 18}, token(kHeading),        white,  0x4080ff, rose_heading,   followed_by<nav1_distance_text>);
// The NAV 1 block stacks up the left edge at rows 216, 203 and 190.
StringElement nav1_distance_text        = text_at({  1, 216}, {211, 18}, token(kNav1Distance),   cyan,   0x80ffff, nav1_distance,  followed_by<nav1_frequency_text>);
StringElement nav1_frequency_text       = text_at({  1, 203}, {211, 16}, token(kNav1Frequency),  cyan,   0x80ffff, nav1_frequency, followed_by<ils_word>);
// ils_word and crs_word share the same box and source and differ only in their callback and second
// colour.
StringElement ils_word                  = text_at({  1, 190}, {211, 16}, token(kNav1Frequency),  cyan,   0x80ffff, ils_label,      followed_by<crs_word>);
StringElement crs_word                  = text_at({  1, 190}, {211, 16}, token(kNav1Frequency),  cyan,   0x4080ff, crs_label,      followed_by<vor2_word>);
// Token 0: the word has no source value, so only its callback decides what it shows. The VOR 2
// group uses the same column at x = 170 as the ADF group below, and "adfvor" picks between them.
StringElement vor2_word                 = text_at({170, 190}, { 42, 16}, token(0),               yellow, 0x80ffff, vor2_label,     followed_by<vor2_frequency_text>);
StringElement vor2_frequency_text       = text_at({170, 203}, { 42, 16}, token(kVor2Frequency),  yellow, 0x80ffff, vor2_frequency, followed_by<vor2_distance_text>);
// The distance box starts further left, at 148, so that 148 + 64 still ends at 212.
StringElement vor2_distance_text        = text_at({148, 216}, { 64, 18}, token(kVor2Distance),   yellow, 0x80ffff, vor2_distance,  followed_by<outside_air_temperature>);
// Drawn in the top line's row, after the rose elements, although its source is a readout.
StringElement outside_air_temperature   = text_at({150,   2}, { 62, 16}, token(kOutsideAirTemperature), white, 0x80ffff, lit_readout<"OAT %.0f C">, followed_by<direction_arrow>);

// Shown::always: the direction arrow is drawn in both views, turned by the wind direction relative
// to the heading.
SpriteElement direction_arrow           = sprite_at(kDirectionArrow, kOrigin, direction_centre, kNoAxis, kNoAxis, turned_to_card, own_x<Shown::always>, own_y<Shown::always>, direction_rotation, followed_by<arc_hdg_word>);

// The arc's labels sit at row 25 and the rose's at row 20; each pair shares the source token 0 and
// differs only in its callbacks.
StringElement arc_hdg_word              = text_at({ 63, 25}, {149, 16}, token(0), green, 0x80ffff, arc_hdg_label,  followed_by<arc_mag_word>);
StringElement arc_mag_word              = text_at({123, 25}, { 89, 16}, token(0), green, 0x80ffff, arc_mag_label,  followed_by<rose_hdg_word>);
StringElement rose_hdg_word             = text_at({ 64, 20}, {148, 16}, token(0), green, 0x4080ff, rose_hdg_label, followed_by<rose_mag_word>);
StringElement rose_mag_word             = text_at({123, 20}, { 89, 16}, token(0), green, 0x4080ff, rose_mag_label, followed_by<arc_bearing_pointer>);

// This sprite is drawn after the labels and uses Shown::arc_labelled, so it shows only while
// "rose" is 0, whereas the other arc sprites show for any value other than 1.
SpriteElement arc_bearing_pointer       = sprite_at(kArcBearingPointer, kOrigin, arc_centre, kNoAxis, kNoAxis, turned_to_card, own_x<Shown::arc_labelled>, own_y<Shown::arc_labelled>, bearing_rotation<Shown::arc_labelled>, followed_by<adf_word>);

// The ADF boxes take the VOR 2 group's places at (170, 190) and (170, 203); the word's box is 18
// high rather than 16.
StringElement adf_word                  = text_at({170, 190}, {42, 18}, token(0),             yellow, 0x4080ff, adf_label,     followed_by<adf_frequency_text>);
StringElement adf_frequency_text        = text_at({170, 203}, {42, 16}, token(kAdfFrequency), yellow, 0x4080ff, adf_frequency, followed_by<gps_word>);
// gps_word and nav_word share the spot at (177, 20); their callbacks choose which annunciation the
// screen shows.
StringElement gps_word                  = text_at({177,  20}, {35, 16}, token(0),             white,  0x80ffff, gps_label,     followed_by<nav_word>);
StringElement nav_word                  = text_at({177,  20}, {35, 17}, token(0),             white,  0x4080ff, nav_label,     followed_by<screen_cover_icon>);

// Over everything: dark while the panel's "display" is 0.
IconElement screen_cover_icon           = icon_at(kScreenCover, {0, 0}, 2, screen_cover<display>, nullptr);
// clang-format on

}  // namespace

// The gauge definition takes the address of root, so the host walks the chain from the screen
// through every followed_by link down to the cover.
Element* root = &screen.element;

}  // namespace vortane::hsi
