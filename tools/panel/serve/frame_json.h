// The parts of a frame as the page reads them, one JSON text each: a gauge's
// draw list, the variables, what each mouse area sent, and the panel's status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vortane/host/draw_list.h"
#include "vortane/host/panel_host.h"
#include "vortane/host/render/fonts.h"

namespace panel::preview {

// Each item with what the page needs to draw it: a picture's bitmap,
// transform and window; a text's visible characters set in its font, with
// the pen position of each.
std::string draw_list_json(const vortane::host::render::DrawList& list, vortane::host::render::Fonts& fonts);

// Every token the gauges read (the tick count first among them) with its
// values and name, and every named variable of the panel or of the owner.
std::string variables_json(vortane::host::PanelHost& host);

// What the latest click of each mouse area sent, by gauge and area.
using AreaEvents = std::map<std::string, std::map<size_t, std::vector<std::string>>>;
std::string areas_json(const AreaEvents& events);

struct Status {
  double tick = 0;
  bool night = false;
  bool running = false;
  double cycles_per_second = 0;
  std::optional<double> flight_seconds;  // nothing when no flight is on
  enum class Recording { none, on, stopped } recording = Recording::none;
  size_t recorded_lines = 0;
  bool recording_full = false;
  struct Sweep {
    bool playing = false;  // else done
    std::string gauge;
    size_t step = 0;
    size_t frames = 0;
  };
  std::optional<Sweep> sweep;  // the one playing, else the latest done
  std::string error;           // why the panel stopped or is not there
};
std::string status_json(const Status& status);

}  // namespace panel::preview
