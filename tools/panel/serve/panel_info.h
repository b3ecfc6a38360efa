// The panel as a page reads it once a load: the layout, each gauge's place,
// face, bitmaps and mouse areas, the fonts the texts are set in and the
// owner's controls.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "live_panel.h"
#include "vortane/host/panel_host.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/layout.h"

namespace panel::preview {

struct PanelDescription {
  std::shared_ptr<PanelInfo> info;
  std::vector<std::pair<int32_t, int32_t>> faces;  // each gauge's face, in layout order
};

// Every gauge of `layout` must be loaded in `host`.
PanelDescription describe_panel(uint64_t session, const std::filesystem::path& layout_file,
                                const vortane::host::render::PanelLayout& layout, vortane::host::PanelHost& host,
                                vortane::host::render::Fonts& fonts);

}  // namespace panel::preview
