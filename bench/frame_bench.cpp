// Frame times of the host's drawing beside the floor and a Cairo peer:
//   frame/<gauge>     one gauge's frame: placed on its draw list and drawn
//   cairo/<gauge>     the same frame composed by the Cairo peer from the same draw list
//   frame/panel       the whole default panel: one cycle of every gauge (update,
//                     callbacks, pre-draw), then drawn
//   cairo/panel       the same cycle, then composed by the Cairo peer
//   frame/copies_N    N copies of the whole panel on one canvas (1, 4, 16), drawn
//   cairo/copies_N    the same, composed by the Cairo peer
//   frame/moving, cairo/moving: the whole panel with its cycle, the heading,
//                     attitude, altitude and airspeed changed before every
//                     frame, so that no sprite or needle stands still
//   frame/turning, cairo/turning: the compass alone, its card turned by a
//                     tenth of a degree before every frame
//   floor_memset/X, floor_memcpy/X: writing and copying X's RGBA pixels once
//
// The gauges are loaded from the build's module directory and run with a set
// of values (bench_values.h) so that needles, sprites and texts show. Between
// frames the host's painter keeps what it prepared (decoded bitmaps, glyphs,
// its draw list) and the samples of each sprite or needle, which it blends
// again while that stands still; the moving and turning figures are frames
// where nothing that turns stands still. The Cairo peer keeps its bitmaps
// and glyphs as surfaces.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_values.h"
#include "cairo_peer.h"
#include "vortane/host/panel_host.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/gauge_painter.h"
#include "vortane/host/render/layout.h"

namespace {

namespace fs = std::filesystem;
namespace render = vortane::host::render;
using vortane::bench::CairoPeer;

struct Panel {
  vortane::host::PanelHost host;
  render::Fonts fonts;
  render::PanelLayout layout;
  std::map<std::string, std::unique_ptr<render::GaugePainter>> painters;
  std::map<std::string, std::unique_ptr<CairoPeer>> peers;
  std::map<std::string, render::DrawList> lists;  // the Cairo peer's, placed afresh each frame

