// load_cycles: every module of the gauge list loaded, initialised, cycled,
// clicked on every area, killed and unloaded, round after round, in one
// process, watching what a long-running host must not accumulate:
//
//   - heap in use (the allocator's count of live bytes, taken with its
//     per-thread cache off; under AddressSanitizer its own count), after
//     the first round has filled what is filled once;
//   - open file descriptors;
//   - mappings of a module file, a refused file or the sound library once
//     every module of the round is unloaded: a reference left behind keeps
//     them mapped;
//   - leaks, which LeakSanitizer reports at exit in a sanitizer build run
//     with detect_leaks=1 (under valgrind: --leak-check=full).
//
// Each round also does what a careless panel does, drawn from the seed: it
// loads files the host must refuse (fault fixtures, a cut and an empty
// gauge, a text file, a missing one) among the gauges, takes the sound
// library away, gives the gauges hostile values, initialises or kills a
// gauge twice, and leaves some gauges live, or never initialised, when the
// panel goes.
//
//   load_cycles [--rounds N] [--seed S] [--fault leak|reference|file]
//
// --rounds N: default 1000. --seed S: the seed of the rounds' choices (from
// the clock when none is given; printed either way). --fault makes each round
// do what a faulty host would, so that a test sees the run fail: leak 1 KiB,
// keep a reference to the sound library, or keep a file open.
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "stress_support.h"
#include "vortane/host/panel_host.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count of live heap bytes (its allocator's; malloc's
// statistics say nothing under it). GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

namespace fs = std::filesystem;
using vortane::host::LoadedGauge;
using vortane::host::PanelHost;
using Rng = std::mt19937_64;

size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// The allocator's per-thread cache keeps freed chunks of each size for the
// next request of that size, and its count of bytes in use counts them: the
// cache fills over the first hundred rounds or so, a step whenever a size
// comes for the first time, which reads as growth on a short run. With the
// cache off the count is what the program holds. It can only be turned off
// before the program starts, so the program starts itself again.
constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kNoThreadCache = "glibc.malloc.tcache_count=0";

void restart_without_thread_cache(char** argv) {
#if !defined(__SANITIZE_ADDRESS__)
  const char* tunables = std::getenv(kTunables);
  if (tunables != nullptr && std::strstr(tunables, kNoThreadCache) != nullptr) return;
  const std::string value =
      tunables != nullptr && *tunables != '\0' ? std::string(tunables) + ":" + kNoThreadCache : kNoThreadCache;
  setenv(kTunables, value.c_str(), 1);
  execv("/proc/self/exe", argv);
  std::fprintf(stderr, "load_cycles: cannot start again with %s (%s); the heap is counted with the cache on\n",
               kNoThreadCache, std::strerror(errno));
#else
  (void)argv;
#endif
}

size_t open_files() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Mapped files that a round must leave behind unmapped: the modules, the
// files it was refused, and the sound library that the modules load and
// release.
std::vector<std::string> left_mapped(const std::vector<fs::path>& files) {
  std::vector<std::string> found;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    bool hit = line.find("/GaugeSound.so") != std::string::npos;
    for (const fs::path& f : files) hit = hit || line.find(f.string()) != std::string::npos;
    if (hit) found.push_back(line);
  }
  return found;
}

// Files the host must refuse: every fault fixture, and whole files that are
// no module, made once in `scratch`.
std::vector<fs::path> refused_files(const std::vector<fs::path>& modules, const fs::path& scratch) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(vortane::stress::fixture_dir()))
    if (entry.path().filename().string().rfind("bad_", 0) == 0) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  const std::string whole = vortane::stress::read_file(modules.front());
  vortane::stress::write_file(scratch / "cut.so", whole.substr(0, whole.size() / 2));
  vortane::stress::write_file(scratch / "empty.so", "");
  vortane::stress::write_file(scratch / "text.so", "not a module\n");
  for (const char* leaf : {"cut.so", "empty.so", "text.so", "missing.so"}) files.push_back(scratch / leaf);
  return files;
}

// Values no simulator variable should hold, and some it may.
const double kHostile[] = {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           -0.0,
                           1e300,
                           -std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(),
                           2147483647.5,
                           4294967296.0,
                           -2147483648.0,
                           -1.0,
                           1.0};

enum class Fault { none, leak, reference, file };

