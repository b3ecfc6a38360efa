// Combined standby instrument: altimeter dial with counter window, the two
// barometric setting words, and the airspeed tape behind its window.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "artgen/gauge_art.h"
#include "artgen/text.h"
#include "combi/bitmaps.h"
#include "combi/geometry.h"

namespace artgen {
namespace combi = vortane::combi;
namespace {

constexpr Rgb body{30, 31, 34};
constexpr Rgb rim{64, 66, 70};
constexpr Rgb dial_black{14, 14, 16};
constexpr Rgb frame_grey{130, 132, 136};
constexpr Rgb word_white{225, 225, 225};
constexpr Rgb tape_black{22, 22, 24};
constexpr Rgb stripe_red{210, 24, 24};

constexpr Point pivot = pixel_centre(combi::needle_pivot);

void screw(Canvas& c, Point at) {
  c.fill_disc(at, 4.5f, radial_gradient({at.x - 1.5f, at.y - 1.5f}, 6.0f, {150, 150, 154}, {70, 70, 74}));
  c.stroke_circle(at, 4.5f, 1.0f, {20, 20, 22});
  c.line(rotate({at.x - 3.5f, at.y}, at, 35), rotate({at.x + 3.5f, at.y}, at, 35), 1.4f, {30, 30, 32});
}

// The dark inside of the counter window, around where the host writes the
// altitude: five digits from the box's left edge in the host's face for
// "Arial" at weight 500, with capitals half the box tall, standing in the
// middle, and a digit's room and a pixel to spare on either side, so that a
// sixth character (an altitude of 100000 or more, or a minus sign before
// four digits) still ends inside. From two rows above the box to one short
// of its foot.
Box counter_window_inside() {
  constexpr auto box = combi::counter_box;
  const float capitals = static_cast<float>(box.height) / 2.0f;
  const float em = capitals * 100.0f / capital_height({.face = Typeface::sans, .size = 100.0f});
  const float digit = text_width("0", {.face = Typeface::sans, .size = em});
  const float digits = text_width("00000", {.face = Typeface::sans, .size = em});
  const float margin = digit + 1.0f;
  const float left = static_cast<float>(box.x), top = static_cast<float>(box.y);
  return {std::floor(left - margin), top - 2.0f, std::ceil(left + digits + margin),
          top + static_cast<float>(box.height) - 1.0f};
}

void altimeter_dial(Canvas& c) {
  c.fill_disc(pivot, 58.0f, rim);
  c.fill_disc(pivot, 56.8f, dial_black);
  // 20 units a step, 1000 units a turn.
  for (int step = 0; step < 50; ++step) {
    const float deg = 7.2f * static_cast<float>(step);
    if (step % 5 == 0)
      c.radial_tick(pivot, deg, 50.5f, 56.5f, 2.4f, white);
    else
      c.radial_tick(pivot, deg, 53.0f, 56.5f, 1.3f, white);
  }
  const TextStyle numeral{
      .face = Typeface::sans_bold, .size = 12.0f, .colour = white, .h = HAlign::centre, .v = VAlign::middle};
  for (int k = 0; k < 10; ++k)
    draw_text(c, std::to_string(k), polar(pivot, 45.5f, 36.0f * static_cast<float>(k)), numeral);

  // Counter window: the host writes the altitude into it.
  const Box inside = counter_window_inside();
  c.fill_rounded_rect(inside.x0 - 2, inside.y0 - 2, inside.x1 + 2, inside.y1 + 2, 2.0f, frame_grey);
  c.fill_rounded_rect(inside.x0, inside.y0, inside.x1, inside.y1, 1.0f, {6, 6, 7});

  draw_text(
      c, "ALT", {pivot.x, 84.0f},
      {.face = Typeface::sans_bold, .size = 10.0f, .colour = word_white, .h = HAlign::centre, .v = VAlign::middle});
  c.fill_disc(pivot, 5.0f, {58, 58, 62});
  c.fill_disc(pivot, 2.2f, {20, 20, 22});
}

Canvas face() {
  Canvas c(190, 190);
  for (Rgb k : {body, dial_black, frame_grey, white, word_white}) c.declare_key(k);
  c.set_mask_backdrop({60, 62, 66});
  c.fill_rounded_rect(0, 0, 190, 190, 9.0f, rim);
  c.fill_rounded_rect(2, 2, 188, 188, 7.5f, body);

  // The knob sits on the panel behind, seen through this opening.
  const auto opening = [](float x, float y) {
    return std::min({distance_disc(x, y, {16.5f, 176.0f}, 17.0f),
                     distance_rounded_rect(x, y, -5.0f, 176.0f, 33.5f, 195.0f, 0.0f),
                     distance_rounded_rect(x, y, -5.0f, 159.0f, 16.5f, 195.0f, 0.0f)});
  };
  c.fill_shape(
      {0, 155, 38, 190}, [&](float x, float y) { return opening(x, y) - 2.0f; }, rim);
  c.fill_shape({0, 155, 38, 190}, opening, transparent);

  for (Point s : {Point{10, 10}, Point{180, 10}, Point{180, 180}}) screw(c, s);

  altimeter_dial(c);

  const TextStyle word{.face = Typeface::sans_bold, .size = 11.0f, .colour = word_white};
  draw_text(c, "mb", {9.0f, 98.0f}, word);
  draw_text(c, "in Hg", {148.0f, 98.0f}, word);

  c.fill_rect(8, 120, 182, 121.5f, white);

  // Frame of the tape window.
  const Point window_corner = grid_point(combi::tape_window);
  const float left = window_corner.x, top = window_corner.y;
  const float right = left + static_cast<float>(combi::tape_window_width);
  const float bottom = top + static_cast<float>(combi::tape_window_height);
  c.stroke_rounded_rect(left - 2.5f, top - 2.5f, right + 2.5f, bottom + 2.5f, 2.0f, 2.0f, frame_grey);

  // The IAS pointer, over the tape's 0 mark at rest.
  const float x = left + static_cast<float>(combi::tape_zero_column) + 0.5f;
  const std::array<Point, 7> pointer{{{x, 164.5f},
                                      {x + 5.0f, 173.5f},
                                      {x + 1.5f, 173.5f},
                                      {x + 1.5f, 185.0f},
                                      {x - 1.5f, 185.0f},
                                      {x - 1.5f, 173.5f},
                                      {x - 5.0f, 173.5f}}};
  c.fill_polygon(pointer, white);
  draw_text(c, "IAS", {128.0f, 180.0f},
            {.face = Typeface::sans_bold, .size = 11.0f, .colour = word_white, .h = HAlign::centre});
  return c;
}

// A white arrow along +x from its pivot pixel, with a short tail.
Canvas needle() {
  Canvas c(50, 9);
  c.declare_key(white);
  c.set_mask_backdrop(dial_black);
  const Point hub = pixel_centre(combi::needle_pivot_in_bitmap);
  const float axis = hub.y;
  c.fill_rect(0.5f, axis - 1.0f, 39.0f, axis + 1.0f, white);
  const std::array<Point, 3> head{{{37.0f, axis - 2.5f}, {50.0f, axis}, {37.0f, axis + 2.5f}}};
  c.fill_polygon(head, white);
  c.fill_disc(hub, 2.5f, white);
  c.fill_disc(hub, 1.0f, {60, 60, 64});
  return c;
}

// The least airspeed's mark on the middle of the tape's zero column, then a
// long mark every 50 units and a short one every 10, as far apart as the host
// moves the tape for them; below the least airspeed the red and white stripes.
Canvas tape() {
  Canvas c(combi::tape_width, combi::tape_window_height, tape_black);
  for (Rgb k : {tape_black, stripe_red, white}) c.declare_key(k);
  c.fill_rect(0, 0, 50, 34, white);
  for (float x0 = -34.0f; x0 < 50.0f; x0 += 12.0f) {
    const std::array<Point, 4> stripe{{{x0, 34}, {x0 + 6, 34}, {x0 + 40, 0}, {x0 + 34, 0}}};
    c.fill_shape(
        {x0, 0, x0 + 40, 34},
        [&stripe](float x, float y) { return std::max(distance_polygon(x, y, stripe), x - 50.0f); }, stripe_red);
  }

  const auto at = [](double airspeed) {
    return static_cast<float>(combi::tape_zero_column + 0.5 +
                              (airspeed - combi::airspeed_least) * combi::tape_pixels_per_unit);
  };
  const TextStyle label{.face = Typeface::sans_bold, .size = 13.0f, .colour = white, .h = HAlign::centre};
  for (int speed = 0; speed <= 500; speed += 10) {
    const float x = at(speed);
    if (speed % 50 == 0) {
      c.fill_rect(x - 1.0f, 20.0f, x + 1.0f, 34.0f, white);
      draw_text(c, std::to_string(speed), {x, 15.0f}, label);
    } else {
      c.fill_rect(x - 0.6f, 27.0f, x + 0.6f, 34.0f, white);
    }
  }
  return c;
}

}  // namespace

std::vector<Picture> draw_combi() {
  std::vector<Picture> out;
  out.push_back({combi::bitmaps::background, Canvas(190, 190)});
  out.push_back({combi::bitmaps::face, face()});
  out.push_back({combi::bitmaps::altimeter_needle, needle()});
  out.push_back({combi::bitmaps::airspeed_tape, tape()});
  out.push_back(
      {combi::bitmaps::airspeed_tape_window, Canvas(combi::tape_window_width, combi::tape_window_height, window)});
  return out;
}

}  // namespace artgen
