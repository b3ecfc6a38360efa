// What panel validate draws with: the host's painter for the pictures and
// the sweep's meter for holes and spills.
#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "../sweep/measure.h"
#include "../sweep/sheet.h"
#include "validate.h"
#include "vortane/host/element_kinds.h"
#include "vortane/host/render/gauge_painter.h"
#include "vortane/host/render/png.h"

namespace panel::validate {
namespace {

namespace render = vortane::host::render;

class PaintedDrawing final : public Drawing {
 public:
  explicit PaintedDrawing(const vortane::host::GaugeModule& module)
      : module_(module), painter_(module, fonts_), meter_(module, fonts_) {}

  uint64_t digest() override {
    const render::Image& picture = painter_.paint_face();
    uint64_t h = 0xCBF29CE484222325ull;
    // Folds each byte of the RGBA buffer into the hash in order, xor then multiply with
    // wraparound, so the same pixels always give the same digest.
    for (const uint8_t byte : picture.rgba) h = (h ^ byte) * 0x100000001B3ull;
    return h;
  }

  std::vector<std::string> holes_and_spills() override {
    std::vector<std::string> out;
    for (const sweep::Finding& f : meter_.measure().findings) {
      // Only hole and spill findings become lines; every other kind is passed over.
      if (f.kind != sweep::Finding::Kind::hole && f.kind != sweep::Finding::Kind::spill) continue;
      const vortane::Element& e = *module_.elements()[f.element].element;
      char box[96];
      // The box part reads, for instance, " of 12 pixels in (3, 4)-(10, 9)"; 96 bytes hold it for
      // any int64 and four ints, so it is never cut.
      std::snprintf(box, sizeof box, " of %" PRId64 " pixels in (%d, %d)-(%d, %d)", f.pixels, f.box.x0, f.box.y0,
                    f.box.x1, f.box.y1);
      out.push_back(std::string(sweep::finding_name(f.kind)) + " in element " + std::to_string(f.element) + " (" +
                    vortane::host::element_kind_name(e.kind) + ")" + box +
                    (f.detail.empty() ? std::string() : ": " + f.detail));
    }
    return out;
  }

  void keep(const std::string& label) override {
    // Past kMaxSheetFrames pictures, later calls are dropped without a word.
    if (kept_.size() >= kMaxSheetFrames) return;
    kept_.push_back({painter_.paint(), label});
  }

  bool write_sheet(const fs::path& file) override {
    if (kept_.empty()) return false;
    const int32_t width = kept_.front().picture.width, height = kept_.front().picture.height;
    // Cells aim at about 120 pixels on their longer side: a 40 by 30 gauge gives 120/40 = 3, a 200
    // by 100 one gives 0 and is raised to 1, a 20 by 10 one gives 6 and is held to 4.
    const int32_t scale = std::clamp<int32_t>(120 / std::max<int32_t>(1, std::max(width, height)), 1, 4);
    sweep::ContactSheet sheet(kept_.size(), render::ClipRect{0, 0, width, height}, scale, 0, fonts_);
    for (size_t i = 0; i < kept_.size(); ++i) sheet.add(i, kept_[i].picture, kept_[i].label);
    render::write_png(sheet.image(), file);
    return true;
  }

 private:
  struct Kept {
    render::Image picture;
    std::string label;
  };
  const vortane::host::GaugeModule& module_;
  // Declared before painter_ and meter_, so it is built first; both are constructed with it.
  render::Fonts fonts_;
  render::GaugePainter painter_;
  sweep::GaugeMeter meter_;
  std::vector<Kept> kept_;
};

}  // namespace

std::unique_ptr<Drawing> make_drawing(const vortane::host::GaugeModule& module) {
  return std::make_unique<PaintedDrawing>(module);
}
bool make_drawing_available() { return true; }

}  // namespace panel::validate