// One panel's life. Returns the number of files refused, or -1 (after a
// message) when a file that must be refused was loaded.
int one_round(const std::vector<fs::path>& modules, const std::vector<fs::path>& refused, Rng& rng, Fault fault) {
  PanelHost host;
  host.set_sound_available(rng() % 4 != 0);
  std::vector<fs::path> loads = modules;
  for (uint64_t n = 1 + rng() % 2; n > 0; --n) loads.push_back(refused[rng() % refused.size()]);
  std::shuffle(loads.begin(), loads.end(), rng);

  int refusals = 0;
  std::vector<LoadedGauge*> gauges;
  for (const fs::path& file : loads) {
    try {
      gauges.push_back(&host.load(file));
    } catch (const vortane::host::LoadError&) {
      ++refusals;
    }
  }
  if (gauges.size() != modules.size() || static_cast<size_t>(refusals) + gauges.size() != loads.size()) {
    std::printf("%zu of %zu files loaded, where %zu should have\n", gauges.size(), loads.size(), modules.size());
    return -1;
  }
  for (LoadedGauge* g : gauges) {
    const uint64_t roll = rng() % 8;
    if (roll != 0) host.initialise(*g);  // one in eight never initialised
    if (roll == 1) host.initialise(*g);  // and one twice
  }
  host.cycle();
  // Hostile values in what each gauge reads, learnt at its first update.
  for (LoadedGauge* g : gauges)
    if (g->header)
      for (const uint32_t token : *g->header)
        if (rng() % 2 == 0) host.variables().set(token, kHostile[rng() % std::size(kHostile)]);
  host.cycle();
  for (LoadedGauge* g : gauges)
    for (size_t area = 1; area <= g->module->mouse_areas().size(); ++area) host.click_area(*g, area);
  host.cycle();
  host.take_events();
  for (LoadedGauge* g : gauges) {
    const uint64_t roll = rng() % 8;
    if (roll >= 2) host.kill(*g);  // one in four left as it is when the panel goes
    if (roll == 2) host.kill(*g);
  }
  if (fault == Fault::leak) {
    static void* kept;
    kept = std::malloc(1024);  // the next round's overwrites it: this one leaks
    std::memset(kept, 1, 1024);
  }
  if (fault == Fault::reference)
    dlopen((vortane::stress::panel_program().parent_path() / "GaugeSound.so").c_str(), RTLD_NOW);
  if (fault == Fault::file) open("/dev/null", O_RDONLY);
  return refusals;
}  // the host unloads every module here

}  // namespace

int main(int argc, char** argv) {
  restart_without_thread_cache(argv);
  uint64_t rounds = 1000;
  std::optional<uint64_t> seed_arg;
  Fault fault = Fault::none;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (arg == "--rounds" && !value.empty()) {
      rounds = std::strtoull(value.c_str(), nullptr, 10);
    } else if (arg == "--seed" && !value.empty()) {
      seed_arg = std::strtoull(value.c_str(), nullptr, 10);
    } else if (arg == "--fault" && (value == "leak" || value == "reference" || value == "file")) {
      fault = value == "leak" ? Fault::leak : value == "reference" ? Fault::reference : Fault::file;
    } else {
      std::fputs("usage: load_cycles [--rounds N] [--seed S] [--fault leak|reference|file]\n", stderr);
      return 2;
    }
    ++i;
  }
  std::vector<fs::path> modules;
  for (const std::string& gauge : vortane::stress::gauge_list())
    modules.push_back(vortane::stress::module_dir() / (gauge + ".so"));
  if (modules.empty() || rounds < 2) {
    std::fputs("load_cycles: no modules, or fewer than 2 rounds\n", stderr);
    return 2;
  }
  // Line by line: what a round found is on the page before a sanitizer's
  // report at exit ends the process.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const uint64_t seed = seed_arg.value_or(vortane::stress::fresh_seed());
  std::printf("load_cycles: seed %" PRIu64 " (run again with --seed %" PRIu64 ")\n", seed, seed);
  const vortane::stress::Scratch scratch("load-cycles");
  const std::vector<fs::path> refused = refused_files(modules, scratch.dir);
  std::vector<fs::path> watched = modules;
  watched.insert(watched.end(), refused.begin(), refused.end());

  // The first round fills what is filled once (the loader's and the
  // runtime's own tables); from then on nothing may grow.
  const uint64_t warm = 1;
  size_t heap_warm = 0, files_warm = 0;
  uint64_t refusals = 0;
  int failures = 0;
  Rng rng = vortane::stress::generator(seed, "load_cycles");
  for (uint64_t round = 1; round <= rounds; ++round) {
    const int refused_now = one_round(modules, refused, rng, fault);
    if (refused_now < 0) {
      std::printf("round %" PRIu64 ": a file that must be refused was loaded\n", round);
      ++failures;
      break;
    }
    refusals += static_cast<uint64_t>(refused_now);
    for (const std::string& line : left_mapped(watched)) {
      std::printf("round %" PRIu64 ": still mapped after every module was unloaded: %s\n", round, line.c_str());
      ++failures;
    }
    if (failures > 0) break;
    if (round == warm) {
      heap_warm = heap_in_use();
      files_warm = open_files();
    }
  }
  if (failures > 0) return 1;  // stopped short: the growth is not measured
  const size_t heap_end = heap_in_use(), files_end = open_files();
  std::printf("load_cycles: seed %" PRIu64 ", %" PRIu64 " rounds of %zu modules and %" PRIu64
              " refused files; heap in use %zu bytes after round %" PRIu64
              ", %zu at the end; open files %zu, then %zu\n",
              seed, rounds, modules.size(), refusals, heap_warm, warm, heap_end, files_warm, files_end);
  // A little slack for the allocator's own bookkeeping; a leak of even a
  // few bytes a round over the rounds that follow is well past it.
  constexpr size_t kSlack = 4096;
  if (heap_end > heap_warm + kSlack) {
    std::printf("the heap grew by %zu bytes\n", heap_end - heap_warm);
    ++failures;
  }
  if (files_end != files_warm) {
    std::printf("open files went from %zu to %zu\n", files_warm, files_end);
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
