// Engine indication display: a black screen with the N1, ITT and N2 arcs of
// both engines and the two fan arcs painted on it, the needles, the gear
// boxes, the flap scale and the two covers. Every word and number on the
// screen is drawn by the host as text.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "artgen/gauge_art.h"
#include "artgen/text.h"
#include "eicas1/bitmaps.h"
#include "eicas1/geometry.h"

namespace artgen {
namespace eicas1 = vortane::eicas1;
namespace {

constexpr Rgb arc_green{0, 200, 60};
// A touch paler than the green of the texts, so the needles stand apart from them.
constexpr Rgb needle_green{64, 255, 64};
constexpr Rgb limit_red{255, 0, 0};
constexpr Rgb caution_yellow{255, 255, 0};
constexpr Rgb mark_white{235, 235, 235};
constexpr Rgb hub_grey{90, 92, 96};
constexpr Rgb gear_green{0, 230, 0};
constexpr Rgb flap_green{0, 230, 0};
constexpr Rgb gear_cover{0, 2, 1};
constexpr Rgb screen_cover{8, 8, 8};

// Where a scale point lies as seen from the pivot: the instrument angle (0 up,
// clockwise) of the direction the host turns the needle to, and the distance.
struct Bearing {
  float degrees, radius;
};

Bearing bearing(const eicas1::Dial& dial, const vortane::NonlinearityPoint& point) {
  const float dx = static_cast<float>(point.x - dial.pivot.x);
  const float dy = static_cast<float>(point.y - dial.pivot.y);
  float degrees = std::atan2(dx, -dy) * 180.0f / std::numbers::pi_v<float>;
  if (degrees < 0) degrees += 360.0f;
  return {degrees, std::hypot(dx, dy)};
}

std::span<const vortane::NonlinearityPoint> points(const eicas1::Dial& dial) {
  return std::span(dial.scale).first(dial.points);
}

// The arc a needle sweeps, clockwise from its first point to its last, just
// outside the needle's tip; a white tick at its zero, a red mark at its limit.
void engine_dial(Canvas& c, const eicas1::Dial& dial, float radius) {
  const Point pivot = pixel_centre(dial.pivot);
  const Bearing zero = bearing(dial, points(dial).front());
  Bearing limit = bearing(dial, points(dial).back());
  if (limit.degrees < zero.degrees) limit.degrees += 360.0f;
  c.fill_arc(pivot, radius - 1.8f, radius, zero.degrees, limit.degrees, arc_green);
  c.radial_tick(pivot, zero.degrees, radius - 3.5f, radius + 1.5f, 1.3f, mark_white);
  c.radial_tick(pivot, limit.degrees, radius - 4.0f, radius + 2.0f, 1.8f, limit_red);
  c.fill_disc(pivot, 1.6f, hub_grey);
}

// The fan's arc on the left of its pivot: red at its low end, yellow at its
// high end, green between.
void fan_dial(Canvas& c, const eicas1::Dial& dial, float radius) {
  const Point pivot = pixel_centre(dial.pivot);
  const float low = bearing(dial, points(dial).front()).degrees;
  const float high = bearing(dial, points(dial).back()).degrees;
  const float band = (high - low) * 0.12f;
  c.fill_arc(pivot, radius - 1.8f, radius, low, low + band, limit_red);
  c.fill_arc(pivot, radius - 1.8f, radius, low + band, high - band, arc_green);
  c.fill_arc(pivot, radius - 1.8f, radius, high - band, high, caution_yellow);
  c.radial_tick(pivot, low, radius - 3.5f, radius + 1.5f, 1.3f, limit_red);
  c.fill_disc(pivot, 1.4f, hub_grey);
}

// A near-black screen with rounded corners, the corners left transparent.
Canvas painted_dials() {
  Canvas c(168, 220);
  for (Rgb k : {arc_green, limit_red, caution_yellow, mark_white}) c.declare_key(k);
  c.set_mask_backdrop(ink_black);
  c.fill_rounded_rect(0, 0, 168, 220, 6.0f, window);
  for (const eicas1::Dial* dial : {&eicas1::left_n1, &eicas1::right_n1, &eicas1::left_n2, &eicas1::right_n2})
    engine_dial(c, *dial, 17.5f);
  for (const eicas1::Dial* dial : {&eicas1::left_itt, &eicas1::right_itt}) engine_dial(c, *dial, 17.5f);
  for (const eicas1::Dial* dial : {&eicas1::left_fan, &eicas1::right_fan}) fan_dial(c, *dial, 18.0f);
  return c;
}

// Along row 5, from the pivot pixel (1, 5) to the tip; its head rises above
// the shaft, as the bitmap has no room below the pivot's row.
Canvas arrow_needle() {
  Canvas c(17, 6);
  c.declare_key(needle_green);
  c.set_mask_backdrop(ink_black);
  const float axis = static_cast<float>(eicas1::arrow_pivot_in_bitmap.y);
  c.fill_rect(0.5f, axis - 0.6f, 12.0f, axis + 1.0f, needle_green);
  const std::array<Point, 3> head{{{10.0f, axis - 3.8f}, {17.0f, axis + 0.6f}, {10.0f, axis + 1.0f}}};
  c.fill_polygon(head, needle_green);
  return c;
}

// A red bar the whole length of the bitmap, on its lower two rows: the
// nearest it can lie to its pivot, just below the bitmap.
Canvas fan_needle() {
  Canvas c(19, 3);
  c.fill_rect(0, 1, 19, 3, limit_red);
  return c;
}

// Three gear boxes, 19 pixels wide, 5 apart.
enum class Gear { up, transit, down };

// clang-format off
Canvas gear_boxes(Gear gear) {
  Canvas c(67, 14);
  c.set_mask_backdrop(ink_black);
  const Rgb colour = gear == Gear::up ? mark_white : gear == Gear::transit ? caution_yellow : gear_green;
  c.declare_key(colour);
  for (int box = 0; box < 3; ++box) {
    const float x0 = 24.0f * static_cast<float>(box);
    c.stroke_rounded_rect(x0, 0, x0 + 19.0f, 14.0f, 1.0f, 1.5f, colour);
    if (gear == Gear::transit) {
      // Hatched inside: neither up nor down.
      c.fill_shape({x0, 0, x0 + 19.0f, 14}, [x0](float x, float y) {
        float phase = std::fmod(x - x0 + y, 4.5f);
        if (phase < 0) phase += 4.5f;
        const float stripe = std::fabs(phase - 2.25f) - 0.6f;
        return std::max(stripe, distance_rounded_rect(x, y, x0 + 2.0f, 2.0f, x0 + 17.0f, 12.0f, 0.0f));
      }, colour);
    }
    if (gear == Gear::down)
      draw_text(c, "DN", {x0 + 9.5f, 7.2f},
                {.face = Typeface::sans_bold, .size = 10.0f, .colour = colour, .h = HAlign::centre,
                 .v = VAlign::middle});
  }
  return c;
}
// clang-format on

// Four segments between five white marks; the first `green` filled.
Canvas flap_scale(int green) {
  Canvas c(67, 12);
  for (Rgb k : {mark_white, flap_green}) c.declare_key(k);
  c.set_mask_backdrop(ink_black);
  const float step = 65.0f / 4.0f;
  for (int segment = 0; segment < green; ++segment) {
    const float x0 = 1.0f + step * static_cast<float>(segment);
    c.fill_rect(x0, 3.0f, x0 + step, 9.0f, flap_green);
  }
  c.fill_rect(1.0f, 2.5f, 66.0f, 3.5f, mark_white);
  c.fill_rect(1.0f, 8.5f, 66.0f, 9.5f, mark_white);
  for (int mark = 0; mark <= 4; ++mark) {
    const float x = 1.0f + step * static_cast<float>(mark);
    c.fill_rect(x - 0.8f, 0, x + 0.8f, 12, mark_white);
  }
  return c;
}

}  // namespace

std::vector<Picture> draw_eicas1() {
  std::vector<Picture> out;
  out.push_back({eicas1::bitmaps::screen, Canvas(168, 220)});
  out.push_back({eicas1::bitmaps::painted_dials, painted_dials()});
  out.push_back({eicas1::bitmaps::arrow_needle, arrow_needle()});
  out.push_back({eicas1::bitmaps::fan_needle, fan_needle()});
  out.push_back({eicas1::bitmaps::gear_boxes, gear_boxes(Gear::up)});
  out.push_back({eicas1::bitmaps::gear_boxes_in_transit, gear_boxes(Gear::transit)});
  out.push_back({eicas1::bitmaps::gear_boxes_down, gear_boxes(Gear::down)});
  for (int k = 0; k <= 4; ++k)
    out.push_back({eicas1::bitmaps::flap_scale + static_cast<std::uint32_t>(k), flap_scale(k)});
  out.push_back({eicas1::bitmaps::gear_cover, Canvas(67, 14, gear_cover)});
  out.push_back({eicas1::bitmaps::screen_cover, Canvas(168, 220, screen_cover)});
  return out;
}

}  // namespace artgen
