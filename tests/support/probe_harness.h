// How tests talk to the panel host: run the real `panel probe` on a script and
// get back its exit status, its error text and its output lines as JSON.
//
// When VORTANE_SAVE_PROBE_SCRIPTS names a directory, every script is also
// saved there as <test-name>-<n>.probe, so that another platform's build can
// replay the same scenarios.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vortane::testing {

struct ProbeRun {
  int status = -1;                    // exit status; 128 + signal when killed by one
  std::string errors;                 // standard error
  std::vector<nlohmann::json> lines;  // standard output, one JSON value a line
  std::string output;                 // standard output as printed, its keys in the probe's order
};

// The build's gauge modules, and the host's fixture modules.
std::filesystem::path gauge_module_dir();
std::filesystem::path fixture_module_dir();

ProbeRun run_probe(std::string_view script, const std::filesystem::path& module_dir = gauge_module_dir());

// Any of `panel`'s commands: panel ARGS..., with `input` on standard input.
// Its output lines are read as JSON, as the probe's are.
ProbeRun run_panel(const std::vector<std::string>& args, std::string_view input = {});

// The element of a dump line at chain index `index`.
const nlohmann::json& element(const nlohmann::json& dump, size_t index);

// A text element's text, and whether an element is hidden, in a dump line.
std::string text(const nlohmann::json& dump, size_t index);
bool hidden(const nlohmann::json& dump, size_t index);

// The dump lines a run of `script` prints, in order; the run must succeed.
std::vector<nlohmann::json> dumps_of(std::string_view script);

// The one dump line of `dumps`: a test failure (and an empty object) when
// there is none or more than one.
nlohmann::json only_dump(const std::vector<nlohmann::json>& dumps);

}  // namespace vortane::testing
