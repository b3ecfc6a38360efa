// Cycle cost of each gauge of the default panel layout, without drawing: one
// host cycle of a panel that holds only that gauge, which is the gauge's
// update (the sound library looked up and bound, the header variables
// refreshed, its own logic), every element's sources and callbacks, and the
// pre-draw.
//
// Each gauge runs in a host of its own, made when its benchmark first runs
// and kept for its repetitions, since one host may exist at a time. The event log is filled before the timing starts,
// so that the library look-up of each update costs what it costs once the
// log is full (the event is made and dropped), not a growing vector.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "vortane/host/panel_host.h"
#include "vortane/host/render/layout.h"

namespace {

namespace fs = std::filesystem;

// Values that put every instrument somewhere inside its range, with its modes
// on, so that no callback takes a shortcut.
void set_flight(vortane::host::PanelHost& host) {
  auto& vars = host.variables();
  for (const auto& [token, value] :
       {std::pair{83u, 37.0}, {80u, 30.0},     {78u, 5.0},     {69u, 20.0},  {74u, 12345.6},
        {75u, 1013.25},       {76u, 29.92},    {61u, 180.0},   {364u, 1.0},  {81u, 95.0},
        {854u, 110.0},        {107u, 120.0},   {59u, 70.0},    {40u, -30.0}, {41u, 20.0},
        {44u, 1.0},           {65u, 1500.0},   {64u, 12000.0}, {31u, 12.34}, {829u, 600.0},
        {2u, 40000.0},        {106u, 1.0},     {105u, 1.0},    {103u, 1.0},  {123u, 1.0},
        {848u, 0.0},          {115u, 1.0},     {116u, 250.0},  {117u, 1.0},  {118u, 0.78},
        {108u, 1.0},          {109u, 15000.0}, {120u, 1500.0}, {792u, 1.0},  {793u, 2.0},
        {794u, 25.0},         {1u, 10.0}})
    vars.set(token, value);
  host.named().write("display", 1);
  host.named().write("hdgdisplay", 1);
  host.named().write("hdgperiod", 5000);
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
  // The panel of the benchmark that runs now; made again for the next gauge.
  static std::unique_ptr<vortane::host::PanelHost> host;
  static fs::path host_file;
  for (const auto& g : layout.gauges) {
    const fs::path file = modules / (g.module + ".so");
    benchmark::RegisterBenchmark(("cycle/" + g.module).c_str(), [file](benchmark::State& state) {
      if (host == nullptr || host_file != file) {
        host.reset();
        host = std::make_unique<vortane::host::PanelHost>();
        host_file = file;
        host->initialise(host->load(file));
        host->cycle();  // the first pre-draw's reset
        set_flight(*host);
        for (size_t i = 0; i < vortane::host::kMaxLoggedEvents; ++i) host->cycle();
      }
      for (auto _ : state) host->cycle();
      state.counters["elements"] = static_cast<double>(host->gauges().front().module->elements().size());
    });
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
