// The navigation display's texts: the headings of both views with their HDG
// and MAG labels, the receiver block of the full rose (the first receiver's
// frequency, its ILS or CRS label and distance; the VOR 2 or the ADF), and
// the NAV or GPS source. The top line's readouts are plain readouts of their
// own sources, declared in the chain.
#include <cstdlib>

#include "hsi.h"
#include "vortane/caches.h"
#include "vortane/platform.h"

namespace vortane::hsi {
namespace {

// A frequency token delivers its value as an integer whose 4-bit groups are
// decimal digits, the last digit in the lowest group.
uint32_t packed(const ModuleVariable& slot) { return static_cast<uint32_t>(slot.value.integer); }
int32_t digit(uint32_t packed_value, uint32_t group) {
  return static_cast<int32_t>((packed_value >> (4 * group)) & 15);
}

// The frequency text read back as a number, as a float holds it. A group
// above 9 prints as two digits, so the text can run to 11 characters.
double read_frequency(const char* text) { return narrow_to_single(std::atof(text)); }

// A frequency read from its packed digits, kept with the digits it was read
// from: a radio stays tuned for many cycles, and formatting and reading the
// text back costs more than the rest of the display's cycle.
// Two receivers read through one function, so a few frequencies are kept.
struct FrequencyMemo {
  struct Entry {
    bool valid;
    uint64_t digits;
    double frequency;
  };
  Entry entries[4];
  uint32_t next;

  const double* find(uint64_t digits) const {
    if (!kCaches) return nullptr;
    for (const Entry& e : entries)
      if (e.valid && e.digits == digits) return &e.frequency;
    return nullptr;
  }
  double keep(uint64_t digits, double frequency) {
    entries[next] = {true, digits, frequency};
    next = (next + 1) % 4;
    return frequency;
  }
};
FrequencyMemo nav_memo, adf_memo;

// A navigation receiver's frequency: the hundreds' 1 is implied, so 0x1130
// reads 111.30.
double nav_frequency(Element* element) {
  const uint32_t n = packed(as_string(element)->source[0]);
  if (const double* known = nav_memo.find(n)) return *known;
  char text[16];
  platform::wsprintfA(text, sizeof text, "1%d%d.%d%d", digit(n, 3), digit(n, 2), digit(n, 1), digit(n, 0));
  return nav_memo.keep(n, read_frequency(text));
}

// The ADF's frequency: its own token gives the hundreds, tens and units, the
// header's ADF digits the thousands (bits 8 to 11) and the tenths (bits 0 to 3).
double adf_frequency_of(Element* element) {
  const uint32_t p = packed(as_string(element)->source[0]);
  const uint32_t q = packed(input_slot(Input::adf_digits));
  const uint64_t digits = uint64_t{q} << 32 | p;
  if (const double* known = adf_memo.find(digits)) return *known;
  char text[16];
  platform::wsprintfA(text, sizeof text, "%d%d%d%d.%d", digit(q, 2), digit(p, 2), digit(p, 1), digit(p, 0),
                      digit(q, 0));
  return adf_memo.keep(digits, read_frequency(text));
}

// The first receiver tunes an ILS below 112 MHz and a VOR from 111.95 up, as
// the single-precision frequency compares with these doubles: 111.95 as a
// float lies just below the double 111.95 and shows ILS only.
constexpr double kIlsBelow = 112.0;
constexpr double kCourseAbove = 111.95;

bool rose_and(bool condition) { return shown(Shown::full_rose) && condition; }

}  // namespace

double VORTANE_CALL arc_heading(Element* element) {
  return lit_readout_when(element, shown(Shown::arc), "%03.0f", own_value(element));
}
double VORTANE_CALL rose_heading(Element* element) {
  return lit_readout_when(element, shown(Shown::full_rose), "%03.0f", own_value(element));
}

double VORTANE_CALL nav1_distance(Element* element) {
  return lit_readout_when(element, shown(Shown::full_rose), "%.1f Nm", own_value(element));
}
double VORTANE_CALL nav1_frequency(Element* element) {
  return lit_readout_when(element, shown(Shown::full_rose), "%.2f", nav_frequency(element));
}

// Both labels carry the frequency in their wide field, out of sight. They
// share one place, so from just above 111.95 to 112 only CRS shows: two
// words drawn over each other read as neither.
double VORTANE_CALL ils_label(Element* element) {
  const double frequency = nav_frequency(element);
  return lit_readout_when(element, rose_and(frequency < kIlsBelow && !(frequency > kCourseAbove)), "ILS%200.0f",
                          frequency);
}
double VORTANE_CALL crs_label(Element* element) {
  const double frequency = nav_frequency(element);
  return lit_readout_when(element, rose_and(frequency > kCourseAbove), "CRS%200.0f", frequency);
}

double VORTANE_CALL vor2_label(Element* element) {
  return lit_message_when<"VOR 2%200.0f">(element, rose_and(vor2_selected()));
}
double VORTANE_CALL vor2_frequency(Element* element) {
  return lit_readout_when(element, rose_and(vor2_selected()), "%.2f", nav_frequency(element));
}
double VORTANE_CALL vor2_distance(Element* element) {
  return lit_readout_when(element, rose_and(vor2_selected()), "%.1f Nm", own_value(element));
}

double VORTANE_CALL arc_hdg_label(Element* element) {
  return lit_message_when<"HDG%200.0f">(element, shown(Shown::arc_labelled));
}
double VORTANE_CALL arc_mag_label(Element* element) {
  return lit_message_when<"MAG%200.0f">(element, shown(Shown::arc_labelled));
}
double VORTANE_CALL rose_hdg_label(Element* element) {
  return lit_message_when<"HDG%200.0f">(element, shown(Shown::full_rose));
}
double VORTANE_CALL rose_mag_label(Element* element) {
  return lit_message_when<"MAG%200.0f">(element, shown(Shown::full_rose));
}

double VORTANE_CALL adf_label(Element* element) {
  return lit_message_when<"ADF%200.0f">(element, rose_and(adf_selected()));
}
double VORTANE_CALL adf_frequency(Element* element) {
  return lit_readout_when(element, rose_and(adf_selected()), "%.1f", adf_frequency_of(element));
}

// Exactly 1 is the GPS, exactly 0 the NAV; any other value shows neither.
double VORTANE_CALL gps_label(Element* element) {
  return lit_message_when<"GPS%200.0f">(element, input(Input::gps_source) == 1.0);
}
double VORTANE_CALL nav_label(Element* element) {
  return lit_message_when<"NAV%200.0f">(element, input(Input::gps_source) == 0.0);
}

}  // namespace vortane::hsi
