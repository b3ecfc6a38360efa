// Running `panel sweep` from a test: its step lines and its summary.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "probe_harness.h"

namespace vortane::testing {

struct SweepRun {
  int status = -1;
  std::string errors;
  std::vector<nlohmann::json> steps;
  nlohmann::json summary;  // null when none was printed
};

inline SweepRun run_sweep(const std::vector<std::string>& args, std::string_view script = {}) {
  std::vector<std::string> words{"sweep"};
  words.insert(words.end(), args.begin(), args.end());
  if (!script.empty()) {
    words.push_back("--script");
    words.push_back("-");
  }
  const ProbeRun run = run_panel(words, script);
  SweepRun out;
  out.status = run.status;
  out.errors = run.errors;
  for (const nlohmann::json& line : run.lines) {
    if (line.contains("step")) out.steps.push_back(line);
    if (line.contains("summary")) out.summary = line.at("summary");
  }
  return out;
}

// The summary's entry of element `index` that the sweep moved; null when it did not move.
inline nlohmann::json moved_element(const nlohmann::json& summary, size_t index) {
  for (const nlohmann::json& e : summary.at("elements"))
    if (e.at("element") == index) return e;
  return nullptr;
}

// The summary's findings of one kind for one element.
inline std::vector<nlohmann::json> findings_of(const nlohmann::json& summary, size_t index, const std::string& kind) {
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& f : summary.at("findings"))
    if (f.at("element") == index && f.at("kind") == kind) out.push_back(f);
  return out;
}

}  // namespace vortane::testing
