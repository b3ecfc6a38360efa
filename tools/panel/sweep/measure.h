// What one step shows of one gauge, measured on its draw list and on pixels
// drawn from it: where each element is placed, how many of its own pixels
// changed since the step before, and what is wrong with it (holes, spills,
// cut texts, texts drawn over other ink). All in the gauge's face pixels.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vortane/host/draw_list.h"
#include "vortane/host/gauge_module.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/gauge_painter.h"
#include "vortane/host/render/image.h"

namespace panel::sweep {

namespace render = vortane::host::render;

struct Point {
  double x = 0, y = 0;
};

// One element's item at one step.
struct Placed {
  size_t element = 0;
  vortane::ElementKind kind = vortane::ElementKind::static_image;
  uint32_t resource = 0;
  // Pictures: the turn in degrees, clockwise on the screen (0 as stored).
  double angle = 0;
  // A moving image, slider, static image or icon: the picture's top left; a
  // sprite: its centre; a needle: its pivot.
  Point at;
  // A moving image: the picture column and row that the window's first
  // column and row show.
  Point offset;
  // A sprite: how far it is shifted along its own axes from its offset point.
  Point shift;
  // The picture's corners on the face: how far they move is how far the
  // element moved.
  std::array<Point, 4> corners{};
  // A text: what shows of it (up to the first character past its box, its
  // padding left off).
  std::string text;
};

bool is_text(const Placed& p);
// Needles, sliders, moving images and sprites: what moves with a value.
bool is_mover(vortane::ElementKind kind);

struct Finding {
  enum class Kind { hole, spill, cut, overlap };
  size_t element = 0;
  Kind kind = Kind::hole;
  std::string detail;
  int64_t pixels = 0;
  render::ClipRect box;
};
const char* finding_name(Finding::Kind kind);

struct GaugeStep {
  std::vector<Placed> placed;  // in draw order
  std::vector<Finding> findings;
  // Per mover placed at this step: whether its own drawing (alone) has
  // changed visibly since its first of the sweep, in more than
  // kUnseenPercent of its pixels; a mover that moves and never does shows
  // nothing of its motion (a plain knob turning).
  std::map<size_t, bool> changed_visibly;
  // Per moving image that took a long step: the shift its pixels show (see
  // GaugeMeter::seen_shift), when one fits.
  std::map<size_t, Point> seen;
};

// Pixels that differ in any channel by more than this count as changed: the
// drawing is exact, so only a real move passes it.
inline constexpr int kChangedBy = 2;
// An element's own pixels change visibly where they change by more than this
// on average over the square of kSeenBlur pixels around them: a mark that
// moves a tenth of a pixel passes it, a plain disc that turns (its rim
// resampled) does not.
inline constexpr int kSeenChange = 32;
inline constexpr int32_t kSeenBlur = 2;
inline constexpr int64_t kUnseenPercent = 5;

class GaugeMeter {
 public:
  // Keeps references to both; the module must outlive the meter.
  GaugeMeter(const vortane::host::GaugeModule& module, render::Fonts& fonts);
  ~GaugeMeter();
  GaugeMeter(const GaugeMeter&) = delete;
  GaugeMeter& operator=(const GaugeMeter&) = delete;

  int32_t width() const { return painter_.width(); }
  int32_t height() const { return painter_.height(); }
  // The gauge as its latest cycle left it.
  GaugeStep measure();

 private:
  struct Solo;
  struct TextInk;
  Placed place(const render::DrawItem& item);
  void measure_mover(const render::DrawItem& item, GaugeStep& out);
  std::optional<Point> seen_shift(const Solo& before, const render::Image& now, const render::DrawItem& item);
  void measure_holes(const render::DrawItem& item, GaugeStep& out);
  void measure_spill(const render::DrawItem& item, const render::Image& solo, GaugeStep& out);
  void measure_texts(GaugeStep& out);
  const TextInk& text_ink(const render::DrawItem& item);
  // Whether a picture is opaque nearly throughout: one that fills its window.
  bool fills(uint32_t id, const render::Image& picture);
  const render::Image& painted();
  const std::string& face_key();
  const std::vector<uint8_t>& face_mask();

  const vortane::host::GaugeModule& module_;
  render::Fonts& fonts_;
  render::GaugePainter painter_;  // its own: pictures, windows, and each element drawn alone
  render::DrawList list_;
  std::map<size_t, std::unique_ptr<Solo>> solos_;  // per mover: its latest drawing alone
  // A mover's first drawing of the sweep, kept until it has changed visibly.
  struct First {
    bool taken = false;
    render::Image image;
    render::ClipRect clip;
    int64_t drawn = 0;  // its pixels
    bool changed = false;
  };
  std::map<size_t, First> firsts_;
  std::map<std::string, std::unique_ptr<TextInk>> inks_;
  std::map<uint32_t, bool> fills_;
  std::optional<std::string> face_key_;  // of this step, made when first asked for
  std::string mask_key_;                 // the face key `mask_` was made for
  std::vector<uint8_t> mask_;
  std::string painted_key_;
  render::Image painted_;  // the static images and icons alone
};

}  // namespace panel::sweep
