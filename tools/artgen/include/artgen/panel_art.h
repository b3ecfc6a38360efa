// The panel behind the gauges of a layout: its surface, a bezel or case
// round each gauge, the parts of the panel that a transparent face shows
// (the standby instrument's barometric knob), screws and placards. Drawn at
// the canvas's size for the layout's `background` statement.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "artgen/canvas.h"

namespace artgen {

// Where a gauge's face lies on the panel: its module name and its box.
struct PanelGauge {
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
};

struct PanelPlan {
  int width = 0, height = 0;
  std::vector<PanelGauge> gauges;
};

// A layout's canvas and gauge statements (the host reads the rest), each
// gauge's face size from the 0x100 row of resources/<gauge>/bitmaps.txt
// unless the layout scales it. Throws std::runtime_error naming the file and
// line of what it cannot read.
PanelPlan parse_panel_plan(std::string_view layout, const std::string& source, const std::filesystem::path& resources);
PanelPlan read_panel_plan(const std::filesystem::path& layout, const std::filesystem::path& resources);

Canvas draw_panel(const PanelPlan& plan);

}  // namespace artgen
