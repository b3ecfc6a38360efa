#include <bit>
#include <cstdio>
#include <cstring>

#include "vortane/caches.h"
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

namespace {

// The latest short text written into a buffer, with what it was made from.
// Readouts mostly show the value they showed a cycle ago; when the buffer
// still holds exactly what the same format made of the same value, formatting
// again would write the same bytes, so it is skipped. The buffer is compared,
// not trusted: whatever else wrote into it since, the text is made afresh.
struct TextMemo {
  const char* buffer = nullptr;
  uint64_t value_bits = 0;
  char format[16] = {};
  char text[24] = {};  // with its terminating null
};

// More slots than the most strings a gauge has; buffers share a slot only by
// hash, and a shared slot costs a format, never a wrong text. A prime count
// spreads buffers allocated at any regular spacing.
TextMemo text_memos[251];

TextMemo& memo_for(const char* buffer) {
  const auto address = reinterpret_cast<uintptr_t>(buffer);
  return text_memos[(address >> 4) % (sizeof text_memos / sizeof text_memos[0])];
}

}  // namespace

void write_text(Element* element, const char* format, double value) {
  char* text = as_string(element)->text;
  if (text == nullptr) return;
  const double narrowed = narrow_to_single(value);
  const uint64_t bits = std::bit_cast<uint64_t>(narrowed);
  TextMemo& memo = memo_for(text);
  const size_t format_length = std::strlen(format);
  const bool memorable = kCaches && format_length < sizeof memo.format;
  if (memorable && memo.buffer == text && memo.value_bits == bits && std::strcmp(memo.format, format) == 0 &&
      std::strcmp(memo.text, text) == 0)
    return;
  // Bounded: a text longer than the buffer is cut off, never written past it.
  const int length = std::snprintf(text, kTextCapacity, format, narrowed);
  if (memorable && length >= 0 && static_cast<size_t>(length) < sizeof memo.text) {
    memo.buffer = text;
    memo.value_bits = bits;
    std::memcpy(memo.format, format, format_length + 1);
    std::memcpy(memo.text, text, static_cast<size_t>(length) + 1);
  } else if (memo.buffer == text) {
    memo.buffer = nullptr;
  }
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
