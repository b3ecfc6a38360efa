// The instruments' callbacks: bank pointer, altitude tape and drums, the
// symbols turned on the heading rose, glideslope and vertical speed
// pointers, flight director bars and speed bug. Every one is always lit.
#include <cmath>

#include "geometry.h"
#include "pfd.h"

namespace vortane::pfd {

// 60 is wings level; not held at the scale's ends.
double VORTANE_CALL bank_pointer(Element* element) {
  set_lit(element, true);
  return 60 + header(bank);
}

// fmod keeps the altitude's sign: -250 stays -250 on the tape, and both drums
// read 0 below a thousand either side of zero. Each drum stands on a whole
// digit; the host places every value within its range.
double VORTANE_CALL altitude_hundreds(Element* element) {
  set_lit(element, true);
  return std::fmod(own_value(element, Axis::y), 1000.0);
}

double VORTANE_CALL altitude_thousands(Element* element) {
  set_lit(element, true);
  const double altitude = own_value(element, Axis::y);
  return std::fmod((altitude - std::fmod(altitude, 1000.0)) / 1000.0, 10.0);
}

double VORTANE_CALL altitude_ten_thousands(Element* element) {
  set_lit(element, true);
  const double altitude = own_value(element, Axis::y);
  return std::fmod((altitude - std::fmod(altitude, 10000.0)) / 10000.0, 10.0);
}

// The course arrow and the deviation bar stand at the course on the rose.
double VORTANE_CALL course_on_rose(Element* element) {
  set_lit(element, true);
  return heading_relative(header(course), header(heading));
}

double VORTANE_CALL selected_heading_on_rose(Element* element) {
  set_lit(element, true);
  return heading_relative(header(selected_heading), header(heading));
}

double VORTANE_CALL glideslope_x(Element* element) {
  show_when(element, is_on(glideslope_available));
  return lit_own_x(element);
}

double VORTANE_CALL glideslope_y(Element* element) {
  show_when(element, is_on(glideslope_available));
  return lit_own_y(element);
}

// Held at the ends of the scale; NaN passes through untouched.
double VORTANE_CALL vertical_speed_pointer(Element* element) {
  set_lit(element, true);
  double value = own_value(element);
  if (value > vertical_speed_limit) value = vertical_speed_limit;
  if (value < -vertical_speed_limit) value = -vertical_speed_limit;
  return value;
}

// Command minus attitude, not held: the window's range holds the bars.
double VORTANE_CALL fd_pitch_bar_x(Element* element) {
  show_when(element, is_on(flight_director_shown));
  return lit_own_x(element);
}

double VORTANE_CALL fd_pitch_bar_y(Element* element) {
  show_when(element, is_on(flight_director_shown));
  set_lit(element, true);
  return header(fd_pitch_command) - header(pitch);
}

double VORTANE_CALL fd_roll_bar_x(Element* element) {
  show_when(element, is_on(flight_director_shown));
  set_lit(element, true);
  return header(fd_bank_command) - header(bank);
}

double VORTANE_CALL fd_roll_bar_y(Element* element) {
  show_when(element, is_on(flight_director_shown));
  return lit_own_y(element);
}

double VORTANE_CALL speed_bug_x(Element* element) {
  show_when(element, is_on(speed_mode));
  return lit_own_x(element);
}

// Selected minus actual speed, held within the bug's window.
double VORTANE_CALL speed_bug_y(Element* element) {
  show_when(element, is_on(speed_mode));
  set_lit(element, true);
  double difference = header(selected_speed) - header(airspeed);
  if (difference > speed_bug_range) difference = speed_bug_range;
  if (difference < -speed_bug_range) difference = -speed_bug_range;
  return difference;
}

}  // namespace vortane::pfd