  void place_all() {
    for (auto& g : host.gauges()) lists[g.module->name()] = render::place_gauge(*g.module);
  }
};

void floors(const std::string& name, size_t pixels) {
  benchmark::RegisterBenchmark(("floor_memset/" + name).c_str(), [pixels](benchmark::State& state) {
    std::vector<uint8_t> frame(pixels * 4);
    for (auto _ : state) {
      std::memset(frame.data(), 0, frame.size());
      benchmark::DoNotOptimize(frame.data());
      benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(pixels);
  });
  benchmark::RegisterBenchmark(("floor_memcpy/" + name).c_str(), [pixels](benchmark::State& state) {
    std::vector<uint8_t> from(pixels * 4, 0x5a), frame(pixels * 4);
    for (auto _ : state) {
      std::memcpy(frame.data(), from.data(), frame.size());
      benchmark::DoNotOptimize(frame.data());
      benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(pixels);
  });
}

// `copies` copies of the layout side by side, as near square as they go.
render::PanelLayout copies_of(const render::PanelLayout& layout, int copies) {
  int across = 1;
  while (across * across < copies) ++across;
  const int down = (copies + across - 1) / across;
  render::PanelLayout out = layout;
  out.width = layout.width * across;
  out.height = layout.height * down;
  out.gauges.clear();
  for (int i = 0; i < copies; ++i)
    for (render::LayoutGauge g : layout.gauges) {
      g.x += layout.width * (i % across);
      g.y += layout.height * (i / across);
      out.gauges.push_back(g);
    }
  return out;
}

// Before each frame of the moving panel: a turn that never repeats a value.
void move(Panel* p, int64_t frame) {
  const double t = static_cast<double>(frame % 100000);
  auto& vars = p->host.variables();
  vars.set(83, 37.0 + t * 0.1);
  vars.set(40, -30 + static_cast<double>(frame % 600) * 0.1);
  vars.set(41, 20 - static_cast<double>(frame % 400) * 0.1);
  vars.set(74, 12345.6 + t * 0.7);
  vars.set(61, 180.0 + static_cast<double>(frame % 1000) * 0.03);
}

void register_panel(Panel* p, const std::string& name, const render::PanelLayout& layout, bool with_cycle,
                    bool moving = false) {
  auto painter_for = [p](const render::LayoutGauge& g) -> render::GaugePainter& { return *p->painters.at(g.module); };
  auto peer_for = [p](const render::LayoutGauge& g) -> CairoPeer& { return *p->peers.at(g.module); };
  auto list_for = [p](const render::LayoutGauge& g) -> const render::DrawList& { return p->lists.at(g.module); };
  benchmark::RegisterBenchmark(("frame/" + name).c_str(), [=](benchmark::State& state) {
    render::Image image(layout.width, layout.height);
    int64_t frame = 0;
    for (auto _ : state) {
      if (moving) move(p, ++frame);
      if (with_cycle) p->host.cycle();
      render::paint_panel_into(image, layout, painter_for);
      benchmark::DoNotOptimize(image.rgba.data());
    }
    state.counters["pixels"] = static_cast<double>(layout.width) * layout.height;
  });
  benchmark::RegisterBenchmark(("cairo/" + name).c_str(), [=](benchmark::State& state) {
    auto surface = vortane::bench::make_surface(layout.width, layout.height);
    int64_t frame = 0;
    for (auto _ : state) {
      if (moving) move(p, ++frame);
      if (with_cycle) p->host.cycle();
      // Each copy of a gauge shows one state: placed once a frame.
      p->place_all();
      vortane::bench::paint_panel_cairo(surface.get(), layout, peer_for, list_for);
      benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
    }
    state.counters["pixels"] = static_cast<double>(layout.width) * layout.height;
  });
  floors(name, static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height));
}

// The compass alone, its card turned a tenth of a degree before each frame:
// its element's rotation value set as a cycle sets it, without the other
// gauges' cycles.
void register_turning(Panel* p) {
  vortane::host::GaugeModule* module = p->host.find("compass")->module.get();
  render::GaugePainter* gp = p->painters.at("compass").get();
  CairoPeer* peer = p->peers.at("compass").get();
  auto turn = [module](int64_t frame) {
    for (auto& e : module->elements())
      if (e.element->kind == vortane::ElementKind::sprite) e.values[2] = 37.0 + static_cast<double>(frame % 3600) * 0.1;
  };
  benchmark::RegisterBenchmark("frame/turning", [=](benchmark::State& state) {
    render::Image frame(gp->width(), gp->height());
    int64_t n = 0;
    for (auto _ : state) {
      turn(++n);
      gp->paint_into(frame);
      benchmark::DoNotOptimize(frame.rgba.data());
    }
  });
  benchmark::RegisterBenchmark("cairo/turning", [=](benchmark::State& state) {
    auto surface = vortane::bench::make_surface(gp->width(), gp->height());
    int64_t n = 0;
    for (auto _ : state) {
      turn(++n);
      cairo_t* cr = cairo_create(surface.get());
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      peer->draw(cr, render::place_gauge(*module));
      cairo_destroy(cr);
      benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
    }
  });
  floors("turning", static_cast<size_t>(gp->width()) * static_cast<size_t>(gp->height()));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const fs::path modules = argc > 1 ? fs::path(argv[1]) : fs::path(VORTANE_MODULE_DIR);
  const fs::path layout_file = argc > 2 ? fs::path(argv[2]) : fs::path(VORTANE_SOURCE_DIR "/panels/default.layout");
  auto panel = std::make_unique<Panel>();
  try {
    panel->layout = render::read_layout(layout_file);
    for (const render::LayoutGauge& g : panel->layout.gauges) {
      auto& loaded = panel->host.load(modules / (g.module + ".so"));
      panel->host.initialise(loaded);
    }
    for (const auto& [token, value] : vortane::bench::kValues) panel->host.variables().set(token, value);
    panel->host.cycle();
    for (auto& g : panel->host.gauges()) {
      auto painter = std::make_unique<render::GaugePainter>(*g.module, panel->fonts);
      panel->peers[g.module->name()] = std::make_unique<CairoPeer>(*painter, panel->fonts);
      panel->painters[g.module->name()] = std::move(painter);
    }
    panel->place_all();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "frame_bench: %s\n", e.what());
    return 1;
  }

  Panel* p = panel.get();
  for (const render::LayoutGauge& g : p->layout.gauges) {
    render::GaugePainter* gp = p->painters.at(g.module).get();
    CairoPeer* peer = p->peers.at(g.module).get();
    const vortane::host::GaugeModule* module = p->host.find(g.module)->module.get();
    benchmark::RegisterBenchmark(("frame/" + g.module).c_str(), [gp](benchmark::State& state) {
      render::Image frame(gp->width(), gp->height());
      for (auto _ : state) {
        gp->paint_into(frame);
        benchmark::DoNotOptimize(frame.rgba.data());
      }
      state.counters["pixels"] = static_cast<double>(gp->width()) * gp->height();
    });
    benchmark::RegisterBenchmark(("cairo/" + g.module).c_str(), [gp, peer, module](benchmark::State& state) {
      auto surface = vortane::bench::make_surface(gp->width(), gp->height());
      for (auto _ : state) {
        cairo_t* cr = cairo_create(surface.get());
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        peer->draw(cr, render::place_gauge(*module));
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
      }
      state.counters["pixels"] = static_cast<double>(gp->width()) * gp->height();
    });
    floors(g.module, static_cast<size_t>(gp->width()) * static_cast<size_t>(gp->height()));
  }
  register_panel(p, "panel", p->layout, true);
  register_panel(p, "moving", p->layout, true, true);
  if (p->host.find("compass") != nullptr) register_turning(p);
  for (const int copies : {1, 4, 16})
    register_panel(p, "copies_" + std::to_string(copies), copies_of(p->layout, copies), false);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
