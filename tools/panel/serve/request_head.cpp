#include "request_head.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace panel::preview {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

RequestHead scan_request_head(std::string_view bytes, const HeadLimits& limits) {
  using State = RequestHead::State;
  RequestHead head;
  const std::string_view seen = bytes.substr(0, limits.head_bytes);
  auto unfinished = [&]() {
    head.state = bytes.size() >= limits.head_bytes ? State::too_long : State::incomplete;
    return head;
  };
  size_t at = seen.find("\r\n");
  // The request line: the path goes through the library's patterns, whose
  // matching takes stack in proportion to its length.
  if ((at == std::string_view::npos ? seen.size() : at) > limits.line_bytes) {
    head.state = State::line_too_long;
    return head;
  }
  if (at == std::string_view::npos) return unfinished();
  size_t fields = 0, lengths = 0;
  bool length_readable = true;
  for (size_t start = at + 2;; start = at + 2) {
    at = seen.find("\r\n", start);
    if (at == std::string_view::npos) return unfinished();
    if (at == start) break;  // the blank line
    if (++fields > limits.fields) {
      head.state = State::too_many_fields;
      return head;
    }
    const std::string_view line = seen.substr(start, at - start);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = line.substr(0, colon), value = trimmed(line.substr(colon + 1));
    if (same_name(name, "Content-Length")) {
      ++lengths;
      uint64_t length = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
      if (value.empty() || error != std::errc() || end != value.data() + value.size()) length_readable = false;
      head.content_length = length;
    } else if (same_name(name, "Expect")) {
      head.expects_continue = same_name(value, "100-continue");
    } else if (same_name(name, "Range") && value.size() > limits.range_bytes) {
      // Also matched with a pattern; ranges are not served anyway.
      head.state = State::range_too_long;
      return head;
    }
  }
  // Two lengths, or one that is no number: the library refuses the request,
  // which then needs no body first.
  if (lengths != 1 || !length_readable) head.content_length.reset();
  head.state = State::whole;
  head.bytes = at + 2;
  return head;
}

}  // namespace panel::preview
