/*
 * Turns text into a form safe to print: each control byte becomes a hex tag and other bytes pass
 * through.
 */
#include "vortane/host/printable.h"

#include <cstdio>

namespace vortane::host {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const unsigned char c : text) {
    if (is_control(c)) {
      char escaped[8];
      // For example a newline, 0x0A, becomes "<0x0A>", which is 6 characters plus the terminator
      // and fits in 8.
      std::snprintf(escaped, sizeof escaped, "<0x%02X>", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace vortane::host
