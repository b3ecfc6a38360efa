// Frame times of the host's drawing beside the floor and the peers:
//   frame/<gauge>     one gauge's frame: placed on its draw list and drawn
//   cairo/<gauge>, pixman/<gauge>: the same frame placed and composed by the
//                     Cairo and the pixman peer from the same draw list
//   frame/panel       the whole default panel: one cycle of every gauge (update,
//                     callbacks, pre-draw), then drawn
//   cairo/panel, pixman/panel: the same cycle, then composed by a peer
//   frame/copies_N    N copies of the whole panel on one canvas (1, 4, 16), drawn
//   cairo/copies_N, pixman/copies_N: the same, composed by a peer
//   frame/moving, cairo/moving, pixman/moving: the whole panel with its
//                     cycle, the heading, attitude, altitude and airspeed
//                     changed before every frame, so that no sprite or needle
//                     stands still
//   frame/turning, cairo/turning, pixman/turning: the compass alone, its card
//                     turned by a tenth of a degree before every frame
//   cairo_mask/X      the Cairo peer with windows as masks instead of clips,
//                     for the figures where windows move (panel, moving, turning)
//   floor_memset/X, floor_memcpy/X: writing and copying X's RGBA pixels once
//
// The gauges are loaded from the build's module directory and run with a set
// of values (bench_values.h) so that needles, sprites and texts show. Between
// frames the host's painter keeps what it prepared (decoded bitmaps, glyphs,
// its draw list) and the samples of each sprite or needle, which it blends
// again while that stands still; the moving and turning figures are frames
// where nothing that turns stands still. The peers keep what peer_support.h
// says: pictures cropped to their ink, glyphs, a layer per still item, and on
// the panel, as the host's, the panel picture and each gauge's face while its
// list draws the same.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_values.h"
#include "cairo_peer.h"
#include "pixman_peer.h"
#include "vortane/host/panel_host.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/gauge_painter.h"
#include "vortane/host/render/layout.h"

namespace {

namespace fs = std::filesystem;
namespace render = vortane::host::render;
using vortane::bench::CairoPeer;
using vortane::bench::PixmanPeer;

struct Panel {
  vortane::host::PanelHost host;
  render::Fonts fonts;
  render::PanelLayout layout;
  std::map<std::string, std::unique_ptr<render::GaugePainter>> painters;
  std::map<std::string, std::unique_ptr<CairoPeer>> peers;    // windows as clips
  std::map<std::string, std::unique_ptr<CairoPeer>> masking;  // windows as masks
  std::map<std::string, std::unique_ptr<PixmanPeer>> pixman;
  std::map<std::string, render::DrawList> lists;  // the peers', placed afresh each frame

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
                    bool moving = false, bool masks_too = false) {
  auto painter_for = [p](const render::LayoutGauge& g) -> render::GaugePainter& { return *p->painters.at(g.module); };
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
  auto cairo = [=](const char* kind, std::map<std::string, std::unique_ptr<CairoPeer>>* peers) {
    auto peer_for = [peers](const render::LayoutGauge& g) -> CairoPeer& { return *peers->at(g.module); };
    benchmark::RegisterBenchmark((kind + ("/" + name)).c_str(), [=](benchmark::State& state) {
      auto surface = vortane::bench::make_surface(layout.width, layout.height);
      const auto picture = vortane::bench::panel_picture_cairo(layout);
      int64_t frame = 0;
      for (auto _ : state) {
        if (moving) move(p, ++frame);
        if (with_cycle) p->host.cycle();
        // Each copy of a gauge shows one state: placed once a frame.
        p->place_all();
        vortane::bench::paint_panel_cairo(surface.get(), layout, picture.get(), peer_for, list_for);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface.get()));
      }
      state.counters["pixels"] = static_cast<double>(layout.width) * layout.height;
    });
  };
  cairo("cairo", &p->peers);
  if (masks_too) cairo("cairo_mask", &p->masking);
  benchmark::RegisterBenchmark(("pixman/" + name).c_str(), [=](benchmark::State& state) {
    auto image = vortane::bench::make_pixman_image(layout.width, layout.height);
    const auto picture = vortane::bench::panel_picture_pixman(layout);
    auto peer_for = [p](const render::LayoutGauge& g) -> PixmanPeer& { return *p->pixman.at(g.module); };
    int64_t frame = 0;
    for (auto _ : state) {
      if (moving) move(p, ++frame);
      if (with_cycle) p->host.cycle();
      p->place_all();
      vortane::bench::paint_panel_pixman(image.get(), layout, picture.get(), peer_for, list_for);
      benchmark::DoNotOptimize(pixman_image_get_data(image.get()));
    }
    state.counters["pixels"] = static_cast<double>(layout.width) * layout.height;
  });
  floors(name, static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height));
}

