/*
 * Turns a sweep's frames into JSON lines and a closing summary. Plan and Axis map a frame index to
 * the swept values, with the first axis varying fastest. Recorder::step must be called with frames
 * 0, 1, 2… in order. For each frame it compares the cropped picture with the frame before along
 * the first axis, or with the row's first frame above it, asks each GaugeMeter what its gauge
 * placed and found, and stores per-mover Samples and per-finding Runs in State. summary() reads
 * only that stored state: whole-picture stills, motion medians and jumps, each mover's direction,
 * reversals, freezes and hidden spans, and the finding runs.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "../json.h"
#include "measure.h"
#include "sheet.h"
#include "sweep.h"
#include "vortane/host/element_kinds.h"

namespace panel::sweep {
namespace {

using vortane::ElementKind;

// Motion smaller than this (pixels, degrees) is no motion: what is left of
// rounding in the placing.
constexpr double kStill = 1e-6;

// Numbers in the report, to a thousandth: enough for any pixel or degree.
double rounded(double value) { return std::isfinite(value) ? std::round(value * 1000.0) / 1000.0 : value; }

// The shortest text that reads back to the same double (std::to_chars with no format), so a
// command carries exactly the swept value; e.g. 0.1 gives "0.1".
std::string shortest(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// Seven significant digits for the sheet's labels: 1234567.8 reads 1234568, and 0.1 reads 0.1.
std::string label_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", value);
  return text;
}

// One mover at one frame.
struct Sample {
  // False for frames where the meter did not place this element; every other field then keeps its
  // default.
  bool placed = false;
  ElementKind kind = ElementKind::needle;
  double angle = 0;
  Point at, shift;
  std::array<Point, 4> corners{};
  bool changed_visibly = false;  // since its first drawing (see GaugeStep)
  double moved = 0;              // how far its corners moved since the frame before along the first axis
  // A moving image's long step as its pixels show it, when that differs from
  // its placing: what a jump of the placing counts as (a tape running round
  // its picture shows its marks moved on by one step).
  std::optional<Point> seen;
};

// A mover's steps as they count: each the placing's, or where the placing
// jumped and the pixels show a shorter shift, that shift.
struct Steps {
  // Per frame, the step length that counts; it stays zero at row starts and where this frame or
  // the one before has no placing.
  std::vector<double> moved;  // per frame
  // True where moved holds the length of the shift seen in the pixels instead of the placing's
  // step.
  std::vector<bool> by_pixels;
  double median = 0;  // of the steps that moved
  // How many steps moved more than kStill; 0 leaves the element out of the summary, and at least 3
  // are needed before its jumps are reported.
  size_t moving = 0;
};

// A finding's run of frames.
struct Run {
  // Frame indices, both inclusive; pixels is the largest count of any frame in the run, and detail
  // is the first frame's.
  size_t first = 0, last = 0;
  int64_t pixels = 0;
  std::string detail;
};

// Compares by gauge, then element, so the summary lists movers gauge by gauge.
struct ElementKey {
  size_t gauge = 0;
  size_t element = 0;
  friend auto operator<=>(const ElementKey&, const ElementKey&) = default;
};

// The turn from one angle to the next, within half a turn.
double turn(double from, double to) { return std::remainder(to - from, 360.0); }

// Takes a copy because nth_element reorders it. For an even count it returns the upper middle
// value, e.g. {1, 2, 3, 4} gives 3; an empty list gives 0.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

}  // namespace

// Integer and named forms truncate toward zero, but Axis::at has already rounded their values; the
// number form keeps every digit through shortest.
std::vector<std::string> Variable::command(double value) const {
  switch (form) {
    case Form::number: return {"set", std::to_string(token), shortest(value)};
    case Form::integer: return {"setint", std::to_string(token), std::to_string(static_cast<int64_t>(value))};
    case Form::named: return {"named", name, std::to_string(static_cast<int64_t>(value))};
  }
  // Reached only for a form outside the listed ones; an empty command is returned then.
  return {};
}

std::string Variable::label() const {
  switch (form) {
    case Form::number: return std::to_string(token);
    case Form::integer: return "int " + std::to_string(token);
    case Form::named: return name;
  }
  return {};
}

// The last step returns `to` itself, so rounding in the division can never miss the end. Integer
// and named forms round half away from zero, e.g. 0 to 10 in 4 steps gives 0, 3, 5, 8, 10.
double Axis::at(uint32_t i) const {
  double value = i >= steps ? to : from + (to - from) * static_cast<double>(i) / steps;
  if (variable.form != Variable::Form::number) value = std::round(value);
  return value;
}

// The product of each axis's steps + 1: axes of 4 and 2 steps give 5 × 3 = 15 frames.
size_t Plan::frames() const {
  size_t n = 1;
  for (const Axis& a : axes) n *= size_t{a.steps} + 1;
  return n;
}

// Decodes a frame index with the first axis varying fastest: with 5 values on the first axis,
// frame 7 is value 2 of the first axis and value 1 of the second.
std::vector<double> Plan::values(size_t frame) const {
  std::vector<double> out;
  for (const Axis& a : axes) {
    const size_t n = size_t{a.steps} + 1;
    out.push_back(a.at(static_cast<uint32_t>(frame % n)));
    frame /= n;
  }
  return out;
}

// Throws runtime_error naming the first rule broken; the constructor calls it before anything uses
// the plan.
void Plan::check() const {
  if (axes.empty() || axes.size() > 2) throw std::runtime_error("a sweep steps one variable, or two");
  for (const Axis& a : axes) {
    if (a.steps < 1 || a.steps > kMaxSteps) throw std::runtime_error("steps must be 1 to " + std::to_string(kMaxSteps));
    // The difference is tested as well, because two finite values far apart can overflow to
    // infinity.
    if (!std::isfinite(a.from) || !std::isfinite(a.to) || !std::isfinite(a.to - a.from))
      throw std::runtime_error("a sweep runs between two finite values");
    if (a.variable.form != Variable::Form::number) {
      const double lo = std::min(a.from, a.to), hi = std::max(a.from, a.to);
      // Allows anything from the signed minimum to the unsigned maximum, so a range may be read
      // either as int32 or as uint32.
      if (lo < INT32_MIN || hi > UINT32_MAX)
        throw std::runtime_error("variable " + a.variable.label() + " takes 32-bit integers");
    }
  }
  if (frames() > kMaxFrames)
    throw std::runtime_error("a sweep draws at most " + std::to_string(kMaxFrames) + " frames, not " +
                             std::to_string(frames()));
  if (scale < 1 || scale > kMaxScale) throw std::runtime_error("scale must be 1 to " + std::to_string(kMaxScale));
  // Written as !(jump_factor > 1) so that a NaN factor fails too.
  if (!(jump_factor > 1) || !std::isfinite(jump_factor)) throw std::runtime_error("the jump factor must be above 1");
}

// Everything step() accumulates for summary(). Movers and findings are keyed by the gauge's index
// in gauges and by the element's index.
struct Recorder::State {
  Plan plan;
  std::vector<WatchedGauge> gauges;
  std::vector<std::unique_ptr<GaugeMeter>> meters;
  render::ClipRect crop;
  std::optional<ContactSheet> sheet;
  render::Image empty_sheet;
  size_t across = 1;        // frames a row along the first axis
  size_t frames = 0;        // stepped so far
  render::Image row_start;  // the crop of the latest row's first frame, for the step down
  render::Image previous;
  std::vector<int64_t> changed;  // per frame, against the frame before along the first axis
  // Each series holds one Sample per frame of the whole plan; it is sized when the mover is first
  // placed.
  std::map<ElementKey, std::vector<Sample>> movers;
  // Per gauge, element and finding kind: its runs, in frame order.
  std::map<std::tuple<size_t, size_t, Finding::Kind>, std::vector<Run>> findings;

  // True except at each row's first frame; e.g. with across 5, frames 0, 5 and 10 start rows. Only
  // where this holds is frame - 1 in the same row.
  bool along_first(size_t frame) const { return frame % across != 0; }
  // The frame a frame is measured against: the one before along the first
  // axis, else the one above along the second.
  std::optional<size_t> before(size_t frame) const {
    // In a one-axis sweep, only frame 0 has no frame to compare with.
    if (along_first(frame)) return frame - 1;
    if (frame >= across) return frame - across;
    return std::nullopt;
  }
  void value_json(JsonLine& j, size_t frame) const {
    const std::vector<double> v = plan.values(frame);
    // A one-axis sweep writes a bare number, a two-axis sweep an array of both values.
    if (v.size() == 1) {
      j.number(v[0]);
      return;
    }
    j.begin_array();
    for (double x : v) j.number(x);
    j.end_array();
  }
  std::string label(size_t frame) const {
    const std::vector<double> v = plan.values(frame);
    std::string text;
    for (size_t i = 0; i < v.size(); ++i) {
      if (i > 0) text += ", ";
      // e.g. "12 = 0.5, int 3 = 7" for a number axis followed by an integer axis.
      text += plan.axes[i].variable.label() + " = " + label_number(v[i]);
    }
    return text;
  }
  // The frames [first, last] of one row as an interval of values.
  void interval_json(JsonLine& j, size_t first, size_t last) const {
    j.key("from");
    value_json(j, first);
    j.key("to");
    value_json(j, last);
  }
  void element_json(JsonLine& j, size_t gauge, size_t element) const {
    // The gauge's name is written only when more than one gauge is watched.
    if (gauges.size() > 1) j.key("gauge").string(gauges[gauge].name);
    j.key("element").integer(static_cast<int64_t>(element));
  }
};

Recorder::Recorder(Plan plan, std::vector<WatchedGauge> gauges, int32_t picture_width, int32_t picture_height,
                   render::Fonts& fonts, bool sheet)
    : state_(std::make_unique<State>()) {
  // The plan and the crop are checked before anything is built; the crop is in picture pixels and
  // defaults to the whole picture.
  plan.check();
  State& s = *state_;
  s.crop = plan.crop.value_or(render::ClipRect{0, 0, picture_width, picture_height});
  if (s.crop.x0 < 0 || s.crop.y0 < 0 || s.crop.x1 > picture_width || s.crop.y1 > picture_height ||
      s.crop.x0 >= s.crop.x1 || s.crop.y0 >= s.crop.y1)
    throw std::runtime_error("the crop must lie within the " + std::to_string(picture_width) + " x " +
                             std::to_string(picture_height) + " picture");
  s.across = size_t{plan.axes[0].steps} + 1;
  // With two axes, the sheet has one row per second-axis value. With one axis, plan.columns is
  // used, a negative count being taken as 0, which lets ContactSheet choose.
  const size_t columns = plan.axes.size() == 2 ? s.across : static_cast<size_t>(std::max(plan.columns, 0));
  if (sheet) s.sheet.emplace(plan.frames(), s.crop, plan.scale, columns, fonts);
  // Meters are made before gauges is moved: they refer to the modules that *g.module points to,
  // not to the WatchedGauge entries.
  for (const WatchedGauge& g : gauges) s.meters.push_back(std::make_unique<GaugeMeter>(*g.module, fonts));
  s.gauges = std::move(gauges);
  s.plan = std::move(plan);
}

Recorder::~Recorder() = default;

const Plan& Recorder::plan() const { return state_->plan; }

// Without a sheet, an empty image is returned, so callers need not check.
const render::Image& Recorder::sheet() const { return state_->sheet ? state_->sheet->image() : state_->empty_sheet; }

// Returns one JSON line for this frame. Frames must come as 0, 1, 2… because comparisons, Sample
// moves and run merging all read the frame before; a frame out of turn throws before any state
// changes.
std::string Recorder::step(size_t frame, const render::Image& picture) {
  State& s = *state_;
  if (frame != s.frames) throw std::logic_error("sweep frames are recorded in order");
  ++s.frames;
  if (s.sheet) s.sheet->add(frame, picture, s.label(frame));

  // The crop, kept for the frames after it.
  render::Image cropped(s.crop.x1 - s.crop.x0, s.crop.y1 - s.crop.y0);
  // Copies the crop row by row; picture must have the size given to the constructor, which is what
  // the crop was checked against.
  for (int32_t y = s.crop.y0; y < s.crop.y1; ++y)
    std::copy_n(&picture.rgba[(static_cast<size_t>(y) * picture.width + s.crop.x0) * 4], cropped.width * 4,
                &cropped.rgba[static_cast<size_t>(y - s.crop.y0) * cropped.width * 4]);
  const std::optional<size_t> before = s.before(frame);
  // Along the first axis the frame before is previous; at a row start it is row_start, the first
  // frame of the row above, so the second axis is compared one step at a time too.
  const render::Image* against = !before ? nullptr : s.along_first(frame) ? &s.previous : &s.row_start;
  int64_t changed = 0;
  // The box starts inverted and is written only when some pixel changed. Its far edges are
  // exclusive, and it is in picture coordinates, not crop coordinates.
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  if (against != nullptr) {
    for (int32_t y = 0; y < cropped.height; ++y)
      for (int32_t x = 0; x < cropped.width; ++x) {
        const size_t at = (static_cast<size_t>(y) * cropped.width + x) * 4;
        bool differs = false;
        // A pixel counts once if any channel, alpha included, differs by more than kChangedBy.
        for (size_t c = 0; c < 4; ++c)
          differs |= std::abs(int{cropped.rgba[at + c]} - int{against->rgba[at + c]}) > kChangedBy;
        if (!differs) continue;
        ++changed;
        x0 = std::min(x0, x + s.crop.x0);
        y0 = std::min(y0, y + s.crop.y0);
        x1 = std::max(x1, x + s.crop.x0 + 1);
        y1 = std::max(y1, y + s.crop.y0 + 1);
      }
  }
  // Updated only after the comparison, because at a row start the comparison still needs the row
  // above's first frame.
  if (!s.along_first(frame)) s.row_start = cropped;
  s.previous = std::move(cropped);
  s.changed.push_back(changed);

  JsonLine j;
  j.begin_object().key("step").integer(static_cast<int64_t>(frame)).key("value");
  s.value_json(j, frame);
  j.key("changed").integer(changed).key("box");
  if (changed > 0)
    j.begin_array().integer(x0).integer(y0).integer(x1).integer(y1).end_array();
  else
    j.null();

  j.key("elements").begin_array();
  std::vector<std::pair<size_t, Finding>> findings;
  for (size_t g = 0; g < s.meters.size(); ++g) {
    GaugeStep measured = s.meters[g]->measure();
    for (const Placed& p : measured.placed) {
      j.begin_object();
      if (s.gauges.size() > 1) j.key("gauge").string(s.gauges[g].name);
      j.key("e").integer(static_cast<int64_t>(p.element)).key("kind").string(vortane::host::element_kind_name(p.kind));
      if (is_text(p)) {
        j.key("text").string(p.text).end_object();
        continue;
      }
      j.key("resource").integer(p.resource);
      auto point = [&](const char* name, Point v) {
        j.key(name).begin_array().number(rounded(v.x)).number(rounded(v.y)).end_array();
      };
      switch (p.kind) {
        case ElementKind::needle: j.key("angle").number(rounded(p.angle)); break;
        case ElementKind::sprite:
          j.key("angle").number(rounded(p.angle));
          point("centre", p.at);
          point("shift", p.shift);
          break;
        case ElementKind::moving_image:
          point("at", p.at);
          point("offset", p.offset);
          break;
        default: point("at", p.at); break;
      }
      j.end_object();
      // Only movers get a series; text items and static items are written and then left.
      if (!is_mover(p.kind)) continue;
      auto& series = s.movers[ElementKey{g, p.element}];
      if (series.empty()) series.resize(s.plan.frames());
      Sample& now = series[frame];
      now.placed = true;
      now.kind = p.kind;
      now.angle = p.angle;
      now.at = p.at;
      now.shift = p.shift;
      now.corners = p.corners;
      // operator[] yields false for a mover the meter gave no entry for.
      now.changed_visibly = measured.changed_visibly[p.element];
      // moved is the farthest any of the four corners travelled, so a turn about the pivot still
      // registers even though the pivot itself stays put.
      if (s.along_first(frame) && series[frame - 1].placed) {
        for (size_t c = 0; c < 4; ++c)
          now.moved = std::max(now.moved, std::hypot(p.corners[c].x - series[frame - 1].corners[c].x,
                                                     p.corners[c].y - series[frame - 1].corners[c].y));
        // A seen shift is kept only when its length differs from the placed move by more than a
        // pixel; summary() later decides whether it replaces the placing.
        if (const auto seen = measured.seen.find(p.element); seen != measured.seen.end())
          if (std::fabs(std::hypot(seen->second.x, seen->second.y) - now.moved) > 1) now.seen = seen->second;
      }
    }
    for (Finding& f : measured.findings) findings.emplace_back(g, std::move(f));
  }
  j.end_array();

  j.key("findings").begin_array();
  for (const auto& [g, f] : findings) {
    j.begin_object();
    if (s.gauges.size() > 1) j.key("gauge").string(s.gauges[g].name);
    j.key("e").integer(static_cast<int64_t>(f.element)).key("kind").string(finding_name(f.kind));
    j.key("detail").string(f.detail).key("pixels").integer(f.pixels);
    if (f.pixels > 0)
      j.key("box").begin_array().integer(f.box.x0).integer(f.box.y0).integer(f.box.x1).integer(f.box.y1).end_array();
    j.end_object();
    // Runs of consecutive frames of one row.
    auto& runs = s.findings[{g, f.element, f.kind}];
    // A finding extends the previous run only if that run ended at the frame before and this frame
    // is in the same row; otherwise it starts a new run that carries this frame's detail.
    if (!runs.empty() && runs.back().last + 1 == frame && s.along_first(frame)) {
      runs.back().last = frame;
      runs.back().pixels = std::max(runs.back().pixels, f.pixels);
    } else {
      runs.push_back(Run{frame, frame, f.pixels, f.detail});
    }
  }
  j.end_array().end_object();
  return j.text();
}

// Builds the closing JSON from what step() stored; every loop stops at the frames recorded so far.
std::string Recorder::summary() const {
  const State& s = *state_;
  JsonLine j;
  j.begin_object().key("summary").begin_object();
  j.key("frames").integer(static_cast<int64_t>(s.frames));
  j.key("axes").begin_array();
  for (const Axis& a : s.plan.axes) {
    j.begin_object().key("variable").string(a.variable.label()).key("from").number(a.from).key("to").number(a.to);
    j.key("steps").integer(a.steps).end_object();
  }
  j.end_array();

  // Runs of frames, within a row, that pass `test` (each a step from the frame before).
  auto runs_of = [&](auto test) {
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t f = 0; f < s.frames; ++f) {
      if (!s.along_first(f) || !test(f)) continue;
      if (!runs.empty() && runs.back().second + 1 == f)
        runs.back().second = f;
      else
        runs.emplace_back(f, f);
    }
    return runs;
  };
  // Each run is printed from the frame before its first step to its last frame; e.g. steps 3 to 4
  // print the values of frames 2 and 4.
  auto steps_json = [&](const std::vector<std::pair<size_t, size_t>>& runs) {
    j.begin_array();
    for (const auto& [first, last] : runs) {
      j.begin_object();
      s.interval_json(j, first - 1, last);
      j.end_object();
    }
    j.end_array();
  };

  j.key("frozen");
  // Frames where the whole crop matched the frame before to within kChangedBy.
  steps_json(runs_of([&](size_t f) { return s.changed[f] == 0; }));
  std::map<ElementKey, Steps> steps;
  std::vector<double> motion(s.frames, 0);  // per frame, the farthest any mover moved
  for (const auto& [key, series] : s.movers) {
    Steps& st = steps[key];
    st.moved.assign(s.frames, 0);
    st.by_pixels.assign(s.frames, false);
    std::vector<double> placed;
    // A first pass over the placing's own steps gives the median that decides which steps are
    // jumps to be checked against the pixels.
    for (size_t f = 0; f < s.frames; ++f)
      if (s.along_first(f) && series[f].placed && series[f - 1].placed && series[f].moved > kStill)
        placed.push_back(series[f].moved);
    const double placed_median = median(placed);
    std::vector<double> moves;
    for (size_t f = 0; f < s.frames; ++f) {
      if (!s.along_first(f) || !series[f].placed || !series[f - 1].placed) continue;
      st.moved[f] = series[f].moved;
      // e.g. with a placed median of 2 pixels and a jump factor of 4, a 40-pixel placed step that
      // has a seen shift counts as that shift's length instead.
      if (series[f].seen && series[f].moved > s.plan.jump_factor * placed_median) {
        st.moved[f] = std::hypot(series[f].seen->x, series[f].seen->y);
        st.by_pixels[f] = true;
      }
      if (st.moved[f] > kStill) moves.push_back(st.moved[f]);
      // motion keeps the largest counted step of any mover at each frame, for the frame-wide
      // median and jumps below.
      motion[f] = std::max(motion[f], st.moved[f]);
    }
    st.median = median(moves);
    st.moving = moves.size();
  }
  std::vector<double> moving;
  for (size_t f = 0; f < s.frames; ++f)
    if (s.along_first(f) && motion[f] > kStill) moving.push_back(motion[f]);
  const double frame_median = median(moving);
  j.key("median_motion").number(rounded(frame_median));
  j.key("jumps").begin_array();
  // Jumps are reported only when at least three frames moved, so a median of one or two steps sets
  // no bar.
  if (moving.size() >= 3)
    for (size_t f = 0; f < s.frames; ++f)
      if (s.along_first(f) && motion[f] > s.plan.jump_factor * frame_median) {
        j.begin_object();
        s.interval_json(j, f - 1, f);
        j.key("moved").number(rounded(motion[f])).end_object();
      }
  j.end_array();

  j.key("elements").begin_array();
  for (const auto& [key, series] : s.movers) {
    const Steps& st = steps.at(key);
    if (st.moving == 0) continue;  // the sweep does not move it
    // A placed sample exists here, since a moving step needs two placed frames.
    const ElementKind kind =
        std::find_if(series.begin(), series.end(), [](const Sample& sample) { return sample.placed; })->kind;
    j.begin_object();
    s.element_json(j, key.gauge, key.element);
    j.key("kind").string(vortane::host::element_kind_name(kind));
    const auto stepped = [&](size_t f) { return s.along_first(f) && series[f].placed && series[f - 1].placed; };

    // Each measure of its motion, as the value grows along the first axis.
    struct Measure {
      const char* name;
      const char* up;
      const char* down;
      // How far a step went; `seen` when the step counts as its pixels show it.
      double (*delta)(const Sample& before, const Sample& now, bool seen);
    };
    // Turns are taken within half a turn, so going from 350 to 10 degrees counts as 20 clockwise,
    // not 340 counter-clockwise.
    static constexpr Measure kAngle{"angle", "clockwise", "counter-clockwise",
                                    [](const Sample& b, const Sample& n, bool) { return turn(b.angle, n.angle); }};
    // A step counted by pixels takes the seen shift's own component instead of the placing's.
    static constexpr Measure kX{"x", "right", "left", [](const Sample& b, const Sample& n, bool seen) {
                                  return seen ? n.seen->x : n.at.x - b.at.x;
                                }};
    static constexpr Measure kY{"y", "down", "up", [](const Sample& b, const Sample& n, bool seen) {
                                  return seen ? n.seen->y : n.at.y - b.at.y;
                                }};
    static constexpr Measure kShiftX{"shift_x", "right", "left",
                                     [](const Sample& b, const Sample& n, bool) { return n.shift.x - b.shift.x; }};
    static constexpr Measure kShiftY{"shift_y", "down", "up",
                                     [](const Sample& b, const Sample& n, bool) { return n.shift.y - b.shift.y; }};
    std::vector<const Measure*> measures;
    // Needles and sprites are judged by angle, sprites also by their shift; sliders and moving
    // images are judged by position.
    if (kind == ElementKind::needle) measures = {&kAngle};
    if (kind == ElementKind::sprite) measures = {&kAngle, &kShiftX, &kShiftY};
    if (kind == ElementKind::moving_image || kind == ElementKind::slider) measures = {&kX, &kY};

    j.key("direction").begin_object();
    std::vector<std::pair<const Measure*, std::vector<std::pair<size_t, size_t>>>> reversals;
    for (const Measure* m : measures) {
      // The way most steps go: one long jump back (a tape wrapping round)
      // does not turn the reading round.
      size_t forward = 0, backward = 0;
      double ahead = 0, back = 0;
      for (size_t f = 0; f < s.frames; ++f) {
        if (!stepped(f)) continue;
        const double d = m->delta(series[f - 1], series[f], st.by_pixels[f]);
        if (d > kStill) ++forward, ahead += d;
        if (d < -kStill) ++backward, back -= d;
      }
      if (forward == 0 && backward == 0) continue;
      // The majority of steps sets the way; a tie goes to the larger total distance, and equal
      // totals count as forward. e.g. nine steps of +5 and one of -40 read as up, and the -40 step
      // becomes a reversal.
      const double sign = forward != backward ? (forward > backward ? 1 : -1) : (ahead >= back ? 1 : -1);
      j.key(m->name).string(sign > 0 ? m->up : m->down);
      // Reversals are runs of steps that go against that way.
      reversals.emplace_back(m, runs_of([&](size_t f) {
                               return stepped(f) &&
                                      sign * m->delta(series[f - 1], series[f], st.by_pixels[f]) < -kStill;
                             }));
    }
    j.end_object();
    bool monotonic = true;
    // Also true when no measure moved at all, since there are then no reversals.
    for (const auto& r : reversals) monotonic &= r.second.empty();
    j.key("monotonic").boolean(monotonic);
    j.key("reversals").begin_array();
    for (const auto& [m, runs] : reversals)
      for (const auto& [first, last] : runs) {
        j.begin_object().key("measure").string(m->name);
        s.interval_json(j, first - 1, last);
        j.end_object();
      }
    j.end_array();

    // Frozen: the value moved and the element did not; or it moved, and
    // nothing of it ever looked other than at first (a plain knob turning).
    j.key("frozen").begin_array();
    // held: steps where the counted motion stayed within kStill.
    for (const auto& [first, last] : runs_of([&](size_t f) { return stepped(f) && st.moved[f] <= kStill; })) {
      j.begin_object();
      s.interval_json(j, first - 1, last);
      j.key("why").string("held").end_object();
    }
    const auto first_placed =
        std::find_if(series.begin(), series.end(), [](const Sample& sample) { return sample.placed; });
    // unseen spans the first placed frame to the last. rend() - last_placed - 1 turns the reverse
    // iterator into a forward index, e.g. 7 when the last placing is frame 7 of 10.
    if (std::none_of(series.begin(), series.end(), [](const Sample& sample) { return sample.changed_visibly; })) {
      const auto last_placed =
          std::find_if(series.rbegin(), series.rend(), [](const Sample& sample) { return sample.placed; });
      j.begin_object();
      s.interval_json(j, static_cast<size_t>(first_placed - series.begin()),
                      static_cast<size_t>(series.rend() - last_placed) - 1);
      j.key("why").string("unseen").end_object();
    }
    j.end_array();
    j.key("median_motion").number(rounded(st.median));
    j.key("jumps").begin_array();
    if (st.moving >= 3)
      for (size_t f = 0; f < s.frames; ++f)
        if (stepped(f) && st.moved[f] > s.plan.jump_factor * st.median) {
          j.begin_object();
          s.interval_json(j, f - 1, f);
          j.key("moved").number(rounded(st.moved[f])).end_object();
        }
    j.end_array();
    // Steps whose pixels moved otherwise than the placing did.
    j.key("seen").begin_array();
    for (size_t f = 0; f < s.frames; ++f) {
      // placed is the placing's raw step and shift is the pixels' shift, written unrounded.
      if (!st.by_pixels[f]) continue;
      j.begin_object();
      s.interval_json(j, f - 1, f);
      j.key("placed").number(rounded(series[f].moved)).key("shift");
      j.begin_array().number(series[f].seen->x).number(series[f].seen->y).end_array().end_object();
    }
    j.end_array();
    j.key("hidden").begin_array();
    // hidden: runs of frames with no placing, stopping at each row start. Unlike steps, each run
    // is printed from its own first frame.
    for (size_t f = 0; f < s.frames; ++f) {
      if (series[f].placed) continue;
      size_t last = f;
      while (last + 1 < s.frames && !series[last + 1].placed && s.along_first(last + 1)) ++last;
      j.begin_object();
      s.interval_json(j, f, last);
      j.end_object();
      f = last;
    }
    j.end_array();
    j.end_object();
  }
  j.end_array();

  j.key("findings").begin_array();
  // In key order, by gauge, element and finding kind, with each key's runs in frame order.
  for (const auto& [key, runs] : s.findings) {
    for (const Run& run : runs) {
      j.begin_object();
      s.element_json(j, std::get<0>(key), std::get<1>(key));
      j.key("kind").string(finding_name(std::get<2>(key)));
      s.interval_json(j, run.first, run.last);
      j.key("frames").integer(static_cast<int64_t>(run.last - run.first + 1));
      j.key("pixels").integer(run.pixels).key("detail").string(run.detail).end_object();
    }
  }
  j.end_array();
  j.end_object().end_object();
  return j.text();
}

}  // namespace panel::sweep
