// Cycle cost of each gauge of the default panel layout, without drawing: the
// update service (the sound library looked up and its functions resolved, the
// header variables refreshed, the gauge's own logic), every element's sources
// and callbacks, and the pre-draw service, as the host runs them.
//
// Each gauge runs alone in a host of its own, with a few values set so that
// its readouts format real numbers and its indications show.
//
// The host logs an event for every library look-up of an update, which a
// simulator does not: cycle/<gauge> empties the log every 100 cycles, outside
// the timing, so that the figure is the gauge's and the log never grows past
// a few kilobytes; log/<gauge> empties it every 10000 cycles, as a long run of
// the host would let it grow, and its difference from cycle/<gauge> is what
// the log costs a cycle.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "bench_values.h"
#include "vortane/host/panel_host.h"
#include "vortane/host/render/layout.h"

namespace {

namespace fs = std::filesystem;

void cycle(benchmark::State& state, const fs::path& module, int64_t emptied_every) {
  try {
    vortane::host::PanelHost host;
    auto& gauge = host.load(module);
    host.initialise(gauge);
    for (const auto& [token, value] : vortane::bench::kValues) host.variables().set(token, value);
    host.cycle();
    int64_t since_emptied = 0;
    for (auto _ : state) {
      host.cycle();
      if (++since_emptied == emptied_every) {
        state.PauseTiming();
        host.take_events();
        since_emptied = 0;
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
  const fs::path layout_file = argc > 2 ? fs::path(argv[2]) : fs::path(VORTANE_SOURCE_DIR "/panels/default.layout");
  vortane::host::render::PanelLayout layout;
  try {
    layout = vortane::host::render::read_layout(layout_file);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cycle_bench: %s\n", e.what());
    return 1;
  }
  for (const auto& g : layout.gauges) {
    const fs::path module = modules / (g.module + ".so");
    benchmark::RegisterBenchmark(("cycle/" + g.module).c_str(),
                                 [module](benchmark::State& state) { cycle(state, module, 100); });
    benchmark::RegisterBenchmark(("log/" + g.module).c_str(),
                                 [module](benchmark::State& state) { cycle(state, module, 10000); });
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
