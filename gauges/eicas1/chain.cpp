// clang-format off
// The element chain, in draw order from the black screen up: the painted
// dials, the needles and readouts of both engines, the right column, the
// labels, and the screen cover over everything.
#include "eicas1.h"
#include "geometry.h"
#include "eicas1/bitmaps.h"
// clang-format on

namespace vortane::eicas1 {
namespace {

// Short names for the bitmap ids the chain draws, so that the element rows below stay aligned and
// readable.
constexpr uint32_t kScreen = bitmaps::screen;
constexpr uint32_t kPaintedDials = bitmaps::painted_dials;
constexpr uint32_t kArrowNeedle = bitmaps::arrow_needle;
constexpr uint32_t kFanNeedle = bitmaps::fan_needle;
constexpr uint32_t kGearBoxes = bitmaps::gear_boxes;
constexpr uint32_t kFlapScale = bitmaps::flap_scale;
constexpr uint32_t kGearCover = bitmaps::gear_cover;
constexpr uint32_t kScreenCover = bitmaps::screen_cover;

// Only N1, N2 and fuel flow read their host tokens directly; ITT, oil, fan and the fuel tanks use
// token(0), and their callbacks compute from the header variables through input().
constexpr uint32_t kLeftN1 = tokens::left_n1, kRightN1 = tokens::right_n1;
constexpr uint32_t kLeftN2 = tokens::left_n2, kRightN2 = tokens::right_n2;
constexpr uint32_t kLeftFuelFlow = tokens::left_fuel_flow, kRightFuelFlow = tokens::right_fuel_flow;

// The font names are passed to the host as they are, so each must match a face the host can find
// by that name.
constexpr const char* arial = "Arial";
constexpr const char* arial_narrow = "Arial Narrow";

// Text colours, 0x00BBGGRR.
constexpr uint32_t green = 0x00ff00;
// In 0x00BBGGRR, red puts ff in the lowest byte, and yellow is 0x00ffff because it combines the
// green and red bytes.
constexpr uint32_t red = 0x0000ff;
constexpr uint32_t yellow = 0x00ffff;
constexpr uint32_t white = 0xffffff;

// Every text box reaches to x = 170, two pixels past the face's right edge.
constexpr StringElement text_at(PixelPoint position, BoxSize box, ModuleVariable source, uint32_t colour,
                                uint32_t second_colour, const char* font, ElementCallback callback,
                                Element** children) {
  // Each readout and label gets three colours: the given pair plus 0x000000 in third place.
  return string_at(position, box, source, {colour, second_colour, 0x000000}, font, callback, children);
}

// A label: white words in Arial Narrow.
template <FormatText format>
constexpr StringElement label_at(PixelPoint position, BoxSize box, uint32_t second_colour, Element** children) {
  // A label has no source of its own: it uses token(0), and its words come from the format given
  // to lit_label.
  return text_at(position, box, token(0), white, second_colour, arial_narrow, lit_label<format>, children);
}

// These declarations let each element name the next one in followed_by before that element is
// defined, so the chain can be written in draw order.
extern StaticImageElement screen;
extern IconElement painted_dials;
extern NeedleElement left_n1_dial, right_n1_dial, left_itt_dial, right_itt_dial;
extern StringElement left_n1_text, right_n1_text, left_itt_text, right_itt_text;
extern NeedleElement left_n2_dial, right_n2_dial;
extern StringElement left_n2_text, right_n2_text, left_fuel_flow, left_oil_temperature, left_oil_pressure_low,
    left_oil_pressure_normal, left_fan_text;
extern NeedleElement left_fan_dial;
extern StringElement right_fuel_flow, right_oil_temperature, right_oil_pressure_low, right_oil_pressure_normal,
    right_fan_text;
extern NeedleElement right_fan_dial;
extern IconElement gear_indication, flap_indication;
extern StringElement left_tank, centre_tank, right_tank, total_fuel, left_engine_oil_pressure,
    right_engine_oil_pressure, right_fuel_pressure, left_fuel_pressure, flap_degrees, passenger_door, gear_word,
    flaps_word;
extern IconElement gear_boxes_cover;
extern StringElement total_fuel_word, fuel_quantity_word, left_reverser, right_reverser, n1_word, itt_word, n2_word,
    fuel_flow_word, oil_temperature_word, oil_pressure_word, fan_f, fan_a, fan_n, fan_percent;
extern IconElement screen_cover_icon;

// This is the chain's first element and its root (see root below); every other element is reached
// from it through followed_by.
StaticImageElement screen = {
    .element = element_at(ElementKind::static_image, kScreen, {0, 0}, {0, 0}, followed_by<painted_dials>),
};

// clang-format off
IconElement painted_dials                 = icon_at(kPaintedDials, {0, 0}, 2, lit_own_value, followed_by<left_n1_dial>);

// All four N1 and ITT needles share the arrow bitmap and its pivot; needle_scale<dial> builds each
// needle's table from the matching Dial's calibration points in geometry.h.
NeedleElement left_n1_dial              = needle_at(kArrowNeedle, left_n1.pivot,   arrow_pivot_in_bitmap, token(kLeftN1),  needle_scale<left_n1>,   lit_own_value,    followed_by<right_n1_dial>);
NeedleElement right_n1_dial             = needle_at(kArrowNeedle, right_n1.pivot,  arrow_pivot_in_bitmap, token(kRightN1), needle_scale<right_n1>,  lit_own_value,    followed_by<left_itt_dial>);
// The ITT needles' callbacks set the element lit and return Celsius clamped at 0, so a negative
// reading parks the needle at its zero.
NeedleElement left_itt_dial     = needle_at(kArrowNeedle, left_itt.pivot,  arrow_pivot_in_bitmap, token(0),        needle_scale<left_itt>,  left_itt_needle,  followed_by<right_itt_dial>);
NeedleElement right_itt_dial    = needle_at(kArrowNeedle, right_itt.pivot, arrow_pivot_in_bitmap, token(0),        needle_scale<right_itt>, right_itt_needle, followed_by<left_n1_text>);

// The box ends at x = 170 whatever the start: 17 + 153 = 170 on the left and 59 + 111 = 170 on the
// right, so moving a readout means changing both numbers.
StringElement left_n1_text             = text_at({17,  14}, {153, 14}, token(kLeftN1),  green, 0x80ffff, arial, lit_readout<"%4.1f">, followed_by<right_n1_text>);
StringElement right_n1_text            = text_at({59,  14}, {111, 14}, token(kRightN1), green, 0x4080ff, arial, lit_readout<"%4.1f">, followed_by<left_itt_text>);
// The ITT readouts narrow the Celsius value to single precision before clamping and printing it
// with "%.0f".
StringElement left_itt_text    = text_at({18,  55}, {152, 14}, token(0),        green, 0x80ffff, arial, left_itt_readout,     followed_by<right_itt_text>);
StringElement right_itt_text   = text_at({61,  55}, {109, 14}, token(0),        green, 0x4080ff, arial, right_itt_readout,    followed_by<left_n2_dial>);

// The N2 needles follow the same pattern as the N1 needles, each on its own Dial and with its own
// token.
NeedleElement left_n2_dial              = needle_at(kArrowNeedle, left_n2.pivot,  arrow_pivot_in_bitmap, token(kLeftN2),  needle_scale<left_n2>,  lit_own_value, followed_by<right_n2_dial>);
NeedleElement right_n2_dial             = needle_at(kArrowNeedle, right_n2.pivot, arrow_pivot_in_bitmap, token(kRightN2), needle_scale<right_n2>, lit_own_value, followed_by<left_n2_text>);

// The N2 readouts use "%.1f" with no width, unlike N1's "%4.1f", so their text is not padded.
StringElement left_n2_text             = text_at({19, 100}, {151, 14}, token(kLeftN2),       green, 0x80ffff, arial, lit_readout<"%.1f">,          followed_by<right_n2_text>);
StringElement right_n2_text            = text_at({61, 100}, {109, 14}, token(kRightN2),      green, 0x4080ff, arial, lit_readout<"%.1f">,          followed_by<left_fuel_flow>);
// Fuel flow prints its token with "%4.0f", so readings under 1000 are padded to four characters.
StringElement left_fuel_flow              = text_at({ 3, 139}, {167, 14}, token(kLeftFuelFlow), green, 0x80ffff, arial, lit_readout<"%4.0f">,         followed_by<left_oil_temperature>);
StringElement left_oil_temperature        = text_at({ 7, 149}, {163, 14}, token(0),             green, 0x80ffff, arial, left_oil_temperature_readout, followed_by<left_oil_pressure_low>);
// The low and normal oil pressure readouts share one box; green comes after red, so green is drawn
// on top. Swapping the two would put red on top wherever both are drawn.
StringElement left_oil_pressure_low       = text_at({ 7, 160}, {163, 14}, token(0),             red,   0x80ffff, arial, left_oil_pressure_red,        followed_by<left_oil_pressure_normal>);
StringElement left_oil_pressure_normal    = text_at({ 7, 160}, {163, 14}, token(0),             green, 0x0080ff, arial, left_oil_pressure_green,      followed_by<left_fan_text>);
// The left column ends with the fan readout and then its needle; after that the chain moves on to
// the right engine, starting with its fuel flow.
StringElement left_fan_text    = text_at({25, 180}, {145, 14}, token(0),             green, 0x80ffff, arial, left_fan_readout,             followed_by<left_fan_dial>);

// The fan needles use their own bitmap, with a different pivot on each side, and a Dial whose
// scale is a fraction; fan_needle divides the percent input by 100 to match.
NeedleElement left_fan_dial     = needle_at(kFanNeedle, left_fan.pivot, left_fan_pivot_in_bitmap, token(0), needle_scale<left_fan>, left_fan_needle, followed_by<right_fuel_flow>);

StringElement right_fuel_flow             = text_at({64, 139}, {106, 14}, token(kRightFuelFlow), green, 0x80ffff, arial, lit_readout<"%4.0f">,          followed_by<right_oil_temperature>);
StringElement right_oil_temperature       = text_at({70, 149}, {100, 14}, token(0),              green, 0x80ffff, arial, right_oil_temperature_readout, followed_by<right_oil_pressure_low>);
// These boxes are 99 wide from x = 71, so they too end at 170.
StringElement right_oil_pressure_low      = text_at({71, 160}, { 99, 14}, token(0),              red,   0x80ffff, arial, right_oil_pressure_red,        followed_by<right_oil_pressure_normal>);
StringElement right_oil_pressure_normal   = text_at({71, 160}, { 99, 14}, token(0),              green, 0x0080ff, arial, right_oil_pressure_green,      followed_by<right_fan_text>);
StringElement right_fan_text   = text_at({73, 180}, { 97, 14}, token(0),              green, 0x80ffff, arial, right_fan_readout,             followed_by<right_fan_dial>);

NeedleElement right_fan_dial    = needle_at(kFanNeedle, right_fan.pivot, right_fan_pivot_in_bitmap, token(0), needle_scale<right_fan>, right_fan_needle, followed_by<gear_indication>);

// The gear boxes and their cover (gear_boxes_cover) share the origin {92, 133}; the cover comes
// later in the chain and is drawn over the boxes.
IconElement gear_indication               = icon_at(kGearBoxes, {92, 133}, 3, gear_boxes, followed_by<flap_indication>);
IconElement flap_indication               = icon_at(kFlapScale, {94, 160}, 5, flap_scale, followed_by<left_tank>);

// The tank boxes start at 88, 118 and 145 and are 82, 52 and 25 wide, so each ends at 170.
StringElement left_tank                   = text_at({ 88, 183}, {82, 15}, token(0), green, 0xff80ff, arial_narrow, left_tank_readout,                 followed_by<centre_tank>);
StringElement centre_tank                 = text_at({118, 183}, {52, 15}, token(0), green, 0x40ff00, arial_narrow, centre_tank_readout,               followed_by<right_tank>);
StringElement right_tank                  = text_at({145, 183}, {25, 15}, token(0), green, 0x4080ff, arial_narrow, right_tank_readout,                followed_by<total_fuel>);
StringElement total_fuel                  = text_at({140, 197}, {30, 15}, token(0), green, 0x4080ff, arial_narrow, total_fuel_readout,                followed_by<left_engine_oil_pressure>);
StringElement left_engine_oil_pressure    = text_at({ 90,  19}, {80, 12}, token(0), red,   0x80ffff, arial_narrow, left_engine_oil_pressure_message,  followed_by<right_engine_oil_pressure>);
StringElement right_engine_oil_pressure   = text_at({ 90,  27}, {80, 12}, token(0), red,   0x80ffff, arial_narrow, right_engine_oil_pressure_message, followed_by<right_fuel_pressure>);
StringElement right_fuel_pressure         = text_at({ 90,  51}, {80, 12}, token(0), red,   0x4080ff, arial_narrow, right_fuel_pressure_message,       followed_by<left_fuel_pressure>);
StringElement left_fuel_pressure          = text_at({ 90,  59}, {80, 12}, token(0), red,   0x80ffff, arial_narrow, left_fuel_pressure_message,        followed_by<flap_degrees>);
// Unlike the labels around it, the flap angle uses Arial, in a box 20 wide from x = 150.
StringElement flap_degrees                = text_at({150, 147}, {20, 14}, token(0), green, 0x80ffff, arial,        flap_readout,                      followed_by<passenger_door>);
StringElement passenger_door              = text_at({ 90,  11}, {80, 12}, token(0), red,   0x4080ff, arial_narrow, passenger_door_message,            followed_by<gear_word>);
StringElement gear_word                   = text_at({115, 121}, {55, 13}, token(0), white, 0x80ffff, arial_narrow, gear_label,                        followed_by<flaps_word>);
StringElement flaps_word                  = text_at({114, 148}, {56, 13}, token(0), white, 0x80ffff, arial,        flaps_label,                       followed_by<gear_boxes_cover>);

// This comes after gear_word and flaps_word and before the labels, so it covers the boxes but not
// the words drawn after it.
IconElement gear_boxes_cover              = icon_at(kGearCover, {92, 133}, 2, gear_cover, followed_by<total_fuel_word>);

// Each label_at call fixes white Arial Narrow and token(0); only the format, box and second colour
// differ between labels.
StringElement total_fuel_word             = label_at<"TOTAL FUEL%400.0f">(    {88, 198}, { 82, 13}, 0xff8080, followed_by<fuel_quantity_word>);
StringElement fuel_quantity_word          = label_at<"FUEL QTY (LBS)%400.0f">({95, 172}, { 75, 13}, 0xc080ff, followed_by<left_reverser>);
// The reverser legends are on the top row (y = 3), one per engine column, with yellow as both of
// their first two colours.
StringElement left_reverser               = text_at({ 8,  3}, {162, 13}, token(0), yellow, 0x00ffff, arial_narrow, left_reverser_legend,  followed_by<right_reverser>);
StringElement right_reverser              = text_at({50,  3}, {120, 13}, token(0), yellow, 0x00ffff, arial_narrow, right_reverser_legend, followed_by<n1_word>);
StringElement n1_word                     = label_at<"N1%400.0f">(            {40,  41}, {130, 12}, 0x80ffff, followed_by<itt_word>);
StringElement itt_word                    = label_at<"ITT%400.0f">(           {38,  85}, {132, 12}, 0x80ffff, followed_by<n2_word>);
StringElement n2_word                     = label_at<"N2%400.0f">(            {38, 127}, {132, 12}, 0x80ffff, followed_by<fuel_flow_word>);
StringElement fuel_flow_word              = label_at<"FF(PPM)%400.0f">(       {30, 137}, {140, 13}, 0x4080ff, followed_by<oil_temperature_word>);
StringElement oil_temperature_word        = label_at<"OIL TEMP%400.0f">(      {29, 147}, {141, 13}, 0x4080ff, followed_by<oil_pressure_word>);
StringElement oil_pressure_word           = label_at<"OIL PRESS%400.0f">(     {28, 159}, {142, 13}, 0x4080ff, followed_by<fan_f>);
// F, A, N and the percent mark stacked between the two fan indications.
StringElement fan_f                       = label_at<"F%400.0f">(             {45, 179}, {125, 13}, 0x00ff80, followed_by<fan_a>);
// The F, A, N and % labels are 10 pixels apart (179, 189, 199, 209), all in the same 125-wide box
// from x = 45.
StringElement fan_a                       = label_at<"A%400.0f">(             {45, 189}, {125, 13}, 0x80ff80, followed_by<fan_n>);
StringElement fan_n                       = label_at<"N%400.0f">(             {45, 199}, {125, 13}, 0x00ff80, followed_by<fan_percent>);
StringElement fan_percent                 = label_at<"o/o%400.0f">(           {45, 209}, {125, 13}, 0x80ff80, followed_by<screen_cover_icon>);

// Over everything: dark while the panel's "display" is 0.
IconElement screen_cover_icon             = icon_at(kScreenCover, {0, 0}, 2, screen_cover<display>, nullptr);
// clang-format on

}  // namespace

// The root is defined outside the anonymous namespace, so eicas1.cpp can reach it through the
// declaration in eicas1.h and put its address in the gauge definition.
Element* root = &screen.element;

}  // namespace vortane::eicas1
