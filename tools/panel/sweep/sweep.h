// A sweep: one variable (or two, one per axis) stepped from one value to
// another while a gauge or a panel is drawn at every step, and what moved
// measured. The recorder is handed each step's picture after the step's
// cycles have run; it reads the gauges' draw lists as their latest cycle left
// them, writes one JSON line per step and a summary, and lays the pictures out
// on a contact sheet.
//
// What a step line holds: the value(s), the pixels changed against the step
// before and the box around them, and every element's placing (a needle's
// angle, a moving image's offset, a sprite's angle and shift, a text). The
// summary names, for the whole picture and per moving element: where the
// value moved and nothing moved (frozen), where a step moved more than
// jump_factor times the median step (jumps), the direction of each motion and
// where it reversed; and, per element, holes (window pixels that show the
// picture where the picture has ended, its edge opaque), spills (a needle's or
// slider's pixels outside the face's shape and its windows), and texts cut by
// their box or the face, or drawn over other ink.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vortane/host/draw_list.h"
#include "vortane/host/gauge_module.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/image.h"

namespace panel::sweep {

namespace render = vortane::host::render;

// What a sweep may ask for: steps per axis, frames in all, cycles per step,
// the sheet's upscale, the report file's size.
inline constexpr uint32_t kMaxSteps = 1000;
inline constexpr size_t kMaxFrames = 10000;
inline constexpr uint64_t kMaxCyclesPerStep = 100000;
inline constexpr int32_t kMaxScale = 8;
// A report written to a file is kept whole until the end, so that a failed
// sweep leaves none.
inline constexpr size_t kMaxReportBytes = size_t{64} << 20;

// The variable a sweep steps, as the probe sets it: `set TOKEN`, `setint
// TOKEN` or `named NAME`.
struct Variable {
  enum class Form { number, integer, named };
  Form form = Form::number;
  uint32_t token = 0;
  std::string name;

  // Its probe command for a value: {"set", "74", "12850"}.
  std::vector<std::string> command(double value) const;
  // How the sheet labels it: "74", "int 24", "rose".
  std::string label() const;
};

struct Axis {
  Variable variable;
  double from = 0;
  double to = 0;
  uint32_t steps = 1;  // intervals: steps + 1 values, both ends included

  // Value i of steps + 1; whole numbers for integer and named variables.
  double at(uint32_t i) const;
};

struct Plan {
  std::vector<Axis> axes;                // one, or two: the first across the sheet, the second down
  std::optional<render::ClipRect> crop;  // of the picture; the whole picture when empty
  int32_t scale = 1;                     // each sheet pixel repeated scale × scale times
  int32_t columns = 0;                   // frames a row on the sheet; 0 chooses
  double jump_factor = 3;

  // Frames in all; frame k has the first axis's value k % (steps + 1).
  size_t frames() const;
  std::vector<double> values(size_t frame) const;
  // Throws std::runtime_error saying which bound a plan breaks.
  void check() const;
};

// A gauge the recorder measures: its module, as its latest cycle left it,
// and where its face lies in the pictures (scaled to width × height).
struct WatchedGauge {
  std::string name;
  const vortane::host::GaugeModule* module = nullptr;
  int32_t x = 0, y = 0, width = 0, height = 0;
};

class Recorder {
 public:
  // Pictures of picture_width × picture_height. With `sheet`, the contact
  // sheet is laid out as steps come; throws std::runtime_error when it would
  // pass the canvas cap (render::kMaxCanvasPixels, each side at most 16384).
  Recorder(Plan plan, std::vector<WatchedGauge> gauges, int32_t picture_width, int32_t picture_height,
           render::Fonts& fonts, bool sheet);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  const Plan& plan() const;
  // The JSON line of frame `frame` (taken in order from 0): measured from
  // `picture` and the gauges' latest cycle.
  std::string step(size_t frame, const render::Image& picture);
  // The summary line, over the frames stepped so far.
  std::string summary() const;
  // The contact sheet so far (empty without `sheet`).
  const render::Image& sheet() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace panel::sweep
