// A request's head as its bytes arrive: whether it is whole yet, and what the
// bytes after it must hold before the request can be carried out. Only what
// that needs is read here; the HTTP library parses the head in full later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace panel::preview {

struct RequestHead {
  enum class State { incomplete, whole, too_long, too_many_fields };
  State state = State::incomplete;
  size_t bytes = 0;                        // the whole head, its blank line included
  size_t fields = 0;                       // header fields seen so far
  std::optional<uint64_t> content_length;  // when exactly one readable Content-Length came
  bool expects_continue = false;           // Expect: 100-continue
};

// Looks at the first bytes of a request: its request line and header fields,
// each line ended by CR LF, then a blank line. A head is too long once
// `longest` bytes hold no blank line, and has too many fields past
// `most_fields`.
RequestHead scan_request_head(std::string_view bytes, size_t longest, size_t most_fields);

}  // namespace panel::preview
