// vortane-art: draw one gauge's bitmaps and write them as BMP files, each at
// the bits per pixel of its table row (8, with a palette, or 24).
//
//   vortane-art --table resources/<gauge>/bitmaps.txt <gauge> <outdir>
//   vortane-art --panel <layout> --resources <dir> <file.bmp>
//
// Writes <outdir>/0x<id>.bmp for every picture, after checking that the
// drawing agrees with the table on ids and sizes. With --panel, draws the
// panel behind the gauges of a layout (its canvas's size, every gauge's face
// size from <dir>/<gauge>/bitmaps.txt) and writes it at 24 bits.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "artgen/bmp.h"
#include "artgen/gauge_art.h"
#include "artgen/panel_art.h"
#include "vortane/fileio/output_file.h"

namespace {

int usage(const char* why) {
  std::fprintf(stderr,
               "vortane-art: %s\n"
               "usage: vortane-art --table resources/<gauge>/bitmaps.txt <gauge> <outdir>\n"
               "       vortane-art --panel <layout> --resources <dir> <file.bmp>\n"
               "gauges:",
               why);
  for (const artgen::GaugeArt& g : artgen::gauge_arts())
    std::fprintf(stderr, " %.*s", static_cast<int>(g.name.size()), g.name.data());
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int draw_panel_picture(const std::string& layout, const std::string& resources, const std::string& file) {
  try {
    const artgen::PanelPlan plan = artgen::read_panel_plan(layout, resources);
    vortane::write_output_file(file, artgen::encode_picture(artgen::draw_panel(plan), 24));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vortane-art: %s: %s\n", layout.c_str(), e.what());
    return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  std::string table_path, panel_layout, resources;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--table") {
      if (++i == argc) return usage("--table needs a file");
      table_path = argv[i];
    } else if (arg == "--panel") {
      if (++i == argc) return usage("--panel needs a layout");
      panel_layout = argv[i];
    } else if (arg == "--resources") {
      if (++i == argc) return usage("--resources needs a directory");
      resources = argv[i];
    } else if (arg.starts_with("--")) {
      return usage(("unknown option " + arg).c_str());
    } else {
      positional.push_back(arg);
    }
  }
  if (!panel_layout.empty()) {
    if (resources.empty()) return usage("--panel needs --resources");
    if (positional.size() != 1) return usage("--panel writes one file");
    return draw_panel_picture(panel_layout, resources, positional[0]);
  }
  if (table_path.empty()) return usage("--table is required");
  if (positional.size() != 2) return usage("expected a gauge name and an output directory");
  const std::string& gauge = positional[0];
  const std::filesystem::path outdir = positional[1];

  const artgen::GaugeArt* art = artgen::find_gauge_art(gauge);
  if (art == nullptr) return usage(("no artwork for gauge '" + gauge + "'").c_str());

  try {
    const auto table = artgen::read_bitmap_table(table_path);
    const auto pictures = art->draw();
    const auto problems = artgen::compare_with_table(gauge, pictures, table);
    if (!problems.empty()) {
      for (const std::string& p : problems) std::fprintf(stderr, "vortane-art: %s\n", p.c_str());
      std::fprintf(stderr, "vortane-art: %s: drawing and %s disagree; nothing written\n", gauge.c_str(),
                   table_path.c_str());
      return 1;
    }
    std::filesystem::create_directories(outdir);
    for (const artgen::Picture& p : pictures) {
      char name[32];
      std::snprintf(name, sizeof name, "0x%x.bmp", static_cast<unsigned>(p.id));
      const auto row =
          std::find_if(table.begin(), table.end(), [&](const artgen::BitmapRow& r) { return r.id == p.id; });
      vortane::write_output_file(outdir / name, artgen::encode_picture(p.canvas, row->bits));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vortane-art: %s: %s\n", gauge.c_str(), e.what());
    return 1;
  }
  return 0;
}
