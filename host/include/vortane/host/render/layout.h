// Panel layouts: which gauge modules one picture of the panel shows, where and
// at what size. A small text format, one statement a line:
//
//   # a comment (a # that begins the line or is followed by a blank)
//   canvas WIDTH HEIGHT [#RRGGBB]     the panel's size and colour; first, once
//   background NAME                   the panel picture NAME.bmp (drawn by the
//                                     artwork tool) behind the gauges; at most once
//   gauge NAME X Y [WIDTH HEIGHT]     module NAME with its face's top left at
//                                     (X, Y), at its own size or scaled to
//                                     WIDTH × HEIGHT
//
// Gauges are drawn in the order they are listed, later ones on top, over the
// panel picture, which lies over the canvas colour. A module may be placed
// once (it holds one gauge's state).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vortane/host/render/gauge_painter.h"
#include "vortane/host/render/image.h"

namespace vortane::host::render {

// What the host will draw and read: a canvas of at most 16777216 pixels
// (64 MiB of RGBA, 4096 x 4096 or 16384 x 1024), each side at most 16384; a
// layout file of at most 1 MiB.
inline constexpr int64_t kMaxCanvasPixels = int64_t{1} << 24;
inline constexpr uint64_t kMaxLayoutBytes = uint64_t{1} << 20;

struct LayoutGauge {
  std::string module;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;  // 0: the face's own size
  int32_t height = 0;
  int line = 0;
};

struct PanelLayout {
  int32_t width = 0;
  int32_t height = 0;
  Rgba colour{0, 0, 0, 0};  // transparent unless the canvas names a colour
  std::vector<LayoutGauge> gauges;
  std::string background;  // the panel picture's name; empty for none
  int background_line = 0;
  Image background_picture;  // read by read_layout; empty until then
};

// Where the build puts the panel pictures that the artwork tool draws.
extern const char* const kDefaultPanelPictureDir;

// Throws RenderError "SOURCE:LINE: what is wrong". Names the panel picture,
// does not read it.
PanelLayout parse_layout(std::string_view text, const std::string& source);
// Throws RenderError also for a file that cannot be read, a directory, or one
// larger than kMaxLayoutBytes; and for a panel picture that is not
// `picture_dir`/NAME.bmp, an 8- or 24-bit BMP file of the canvas's size.
PanelLayout read_layout(const std::filesystem::path& file,
                        const std::filesystem::path& picture_dir = kDefaultPanelPictureDir);
// The panel picture alone, for a layout parsed from text: `layout`'s picture
// read from `picture_dir` (nothing when it names none). Errors as read_layout.
void read_panel_picture(PanelLayout& layout, const std::string& source, const std::filesystem::path& picture_dir);

// The panel: the canvas colour, the panel picture, then each gauge as its painter draws it,
// placed and scaled as listed. `painter_for` gives the painter of a gauge.
Image paint_panel(const PanelLayout& layout, const std::function<GaugePainter&(const LayoutGauge&)>& painter_for,
                  const PaintOptions& options = {});
// The same into `panel`, made the layout's size if it is not, so that frame
// after frame reuses one picture.
void paint_panel_into(Image& panel, const PanelLayout& layout,
                      const std::function<GaugePainter&(const LayoutGauge&)>& painter_for,
                      const PaintOptions& options = {});

}  // namespace vortane::host::render
