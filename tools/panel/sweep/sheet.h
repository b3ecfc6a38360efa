// The contact sheet of a sweep: one frame per step in a grid, each cropped,
// upscaled and labelled with its value, on the panel's grey.
#pragma once

#include <cstdint>
#include <string>

#include "vortane/host/draw_list.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/image.h"

namespace panel::sweep {

namespace render = vortane::host::render;

class ContactSheet {
 public:
  // `frames` cells of crop (of the pictures) × scale, `columns` a row (0
  // chooses a roughly square sheet). Throws std::runtime_error when the sheet
  // would pass the canvas cap.
  ContactSheet(size_t frames, render::ClipRect crop, int32_t scale, size_t columns, render::Fonts& fonts);

  // Frame `index`, its crop drawn into its cell, with `label` under it.
  void add(size_t index, const render::Image& picture, const std::string& label);
  const render::Image& image() const { return sheet_; }

 private:
  render::ClipRect crop_;
  int32_t scale_;
  size_t columns_ = 1;
  int32_t cell_width_ = 0, cell_height_ = 0;
  render::Fonts& fonts_;
  render::Image sheet_;
};

}  // namespace panel::sweep
