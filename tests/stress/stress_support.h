// What the stress runs share: the gauge list, running the panel program with
// a time limit, the seeded random numbers, and reading the probe's output.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vortane::stress {

// The modules of the gauge list, in panel order, as the build made them.
std::vector<std::string> gauge_list();
std::filesystem::path module_dir();
std::filesystem::path fixture_dir();
std::filesystem::path panel_program();

struct ProgramRun {
  int status = -1;  // exit status; 128 + signal when killed by one
  bool timed_out = false;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `argv` (argv[0] a path) with `input` on standard input, within `limit`;
// a program still running then is killed and reported as timed out.
ProgramRun run_program(const std::vector<std::string>& argv, const std::string& input,
                       std::chrono::seconds limit = std::chrono::seconds(120));

// `panel probe --modules DIR -` with `script` on standard input.
ProgramRun run_probe(const std::string& script, const std::filesystem::path& modules = module_dir());

// What a gauge reads and offers, as the probe describes it after a cycle.
struct GaugeReads {
  std::vector<uint32_t> tokens;    // header variables, then element sources; no repeats, no 0
  std::vector<std::string> named;  // named variables it bound
  size_t mouse_areas = 0;
};
// Nothing when the probe cannot describe it (`why` says why).
std::optional<GaugeReads> what_it_reads(const std::string& gauge, std::string& why);

// Each line of the output as JSON; nothing when a line is not JSON (`bad`
// says which).
std::optional<std::vector<nlohmann::json>> json_lines(const std::string& out, std::string& bad);

// The bytes of a text as the probe wrote it: one per code point, since the
// probe writes each byte of a gauge's text as the code point of its number.
size_t text_bytes(const std::string& utf8);

// A seed from the clock, for a run that names none; printed by the caller.
uint64_t fresh_seed();

// A seeded run's command line: --seed S (that seed alone), or --seeds N and
// --first-seed S (N seeds from S), the first seed from the clock when none
// is given; and the run's own options, each "--name value", by name.
struct RunOptions {
  uint64_t first_seed = 0;
  uint64_t seeds = 1;
  std::map<std::string, std::string> values;
  // An option's value as a whole number, or `otherwise` when not given.
  uint64_t number(const std::string& name, uint64_t otherwise) const;
};
// Nothing when a word is not "--name value", a name is neither a seed option
// nor one of `names`, or no seed is asked for.
std::optional<RunOptions> read_run_options(int argc, char** argv, std::initializer_list<std::string> names);

// The generator of one case: the run's seed and the case's own name, so that
// one case is replayed without the others.
std::mt19937_64 generator(uint64_t seed, const std::string& name);

// A scratch directory, removed with everything in it.
struct Scratch {
  std::filesystem::path dir;
  explicit Scratch(const std::string& tag);
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
};

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& bytes);

}  // namespace vortane::stress

namespace vortane {
struct Linkage;
}

namespace vortane::stress {

// A module loaded here, outside any host, to find where its records lie in
// its file: `offset` turns an address inside the loaded module into the
// offset of the same bytes in `file` (nothing for bytes the file does not
// hold, such as zero-filled data). Unloaded when it goes.
class LoadedModule {
 public:
  LoadedModule(const std::filesystem::path& module, const std::string& file);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  const Linkage& linkage() const { return *linkage_; }
  std::optional<size_t> offset(const void* address, size_t size) const;

 private:
  void* handle_ = nullptr;
  uintptr_t base_ = 0;
  const Linkage* linkage_ = nullptr;
  std::string file_;
};

}  // namespace vortane::stress
