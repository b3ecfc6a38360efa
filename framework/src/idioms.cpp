#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "vortane/caches.h"
#include "vortane/gauge.h"
#include "vortane/numbers.h"

namespace vortane {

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

// The latest text written into a buffer, with what it was made from.
// Readouts mostly show the value they showed a cycle ago; when the buffer
// still holds exactly what the same format made of the same value, formatting
// again would write the same bytes, so it is skipped. The buffer is compared,
// not trusted: whatever else wrote into it since, the text is made afresh.
// A label's wide field ("ILS%200.0f") makes a text of hundreds of bytes, so
// the memo holds as much as the buffer does.
// A format is known by its address first: every format is a constant text,
// so one at the same address is the same format; the same text at another
// address (a literal that was not merged) is compared.
// The memos' heads are kept apart from their texts, so that finding a
// buffer's memo reads a line or two, not one line per slot.
struct TextMemo {
  const char* buffer = nullptr;
  const char* format_at = nullptr;
  uint64_t value_bits = 0;
  size_t length = 0;  // of the text, without its terminating null
};
constexpr size_t kMemoFormatCapacity = 32;

// More slots than the most strings a gauge has. A buffer's slot is found from
// its address among a few neighbours, so that buffers whose addresses hash
// alike still keep a slot each; past that, sharing a slot costs a format,
// never a wrong text. A prime count spreads buffers allocated at any regular
// spacing.
constexpr size_t kTextMemos = 251;
constexpr size_t kTextMemoNeighbours = 4;
TextMemo text_memos[kTextMemos];
char memo_formats[kTextMemos][kMemoFormatCapacity];
char memo_texts[kTextMemos][kTextCapacity];

size_t memo_for(const char* buffer) {
  const size_t home = (reinterpret_cast<uintptr_t>(buffer) >> 4) % kTextMemos;
  for (size_t i = 0; i < kTextMemoNeighbours; ++i) {
    const size_t slot = (home + i) % kTextMemos;
    if (text_memos[slot].buffer == buffer) return slot;
  }
  for (size_t i = 0; i < kTextMemoNeighbours; ++i) {
    const size_t slot = (home + i) % kTextMemos;
    if (text_memos[slot].buffer == nullptr) return slot;
  }
  return home;
}

// Whether the first `count` bytes of two texts of kTextCapacity bytes agree. A
// readout's text is a few characters: two eight-byte words each, masked to
// `count`, cost less than a call to memcmp.
bool same_bytes(const char* kept, const char* buffer, size_t count) {
  static_assert(kTextCapacity >= 16);
  if (std::endian::native != std::endian::little || count > 16) return std::memcmp(kept, buffer, count) == 0;
  uint64_t a[2];
  uint64_t b[2];
  std::memcpy(a, kept, 16);
  std::memcpy(b, buffer, 16);
  const auto mask = [](size_t bytes) { return bytes >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * bytes)) - 1; };
  const size_t high = count > 8 ? count - 8 : 0;
  return ((a[0] ^ b[0]) & mask(count)) == 0 && ((a[1] ^ b[1]) & mask(high)) == 0;
}

bool memo_holds(size_t slot, const char* buffer, uint64_t value_bits, const char* format) {
  const TextMemo& memo = text_memos[slot];
  return kCaches && memo.buffer == buffer && memo.value_bits == value_bits &&
         (memo.format_at == format || std::strcmp(memo_formats[slot], format) == 0) &&
         same_bytes(memo_texts[slot], buffer, memo.length + 1);
}

}  // namespace

void write_text(Element* element, const char* format, double value) {
  char* text = as_string(element)->text;
  if (text == nullptr) return;
  const double narrowed = narrow_to_single(value);
  const uint64_t bits = std::bit_cast<uint64_t>(narrowed);
  const size_t slot = memo_for(text);
  if (memo_holds(slot, text, bits, format)) return;
  // Bounded: a text longer than the buffer is cut off, never written past it.
  const int length = std::snprintf(text, kTextCapacity, format, narrowed);
  const size_t format_length = std::strlen(format);
  TextMemo& memo = text_memos[slot];
  if (kCaches && length >= 0 && format_length < kMemoFormatCapacity) {
    memo.buffer = text;
    memo.format_at = format;
    memo.value_bits = bits;
    memo.length = std::min(static_cast<size_t>(length), kTextCapacity - 1);
    std::memcpy(memo_formats[slot], format, format_length + 1);
    std::memcpy(memo_texts[slot], text, memo.length + 1);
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
