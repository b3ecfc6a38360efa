// Systems display: a black screen with the trim scales, the APU dial arcs
// and the brake temperature boxes painted on it, the bar needles, the
// stabiliser trim pointer and its window, and the two covers. Every other
// word and number on the screen is drawn by the host as text.
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "artgen/gauge_art.h"
#include "artgen/text.h"
#include "eicas2/bitmaps.h"
#include "eicas2/geometry.h"

namespace artgen {
namespace eicas2 = vortane::eicas2;
namespace {

constexpr Rgb scale_white{235, 235, 235};
constexpr Rgb arc_green{0, 200, 60};
constexpr Rgb limit_red{255, 0, 0};
// A touch paler than the green of the texts, so the needles stand apart from them.
constexpr Rgb needle_green{64, 255, 64};
constexpr Rgb box_green{0, 230, 0};
constexpr Rgb hub_grey{90, 92, 96};
constexpr Rgb apu_cover{0, 2, 1};
constexpr Rgb screen_cover{11, 13, 12};

// Just outside the reach of the aileron bar's ends, 14.5 pixels from the pivot.
constexpr float kAileronArcRadius = 17.5f;

// The instrument angle (0 up, clockwise) from a pivot towards a scale point,
// the direction the host turns the needle to for that point's value.
float bearing(vortane::PixelPoint pivot, const vortane::NonlinearityPoint& point) {
  const float dx = static_cast<float>(point.x - pivot.x);
  const float dy = static_cast<float>(point.y - pivot.y);
  float degrees = std::atan2(dx, -dy) * 180.0f / std::numbers::pi_v<float>;
  if (degrees < 0) degrees += 360.0f;
  return degrees;
}

// The first and last bearing of a scale, the last one taken clockwise from
// the first, as the needle turns.
struct Sweep {
  float from, to;
};

Sweep sweep(vortane::PixelPoint pivot, std::span<const vortane::NonlinearityPoint> scale) {
  const float from = bearing(pivot, scale.front());
  float to = bearing(pivot, scale.back());
  if (to < from) to += 360.0f;
  return {from, to};
}

// A white arc just outside the needle's reach with a tick at every scale
// point and one halfway between each two.
void trim_arc(Canvas& c, Point pivot, Sweep s, float radius, std::span<const float> ticks) {
  c.fill_arc(pivot, radius - 1.2f, radius, s.from, s.to, scale_white);
  for (float t : ticks) c.radial_tick(pivot, t, radius - 3.0f, radius, 1.1f, scale_white);
}

// The aileron trim: the bar's two ends sweep two facing arcs, the right one
// from left wing down at its top to right wing down at its bottom.
void aileron_arcs(Canvas& c) {
  const Point pivot = pixel_centre(eicas2::aileron_pivot);
  const Sweep right = sweep(eicas2::aileron_pivot, eicas2::aileron_scale);
  const float middle = bearing(eicas2::aileron_pivot, eicas2::aileron_scale[1]);
  const std::array<float, 5> right_ticks{right.from, (right.from + middle) / 2, middle, (middle + right.to) / 2,
                                         right.to};
  std::array<float, 5> left_ticks{};
  for (size_t i = 0; i < right_ticks.size(); ++i) left_ticks[i] = right_ticks[i] + 180.0f;
  trim_arc(c, pivot, right, kAileronArcRadius, right_ticks);
  trim_arc(c, pivot, {right.from + 180.0f, right.to + 180.0f}, kAileronArcRadius, left_ticks);
  c.fill_disc(pivot, 1.4f, hub_grey);
}

// The rudder trim arc, open at the top.
void rudder_arc(Canvas& c) {
  const Point pivot = pixel_centre(eicas2::rudder_pivot);
  const Sweep s = sweep(eicas2::rudder_pivot, eicas2::rudder_scale);
  const float middle = bearing(eicas2::rudder_pivot, eicas2::rudder_scale[1]);
  const std::array<float, 5> ticks{s.from, (s.from + middle) / 2, middle, (middle + s.to) / 2, s.to};
  trim_arc(c, pivot, s, 18.5f, ticks);
  c.fill_disc(pivot, 1.4f, hub_grey);
}

// A vertical scale beside the pointer's window: its ends where the pointer's
// tip lies at nose up and nose down, its middle at 0.
void stab_scale(Canvas& c) {
  const float x = static_cast<float>(eicas2::stab_window.x) - 1.5f;
  const float half_pointer = static_cast<float>(eicas2::stab_pointer_height) / 2.0f;
  const float top = static_cast<float>(eicas2::stab_window.y) + half_pointer;
  const float bottom = static_cast<float>(eicas2::stab_window.y + eicas2::stab_window_height) - half_pointer;
  c.fill_rect(x - 0.6f, top, x + 0.6f, bottom, scale_white);
  for (int k = 0; k <= 4; ++k) {
    const float y = top + (bottom - top) * static_cast<float>(k) / 4.0f;
    const float length = k % 2 == 0 ? 4.0f : 2.5f;
    c.fill_rect(x - 0.6f, y - 0.55f, x + length, y + 0.55f, scale_white);
  }
}

// A green arc from 0 to the scale's end, a white tick at 0 and, where the
// scale's end is a limit, a red mark there. The RPM dial has none: a running
// APU sits at its end.
enum class Limit { none, red_mark };
void apu_dial(Canvas& c, vortane::PixelPoint pivot_pixel, std::span<const vortane::NonlinearityPoint> scale,
              Limit limit) {
  const Point pivot = pixel_centre(pivot_pixel);
  const Sweep s = sweep(pivot_pixel, scale);
  const float radius = 17.5f;
  c.fill_arc(pivot, radius - 1.8f, radius, s.from, s.to, arc_green);
  c.radial_tick(pivot, s.from, radius - 3.5f, radius + 1.0f, 1.3f, scale_white);
  if (limit == Limit::red_mark) c.radial_tick(pivot, s.to, radius - 4.0f, radius + 1.5f, 1.8f, limit_red);
  c.fill_disc(pivot, 1.4f, hub_grey);
}

// Four green boxes under the brake temperature label, each reading 01.
void brake_temperature_boxes(Canvas& c) {
  for (int box = 0; box < 4; ++box) {
    const float x0 = 113.0f + 17.0f * static_cast<float>(box);
    c.stroke_rounded_rect(x0, 201.0f, x0 + 14.0f, 214.0f, 1.0f, 1.2f, box_green);
    draw_text(
        c, "01", {x0 + 7.0f, 207.6f},
        {.face = Typeface::sans_narrow, .size = 10.0f, .colour = box_green, .h = HAlign::centre, .v = VAlign::middle});
  }
}

// A near-black screen with rounded corners, the corners left transparent.
Canvas painted_scales() {
  Canvas c(eicas2::face_width, eicas2::face_height);
  for (Rgb k : {scale_white, arc_green, limit_red, box_green}) c.declare_key(k);
  c.set_mask_backdrop(ink_black);
  c.fill_rounded_rect(0, 0, static_cast<float>(eicas2::face_width), static_cast<float>(eicas2::face_height), 6.0f,
                      window);
  aileron_arcs(c);
  stab_scale(c);
  rudder_arc(c);
  apu_dial(c, eicas2::apu_rpm_pivot, eicas2::apu_rpm_scale, Limit::none);
  apu_dial(c, eicas2::apu_egt_pivot, eicas2::apu_egt_scale, Limit::red_mark);
  brake_temperature_boxes(c);
  return c;
}

// A bar along the bitmap's rows, pointed at its far end.
Canvas bar_needle(int width) {
  Canvas c(width, 3);
  c.declare_key(needle_green);
  c.set_mask_backdrop(ink_black);
  const float w = static_cast<float>(width);
  const std::array<Point, 5> bar{{{0, 0}, {w - 3.0f, 0}, {w, 1.5f}, {w - 3.0f, 3}, {0, 3}}};
  c.fill_polygon(bar, needle_green);
  return c;
}

// The aileron bar: as long either side of the pivot, short of the arcs, with
// a white dot where it turns. The bitmap reaches further left than the bar.
Canvas aileron_needle() {
  Canvas c(34, 3);
  for (Rgb k : {needle_green, scale_white}) c.declare_key(k);
  c.set_mask_backdrop(ink_black);
  const float pivot = static_cast<float>(eicas2::aileron_pivot_in_bitmap.x) + 0.5f;
  const float half = 34.0f - pivot;
  c.fill_rect(pivot - half, 0, 34, 3, needle_green);
  c.fill_disc({pivot, 1.5f}, 1.5f, scale_white);
  return c;
}

// A tag pointing left at the scale, black inside, its tip on the picture's
// left edge.
Canvas stab_pointer() {
  Canvas c(eicas2::stab_pointer_width, eicas2::stab_pointer_height);
  c.declare_key(needle_green);
  c.set_mask_backdrop(ink_black);
  const float w = static_cast<float>(eicas2::stab_pointer_width) - 1.5f;
  const float h = static_cast<float>(eicas2::stab_pointer_height);
  const std::array<Point, 5> tag{{{0.8f, h / 2}, {7.0f, 0.8f}, {w, 0.8f}, {w, h - 0.8f}, {7.0f, h - 0.8f}}};
  c.fill_polygon(tag, ink_black);
  c.stroke_polygon(tag, 1.4f, needle_green);
  return c;
}

}  // namespace

std::vector<Picture> draw_eicas2() {
  std::vector<Picture> out;
  out.push_back({eicas2::bitmaps::screen, Canvas(eicas2::face_width, eicas2::face_height)});
  out.push_back({eicas2::bitmaps::painted_scales, painted_scales()});
  out.push_back({eicas2::bitmaps::aileron_needle, aileron_needle()});
  out.push_back({eicas2::bitmaps::bar_needle, bar_needle(17)});
  out.push_back({eicas2::bitmaps::egt_needle, bar_needle(17)});
  out.push_back({eicas2::bitmaps::spare_needle, bar_needle(17)});
  out.push_back({eicas2::bitmaps::apu_cover, Canvas(eicas2::apu_cover_width, eicas2::apu_cover_height, apu_cover)});
  out.push_back({eicas2::bitmaps::stab_pointer, stab_pointer()});
  out.push_back(
      {eicas2::bitmaps::stab_pointer_window, Canvas(eicas2::stab_window_width, eicas2::stab_window_height, window)});
  out.push_back({eicas2::bitmaps::screen_cover, Canvas(eicas2::face_width, eicas2::face_height, screen_cover)});
  return out;
}

}  // namespace artgen