// One gauge's frame by the peers, from a list placed afresh each frame;
// `before` runs first in each frame.
void register_gauge_peers(Panel* p, const std::string& figure, const std::string& gauge,
                          const std::function<void(int64_t)>& before, bool masks_too) {
  render::GaugePainter* gp = p->painters.at(gauge).get();
  const vortane::host::GaugeModule* module = p->host.find(gauge)->module.get();
  auto cairo = [=](const char* kind, CairoPeer* peer) {
    benchmark::RegisterBenchmark((kind + ("/" + figure)).c_str(), [=](benchmark::State& state) {
      auto surface = vortane::bench::make_surface(gp->width(), gp->height());
      int64_t n = 0;
      for (auto _ : state) {
        before(++n);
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
  };
  cairo("cairo", p->peers.at(gauge).get());
  if (masks_too) cairo("cairo_mask", p->masking.at(gauge).get());
  PixmanPeer* peer = p->pixman.at(gauge).get();
  benchmark::RegisterBenchmark(("pixman/" + figure).c_str(), [=](benchmark::State& state) {
    auto image = vortane::bench::make_pixman_image(gp->width(), gp->height());
    const size_t bytes = static_cast<size_t>(pixman_image_get_stride(image.get())) * static_cast<size_t>(gp->height());
    int64_t n = 0;
    for (auto _ : state) {
      before(++n);
      std::memset(pixman_image_get_data(image.get()), 0, bytes);
      peer->draw(image.get(), 0, 0, render::place_gauge(*module));
      benchmark::DoNotOptimize(pixman_image_get_data(image.get()));
    }
    state.counters["pixels"] = static_cast<double>(gp->width()) * gp->height();
  });
}

// The compass alone, its card turned a tenth of a degree before each frame:
// its element's rotation value set as a cycle sets it, without the other
// gauges' cycles.
void register_turning(Panel* p) {
  vortane::host::GaugeModule* module = p->host.find("compass")->module.get();
  render::GaugePainter* gp = p->painters.at("compass").get();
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
  register_gauge_peers(p, "turning", "compass", turn, true);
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
      panel->peers[g.module->name()] = std::make_unique<CairoPeer>(*painter, panel->fonts, CairoPeer::Windows::clip);
      panel->masking[g.module->name()] = std::make_unique<CairoPeer>(*painter, panel->fonts, CairoPeer::Windows::mask);
      panel->pixman[g.module->name()] = std::make_unique<PixmanPeer>(*painter, panel->fonts);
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
    benchmark::RegisterBenchmark(("frame/" + g.module).c_str(), [gp](benchmark::State& state) {
      render::Image frame(gp->width(), gp->height());
      for (auto _ : state) {
        gp->paint_into(frame);
        benchmark::DoNotOptimize(frame.rgba.data());
      }
      state.counters["pixels"] = static_cast<double>(gp->width()) * gp->height();
    });
    register_gauge_peers(
        p, g.module, g.module, [](int64_t) {}, false);
    floors(g.module, static_cast<size_t>(gp->width()) * static_cast<size_t>(gp->height()));
  }
  register_panel(p, "panel", p->layout, true, false, true);
  register_panel(p, "moving", p->layout, true, true, true);
  if (p->host.find("compass") != nullptr) register_turning(p);
  for (const int copies : {1, 4, 16})
    register_panel(p, "copies_" + std::to_string(copies), copies_of(p->layout, copies), false);

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
