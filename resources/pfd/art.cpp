// Primary flight display: a black screen with the attitude sphere seen
// through its round window under the bank scale, the speed and altitude tapes
// with the altitude drums, the heading rose's upper arc with the symbols
// turned on it, the glideslope and vertical speed scales, the pointers and
// bars, and the dark cover of a screen switched off.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <span>
#include <string>

#include "artgen/gauge_art.h"
#include "artgen/text.h"
#include "pfd/bitmaps.h"
#include "pfd/geometry.h"

namespace artgen {
namespace pfd = vortane::pfd;
namespace {

constexpr Rgb sky{24, 128, 216};
constexpr Rgb ground{136, 84, 36};
constexpr Rgb tape_grey{70, 74, 84};
constexpr Rgb red{240, 32, 32};
constexpr Rgb yellow{255, 214, 0};
constexpr Rgb magenta{255, 0, 255};
constexpr Rgb green{0, 230, 60};
constexpr Rgb cover_grey{10, 10, 10};
constexpr Rgb screen_black = ink_black;

constexpr Point attitude_centre = grid_point(pfd::attitude_centre);
constexpr Point rose_centre = grid_point(pfd::rose_centre);
// The sphere shows inside this radius; beyond it the bank scale stands on black.
constexpr float sphere_radius = 76.0f;

// The instrument angle (0 up, clockwise) at which a needle points for a
// value, as the host turns it: from its pivot towards each calibration point,
// interpolated in the value, clockwise from one point to the next.
float needle_angle(std::span<const vortane::NonlinearityPoint> points, vortane::PixelPoint pivot, double value) {
  auto direction = [&](const vortane::NonlinearityPoint& p) {
    return std::atan2(double(p.y - pivot.y), double(p.x - pivot.x)) * 180.0 / std::numbers::pi;
  };
  double angle = direction(points[0]);
  if (value <= points[0].value) return static_cast<float>(angle + 90.0);
  for (std::size_t i = 1; i < points.size(); ++i) {
    double turn = std::fmod(direction(points[i]) - direction(points[i - 1]), 360.0);
    if (turn < 0.0) turn += 360.0;
    if (value <= points[i].value) {
      const double t = (value - points[i - 1].value) / (points[i].value - points[i - 1].value);
      return static_cast<float>(angle + t * turn + 90.0);
    }
    angle += turn;
  }
  return static_cast<float>(angle + 90.0);
}

float bank_angle(double bank) { return needle_angle(pfd::bank_scale_points, pfd::attitude_centre, 60 + bank); }

// Near-black, which the host draws black: pure black would let the panel show through.
Canvas screen() { return Canvas(331, 396, window); }

// Glideslope dots on the left, the vertical speed scale fanned out around
// its pivot at the lower right.
Canvas scale_overlay() {
  Canvas c(92, 396);
  c.declare_key(white);
  c.set_mask_backdrop(screen_black);
  const float origin_x = static_cast<float>(pfd::overlay_position.x);
  const float gs_x =
      static_cast<float>(pfd::glideslope_pointer_rest.x) + pfd::glideslope_pointer_width / 2.0f - origin_x;
  const float gs_y = static_cast<float>(pfd::glideslope_pointer_rest.y) + pfd::glideslope_pointer_height / 2.0f;
  for (int dot : {-2, -1, 1, 2}) {
    const float y = gs_y + static_cast<float>(dot * pfd::glideslope_dot_pixels);
    c.fill_rect(gs_x - 3.5f, y - 3.5f, gs_x + 3.5f, y + 3.5f, white);
    c.fill_rect(gs_x - 2.0f, y - 2.0f, gs_x + 2.0f, y + 2.0f, screen_black);
  }

  const Point pivot{static_cast<float>(pfd::vertical_speed_pivot.x) + 0.5f - origin_x,
                    static_cast<float>(pfd::vertical_speed_pivot.y) + 0.5f};
  auto at = [](double speed) {
    return needle_angle(pfd::vertical_speed_scale_points, pfd::vertical_speed_pivot, speed);
  };
  c.fill_arc(pivot, 37.5f, 46.5f, at(-4000), at(4000), {40, 43, 50});
  for (double speed : {-4000, -3000, -2000, -1500, -1000, -500, 0, 500, 1000, 1500, 2000, 3000, 4000}) {
    const bool major =
        speed == 0 || speed == 1000 || speed == -1000 || speed == 2000 || speed == -2000 || std::abs(speed) == 4000;
    c.radial_tick(pivot, at(speed), 39.0f, major ? 46.0f : 43.0f, major ? 2.0f : 1.2f, white);
  }
  const TextStyle label{
      .face = Typeface::sans_bold, .size = 11.0f, .colour = white, .h = HAlign::centre, .v = VAlign::middle};
  for (int thousands : {1, 2, 4}) {
    for (int sign : {-1, 1}) {
      const std::string text = std::to_string(thousands);
      draw_text(c, text, polar(pivot, 52.0f, at(sign * thousands * 1000.0)), label);
    }
  }
  return c;
}

// 300 pixels drawn at 0.65: pitch moves the picture pitch_pixels_per_unit
// screen pixels a unit, so a pitch mark lies that far from the horizon in
// the picture's own pixels, divided by the picture scale.
Canvas attitude_sphere() {
  const int size = pfd::sphere_texture_size;
  const float middle = size / 2.0f;
  const float per_unit = static_cast<float>(pfd::pitch_pixels_per_unit / pfd::sphere_picture_scale);
  Canvas c(size, size);
  for (Rgb k : {sky, ground, white}) c.declare_key(k);
  c.fill_rect(0, 0, static_cast<float>(size), middle, sky);
  c.fill_rect(0, middle, static_cast<float>(size), static_cast<float>(size), ground);
  c.fill_rect(0, middle - 1.5f, static_cast<float>(size), middle + 1.5f, white);

  const TextStyle label{
      .face = Typeface::sans_bold, .size = 19.0f, .colour = white, .h = HAlign::centre, .v = VAlign::middle};
  for (int pitch = -25; pitch <= 25; pitch += 5) {
    if (pitch == 0) continue;
    const float y = middle - static_cast<float>(pitch) * per_unit;
    const bool labelled = pitch % 10 == 0;
    const float half = labelled ? 34.0f : 16.0f;
    c.fill_rect(middle - half, y - 1.5f, middle + half, y + 1.5f, white);
    if (labelled) {
      const std::string text = std::to_string(std::abs(pitch));
      draw_text(c, text, {middle - half - 17.0f, y}, label);
      draw_text(c, text, {middle + half + 17.0f, y}, label);
    }
  }
  for (float pitch : {-2.5f, 2.5f, -7.5f, 7.5f}) {
    const float y = middle - pitch * per_unit;
    c.fill_rect(middle - 7.0f, y - 1.0f, middle + 7.0f, y + 1.0f, white);
  }
  return c;
}

// The round sphere area; around it the bank scale with its hollow index at
// the top, where the pointer's tip meets it at wings level; the side bars
// and the aircraft symbol over the middle.
Canvas attitude_window() {
  Canvas c(252, 237);
  c.declare_key(white);
  c.set_mask_backdrop(sky);
  c.fill_disc(attitude_centre, sphere_radius, window);

  c.set_mask_backdrop(screen_black);
  const float inner = sphere_radius + 2.0f;
  for (int side : {-1, 1}) {
    for (int bank : {10, 20, 30, 60}) {
      const bool long_mark = bank == 30 || bank == 60;
      c.radial_tick(attitude_centre, bank_angle(side * bank), inner, inner + (long_mark ? 12.0f : 7.0f),
                    long_mark ? 2.2f : 1.8f, white);
    }
    const float a = bank_angle(side * 45);
    const std::array<Point, 3> side_triangle{{polar(attitude_centre, inner, a),
                                              polar(attitude_centre, inner + 7.0f, a - 3.0f),
                                              polar(attitude_centre, inner + 7.0f, a + 3.0f)}};
    c.fill_polygon(side_triangle, white);

    // Level marks either side of the sphere.
    const float x0 = attitude_centre.x + static_cast<float>(side) * (sphere_radius + 3.0f);
    const float x1 = attitude_centre.x + static_cast<float>(side) * (sphere_radius + 15.0f);
    c.fill_rect(std::min(x0, x1), attitude_centre.y - 1.5f, std::max(x0, x1), attitude_centre.y + 1.5f, white);
  }
  const float top = bank_angle(0);
  const std::array<Point, 3> index{{polar(attitude_centre, inner, top),
                                    polar(attitude_centre, inner + 11.0f, top - 5.0f),
                                    polar(attitude_centre, inner + 11.0f, top + 5.0f)}};
  c.stroke_polygon(index, 1.6f, white);

  // Aircraft symbol: two chevrons meeting at the centre, each outlined so it
  // stands out on the sky and on the horizon line.
  c.set_mask_backdrop(sky);
  for (int side : {-1, 1}) {
    auto x = [side](float dx) { return attitude_centre.x + static_cast<float>(side) * dx; };
    const std::array<Point, 4> chevron{{{x(0.0f), attitude_centre.y},
                                        {x(38.0f), attitude_centre.y + 15.0f},
                                        {x(30.0f), attitude_centre.y + 15.0f},
                                        {x(0.0f), attitude_centre.y + 5.5f}}};
    c.fill_polygon(chevron, white);
    c.stroke_polygon(chevron, 1.0f, screen_black);
  }
  c.fill_rect(attitude_centre.x - 1.5f, attitude_centre.y - 1.5f, attitude_centre.x + 1.5f, attitude_centre.y + 1.5f,
              white);
  return c;
}

// The rose turns with the heading; every label turns with its graduation.
Canvas rose_card() {
  Canvas c(pfd::rose_size, pfd::rose_size);
  c.declare_key(white);
  c.set_mask_backdrop(screen_black);
  const Point centre{pfd::rose_size / 2.0f, pfd::rose_size / 2.0f};
  for (int deg = 0; deg < 360; deg += 5) {
    const float d = static_cast<float>(deg);
    if (deg % 10 == 0)
      c.radial_tick(centre, d, 79.0f, 89.5f, 1.8f, white);
    else
      c.radial_tick(centre, d, 84.0f, 89.5f, 1.3f, white);
  }
  static constexpr std::array labels{"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const float deg = 30.0f * static_cast<float>(i);
    const bool cardinal = i % 3 == 0;
    const TextStyle style{.face = Typeface::sans_bold,
                          .size = cardinal ? 17.0f : 14.0f,
                          .colour = white,
                          .h = HAlign::centre,
                          .v = VAlign::middle,
                          .angle = deg};
    draw_text(c, labels[i], polar(centre, 68.0f, deg), style);
  }
  return c;
}

// The arc area; the index at the top of the arc and two side marks outside it.
Canvas rose_window() {
  Canvas c(256, 396);
  c.declare_key(white);
  c.set_mask_backdrop(screen_black);
  c.fill_rect(62, 237, 246, 396, window);
  const std::array<Point, 3> index{{{146.0f, 237.0f}, {160.0f, 237.0f}, {153.0f, 251.0f}}};
  c.fill_polygon(index, white);
  for (float deg : {-45.0f, 45.0f}) {
    const std::array<Point, 3> mark{
        {polar(rose_centre, 91.0f, deg), polar(rose_centre, 99.0f, deg - 3.0f), polar(rose_centre, 99.0f, deg + 3.0f)}};
    c.fill_polygon(mark, white);
  }
  return c;
}

// Lies along +x from its pivot; only the tip at the outer end shows.
Canvas bank_pointer() {
  Canvas c(74, 16);
  c.declare_key(white);
  c.set_mask_backdrop(sky);
  const Point pivot = pixel_centre(pfd::bank_pointer_pivot_in_bitmap);
  const std::array<Point, 3> tip{{{61.0f, pivot.y - 6.0f}, {73.5f, pivot.y}, {61.0f, pivot.y + 5.5f}}};
  c.fill_polygon(tip, white);
  return c;
}

// A label every 20 knots, a tick every 10, each at the row that the window's
// middle shows at that speed; red and black stripes over the top rows.
Canvas airspeed_tape() {
  const pfd::Tape& tape = pfd::speed_tape;
  const float width = static_cast<float>(pfd::speed_tape_width);
  Canvas c(pfd::speed_tape_width, tape.picture_height, tape_grey);
  for (Rgb k : {tape_grey, white, red}) c.declare_key(k);
  const TextStyle label{
      .face = Typeface::sans_bold, .size = 13.0f, .colour = white, .h = HAlign::right, .v = VAlign::middle};
  for (int speed = 0; speed <= 370; speed += 10) {
    const float y = static_cast<float>(tape.row_at_middle(speed));
    const bool labelled = speed % 20 == 0 && speed <= 360;
    c.fill_rect(width - (labelled ? 8.0f : 5.0f), y - 1.0f, width, y + 1.0f, white);
    if (labelled) draw_text(c, speed == 0 ? "00" : std::to_string(speed), {width - 10.0f, y}, label);
  }
  constexpr float pole_rows = 159.0f;
  c.fill_rect(width - 6.0f, 0, width, pole_rows, screen_black);
  for (float y0 = -6.0f; y0 < pole_rows; y0 += 12.0f) {
    const std::array<Point, 4> stripe{
        {{width - 6.0f, y0 + 6.0f}, {width, y0}, {width, y0 + 6.0f}, {width - 6.0f, y0 + 12.0f}}};
    c.fill_shape(
        {width - 6.0f, y0, width, y0 + 12.0f},
        [&stripe, pole_rows](float x, float y) { return std::max(distance_polygon(x, y, stripe), y - pole_rows); },
        red);
  }
  return c;
}

// The tape shows at the left; the pointer at mid-height stands beyond it.
Canvas airspeed_window() {
  const pfd::Tape& tape = pfd::speed_tape;
  Canvas c(tape.window_width, tape.window_height);
  c.declare_key(white);
  c.set_mask_backdrop(screen_black);
  c.fill_rect(0, 0, static_cast<float>(pfd::speed_tape_width), static_cast<float>(tape.window_height), window);
  const float middle = static_cast<float>(tape.window_height) / 2.0f;
  const float edge = static_cast<float>(pfd::speed_tape_width);
  const std::array<Point, 3> pointer{
      {{edge - 3.0f, middle}, {edge + 5.0f, middle - 6.0f}, {edge + 5.0f, middle + 6.0f}}};
  c.fill_polygon(pointer, white);
  return c;
}

// Hundreds of feet: at each label the row that the window's middle shows at
// that value of the tape, 1000 and 1100 above the top and -100 and -200
// below the bottom, each written as its last three digits.
Canvas altitude_tape() {
  const pfd::Tape& tape = pfd::altitude_tape;
  Canvas c(tape.window_width, tape.picture_height, tape_grey);
  for (Rgb k : {tape_grey, white}) c.declare_key(k);
  const TextStyle label{
      .face = Typeface::sans_bold, .size = 12.0f, .colour = white, .h = HAlign::centre, .v = VAlign::middle};
  for (int feet = -200; feet <= 1100; feet += 20) {
    const float y = static_cast<float>(tape.row_at_middle(feet));
    if (y < -2.0f || y > static_cast<float>(tape.picture_height) + 2.0f) continue;
    const bool labelled = feet % 100 == 0;
    c.fill_rect(0, y - (labelled ? 1.0f : 0.6f), labelled ? 6.0f : 4.0f, y + (labelled ? 1.0f : 0.6f), white);
    if (labelled) {
      char text[8];
      std::snprintf(text, sizeof text, "%03d", ((feet % 1000) + 1000) % 1000);
      draw_text(c, text, {20.0f, y}, label);
    }
  }
  return c;
}

// The tape shows everywhere; a white box frames the readout at mid-height,
// level with the drums' brackets.
Canvas altitude_window() {
  const pfd::Tape& tape = pfd::altitude_tape;
  Canvas c(tape.window_width, tape.window_height, window);
  c.declare_key(white);
  c.set_mask_backdrop(tape_grey);
  const float middle = static_cast<float>(tape.window_height) / 2.0f;
  const float w = static_cast<float>(tape.window_width);
  c.fill_rect(0, middle - 13.0f, w, middle - 11.0f, white);
  c.fill_rect(0, middle + 11.0f, w, middle + 13.0f, white);
  c.fill_rect(w - 2.0f, middle - 13.0f, w, middle + 13.0f, white);
  return c;
}

// A digit for each whole value, 10 (0 again) at the top, centred at the row
// that the window's middle shows at that value.
Canvas drum(const pfd::Tape& tape) {
  Canvas c(tape.window_width, tape.picture_height, ink_black);
  c.declare_key(white);
  const TextStyle digit{
      .face = Typeface::sans_bold, .size = 16.0f, .colour = white, .h = HAlign::centre, .v = VAlign::middle};
  for (int value = 0; value <= 10; ++value)
    draw_text(c, std::to_string(value % 10),
              {static_cast<float>(tape.window_width) / 2.0f, static_cast<float>(tape.row_at_middle(value))}, digit);
  return c;
}

// One digit shows between the bracket lines, which continue the altitude
// box; the first drum also closes the box on the left.
Canvas drum_window(const pfd::Tape& tape, bool left_edge) {
  Canvas c(tape.window_width, tape.window_height);
  c.declare_key(white);
  c.set_mask_backdrop(screen_black);
  const float middle = static_cast<float>(tape.window_height) / 2.0f;
  const float w = static_cast<float>(tape.window_width);
  c.fill_rect(0, middle - 11.0f, w, middle + 11.0f, window);
  c.fill_rect(0, middle - 13.0f, w, middle - 11.0f, white);
  c.fill_rect(0, middle + 11.0f, w, middle + 13.0f, white);
  if (left_edge) c.fill_rect(0, middle - 13.0f, 2.0f, middle + 13.0f, white);
  return c;
}

constexpr Point card_centre{pfd::rose_size / 2.0f, pfd::rose_size / 2.0f};

// Across the course arrow's gap; it moves sideways with the deviation.
Canvas deviation_bar() {
  Canvas c(pfd::rose_size, pfd::rose_size);
  c.declare_key(white);
  c.set_mask_backdrop(screen_black);
  c.fill_rect(card_centre.x - 1.5f, card_centre.y - 30.0f, card_centre.x + 1.5f, card_centre.y + 30.0f, white);
  return c;
}

// Head up at the course, the gap in the middle for the deviation bar, and
// the dots one and two deviations either side.
Canvas course_arrow() {
  Canvas c(pfd::rose_size, pfd::rose_size);
  c.declare_key(white);
  c.set_mask_backdrop(screen_black);
  const float x = card_centre.x;
  const std::array<Point, 3> head{{{x, 10.0f}, {x + 8.0f, 26.0f}, {x - 8.0f, 26.0f}}};
  c.fill_polygon(head, white);
  c.fill_rect(x - 1.5f, 25.0f, x + 1.5f, card_centre.y - 33.0f, white);
  c.fill_rect(x - 1.5f, card_centre.y + 33.0f, x + 1.5f, 168.0f, white);
  const float dot = static_cast<float>(-pfd::deviation_pixels_per_unit * 127.0 / 2.0);
  for (int k : {-2, -1, 1, 2}) c.stroke_circle({x + static_cast<float>(k) * dot, card_centre.y}, 3.0f, 1.3f, white);
  return c;
}

Canvas heading_bug() {
  Canvas c(pfd::rose_size, pfd::rose_size);
  c.declare_key(red);
  c.set_mask_backdrop(screen_black);
  const float x = card_centre.x;
  const std::array<Point, 7> bug{{{x - 8.0f, 0.0f},
                                  {x + 8.0f, 0.0f},
                                  {x + 8.0f, 7.0f},
                                  {x + 3.0f, 7.0f},
                                  {x, 3.0f},
                                  {x - 3.0f, 7.0f},
                                  {x - 8.0f, 7.0f}}};
  c.fill_polygon(bug, red);
  return c;
}

Canvas bearing_pointer() {
  Canvas c(pfd::rose_size, pfd::rose_size);
  c.declare_key(yellow);
  c.set_mask_backdrop(screen_black);
  const float x = card_centre.x;
  const std::array<Point, 3> head{{{x, 4.0f}, {x + 6.0f, 17.0f}, {x - 6.0f, 17.0f}}};
  c.fill_polygon(head, yellow);
  c.fill_rect(x - 1.0f, 16.0f, x + 1.0f, 174.0f, yellow);
  c.fill_rect(x - 5.0f, 166.0f, x + 5.0f, 168.0f, yellow);
  return c;
}

// The area in which the symbols turned on the rose show.
Canvas heading_window(bool aircraft) {
  Canvas c(248, 397);
  c.declare_key(white);
  c.set_mask_backdrop(screen_black);
  c.fill_rect(61, 235, 248, 397, window);
  if (aircraft) {
    const float x = rose_centre.x, y = rose_centre.y;
    c.fill_rect(x - 1.0f, y - 11.0f, x + 1.0f, y + 12.0f, white);
    c.fill_rect(x - 12.0f, y - 3.0f, x + 12.0f, y - 1.0f, white);
    c.fill_rect(x - 5.0f, y + 9.0f, x + 5.0f, y + 11.0f, white);
  }
  return c;
}

Canvas glideslope_pointer() {
  Canvas c(pfd::glideslope_pointer_width, pfd::glideslope_pointer_height);
  c.declare_key(magenta);
  c.set_mask_backdrop(screen_black);
  const float w = static_cast<float>(pfd::glideslope_pointer_width),
              h = static_cast<float>(pfd::glideslope_pointer_height);
  const std::array<Point, 4> diamond{{{w / 2, 0.5f}, {w - 0.5f, h / 2}, {w / 2, h - 0.5f}, {0.5f, h / 2}}};
  c.fill_polygon(diamond, magenta);
  return c;
}

// Lies along +x from its pivot, which stands under the readout: only the
// outer part with its head is drawn.
Canvas vertical_speed_pointer() {
  Canvas c(38, 8);
  c.declare_key(green);
  c.set_mask_backdrop(screen_black);
  const float axis = pixel_centre(pfd::vertical_speed_pivot_in_bitmap).y;
  c.fill_rect(18.0f, axis - 1.0f, 30.0f, axis + 1.0f, green);
  const std::array<Point, 3> head{{{28.0f, axis - 4.0f}, {38.0f, axis}, {28.0f, axis + 1.5f}}};
  c.fill_polygon(head, green);
  return c;
}

// A bracket that closes round the pointer at the selected speed.
Canvas speed_bug() {
  Canvas c(13, 27);
  c.declare_key(red);
  c.set_mask_backdrop(screen_black);
  c.fill_rect(0, 0, 13, 3, red);
  c.fill_rect(0, 24, 13, 27, red);
  c.fill_rect(10, 0, 13, 27, red);
  return c;
}

Canvas filled(int width, int height, Rgb colour) {
  Canvas c(width, height, colour);
  if (!is_mask(colour)) c.declare_key(colour);
  return c;
}

// Dark, with the screen's rounded corners left open.
Canvas screen_cover() {
  Canvas c(331, 396);
  c.declare_key(cover_grey);
  c.set_mask_backdrop(screen_black);
  c.fill_rounded_rect(0, 0, 331, 396, 10.0f, cover_grey);
  return c;
}

}  // namespace

std::vector<Picture> draw_pfd() {
  std::vector<Picture> out;
  out.push_back({pfd::bitmaps::screen, screen()});
  out.push_back({pfd::bitmaps::scale_overlay, scale_overlay()});
  out.push_back({pfd::bitmaps::attitude_sphere, attitude_sphere()});
  out.push_back({pfd::bitmaps::attitude_sphere_window, attitude_window()});
  out.push_back({pfd::bitmaps::heading_rose, rose_card()});
  out.push_back({pfd::bitmaps::heading_rose_window, rose_window()});
  out.push_back({pfd::bitmaps::bank_pointer, bank_pointer()});
  out.push_back({pfd::bitmaps::speed_tape, airspeed_tape()});
  out.push_back({pfd::bitmaps::speed_tape_window, airspeed_window()});
  out.push_back({pfd::bitmaps::altitude_tape, altitude_tape()});
  out.push_back({pfd::bitmaps::altitude_tape_window, altitude_window()});
  out.push_back({pfd::bitmaps::ten_thousands_drum, drum(pfd::ten_thousands_drum)});
  out.push_back({pfd::bitmaps::ten_thousands_drum_window, drum_window(pfd::ten_thousands_drum, true)});
  out.push_back({pfd::bitmaps::thousands_drum, drum(pfd::thousands_drum)});
  out.push_back({pfd::bitmaps::thousands_drum_window, drum_window(pfd::thousands_drum, false)});
  out.push_back({pfd::bitmaps::deviation_bar, deviation_bar()});
  out.push_back({pfd::bitmaps::deviation_bar_window, heading_window(false)});
  out.push_back({pfd::bitmaps::course_arrow, course_arrow()});
  out.push_back({pfd::bitmaps::course_arrow_window, heading_window(false)});
  out.push_back({pfd::bitmaps::heading_bug, heading_bug()});
  out.push_back({pfd::bitmaps::heading_bug_window, heading_window(true)});
  out.push_back({pfd::bitmaps::bearing_pointer, bearing_pointer()});
  out.push_back({pfd::bitmaps::bearing_pointer_window, heading_window(false)});
  out.push_back({pfd::bitmaps::glideslope_pointer, glideslope_pointer()});
  out.push_back({pfd::bitmaps::vertical_speed_pointer, vertical_speed_pointer()});
  out.push_back({pfd::bitmaps::speed_bug, speed_bug()});
  out.push_back({pfd::bitmaps::speed_bug_window, filled(13, 181, window)});
  out.push_back({pfd::bitmaps::fd_roll_bar, filled(3, 117, magenta)});
  out.push_back({pfd::bitmaps::fd_roll_bar_window, filled(117, 117, window)});
  out.push_back({pfd::bitmaps::fd_pitch_bar, filled(117, 3, magenta)});
  out.push_back({pfd::bitmaps::fd_pitch_bar_window, filled(117, 117, window)});
  out.push_back({pfd::bitmaps::screen_cover, screen_cover()});
  return out;
}

}  // namespace artgen
