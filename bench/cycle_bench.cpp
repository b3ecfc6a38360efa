// Cycle cost of each gauge of the default panel layout, without drawing: the
// update service (the sound library looked up and its functions resolved, the
// header variables refreshed, the gauge's own logic), every element's sources
// and callbacks, and the pre-draw service, as the host runs them.
//
// Each gauge runs alone in a host of its own, with a few values set so that
// its readouts format real numbers and its indications show. The host's event
// log is emptied every 10000 cycles, outside the timing, so that it neither
// fills up nor grows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "vortane/host/panel_host.h"
#include "vortane/host/render/layout.h"

namespace {

namespace fs = std::filesystem;

// A turn with some altitude and speed, the battery on; engines running, the
// gear down and the flaps out; the autopilot engaged in the heading and Mach
// modes, its knobs and wheel turned; the flight display's other modes, flight
// director and glideslope on, with a bearing and deviations; both radios and
// the ADF tuned (the packed frequencies as their integer forms).
constexpr std::pair<uint32_t, double> kValues[] = {
    {83, 37.0},   {80, 30.0},   {78, 5.0},    {69, 20.0},  {74, 12345.6}, {75, 1013.25}, {76, 29.92},  {61, 180.0},
    {364, 1.0},   {1, 1000.0},  {624, 85.3},  {643, 86.1}, {625, 92.4},   {644, 91.7},   {631, 1800},  {650, 1810},
    {561, 680},   {571, 682},   {562, 6480},  {572, 6300}, {626, 35},     {645, 36},     {638, 1220},  {657, 1235},
    {304, 750},   {305, 20},    {303, 750},   {328, 8192}, {331, 1},      {332, 16383},  {641, 0.5},   {868, 1},
    {103, 1},     {106, 1},     {117, 1},     {118, 0.78}, {107, 270},    {854, 95},     {109, 12000}, {120, 1200},
    {81, 95},     {59, 70},     {40, -30},    {41, 20},    {44, 1},       {65, 1500},    {64, 12000},  {31, 12.34},
    {829, 600},   {2, 40000},   {105, 1},     {123, 1},    {848, 0},      {115, 1},      {116, 250},   {108, 1},
    {792, 1},     {793, 2},     {794, 25},    {343, 24.0}, {344, 310.0},  {341, 5.0},    {39, 20.0},   {24, 0x0990},
    {27, 0x1175}, {16, 0x0345}, {18, 0x0105}, {35, 45.6},
};

void cycle(benchmark::State& state, const fs::path& module) {
  try {
    vortane::host::PanelHost host;
    auto& gauge = host.load(module);
    host.initialise(gauge);
    for (const auto& [token, value] : kValues) host.variables().set(token, value);
    host.cycle();
    int64_t since_emptied = 0;
    for (auto _ : state) {
      host.cycle();
      if (++since_emptied == 10000) {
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
                                 [module](benchmark::State& state) { cycle(state, module); });
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
