#include <cstdio>

#include "vortane/gauge.h"
#include "vortane/numbers.h"

namespace vortane {

double own_value(const Element* element, Axis axis) {
  if (!is_element_kind(static_cast<uint32_t>(element->kind))) return 0;
  const KindLayout& kind = kind_layout(element->kind);
  if (kind.axis_count == 0) return 0;
  uint32_t i = static_cast<uint32_t>(axis);
  if (i >= kind.axis_count) i = 0;
  return source_slot(element, kind, i).value.number;
}

double VORTANE_CALL lit_own_value(Element* element) {
  set_lit(element, true);
  return own_value(element);
}

double VORTANE_CALL lit_own_x(Element* element) {
  set_lit(element, true);
  return own_value(element, Axis::x);
}

double VORTANE_CALL lit_own_y(Element* element) {
  set_lit(element, true);
  return own_value(element, Axis::y);
}

double VORTANE_CALL lit_own_rotation(Element* element) {
  set_lit(element, true);
  return own_value(element, Axis::rotation);
}

void write_text(Element* element, const char* format, double value) {
  char* text = as_string(element)->text;
  if (text == nullptr) return;
  // Bounded: a text longer than the buffer is cut off, never written past it.
  std::snprintf(text, kTextCapacity, format, narrow_to_single(value));
}

void toggle_switch(int32_t& state, const SoundBinding& sound) {
  state = state == 0 ? 1 : 0;
  sound_play(sound, kSwitchSound);
}

void key_event_switch(uint32_t event, const SoundBinding& sound, const char* sound_path) {
  send_key_event(event);
  if (sound_path != nullptr) sound_play(sound, sound_path);
}

void press_upper_half(int32_t& state, const SoundBinding& sound) {
  if (state == Dark) {
    state = Avail;
  } else if (state == InUse) {
    state = Dark;
  }
  sound_play(sound, kClickSound);
}

void press_lower_half(int32_t& state, const SoundBinding& sound) {
  if (state == Avail) state = InUse;
  sound_play(sound, kClickSound);
}

}  // namespace vortane
