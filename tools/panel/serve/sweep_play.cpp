/*
 * Drives one recorder through a single-axis plan a frame at a time. The caller runs next_setting's
 * line and a cycle, then record_step paints the face in the given lighting and adds that step's
 * report line. After the last frame the summary and the PNG contact sheet follow.
 */
#include "sweep_play.h"

#include <stdexcept>

#include "vortane/host/render/png.h"

namespace panel::preview {

namespace render = vortane::host::render;

SweepPlay::SweepPlay(sweep::Axis axis, const vortane::host::GaugeModule& module, std::string gauge,
                     render::Fonts& fonts)
    : gauge_(std::move(gauge)), painter_(module, fonts) {
  if (axis.steps > kMaxPlayedSteps)
    throw std::runtime_error("a sweep on the page takes at most " + std::to_string(kMaxPlayedSteps) + " steps");
  sweep::Plan plan;
  plan.axes.push_back(std::move(axis));
  frames_ = plan.frames();
  recorder_ = std::make_unique<sweep::Recorder>(
      std::move(plan), std::vector<sweep::WatchedGauge>{{gauge_, &module, 0, 0, painter_.width(), painter_.height()}},
      painter_.width(), painter_.height(), fonts, true);
}

SweepPlay::~SweepPlay() = default;

std::vector<std::string> SweepPlay::next_setting() const {
  const sweep::Plan& plan = recorder_->plan();
  return plan.axes[0].variable.command(plan.values(next_)[0]);
}

void SweepPlay::record_step(render::Lighting lighting) {
  if (done()) return;
  report_ += recorder_->step(next_, painter_.paint_face({lighting}));
  report_ += '\n';
  // Only the step that brings next_ up to frames_ gets past this point, so the summary and sheet
  // are written exactly once; later calls return at done().
  if (++next_ < frames_) return;
  report_ += recorder_->summary();
  report_ += '\n';
  sheet_ = render::encode_png(recorder_->sheet());
}

}  // namespace panel::preview
