// The probe script of a recorded session: every line run on the panel, in
// order, with the ticks between two lines counted into one `tick N` line, so
// that `panel probe` replays the session cycle for cycle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim_model.h"

namespace panel::preview {

// The most a recording holds; past it the recording stops, and says so. A
// flight writes a few dozen short lines a tick, so this is some hours of it.
inline constexpr size_t kMaxJournalBytes = size_t{64} << 20;

class Journal {
 public:
  explicit Journal(size_t max_bytes = kMaxJournalBytes) : max_bytes_(max_bytes) {}

  // A comment line (`# ...`), its control characters shown as <0xNN>.
  void comment(const std::string& text);
  // A command line; `tick` without a count is counted, not written.
  void line(const Line& words);

  // The script so far, the ticks not yet written included.
  std::string text() const;
  size_t lines() const { return lines_.size() + (pending_ticks_ > 0 ? 1 : 0); }
  // True once a line did not fit: the script ends at the last one that did.
  bool full() const { return full_; }

 private:
  void add(std::string text);
  void flush_ticks();

  size_t max_bytes_;
  size_t bytes_ = 0;
  bool full_ = false;
  uint64_t pending_ticks_ = 0;
  std::vector<std::string> lines_;
};

}  // namespace panel::preview
