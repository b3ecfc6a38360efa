// A request's head as its bytes arrive: whether it is whole yet, and what the
// bytes after it must hold before the request can be carried out. Only what
// that needs is read here; the HTTP library parses the head in full later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace panel::preview {

struct HeadLimits {
  size_t head_bytes;   // the request line, the header fields and the blank line
  size_t fields;       // header fields
  size_t line_bytes;   // the request line
  size_t range_bytes;  // a Range field's value
};

struct RequestHead {
  enum class State { incomplete, whole, too_long, too_many_fields, line_too_long, range_too_long };
  State state = State::incomplete;
  size_t bytes = 0;                        // the whole head, its blank line included
  std::optional<uint64_t> content_length;  // when exactly one readable Content-Length came
  bool expects_continue = false;           // Expect: 100-continue
};

// Looks at the first bytes of a request: its request line and header fields,
// each line ended by CR LF, then a blank line. A limit passed is known as soon
// as the bytes that pass it came.
RequestHead scan_request_head(std::string_view bytes, const HeadLimits& limits);

}  // namespace panel::preview
