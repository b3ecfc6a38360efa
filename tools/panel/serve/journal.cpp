#include "journal.h"

#include "vortane/host/printable.h"

namespace panel::preview {
namespace {
constexpr uint64_t kMostTicksALine = 100000000;
}

void Journal::comment(const std::string& text) {
  flush_ticks();
  // One line whatever it quotes: a newline in a path must not start a command.
  add("# " + vortane::host::printable(text));
}

void Journal::line(const Line& words) {
  if (full_) return;
  if (words.size() == 1 && words[0] == "tick") {
    // The probe counts at most this many ticks a line.
    if (++pending_ticks_ == kMostTicksALine) flush_ticks();
    return;
  }
  flush_ticks();
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  add(std::move(text));
}

std::string Journal::text() const {
  std::string out;
  out.reserve(bytes_ + 32);
  for (const std::string& l : lines_) {
    out += l;
    out += '\n';
  }
  if (pending_ticks_ == 1) out += "tick\n";
  if (pending_ticks_ > 1) out += "tick " + std::to_string(pending_ticks_) + "\n";
  return out;
}

void Journal::add(std::string text) {
  // Room for the line and a `tick N` line that may follow it.
  if (full_ || bytes_ + text.size() + 1 + 32 > max_bytes_) {
    full_ = true;
    return;
  }
  bytes_ += text.size() + 1;
  lines_.push_back(std::move(text));
}

void Journal::flush_ticks() {
  if (pending_ticks_ == 0) return;
  const uint64_t ticks = pending_ticks_;
  pending_ticks_ = 0;
  add(ticks == 1 ? "tick" : "tick " + std::to_string(ticks));
}

}  // namespace panel::preview
