/*
 * Helpers the stress tests share: the gauge list and directories come from the VORTANE_STRESS_*
 * values, run_program runs a program with files for its standard streams and a time limit,
 * json_lines parses the probe's output a line at a time, generator seeds one case's numbers, and
 * LoadedModule loads a module directly to map its addresses back to file offsets. run_probe builds
 * on run_program, and what_it_reads builds on run_probe and json_lines, gathering the tokens and
 * named variables that a describe line and a dump line mention. Each run keeps its files in a
 * Scratch directory that is removed when the run returns.
 */
#include "stress_support.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

// The spawned program inherits this process's environment through it.
extern char** environ;

namespace vortane::stress {

namespace fs = std::filesystem;

// Splits the whitespace-separated list into names; an empty list gives an empty vector, and
// repeated names are kept.
std::vector<std::string> gauge_list() {
  std::vector<std::string> gauges;
  std::istringstream in(VORTANE_STRESS_GAUGES);
  for (std::string name; in >> name;) gauges.push_back(name);
  return gauges;
}

fs::path module_dir() { return VORTANE_STRESS_MODULE_DIR; }
fs::path fixture_dir() { return VORTANE_STRESS_FIXTURE_DIR; }
fs::path panel_program() { return VORTANE_STRESS_PANEL; }

// A missing or unreadable file gives an empty string, not an error, so callers cannot tell it from
// an empty file.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Any earlier content is truncated; the stream is checked only after the write, so a file that
// fails to open also throws.
void write_file(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// mkdtemp fills in the trailing XXXXXX in place, which is why the pattern is a mutable string that
// becomes the path only after it succeeds.
Scratch::Scratch(const std::string& tag) {
  std::string pattern = (fs::temp_directory_path() / ("vortane-" + tag + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch directory");
  dir = pattern;
}

// Errors are ignored so the destructor never throws; everything under the directory goes with it.
Scratch::~Scratch() {
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

// The child's streams go to files in a scratch directory that is removed on return, after both
// output files are read. The child is polled every 2 ms with WNOHANG rather than waited on, so the
// deadline can be checked; once past it, SIGKILL is sent and polling goes on until the child is
// reaped.
ProgramRun run_program(const std::vector<std::string>& argv, const std::string& input, std::chrono::seconds limit) {
  Scratch scratch("run");
  const fs::path in = scratch.dir / "stdin", out = scratch.dir / "stdout", err = scratch.dir / "stderr";
  write_file(in, input);
  // Files, not pipes: the program writes as much as it likes without a reader
  // keeping pace.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // posix_spawn takes non-const char pointers, so a copy of argv supplies writable buffers, ended
  // by a null pointer; argv must not be empty, since args[0] is the program path.
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  // The path is used as given, with no search of PATH.
  const int spawned = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot run " + args[0]);

  ProgramRun run;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int wait_status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &wait_status, WNOHANG);
    if (done == pid) break;
    // A zero return means the child is still running; EINTR is retried, and any other error
    // throws.
    if (done < 0 && errno != EINTR) throw std::runtime_error("lost the process of " + args[0]);
    // timed_out keeps the signal from being sent again while the killed child is still being
    // reaped.
    if (std::chrono::steady_clock::now() > deadline && !run.timed_out) {
      run.timed_out = true;
      kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // A child killed by SIGKILL (9) reports 137.
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

// Runs with run_program's default limit of 120 seconds.
ProgramRun run_probe(const std::string& script, const fs::path& modules) {
  return run_program({panel_program().string(), "probe", "--modules", modules.string(), "-"}, script);
}

namespace {

// A field holds one token or an array of them; values that are not integers are skipped and 0 is
// dropped, and `seen` spans every field, so each token is added once, in first-seen order.
void collect_sources(const nlohmann::json& field, std::set<uint32_t>& seen, std::vector<uint32_t>& tokens) {
  auto take = [&](const nlohmann::json& t) {
    if (!t.is_number_unsigned() && !t.is_number_integer()) return;
    const auto token = t.get<uint32_t>();
    if (token != 0 && seen.insert(token).second) tokens.push_back(token);
  };
  if (field.is_array())
    for (const nlohmann::json& t : field) take(t);
  else
    take(field);
}

}  // namespace

// The script loads the gauge and runs one cycle so its header variables are known, then asks for
// describe and dump: exactly two JSON lines are expected, the description first. Any other count,
// a non-zero exit or a non-JSON line fills `why` with the status, standard error and the bad line.
std::optional<GaugeReads> what_it_reads(const std::string& gauge, std::string& why) {
  const ProgramRun run = run_probe("load " + gauge + "\ncycle\ndescribe " + gauge + "\ndump " + gauge + "\n");
  std::string bad;
  const auto lines = json_lines(run.out, bad);
  if (run.status != 0 || !lines || lines->size() != 2) {
    why = "cannot describe " + gauge + ": status " + std::to_string(run.status) + ", " + run.err + bad;
    return std::nullopt;
  }
  const nlohmann::json& described = (*lines)[0];
  GaugeReads reads;
  std::set<uint32_t> seen;
  // Header tokens come first, then each element's sources in chain order under the five keys
  // below.
  collect_sources(described.at("header"), seen, reads.tokens);
  for (const nlohmann::json& element : described.at("elements"))
    for (const char* key : {"source", "sources", "x_source", "y_source", "rotation_source"})
      if (element.contains(key)) collect_sources(element.at(key), seen, reads.tokens);
  // Only the names of the dump's named variables are kept, not their values.
  for (const auto& [name, value] : (*lines)[1].at("named").items()) reads.named.push_back(name);
  reads.mouse_areas = described.at("mouse_areas").size();
  return reads;
}

// Parsing throws no exceptions: a bad line returns nothing, with its first 200 characters in
// `bad`. An empty output gives an empty list, and output that does not end in a newline is refused
// even when every line parsed.
std::optional<std::vector<nlohmann::json>> json_lines(const std::string& out, std::string& bad) {
  std::vector<nlohmann::json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    auto value = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
      bad = line.substr(0, 200);
      return std::nullopt;
    }
    lines.push_back(std::move(value));
  }
  if (!out.empty() && out.back() != '\n') {
    bad = "(the output does not end with a newline)";
    return std::nullopt;
  }
  return lines;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), one per code point: "é1",
// bytes C3 A9 31, counts 2.
size_t text_bytes(const std::string& utf8) {
  size_t count = 0;
  for (const unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// The clock's tick count reduced below 10^9, so the seed has at most nine digits.
uint64_t fresh_seed() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000000u;
}

// strtoull gives 0 for text that is not a number and ignores any unparsed rest.
uint64_t RunOptions::number(const std::string& name, uint64_t otherwise) const {
  const auto it = values.find(name);
  return it == values.end() ? otherwise : std::strtoull(it->second.c_str(), nullptr, 10);
}

// Arguments come in pairs from argv[1]; a name with no value after it refuses the whole line.
// Order matters: "--seed 5 --seeds 3" gives three seeds from 5, while "--seeds 3 --seed 5" gives
// seed 5 alone.
std::optional<RunOptions> read_run_options(int argc, char** argv, std::initializer_list<std::string> names) {
  RunOptions options;
  std::optional<uint64_t> first;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 == argc) return std::nullopt;
    const std::string value = argv[++i];
    if (name == "--seed" || name == "--first-seed") {
      first = std::strtoull(value.c_str(), nullptr, 10);
      if (name == "--seed") options.seeds = 1;
    } else if (name == "--seeds") {
      options.seeds = std::strtoull(value.c_str(), nullptr, 10);
    } else if (std::find(names.begin(), names.end(), name) != names.end()) {
      options.values[name] = value;
    } else {
      return std::nullopt;
    }
  }
  // --seeds 0, or a count that is not a number, asks for no seed and is refused.
  if (options.seeds == 0) return std::nullopt;
  // fresh_seed is called even when a seed was given; its result is then discarded.
  options.first_seed = first.value_or(fresh_seed());
  return options;
}

// The seed and the name's hash are each split into low and high 32-bit halves for seed_seq, so one
// seed and name always give the same sequence, and the cases of one seed get different streams.
std::mt19937_64 generator(uint64_t seed, const std::string& name) {
  // FNV-1a of the name: the same for every build and platform.
  uint64_t hash = 1469598103934665603u;
  // Each byte is XORed in and the hash multiplied, wrapping around in unsigned 64-bit arithmetic.
  for (const unsigned char c : name) hash = (hash ^ c) * 1099511628211u;
  std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32), static_cast<uint32_t>(hash),
                         static_cast<uint32_t>(hash >> 32)};
  return std::mt19937_64(sequence);
}

// RTLD_NOW resolves every symbol at load, so a module with an unresolved symbol fails here, and
// RTLD_LOCAL keeps its symbols from serving later loads. base_ is the load bias from the link map,
// the amount added to each address in the file's program headers.
LoadedModule::LoadedModule(const fs::path& module, const std::string& file) : file_(file) {
  handle_ = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) throw std::runtime_error("cannot load " + module.string() + ": " + dlerror());
  link_map* map = nullptr;
  linkage_ = static_cast<const Linkage*>(dlsym(handle_, "Linkage"));
  // The handle is closed before throwing, since the destructor does not run when the constructor
  // throws.
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || linkage_ == nullptr) {
    dlclose(handle_);
    throw std::runtime_error("no Linkage in " + module.string());
  }
  base_ = map->l_addr;
}

