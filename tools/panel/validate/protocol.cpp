/*
 * Both ends of the line protocol: LineReporter turns each report into one tagged line, cut to
 * length and with line breaks flattened, and hands it to the platform's write_line. OutcomeReader
 * gathers bytes from the pipe into lines and folds them into a partial Outcome, the last "at" text
 * and a verdict. run_here turns a check's return value or exception into the Outcome that the
 * check's process sends.
 */
#include "protocol.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace panel::validate {

// More than this of one line is left off: a run's report stays readable
// whatever a module makes a check say.
constexpr size_t kMaxLine = 4096;

void LineReporter::figure(const std::string& name, double value) {
  char text[64];
  // %.17g gives enough digits for the double to come back exactly through strtod; the reader
  // splits at the last space, so a name may itself hold spaces.
  std::snprintf(text, sizeof text, " %.17g", value);
  send("figure", name + text);
}

void LineReporter::send(const char* tag, const std::string& text) {
  std::string line = std::string(tag) + ' ';
  // Only the first kMaxLine characters are sent, and CR or LF become spaces, so one report can
  // never split into two lines: "a\nb" under tag "at" goes out as "at a b".
  for (const char c : text.substr(0, kMaxLine)) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  write_line(line);
}

void OutcomeReader::feed(std::string_view bytes) {
  pending_.append(bytes);
  size_t end = 0;
  while ((end = pending_.find('\n')) != std::string::npos) {
    line(pending_.substr(0, end));
    pending_.erase(0, end + 1);
  }
  // A piece with no line break that has grown past 16384 bytes is dropped.
  if (pending_.size() > 4 * kMaxLine) pending_.clear();
}

void OutcomeReader::line(const std::string& text) {
  const size_t space = text.find(' ');
  const std::string tag = text.substr(0, space);
  const std::string rest = space == std::string::npos ? std::string() : text.substr(space + 1);
  if (tag == "at") {
    doing_ = rest;
  } else if (tag == "figure") {
    const size_t split = rest.rfind(' ');
    if (split != std::string::npos)
      partial_.figures.emplace_back(rest.substr(0, split), std::strtod(rest.c_str() + split + 1, nullptr));
  } else if (tag == "picture") {
    partial_.pictures.push_back(rest);
  } else {
    // Unknown tags are ignored, and a later verdict line replaces an earlier one.
    for (const Verdict v : {Verdict::pass, Verdict::fail, Verdict::skip})
      if (tag == verdict_name(v)) {
        verdict_ = v;
        partial_.reason = rest;
      }
  }
}

Outcome OutcomeReader::outcome() const {
  Outcome out = partial_;
  out.verdict = verdict_.value_or(Verdict::fail);
  return out;
}

Outcome OutcomeReader::died(const std::string& why) const {
  Outcome out = partial_;
  out.verdict = Verdict::fail;
  out.reason = why + (doing_.empty() ? std::string() : " while " + doing_);
  return out;
}

// CheckFailed and CheckSkipped are caught before std::exception, which would otherwise take them
// too; exceptions of other types are not caught here.
Outcome run_here(const Check& check, const CheckRun& run) {
  Outcome out;
  try {
    out.reason = check.run(run);
    out.verdict = Verdict::pass;
  } catch (const CheckFailed& e) {
    out.verdict = Verdict::fail;
    out.reason = e.what();
  } catch (const CheckSkipped& e) {
    out.verdict = Verdict::skip;
    out.reason = e.what();
  } catch (const std::exception& e) {
    out.verdict = Verdict::fail;
    out.reason = std::string("stopped on an error: ") + e.what();
  }
  return out;
}

}  // namespace panel::validate
