// How a check's process reports to the run: one line a report, a tag and a
// text ("at WHAT", "figure NAME VALUE", "picture FILE", then "pass TEXT",
// "fail TEXT" or "skip TEXT"), the same on every platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "validate.h"

namespace panel::validate {

class LineReporter : public Reporter {
 public:
  void at(const std::string& doing) override { send("at", doing); }
  void figure(const std::string& name, double value) override;
  void picture(const std::string& file) override { send("picture", file); }
  void verdict(const Outcome& outcome) { send(verdict_name(outcome.verdict), outcome.reason); }

 protected:
  virtual void write_line(const std::string& line) = 0;

 private:
  void send(const char* tag, const std::string& text);
};

// The run's side: the lines as they come, in pieces of any size.
class OutcomeReader {
 public:
  void feed(std::string_view bytes);
  bool has_verdict() const { return verdict_.has_value(); }
  Outcome outcome() const;
  // A failure for a process that died: `why`, and what it was doing.
  Outcome died(const std::string& why) const;

 private:
  void line(const std::string& text);
  std::string pending_;
  std::string doing_;
  std::optional<Verdict> verdict_;
  Outcome partial_;
};

}  // namespace panel::validate
