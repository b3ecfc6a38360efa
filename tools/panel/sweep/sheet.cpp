/*
 * Tiles the swept frames into one contact-sheet image. The constructor fixes the grid and
 * allocates a sheet filled with grey. add() then paints each frame's crop, enlarged by scale, into
 * its cell, with a label strip underneath. Cells run left to right and then down, in index order.
 */
#include "sheet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "vortane/host/render/layout.h"

namespace panel::sweep {
namespace {

constexpr int32_t kMargin = 6;
constexpr int32_t kGap = 6;
// The label's box: its capitals are half as tall (the host's size rule).
constexpr int32_t kLabelHeight = 20;
constexpr render::Rgba kSheetColour{59, 64, 70, 255};  // the default panel's grey
constexpr uint32_t kLabelColour = 0xffffff;

}  // namespace

ContactSheet::ContactSheet(size_t frames, render::ClipRect crop, int32_t scale, size_t columns, render::Fonts& fonts)
    : crop_(crop), scale_(scale), fonts_(fonts) {
  // A cell is the crop enlarged scale times plus the label strip; e.g. a 100 × 50 crop at scale 2
  // gives a 200 × 120 cell.
  const int64_t cell_width = int64_t{crop.x1 - crop.x0} * scale;
  const int64_t cell_height = int64_t{crop.y1 - crop.y0} * scale + kLabelHeight;
  if (columns == 0) {
    // Roughly square: as many columns as make the rows as wide as the sheet is tall.
    const double ratio = static_cast<double>(cell_height + kGap) / static_cast<double>(cell_width + kGap);
    // e.g. 20 frames in 200 × 120 cells: ratio 126 / 206 ≈ 0.61 and sqrt(12.2) ≈ 3.5, so 4 columns
    // and 5 rows, giving an 830 × 636 sheet.
    columns = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(frames) * ratio)));
  }
  // At least one column, and never more columns than frames.
  columns_ = std::clamp<size_t>(columns, 1, std::max<size_t>(frames, 1));
  const size_t rows = (frames + columns_ - 1) / columns_;
  const int64_t width = 2 * kMargin + static_cast<int64_t>(columns_) * (cell_width + kGap) - kGap;
  const int64_t height = 2 * kMargin + static_cast<int64_t>(rows) * (cell_height + kGap) - kGap;
  // Sizes are computed in 64 bits, so this limit sees them before they are narrowed to int32.
  if (width > 16384 || height > 16384 || width * height > render::kMaxCanvasPixels)
    throw std::runtime_error(
        "the contact sheet would be " + std::to_string(width) + " x " + std::to_string(height) + " pixels, past the " +
        std::to_string(render::kMaxCanvasPixels) +
        " (each side at most 16384) a picture may have: crop it, upscale less or take fewer steps");
  cell_width_ = static_cast<int32_t>(cell_width);
  cell_height_ = static_cast<int32_t>(cell_height);
  sheet_ = render::Image(static_cast<int32_t>(width), static_cast<int32_t>(height));
  sheet_.fill(kSheetColour);
}

void ContactSheet::add(size_t index, const render::Image& picture, const std::string& label) {
  const int32_t left = kMargin + static_cast<int32_t>(index % columns_) * (cell_width_ + kGap);
  const int32_t top = kMargin + static_cast<int32_t>(index / columns_) * (cell_height_ + kGap);
  // A cell whose bottom would pass the sheet's edge is skipped.
  if (top + cell_height_ > sheet_.height) return;
  // The crop over the sheet's grey, each pixel repeated scale × scale times.
  for (int32_t y = crop_.y0; y < crop_.y1; ++y)
    for (int32_t x = crop_.x0; x < crop_.x1; ++x) {
      // Crop pixels outside the picture are left grey.
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      const uint8_t* src = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
      for (int32_t dy = 0; dy < scale_; ++dy)
        for (int32_t dx = 0; dx < scale_; ++dx) {
          const int32_t sx = left + (x - crop_.x0) * scale_ + dx, sy = top + (y - crop_.y0) * scale_ + dy;
          uint8_t* dst = &sheet_.rgba[(static_cast<size_t>(sy) * sheet_.width + sx) * 4];
          // Source over the sheet, with the source channels added as they are, i.e. taken as
          // premultiplied; a source with alpha 255 replaces the grey.
          for (int c = 0; c < 4; ++c) dst[c] = static_cast<uint8_t>(src[c] + (dst[c] * (255 - src[3]) + 127) / 255);
        }
    }
  // The label goes in the strip below the picture, 2 pixels down, within the cell's width.
  fonts_.draw(sheet_, label, left, top + cell_height_ - kLabelHeight + 2, cell_width_, kLabelHeight, kLabelColour,
              "Arial", 500, render::kFullTone);
}

}  // namespace panel::sweep
