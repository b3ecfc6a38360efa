// Tables that pin what a gauge is made of, as the probe's `describe` shows it:
// each row names one parameter of one element, the value the pilot depends
// on, and why; a row that does not hold fails with its reason.
#pragma once

#include <span>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "probe_harness.h"

namespace vortane::testing {

struct Pinned {
  size_t element;     // chain index
  const char* field;  // its key in the element's description
  nlohmann::json value;
  const char* why;
};

// The description of a gauge after its first cycle (which tells the host its
// header variables).
inline nlohmann::json describe_gauge(const std::string& module) {
  const ProbeRun run = run_probe("load " + module + "\ncycle\ndescribe " + module + "\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  if (run.lines.size() != 1) {
    ADD_FAILURE() << "expected one describe line, got " << run.lines.size();
    return nlohmann::json::object();
  }
  return run.lines[0];
}

inline void expect_pinned(const nlohmann::json& description, std::span<const Pinned> rows) {
  const nlohmann::json& elements = description.at("elements");
  for (const Pinned& row : rows) {
    if (row.element >= elements.size()) {
      ADD_FAILURE() << "no element " << row.element << " for " << row.field << ": " << row.why;
      continue;
    }
    const nlohmann::json& element = elements[row.element];
    EXPECT_EQ(element.value(row.field, nlohmann::json()), row.value)
        << "element " << row.element << " (" << element.value("kind", "?") << ") " << row.field << ": " << row.why;
  }
}

}  // namespace vortane::testing
