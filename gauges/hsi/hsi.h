// What the navigation display's files share: its inputs as of the latest
// update, the panel's "rose", "adfvor" and "display", the two views and the
// bearing source they choose, and the callbacks that the element chain names.
#pragma once

#include "vortane/gauge.h"
#include "vortane/readouts.h"

namespace vortane::hsi {

// The header module variables, refreshed in this order on every update. The
// unused ones are refreshed all the same.
// clang-format off
#define VORTANE_HSI_HEADER(row)                                                                                 \
  row(selected_heading, tokens::selected_heading)      /* degrees */                                           \
  row(heading,          tokens::heading)               /* degrees: every heading-relative angle's zero */      \
  row(course,           tokens::course)                /* degrees */                                           \
  row(direction,        tokens::wind_direction)        /* degrees: the small direction arrow */                \
  row(unused_49,        tokens::unread_49)                                                                      \
  row(empty_slot,       0)                                                                                      \
  row(unused_58,        tokens::unread_58)                                                                      \
  row(vor2_bearing,     tokens::vor2_bearing)          /* degrees relative to the nose */                      \
  row(adf_bearing,      tokens::adf_bearing)           /* degrees relative to the nose */                      \
  row(adf_digits,       tokens::adf_digits)            /* packed: the ADF's thousands and tenths digits */     \
  row(gps_source,       tokens::gps_drives_navigation) /* 1 while the display follows the GPS */               \
  row(unused_364,       tokens::battery_master)
// clang-format on
enum class Input : uint32_t { VORTANE_HSI_HEADER(VORTANE_HEADER_SLOT) count };

double input(Input which);
ModuleVariable& input_slot(Input which);

// The panel's choices, read on every call: "rose" the view, "adfvor" the
// second source, "display" the screen.
extern ModuleVariable rose;
extern ModuleVariable adfvor;
extern ModuleVariable display;

// When an element of one view shows. The views never mix: each element of
// the full rose tests "rose" = 1, each of the arc the opposite.
enum class Shown {
  always,
  arc,           // "rose" other than 1
  arc_labelled,  // "rose" 0: the arc's labels and bearing pointer
  full_rose,     // "rose" 1
};
bool shown(Shown when);

// The second source ("adfvor"): 0 the VOR 2, 1 the ADF, anything else
// neither group of readouts (the bearing pointers follow the ADF).
bool vor2_selected();
bool adf_selected();

extern Element* root;

// Cards and pointers of both views (pointers.cpp).
template <Shown when>
double VORTANE_CALL own_x(Element* element);
template <Shown when>
double VORTANE_CALL own_y(Element* element);
template <Shown when>
double VORTANE_CALL card_rotation(Element* element);
template <Shown when>
double VORTANE_CALL course_rotation(Element* element);
template <Shown when>
double VORTANE_CALL selected_heading_rotation(Element* element);
template <Shown when>
double VORTANE_CALL bearing_rotation(Element* element);
double VORTANE_CALL direction_rotation(Element* element);

// Readouts, labels and the source annunciation (readouts.cpp).
double VORTANE_CALL arc_heading(Element* element);
double VORTANE_CALL rose_heading(Element* element);
double VORTANE_CALL nav1_distance(Element* element);
double VORTANE_CALL nav1_frequency(Element* element);
double VORTANE_CALL ils_label(Element* element);
double VORTANE_CALL crs_label(Element* element);
double VORTANE_CALL vor2_label(Element* element);
double VORTANE_CALL vor2_frequency(Element* element);
double VORTANE_CALL vor2_distance(Element* element);
double VORTANE_CALL arc_hdg_label(Element* element);
double VORTANE_CALL arc_mag_label(Element* element);
double VORTANE_CALL rose_hdg_label(Element* element);
double VORTANE_CALL rose_mag_label(Element* element);
double VORTANE_CALL adf_label(Element* element);
double VORTANE_CALL adf_frequency(Element* element);
double VORTANE_CALL gps_label(Element* element);
double VORTANE_CALL nav_label(Element* element);

}  // namespace vortane::hsi
