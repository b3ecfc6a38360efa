// load_cycles: every module of the gauge list loaded, initialised, cycled,
// clicked on every area, killed and unloaded, round after round, in one
// process, watching what a long-running host must not accumulate:
//
//   - heap in use (the allocator's count of live bytes; under
//     AddressSanitizer its own count), after the first rounds have filled
//     the caches;
//   - open file descriptors;
//   - mappings of a module file or of the sound library once every module of
//     the round is unloaded: a reference left behind keeps them mapped;
//   - leaks, which LeakSanitizer reports at exit in a sanitizer build run
//     with detect_leaks=1 (under valgrind: --leak-check=full).
//
//   load_cycles [--rounds N] [--fault leak|reference|file]
//
// --rounds N: default 1000. --fault makes each round do what a faulty host
// would, so that a test sees the run fail: leak 1 KiB, keep a reference to
// the sound library, or keep a file open.
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

size_t open_files() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// Mapped files that a round must leave behind unmapped: the modules, and the
// sound library that they load and release.
std::vector<std::string> left_mapped(const std::vector<fs::path>& modules) {
  std::vector<std::string> found;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    bool hit = line.find("/GaugeSound.so") != std::string::npos;
    for (const fs::path& m : modules) hit = hit || line.find(m.string()) != std::string::npos;
    if (hit) found.push_back(line);
  }
  return found;
}

enum class Fault { none, leak, reference, file };

void one_round(const std::vector<fs::path>& modules, Fault fault) {
  PanelHost host;
  std::vector<LoadedGauge*> gauges;
  for (const fs::path& m : modules) {
    LoadedGauge& g = host.load(m);
    host.initialise(g);
    gauges.push_back(&g);
  }
  host.cycle();
  for (LoadedGauge* g : gauges)
    for (size_t area = 1; area <= g->module->mouse_areas().size(); ++area) host.click_area(*g, area);
  host.cycle();
  host.take_events();
  for (LoadedGauge* g : gauges) host.kill(*g);
  if (fault == Fault::leak) {
    static void* kept;
    kept = std::malloc(1024);  // the next round's overwrites it: this one leaks
    std::memset(kept, 1, 1024);
  }
  if (fault == Fault::reference) dlopen((vortane::stress::panel_program().parent_path() / "GaugeSound.so").c_str(), RTLD_NOW);
  if (fault == Fault::file) open("/dev/null", O_RDONLY);
}  // the host unloads every module here

}  // namespace

int main(int argc, char** argv) {
  uint64_t rounds = 1000;
  Fault fault = Fault::none;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (arg == "--rounds" && !value.empty()) {
      rounds = std::strtoull(value.c_str(), nullptr, 10);
    } else if (arg == "--fault" && (value == "leak" || value == "reference" || value == "file")) {
      fault = value == "leak" ? Fault::leak : value == "reference" ? Fault::reference : Fault::file;
    } else {
      std::fputs("usage: load_cycles [--rounds N] [--fault leak|reference|file]\n", stderr);
      return 2;
    }
    ++i;
  }
  std::vector<fs::path> modules;
  for (const std::string& gauge : vortane::stress::gauge_list())
    modules.push_back(vortane::stress::module_dir() / (gauge + ".so"));
  if (modules.empty() || rounds < 10) {
    std::fputs("load_cycles: no modules, or fewer than 10 rounds\n", stderr);
    return 2;
  }

  // The first rounds fill what is filled once (the loader's caches, the
  // allocator's pools); from then on nothing may grow.
  const uint64_t warm = std::max<uint64_t>(5, rounds / 20);
  size_t heap_warm = 0, files_warm = 0;
  int failures = 0;
  for (uint64_t round = 1; round <= rounds; ++round) {
    one_round(modules, fault);
    for (const std::string& line : left_mapped(modules)) {
      std::printf("round %" PRIu64 ": still mapped after every module was unloaded: %s\n", round, line.c_str());
      ++failures;
    }
    if (failures > 0) break;
    if (round == warm) {
      heap_warm = heap_in_use();
      files_warm = open_files();
    }
  }
  const size_t heap_end = heap_in_use(), files_end = open_files();
  std::printf("load_cycles: %" PRIu64 " rounds of %zu modules; heap in use %zu bytes after round %" PRIu64
              ", %zu at the end; open files %zu, then %zu\n",
              rounds, modules.size(), heap_warm, warm, heap_end, files_warm, files_end);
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