// Each instance owns one dlopen reference; copying is deleted so that reference is released
// exactly once.
LoadedModule::~LoadedModule() { dlclose(handle_); }

// Subtracting the load bias gives the address as the file's headers see it. The first PT_LOAD
// segment whose file-backed part (p_filesz, not p_memsz) holds all `size` bytes maps it: at 0x2010
// in a segment with p_vaddr 0x2000 and p_offset 0x1000 gives 0x1010.
std::optional<size_t> LoadedModule::offset(const void* address, size_t size) const {
  Elf64_Ehdr eh;
  // file_ must hold a 64-bit ELF header and its program header table; memcpy copies them out so
  // the buffer needs no alignment.
  std::memcpy(&eh, file_.data(), sizeof eh);
  const uint64_t at = reinterpret_cast<uintptr_t>(address) - base_;
  for (size_t i = 0; i < eh.e_phnum; ++i) {
    Elf64_Phdr ph;
    std::memcpy(&ph, file_.data() + eh.e_phoff + i * sizeof ph, sizeof ph);
    if (ph.p_type == PT_LOAD && at >= ph.p_vaddr && at + size <= ph.p_vaddr + ph.p_filesz)
      return static_cast<size_t>(at - ph.p_vaddr + ph.p_offset);
  }
  return std::nullopt;
}

}  // namespace vortane::stress
