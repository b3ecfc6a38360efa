// Cycle cost of each gauge without drawing: the update service (the sound
// library found and its functions resolved, the header variables refreshed,
// the gauge's own logic), every element's sources and callbacks, and the
// pre-draw service, through the real host as `panel` runs them.
//
// Each gauge of the gauge list runs alone in its own host (only one host may
// exist at a time, and the benchmarks run one after another), with the sound
// library present and a few values set so that its callbacks have work.
#include <benchmark/benchmark.h>

#include <exception>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "vortane/host/panel_host.h"

namespace {

namespace fs = std::filesystem;

// The modules of the gauge list, in its order, as the build read it.
std::vector<std::string> gauge_list() {
  std::vector<std::string> gauges;
  std::istringstream words(VORTANE_GAUGE_MODULES);
  for (std::string module; words >> module;) gauges.push_back(module);
  return gauges;
}

void cycle(benchmark::State& state, const fs::path& module) {
  try {
    vortane::host::PanelHost host;
    auto& gauge = host.load(module);
    host.initialise(gauge);
    // Modes on, knobs and needles off their rest, the battery on, a tick count.
    auto& vars = host.variables();
    for (const auto& [token, value] : {std::pair{1u, 1000.0},
                                       {83u, 37.0},
                                       {80u, 30.0},
                                       {78u, 5.0},
                                       {69u, 20.0},
                                       {74u, 12345.6},
                                       {75u, 1013.25},
                                       {76u, 29.92},
                                       {61u, 180.0},
                                       {364u, 1.0},
                                       {103u, 1.0},
                                       {106u, 1.0},
                                       {117u, 1.0},
                                       {118u, 0.78},
                                       {107u, 270.0},
                                       {854u, 95.0},
                                       {120u, 1200.0}})
      vars.set(token, value);
    host.cycle();
    size_t cycles = 0;
    for (auto _ : state) {
      host.cycle();
      // The event log keeps what the platform layer reports on every update;
      // emptied now and then outside the timing, as the probe's `events` does.
      if (++cycles % 4096 == 0) {
        state.PauseTiming();
        host.take_events();
        state.ResumeTiming();
      }
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path modules = argc > 1 ? fs::path(argv[1]) : fs::path(VORTANE_MODULE_DIR);
  for (const std::string& name : gauge_list()) {
    const fs::path module = modules / (name + ".so");
    benchmark::RegisterBenchmark(("cycle/" + name).c_str(),
                                 [module](benchmark::State& state) { cycle(state, module); });
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
