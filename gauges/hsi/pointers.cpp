// The sprites of both views: the cards turned by the heading, and the course
// arrows, deviation bars, selected heading and bearing pointers turned to
// where they stand on the card. Every callback of a sprite settles its view's
// condition and lights it, so its three axes always agree.
#include "hsi.h"

namespace vortane::hsi {
namespace {

template <Shown when>
void settle(Element* element) {
  show_when(element, shown(when));
  set_lit(element, true);
}

// Where a bearing stands on the card as it is turned now.
double on_card(double bearing) { return heading_relative(bearing, input(Input::heading)); }

}  // namespace

template <Shown when>
double VORTANE_CALL own_x(Element* element) {
  settle<when>(element);
  return own_value(element, Axis::x);
}

template <Shown when>
double VORTANE_CALL own_y(Element* element) {
  settle<when>(element);
  return own_value(element, Axis::y);
}

// The card's own source is the heading: turned by it with scale 1, the
// heading's graduation comes to the top.
template <Shown when>
double VORTANE_CALL card_rotation(Element* element) {
  settle<when>(element);
  return own_value(element, Axis::rotation);
}

template <Shown when>
double VORTANE_CALL course_rotation(Element* element) {
  settle<when>(element);
  return on_card(input(Input::course));
}

template <Shown when>
double VORTANE_CALL selected_heading_rotation(Element* element) {
  settle<when>(element);
  return on_card(input(Input::selected_heading));
}

// A bearing is already relative to the nose: nothing is taken off it.
template <Shown when>
double VORTANE_CALL bearing_rotation(Element* element) {
  settle<when>(element);
  return vor2_selected() ? input(Input::vor2_bearing) : input(Input::adf_bearing);
}

double VORTANE_CALL direction_rotation(Element* element) {
  settle<Shown::always>(element);
  return on_card(input(Input::direction));
}

// The conditions each sprite of the chain is declared with.
template double VORTANE_CALL own_x<Shown::arc>(Element*);
template double VORTANE_CALL own_y<Shown::arc>(Element*);
template double VORTANE_CALL card_rotation<Shown::arc>(Element*);
template double VORTANE_CALL course_rotation<Shown::arc>(Element*);
template double VORTANE_CALL selected_heading_rotation<Shown::arc>(Element*);
template double VORTANE_CALL own_x<Shown::arc_labelled>(Element*);
template double VORTANE_CALL own_y<Shown::arc_labelled>(Element*);
template double VORTANE_CALL bearing_rotation<Shown::arc_labelled>(Element*);
template double VORTANE_CALL own_x<Shown::full_rose>(Element*);
template double VORTANE_CALL own_y<Shown::full_rose>(Element*);
template double VORTANE_CALL card_rotation<Shown::full_rose>(Element*);
template double VORTANE_CALL course_rotation<Shown::full_rose>(Element*);
template double VORTANE_CALL selected_heading_rotation<Shown::full_rose>(Element*);
template double VORTANE_CALL bearing_rotation<Shown::full_rose>(Element*);
template double VORTANE_CALL own_x<Shown::always>(Element*);
template double VORTANE_CALL own_y<Shown::always>(Element*);

}  // namespace vortane::hsi
