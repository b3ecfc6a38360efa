// How the display screens (the engine, systems and flight displays) show
// numbers and words: the unit conversions their readouts share, and the readouts,
// labels and messages that light on every call.
//
// Every text is written by write_text, which narrows its value to single
// precision first; a value that a condition tests narrowed is narrowed by the
// caller with narrow_to_single, so the test and the text agree.
#pragma once

#include <array>
#include <cmath>
#include <cstring>

#include "vortane/caches.h"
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

// A label's text made once, at build time, for the value its element always
// has: a label's source names no token, so its value is 0. The words, then
// the number right-aligned in its wide field: formatting that field on every
// call would cost more than all the rest of a display's cycle.
template <FormatText format>
struct LabelText {
  // The format is the words, then "%<width>.0f", and nothing after.
  static constexpr size_t words = [] {
    size_t n = 0;
    while (format.text[n] != '%') ++n;
    return n;
  }();
  static constexpr size_t digits = [] {
    size_t i = words + 1;
    while (format.text[i] >= '0' && format.text[i] <= '9') ++i;
    return i - words - 1;
  }();
  static_assert(digits > 0 && format.text[words + 1 + digits] == '.' && format.text[words + 2 + digits] == '0' &&
                    format.text[words + 3 + digits] == 'f' && format.text[words + 4 + digits] == '\0',
                "a label's format is its words, then %<width>.0f");
  static constexpr size_t width = [] {
    size_t w = 0;
    for (size_t i = words + 1; i < words + 1 + digits; ++i) w = w * 10 + static_cast<size_t>(format.text[i] - '0');
    return w;
  }();
  static constexpr size_t length = words + (width > 1 ? width : 1);
  static constexpr std::array<char, length + 1> at_zero = [] {
    std::array<char, length + 1> text{};
    for (size_t i = 0; i < words; ++i) text[i] = format.text[i];
    for (size_t i = words; i < length - 1; ++i) text[i] = ' ';
    text[length - 1] = '0';
    return text;
  }();
};

// A run of spaces as long as any text: what every label's wide field is
// compared with, one line of memory for all of them.
inline constexpr auto kSpaces = [] {
  std::array<char, kTextCapacity> spaces{};
  for (char& c : spaces) c = ' ';
  return spaces;
}();

// Whether `text` holds the label's text at 0: its words, the spaces of its
// field, the 0, and the end, cut at the buffer's capacity.
template <FormatText format>
bool holds_label_at_zero(const char* text) {
  using Label = LabelText<format>;
  constexpr size_t length = Label::length < kTextCapacity ? Label::length : kTextCapacity - 1;
  constexpr size_t words = Label::words < length ? Label::words : length;
  constexpr size_t spaces_end = Label::length - 1 < length ? Label::length - 1 : length;
  if (text[length] != '\0') return false;
  if constexpr (length == Label::length) {
    if (text[length - 1] != '0') return false;
  }
  return std::memcmp(text, format.text, words) == 0 &&
         std::memcmp(text + words, kSpaces.data(), spaces_end - words) == 0;
}

// Writes the label's words: the text made at build time when the value is
// +0, as it always is, or the format applied to whatever else it holds.
template <FormatText format>
double write_label_of(Element* element) {
  const double value = own_value(element);
  char* text = as_string(element)->text;
  if (!kCaches || text == nullptr || value != 0 || std::signbit(value)) return write_label(element, format.text);
  constexpr size_t length = LabelText<format>::length < kTextCapacity ? LabelText<format>::length : kTextCapacity - 1;
  // Nearly always the buffer holds the words already, from the cycle before:
  // reading them costs less than writing hundreds of bytes again.
  if (holds_label_at_zero<format>(text)) return 0;
  std::memcpy(text, LabelText<format>::at_zero.data(), length);
  text[length] = '\0';
  return 0;
}

// A message (a label's words, "PARK BRAKE ON%200.0f") shown only while
// `shown`; its line stays where it is, empty, while it is hidden.
template <FormatText format>
double lit_message_when(Element* element, bool shown) {
  show_when(element, shown);
  set_lit(element, true);
  return write_label_of<format>(element);
}

// A display's label: lit on every call, never hidden.
template <FormatText format>
double VORTANE_CALL lit_label(Element* element) {
  set_lit(element, true);
  return write_label_of<format>(element);
}

}  // namespace vortane
