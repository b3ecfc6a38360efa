// Standby attitude indicator: a ball that the host shifts by pitch and turns
// by bank, seen through a round window carrying the bank scale and the
// aircraft symbol; a bank pointer; an inclinometer tube and ball.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "artgen/gauge_art.h"
#include "artgen/text.h"
#include "standbyatt/bitmaps.h"
#include "standbyatt/geometry.h"

namespace artgen {
namespace standbyatt = vortane::standbyatt;
namespace {

constexpr Rgb face_grey{42, 43, 42};
constexpr Rgb top_band{0, 2, 1};
constexpr Rgb symbol_orange{231, 99, 63};
constexpr Rgb sky_blue{38, 128, 206};
constexpr Rgb ground_brown{128, 82, 40};
constexpr Rgb level_grey{150, 150, 150};
constexpr Rgb glass_white{236, 236, 230};
constexpr Rgb ball_grey{48, 48, 50};

constexpr Point ball_centre = grid_point(standbyatt::ball_centre);
// The bank pointer turns about the middle of the pivot pixel.
constexpr Point pointer_pivot = pixel_centre(standbyatt::ball_centre);

// One rung of the pitch ladder: the pitch that brings it to the horizon's
// place, and whether it is a long one with numbers.
struct Rung {
  int pitch;
  bool labelled;
};
constexpr std::array<Rung, 10> ladder{{{25, false},
                                       {20, true},
                                       {15, false},
                                       {10, true},
                                       {5, false},
                                       {-5, false},
                                       {-10, true},
                                       {-15, false},
                                       {-20, true},
                                       {-25, false}}};

// Pitch moves the ball down by pitch × the gauge's scale, so a rung lies that
// far above the horizon line (the row under the ball's centre), to the
// nearest whole row so that it stays one crisp row.
constexpr int rung_row(int pitch) {
  const double above = pitch * standbyatt::pitch_pixels_per_unit;
  return standbyatt::ball_centre.y - static_cast<int>(above < 0 ? above - 0.5 : above + 0.5);
}

// The instrument angle (0 up, clockwise) along which the host turns the bank
// pointer for a value of its scale: towards each calibration point's pixel
// from the pivot pixel, and linearly in the value between two points.
float pointer_angle(double value) {
  const auto& scale = standbyatt::bank_scale;
  const auto towards = [](const vortane::NonlinearityPoint& p) {
    return std::atan2(static_cast<double>(p.x - standbyatt::ball_centre.x),
                      static_cast<double>(standbyatt::ball_centre.y - p.y)) *
           180.0 / std::numbers::pi;
  };
  value = std::clamp(value, scale.front().value, scale.back().value);
  std::size_t i = 1;
  while (i + 1 < scale.size() && value > scale[i].value) ++i;
  const double t = (value - scale[i - 1].value) / (scale[i].value - scale[i - 1].value);
  return static_cast<float>(towards(scale[i - 1]) + t * (towards(scale[i]) - towards(scale[i - 1])));
}

Canvas face() {
  Canvas c(170, 170);
  c.declare_key(face_grey);
  c.set_mask_backdrop(face_grey);
  c.fill_disc(ball_centre, 39.5f, face_grey);
  return c;
}

// Sky above the ball's centre, ground below, the horizon line on the row
// under the centre, and the ladder.
Canvas ball() {
  Canvas c(170, 170);
  for (Rgb k : {sky_blue, ground_brown, white}) c.declare_key(k);
  c.fill_rect(0, 0, 170, ball_centre.y, sky_blue);
  c.fill_rect(0, ball_centre.y, 170, 170, ground_brown);
  c.fill_rect(0, ball_centre.y, 170, ball_centre.y + 1.0f, white);

  const TextStyle label{
      .face = Typeface::sans_bold, .size = 8.0f, .colour = white, .h = HAlign::centre, .v = VAlign::middle};
  for (const Rung& r : ladder) {
    const float y = static_cast<float>(rung_row(r.pitch));
    const float half = r.labelled ? 12.0f : 6.0f;
    c.fill_rect(ball_centre.x - half, y, ball_centre.x + half, y + 1.0f, white);
    if (r.labelled) {
      const std::string text = std::to_string(std::abs(r.pitch));
      draw_text(c, text, {ball_centre.x - half - 7.0f, y + 0.5f}, label);
      draw_text(c, text, {ball_centre.x + half + 7.5f, y + 0.5f}, label);
    }
  }
  return c;
}

Canvas ball_window() {
  Canvas c(170, 170);
  for (Rgb k : {top_band, symbol_orange, level_grey, white}) c.declare_key(k);
  c.set_mask_backdrop({30, 30, 30});
  c.fill_disc(ball_centre, 39.0f, window);

  // Darkened cap over the top of the ball, so the index and the pointer stand out.
  c.fill_shape(
      {62, 38, 108, 49},
      [](float x, float y) {
        return std::max(
            {distance_disc(x, y, ball_centre, 47.0f), y - 49.0f, ball_centre.x - 23.0f - x, x - ball_centre.x - 23.0f});
      },
      top_band);

  // Bank scale where the pointer points for 10, 20, 30, 45 and 60 degrees
  // each side, 30 and 60 long; the index where it points at level.
  for (int side : {-1, 1}) {
    for (int deg : {10, 20, 30, 45, 60}) {
      const bool long_mark = deg == 30 || deg == 60;
      const float a = pointer_angle(standbyatt::bank_level + side * deg);
      c.radial_tick(pointer_pivot, a, 39.5f, long_mark ? 46.0f : 43.0f, long_mark ? 2.0f : 1.5f, white);
    }
    // Level marks at the sides of the ball.
    const float x0 = side < 0 ? 39.0f : 119.0f;
    c.fill_rect(x0, 84, x0 + 12.0f, 86, level_grey);
  }
  const float level = pointer_angle(standbyatt::bank_level);
  const std::array<Point, 3> index{{polar(pointer_pivot, 46.5f, level - 5.6f),
                                    polar(pointer_pivot, 46.5f, level + 5.6f), polar(pointer_pivot, 39.0f, level)}};
  c.fill_polygon(index, white);

  // Aircraft symbol: two L-shaped wings with a gap where the pointer's centre mark shows.
  for (int side : {-1, 1}) {
    auto x = [side](float dx) { return ball_centre.x + static_cast<float>(side) * dx; };
    const std::array<Point, 6> wing{{
        {x(31.0f), 87.0f},
        {x(10.0f), 87.0f},
        {x(10.0f), 97.0f},
        {x(14.0f), 97.0f},
        {x(14.0f), 91.0f},
        {x(31.0f), 91.0f},
    }};
    c.fill_polygon(wing, symbol_orange);
  }
  return c;
}

// Lies along +x from its pivot (standbyatt::pointer_pivot_in_bitmap), whose
// row is the bitmap's last: the pointer triangle at the far end has its point
// on that row, so it points along the axis the host turns it by; a centre
// mark over the pivot. The triangle is as wide as the bitmap and edged in
// black, on the axis's side too but for its point, so that a rung of the
// ladder passing under it never reads as part of it.
Canvas bank_pointer() {
  Canvas c(42, 6);
  c.declare_key(white);
  c.declare_key(symbol_orange);
  c.declare_key(ink_black);
  c.set_mask_backdrop({30, 30, 30});
  const Point pivot = pixel_centre(standbyatt::pointer_pivot_in_bitmap);
  const std::array<Point, 4> edge{{{31.0f, 0.0f}, {42.0f, pivot.y}, {42.0f, 6.0f}, {31.0f, 6.0f}}};
  const std::array<Point, 3> body{{{32.3f, 1.3f}, {41.3f, pivot.y}, {32.3f, 4.9f}}};
  const std::array<Point, 3> point{{{37.0f, 4.9f}, {41.3f, pivot.y}, {37.0f, 6.0f}}};
  c.fill_polygon(edge, ink_black);
  c.fill_polygon(body, white);
  c.fill_polygon(point, white);
  c.fill_rect(pivot.x - 1.5f, pivot.y - 1.5f, pivot.x + 1.5f, pivot.y + 1.5f, symbol_orange);
  return c;
}

constexpr int slip_ball_width = 9;

Canvas inclinometer_tube() {
  Canvas c(72, 9);
  c.declare_key(glass_white);
  c.set_mask_backdrop(face_grey);
  c.fill_rounded_rect(0, 0, 72, 9, 4.5f, vertical_gradient(0, {252, 252, 248}, 9, {200, 200, 196}));
  c.fill_rounded_rect(1.5f, 2.0f, 70.5f, 3.5f, 1.0f, glass_white);
  // The ball rests between these.
  const float rest = static_cast<float>(standbyatt::slip_ball_rest.x - standbyatt::tube_position.x);
  const float beyond = rest + static_cast<float>(slip_ball_width);
  c.fill_rect(rest - 2.0f, 0.5f, rest - 0.5f, 8.5f, {40, 40, 40});
  c.fill_rect(beyond + 0.5f, 0.5f, beyond + 2.0f, 8.5f, {40, 40, 40});
  return c;
}

Canvas inclinometer_ball() {
  Canvas c(slip_ball_width, 7);
  c.declare_key(ball_grey);
  c.set_mask_backdrop(glass_white);
  c.fill_ellipse({4.5f, 3.5f}, 4.5f, 3.5f, ball_grey);
  c.fill_disc({3.3f, 2.3f}, 1.1f, {110, 110, 112});
  return c;
}

}  // namespace

std::vector<Picture> draw_standbyatt() {
  std::vector<Picture> out;
  out.push_back({standbyatt::bitmaps::background, face()});
  out.push_back({standbyatt::bitmaps::ball, ball()});
  out.push_back({standbyatt::bitmaps::ball_window, ball_window()});
  out.push_back({standbyatt::bitmaps::bank_pointer, bank_pointer()});
  out.push_back({standbyatt::bitmaps::tube, inclinometer_tube()});
  out.push_back({standbyatt::bitmaps::slip_ball, inclinometer_ball()});
  return out;
}

}  // namespace artgen
