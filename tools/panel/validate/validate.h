// panel validate: a gauge module judged by a fixed list of checks before any
// simulator loads it. Each check runs in a process of its own on a freshly
// loaded module, so that a crash fails that check and the run goes on; the
// checks rise with the strictness asked for, and every random choice they
// make follows from one seed, which replays a run exactly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "vortane/host/gauge_module.h"

namespace panel::validate {

namespace fs = std::filesystem;

inline constexpr int kMinStrictness = 1;
inline constexpr int kMaxStrictness = 10;

enum class Verdict { pass, fail, skip };
const char* verdict_name(Verdict verdict);

// What a check found, as its process reported it.
struct Outcome {
  Verdict verdict = Verdict::fail;
  std::string reason;  // why it failed or was skipped, or what it covered
  std::vector<std::pair<std::string, double>> figures;
  std::vector<std::string> pictures;  // files in the report directory, relative to it
};

// How a check reports while it runs. What it was doing last is what a crash
// is blamed on.
class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void at(const std::string& doing) = 0;
  virtual void figure(const std::string& name, double value) = 0;
  virtual void picture(const std::string& file) = 0;
};

struct CheckRun {
  fs::path module;
  uint64_t seed = 0;  // the check's own, made from the run's
  int strictness = kMaxStrictness;
  double cycle_budget_us = 0;
  // The report directory and this module's folder in it, when pictures are wanted.
  std::optional<fs::path> report_dir;
  std::string picture_prefix;
  Reporter* report = nullptr;
};

// Thrown by a check: what is wrong, as one line.
struct CheckFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// Thrown by a check that cannot judge here: why.
struct CheckSkipped : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Check {
  const char* name;
  int from;  // the lowest strictness that runs it
  const char* judges;
  // Returns what it covered; throws CheckFailed or CheckSkipped.
  std::string (*run)(const CheckRun& run);
};
std::span<const Check> checks();

// The check run in a process of its own; a crash, a hang past `timeout_s` or
// an exit without a verdict fails it, naming what it was doing.
Outcome run_isolated(const Check& check, const CheckRun& run, double timeout_s);
// The check in this process: what the isolated process runs.
Outcome run_here(const Check& check, const CheckRun& run);

// A check's own seed: the run's, mixed with the check's name, so that one
// check's draws do not depend on which others ran.
uint64_t check_seed(uint64_t run_seed, const std::string& check, const std::string& module);

// What this build draws with, for the render check, the determinism of
// pictures and the report's pictures; null when it draws nothing.
class Drawing {
 public:
  virtual ~Drawing() = default;
  // A digest of the gauge's pixels as its latest cycle left it.
  virtual uint64_t digest() = 0;
  // The holes and spills in that picture, one line each.
  virtual std::vector<std::string> holes_and_spills() = 0;
  // That picture, kept for the contact sheet under `label` (the first
  // kMaxSheetFrames only).
  virtual void keep(const std::string& label) = 0;
  // The kept pictures as one contact sheet; false when none was kept.
  virtual bool write_sheet(const fs::path& file) = 0;
};
inline constexpr size_t kMaxSheetFrames = 64;
std::unique_ptr<Drawing> make_drawing(const vortane::host::GaugeModule& module);
bool make_drawing_available();

// What the process holds, for the load cycles: its open handles, and the
// memory it has taken for its heaps (memory_measured() names which measure).
struct ProcessUse {
  int64_t handles = 0;  // -1 where the system does not tell
  int64_t heap_bytes = 0;
};
ProcessUse process_use();
const char* memory_measured();
// What the loader itself may keep of a hundred loads and unloads; on Windows,
// where committed memory is read in steps of 64 KiB, four such steps.
#if defined(_WIN32)
inline constexpr int64_t kHeapSlack = int64_t{256} << 10;
#else
inline constexpr int64_t kHeapSlack = int64_t{64} << 10;
#endif
// Whether the module file is still mapped into the process.
bool module_mapped(const fs::path& module);
// The clock a cycle is timed with, in seconds: this thread's processor time,
// so that the machine's other work does not count, where the system keeps it
// finely enough; otherwise elapsed time, and cycle_clock_note() says so
// (empty for processor time).
double cycle_seconds();
const char* cycle_clock_note();

#if defined(_WIN32)
// Where there is no fork, a check's process is panel started again with this
// argument after "validate", which nobody types.
inline constexpr const char* kCheckProcessArgument = "--check-process";
int check_process_main(int argc, char** argv);
#endif

}  // namespace panel::validate
