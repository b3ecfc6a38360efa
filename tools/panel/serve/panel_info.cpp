/*
 * Builds, once per load, the JSON object a page reads to draw the panel, and fills a shared
 * PanelInfo with the session, each gauge's module name, its PNG-encoded bitmaps and that JSON
 * text. describe_panel walks the layout's gauges in order. For each one it finds the loaded
 * module, places it under day lighting to learn its face size, then writes pictures, windows and
 * mouse areas in that order. add_windows relies on add_pictures having filled bitmaps.pictures
 * first, because a window id counts only when its picture is there. faces and info.gauges grow
 * together, one entry per placed gauge.
 */
#include "panel_info.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "../json.h"
#include "flight.h"
#include "sim_model.h"
#include "vortane/host/draw_list.h"
#include "vortane/host/element_kinds.h"
#include "vortane/host/render/colour_rules.h"
#include "vortane/host/render/png.h"

namespace panel::preview {
namespace {

namespace render = vortane::host::render;
using vortane::host::LoadedGauge;

// The gauge's bitmaps as PNG files, the colour rules applied; their ids go to `j`.
void add_pictures(const vortane::host::BitmapSource* source, GaugeBitmaps& bitmaps, JsonLine& j) {
  // A null source yields an empty array. The ids are sorted so the JSON lists them in ascending
  // order whatever order the source returns.
  std::vector<uint32_t> ids = source != nullptr ? source->ids() : std::vector<uint32_t>{};
  std::sort(ids.begin(), ids.end());
  j.key("bitmaps").begin_array();
  for (const uint32_t id : ids) {
    // Keyed by id, so a repeated id overwrites the earlier PNG instead of adding a second one.
    bitmaps.pictures[id] = render::encode_png(render::picture_from_dib(*source->dib(id)));
    j.integer(id);
  }
  j.end_array();
}

// Window bitmaps: the one after the picture of every kind that draws through
// one, also as its mask and its overlay.
void add_windows(const LoadedGauge& g, GaugeBitmaps& bitmaps, JsonLine& j) {
  // A set removes duplicates and keeps the ids ascending, so two elements that share a resource
  // give one window.
  std::set<uint32_t> windows;
  for (const auto& state : g.module->elements()) {
    const vortane::Element& e = *state.element;
    // For example, an element with resource_id 40 whose kind draws through a window makes 41 a
    // window only if pictures already holds 41, that is, only if the source listed it.
    if (vortane::host::kind_row(e.kind).bitmaps.window && bitmaps.pictures.count(e.resource_id + 1) != 0)
      windows.insert(e.resource_id + 1);
  }
  j.key("windows").begin_array();
  for (const uint32_t id : windows) {
    // Reads the same source that add_pictures encoded, so any id kept above has a DIB here.
    render::WindowParts parts = render::window_from_dib(*g.module->bitmaps()->dib(id));
    render::Image mask(parts.overlay.width, parts.overlay.height);
    // shows holds one entry per pixel and mask.rgba four bytes per pixel: each shown pixel becomes
    // opaque white in all four channels.
    for (size_t i = 0; i < parts.shows.size(); ++i)
      if (parts.shows[i] != 0) std::fill_n(&mask.rgba[i * 4], 4, uint8_t{255});
    bitmaps.window_masks[id] = render::encode_png(mask);
    bitmaps.window_overlays[id] = render::encode_png(parts.overlay);
    j.integer(id);
  }
  j.end_array();
}

void add_mouse_areas(const LoadedGauge& g, JsonLine& j) {
  j.key("areas").begin_array();
  // Areas are numbered from 1, in the order mouse_areas returns them.
  size_t index = 1;
  for (const vortane::MouseArea* area : g.module->mouse_areas()) {
    j.begin_object().key("index").integer(static_cast<int64_t>(index++));
    j.key("box").begin_array().integer(area->box.x).integer(area->box.y);
    j.integer(area->box.width).integer(area->box.height).end_array();
    j.key("cursor").integer(area->cursor).key("flags").integer(area->event_flags).end_object();
  }
  j.end_array();
}

}  // namespace

PanelDescription describe_panel(uint64_t session, const std::filesystem::path& layout_file,
                                const render::PanelLayout& layout, vortane::host::PanelHost& host,
                                render::Fonts& fonts) {
  PanelDescription out;
  out.info = std::make_shared<PanelInfo>();
  PanelInfo& info = *out.info;
  info.session = session;
  JsonLine j;
  j.begin_object().key("session").integer(static_cast<int64_t>(session));
  j.key("layout").string(layout_file.string());
  j.key("canvas").begin_object().key("width").integer(layout.width).key("height").integer(layout.height);
  j.key("colour");
  // A colour with zero alpha means the layout sets no background, sent as null.
  if (layout.colour.a == 0) {
    j.null();
  } else {
    // "#rrggbb" is seven characters plus the terminator, which is exactly eight.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", layout.colour.r, layout.colour.g, layout.colour.b);
    j.string(text);
  }
  j.end_object();
  j.key("tones").begin_object().key("full").integer(render::kFullTone);
  j.key("night_unlit").integer(render::kNightUnlitTone).end_object();
  j.key("cycle_rate").number(kTicksPerSecond);
  j.key("flight_seconds").number(Flight::duration());
  j.key("gauges").begin_array();
  for (const render::LayoutGauge& placed : layout.gauges) {
    // Dereferenced without a check: every gauge of the layout must already be loaded in host.
    const LoadedGauge& g = *host.find(placed.module);
    const render::DrawList list = render::place_gauge(*g.module, render::Lighting::day);
    info.gauges.push_back(placed.module);
    out.faces.emplace_back(list.width, list.height);
    j.begin_object().key("name").string(placed.module);
    j.key("x").integer(placed.x).key("y").integer(placed.y);
    // A layout size of 0 means the gauge keeps its face's own width; the height below follows the
    // same rule.
    j.key("width").integer(placed.width != 0 ? placed.width : list.width);
    j.key("height").integer(placed.height != 0 ? placed.height : list.height);
    j.key("face").begin_array().integer(list.width).integer(list.height).end_array();
    // operator[] creates the entry on first use, so two placements of one module share one
    // GaugeBitmaps and the second fills it again.
    GaugeBitmaps& bitmaps = info.bitmaps[placed.module];
    add_pictures(g.module->bitmaps(), bitmaps, j);
    add_windows(g, bitmaps, j);
    add_mouse_areas(g, j);
    j.end_object();
  }
  j.end_array();
  j.key("fonts").begin_array();
  std::set<std::string> files;
  // Four name and weight pairs can resolve to the same file; the set sends each file name once.
  // Only the bare file name goes out.
  for (const char* font : {"Arial", "Arial Narrow"})
    for (const uint32_t weight : {500u, 700u}) files.insert(fonts.file_for(font, weight).filename().string());
  for (const std::string& f : files) j.string(f);
  j.end_array();
  j.key("controls").begin_array();
  for (const OwnerControl& c : owner_controls())
    j.begin_object().key("name").string(c.name).key("what").string(c.what).end_object();
  j.end_array();
  j.end_object();
  // font_files in routes.cpp parses this text back to find the fonts it serves.
  info.json = j.text();
  return out;
}

}  // namespace panel::preview
