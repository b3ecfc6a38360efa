// How the display screens (the engine and the systems display) show numbers
// and words: the unit conversions their readouts share, and the readouts,
// labels and messages that light on every call.
//
// Every text is written by write_text, which narrows its value to single
// precision first; a value that a condition tests narrowed is narrowed by the
// caller with narrow_to_single, so the test and the text agree.
#pragma once

#include "vortane/gauge.h"
#include "vortane/numbers.h"

namespace vortane {

// Degrees Rankine to degrees Celsius, with 492 for the freezing point as the
// displays have always shown it (491.67 would move every reading by 0.18).
constexpr double rankine_to_celsius(double rankine) { return (rankine - 492.0) * 5.0 / 9.0; }

// Pounds per square foot, as the simulator gives pressures, to pounds per
// square inch.
constexpr double psf_to_psi(double psf) { return psf / 144.0; }

// A readout of a computed value: lit, `value` in `format`; returns 0 as every
// string callback does.
inline double lit_readout_of(Element* element, const char* format, double value) {
  set_lit(element, true);
  write_text(element, format, value);
  return 0;
}

// A readout shown only while `shown`: the hidden flag first, then lit, then
// the text. A hidden one leaves its place empty.
inline double lit_readout_when(Element* element, bool shown, const char* format, double value) {
  show_when(element, shown);
  set_lit(element, true);
  write_text(element, format, value);
  return 0;
}

// A message (a label's words, "PARK BRAKE ON%200.0f") shown only while
// `shown`; its line stays where it is, empty, while it is hidden.
inline double lit_message_when(Element* element, bool shown, const char* format) {
  return lit_readout_when(element, shown, format, own_value(element));
}

// A display's label: lit on every call, never hidden.
template <FormatText format>
double VORTANE_CALL lit_label(Element* element) {
  set_lit(element, true);
  return write_label(element, format.text);
}

}  // namespace vortane
