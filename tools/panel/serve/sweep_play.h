// A sweep played on the live panel: one step a cycle, so that the page shows
// the variable moving through its values, measured and laid out on a contact
// sheet by the same recorder as `panel sweep`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../sweep/sweep.h"
#include "vortane/host/gauge_module.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/gauge_painter.h"

namespace panel::preview {

// The most steps a sweep from the page may take: at 18 cycles a second, a
// dozen seconds.
inline constexpr uint32_t kMaxPlayedSteps = 200;

class SweepPlay {
 public:
  // Throws std::runtime_error for a sweep the recorder refuses.
  SweepPlay(sweep::Axis axis, const vortane::host::GaugeModule& module, std::string gauge,
            vortane::host::render::Fonts& fonts);
  ~SweepPlay();

  // The probe line that sets the next step's value, to run before its cycle.
  std::vector<std::string> next_setting() const;
  // After that cycle: the step drawn (in the panel's lighting) and measured.
  void record_step(vortane::host::render::Lighting lighting);
  bool done() const { return next_ == frames_; }
  size_t steps_recorded() const { return next_; }
  size_t frames() const { return frames_; }
  const std::string& gauge() const { return gauge_; }
  // The motion report so far, JSON lines; the summary last once done.
  const std::string& report() const { return report_; }
  // The contact sheet as PNG, once done.
  const std::vector<uint8_t>& sheet_png() const { return sheet_; }

 private:
  std::string gauge_;
  vortane::host::render::GaugePainter painter_;
  std::unique_ptr<sweep::Recorder> recorder_;
  size_t frames_ = 0;
  size_t next_ = 0;
  std::string report_;
  std::vector<uint8_t> sheet_;
};

}  // namespace panel::preview
