// Autopilot flight control panel: a dark grey strip in sections, light grey
// pushbuttons flanked by their unlit green dots, housings with white bracket
// marks for the four knobs, and the slot of the vertical-speed wheel with its
// arrow. The label words are drawn by the host as text; the buttons carry no
// legends of their own. Over that: the lit dots, the four knob pictures seen
// through their discs, and the ribbed wheel strip.
#include <array>

#include "artgen/gauge_art.h"
#include "autopilot/bitmaps.h"
#include "autopilot/geometry.h"

namespace artgen {
namespace autopilot = vortane::autopilot;
namespace {

constexpr Rgb panel_grey{54, 57, 62};
constexpr Rgb divider_dark{30, 32, 35};
constexpr Rgb divider_light{78, 82, 88};
constexpr Rgb button_grey{196, 198, 201};
constexpr Rgb button_recess{24, 25, 27};
constexpr Rgb dot_socket{26, 27, 29};
constexpr Rgb dot_dark_green{0, 128, 0};
constexpr Rgb dot_lit_green{0, 255, 0};
constexpr Rgb housing_dark{22, 23, 25};
constexpr Rgb mark_white{240, 240, 240};
constexpr Rgb knob_grey{140, 142, 146};
constexpr Rgb knob_rim{92, 94, 98};
constexpr Rgb centre_grey{178, 178, 178};
constexpr Rgb slot_dark{12, 12, 14};

constexpr float dot_radius = 2.6f;
constexpr float lit_dot_radius = 3.0f;  // covers the dark dot whole
constexpr float socket_radius = 3.6f;

Point offset(vortane::PixelPoint at, vortane::PixelPoint by) {
  return grid_point(vortane::PixelPoint{at.x + by.x, at.y + by.y});
}

// A light grey face between two dark green dots, as each lamp's box has them.
void pushbutton_with_dots(Canvas& c, vortane::PixelPoint lamp) {
  for (vortane::PixelPoint dot : {autopilot::lamp_left_dot, autopilot::lamp_right_dot}) {
    c.fill_disc(offset(lamp, dot), socket_radius, dot_socket);
    c.fill_disc(offset(lamp, dot), dot_radius, dot_dark_green);
  }
  const float x0 = static_cast<float>(lamp.x + autopilot::face_left);
  const float x1 = static_cast<float>(lamp.x + autopilot::face_right);
  const float y0 = static_cast<float>(lamp.y + 1), y1 = static_cast<float>(lamp.y + autopilot::lamp_height - 1);
  c.fill_rounded_rect(x0 - 1.0f, y0 - 1.0f, x1 + 1.0f, y1 + 1.5f, 2.5f, button_recess);
  c.fill_rounded_rect(x0, y0, x1, y1, 2.0f, vertical_gradient(y0, {222, 223, 225}, y1, {170, 172, 176}));
  c.fill_rounded_rect(x0 + 1.5f, y0 + 1.5f, x1 - 1.5f, y1 - 2.0f, 1.5f, button_grey);
}

// A pushbutton without dots, over its mouse area.
void plain_pushbutton(Canvas& c, float x0, float y0, float x1, float y1) {
  c.fill_rounded_rect(x0 - 1.0f, y0 - 1.0f, x1 + 1.0f, y1 + 1.5f, 2.5f, button_recess);
  c.fill_rounded_rect(x0, y0, x1, y1, 2.0f, vertical_gradient(y0, {222, 223, 225}, y1, {170, 172, 176}));
  c.fill_rounded_rect(x0 + 1.5f, y0 + 1.5f, x1 - 1.5f, y1 - 2.0f, 1.5f, button_grey);
}

// The knob turns about a grid point; its disc is centred on the pixel whose
// corner that point is, so that it is a whole 21 pixels across.
Point knob_disc_centre(vortane::PixelPoint knob) { return pixel_centre(knob); }

// The dark well a knob sits in, and a white bracket each side of it.
void knob_housing(Canvas& c, vortane::PixelPoint knob) {
  const Point centre = knob_disc_centre(knob);
  c.fill_disc({centre.x + 0.6f, centre.y + 0.9f}, 14.0f, {36, 38, 41});
  c.fill_disc(centre, 13.2f, housing_dark);
  c.fill_arc(centre, 16.0f, 17.2f, 55.0f, 125.0f, mark_white);
  c.fill_arc(centre, 16.0f, 17.2f, 235.0f, 305.0f, mark_white);
}

void fitting(Canvas& c, Point at) {
  c.fill_disc({at.x + 0.6f, at.y + 0.8f}, 6.4f, {34, 36, 39});
  c.fill_disc(at, 6.0f, radial_gradient({at.x - 1.5f, at.y - 1.5f}, 7.5f, {70, 72, 76}, {30, 31, 34}));
  c.fill_disc(at, 2.2f, {16, 16, 18});
}

void divider(Canvas& c, float x) {
  c.fill_rect(x, 3, x + 1, 102, divider_dark);
  c.fill_rect(x + 1, 3, x + 2, 102, divider_light);
}

// A white arrow pointing both ways along the wheel.
void double_arrow(Canvas& c, float x, float top, float bottom) {
  c.fill_rect(x - 0.75f, top + 4.0f, x + 0.75f, bottom - 4.0f, mark_white);
  const std::array<Point, 3> up{{{x, top}, {x + 3.5f, top + 5.0f}, {x - 3.5f, top + 5.0f}}};
  const std::array<Point, 3> down{{{x, bottom}, {x + 3.5f, bottom - 5.0f}, {x - 3.5f, bottom - 5.0f}}};
  c.fill_polygon(up, mark_white);
  c.fill_polygon(down, mark_white);
}

Canvas panel() {
  Canvas c(577, 105);
  for (Rgb k : {panel_grey, button_grey, dot_dark_green, mark_white}) c.declare_key(k);
  c.fill_rect(0, 0, 577, 105, vertical_gradient(0, {60, 63, 68}, 105, {48, 51, 56}));
  // Bevelled edge of the strip.
  c.fill_rect(0, 0, 577, 1, {96, 100, 106});
  c.fill_rect(0, 0, 1, 105, {88, 92, 98});
  c.fill_rect(0, 104, 577, 105, {24, 25, 28});
  c.fill_rect(576, 0, 577, 105, {28, 29, 32});

  // Sections: course and flight director, autopilot, speed, heading and
  // approach, navigation and altitude, vertical speed, the wheel.
  for (float x : {80.0f, 149.0f, 252.0f, 344.0f, 446.0f, 494.0f}) divider(c, x);

  fitting(c, {12.0f, 22.0f});
  fitting(c, {12.0f, 84.0f});

  for (vortane::PixelPoint lamp :
       {autopilot::ap_eng_lamp, autopilot::mach_lamp, autopilot::speed_lamp, autopilot::appr_lamp, autopilot::hdg_lamp,
        autopilot::nav_lamp, autopilot::alt_lamp, autopilot::vs_dots, autopilot::lvl_lamp, autopilot::bc_lamp,
        autopilot::half_bank_dots})
    pushbutton_with_dots(c, lamp);
  plain_pushbutton(c, 38, 64, 63, 81);   // FD
  plain_pushbutton(c, 86, 60, 143, 81);  // AP DISC, the wide one

  for (vortane::PixelPoint knob :
       {autopilot::crs_knob, autopilot::speed_knob, autopilot::hdg_knob, autopilot::alt_knob})
    knob_housing(c, knob);

  // The wheel's slot, its ends curved round the window, and the arrow beside it.
  const vortane::PixelPoint w = autopilot::wheel_window;
  const float wx0 = static_cast<float>(w.x), wy0 = static_cast<float>(w.y);
  const float wx1 = wx0 + autopilot::wheel_window_width, wy1 = wy0 + autopilot::wheel_window_height;
  c.fill_rounded_rect(wx0 - 3.0f, wy0 - 5.0f, wx1 + 3.0f, wy1 + 5.0f, 7.0f, {80, 84, 90});
  c.fill_rounded_rect(wx0 - 2.0f, wy0 - 4.0f, wx1 + 2.0f, wy1 + 4.0f, 6.0f, slot_dark);
  double_arrow(c, wx1 + 10.0f, wy0 + 1.0f, wy1 - 1.0f);
  return c;
}

// The dots of one pushbutton, lit; pure black between them lets the button show.
Canvas lit_lamp() {
  Canvas c(autopilot::lamp_width, autopilot::lamp_height);
  c.declare_key(dot_lit_green);
  c.set_mask_backdrop(dot_socket);
  for (vortane::PixelPoint dot : {autopilot::lamp_left_dot, autopilot::lamp_right_dot})
    c.fill_disc(grid_point(dot), lit_dot_radius, dot_lit_green);
  return c;
}

// A grey knob face, a disc of 20 pixels in its 21-pixel picture, with a
// knurled rim; the mark is added by each knob.
Canvas knob_face() {
  Canvas c(autopilot::knob_size, autopilot::knob_size);
  c.declare_key(knob_grey);
  c.set_mask_backdrop(housing_dark);
  const Point centre{10.5f, 10.5f};
  c.fill_disc(centre, 10.0f, knob_rim);
  for (int k = 0; k < 36; ++k) c.radial_tick(centre, 10.0f * static_cast<float>(k), 8.2f, 10.0f, 0.7f, {60, 62, 66});
  c.fill_disc(centre, 7.8f, knob_grey);
  return c;
}

Canvas crs_knob() {
  Canvas c = knob_face();
  c.declare_key(mark_white);
  const std::array<Point, 4> pointer{{{10.5f, 1.2f}, {12.3f, 4.0f}, {11.6f, 11.0f}, {9.4f, 11.0f}}};
  const std::array<Point, 3> tip{{{10.5f, 1.2f}, {12.3f, 4.0f}, {8.7f, 4.0f}}};
  c.fill_polygon(pointer, mark_white);
  c.fill_polygon(tip, mark_white);
  return c;
}

// A bracket open towards the centre, at the top of the knob.
Canvas bracket_knob() {
  Canvas c = knob_face();
  c.declare_key(mark_white);
  c.fill_rect(6.5f, 1.5f, 14.5f, 3.3f, mark_white);
  c.fill_rect(6.5f, 1.5f, 8.3f, 7.0f, mark_white);
  c.fill_rect(12.7f, 1.5f, 14.5f, 7.0f, mark_white);
  return c;
}

// A plain knob with a short index line at the top, so that turning it shows.
Canvas alt_knob() {
  Canvas c = knob_face();
  c.declare_key(mark_white);
  c.line({10.5f, 1.6f}, {10.5f, 7.0f}, 1.8f, mark_white, Canvas::Cap::round);
  return c;
}

// The window of a knob sprite at the panel origin: near-black over the knob's
// disc, and for the SPEED and HDG knobs one grey pixel at the centre.
Canvas knob_window(int width, int height, vortane::PixelPoint knob, bool centre_pixel) {
  Canvas c(width, height);
  c.declare_key(centre_grey);
  c.fill_disc(knob_disc_centre(knob), 10.5f, window);
  if (centre_pixel) c.put(knob.x, knob.y, centre_grey);
  return c;
}

// A thumbwheel seen edge on: shaded like a cylinder, a light rib every 5 rows.
Canvas wheel_strip() {
  Canvas c(autopilot::wheel_window_width, 340);
  const auto shade = [](float x, Rgb middle, Rgb edge) {
    const float t = (x - 6.0f) / 6.0f;
    return mix(middle, edge, t * t);
  };
  c.fill_shape(
      {0, 0, 12, 340}, [](float x, float y) { return distance_rounded_rect(x, y, 0, 0, 12, 340, 0); },
      [&](float x, float) {
        return shade(x, {118, 120, 124}, {40, 41, 44});
      });
  for (int y = 1; y < 340; y += 5)
    c.fill_shape(
        {0, static_cast<float>(y), 12, static_cast<float>(y) + 2},
        [y](float x, float yy) {
          return distance_rounded_rect(x, yy, 0, static_cast<float>(y), 12, static_cast<float>(y) + 2.0f, 0);
        },
        [&](float x, float) {
          return shade(x, {212, 214, 218}, {70, 72, 76});
        });
  return c;
}

Canvas wheel_window() { return Canvas(autopilot::wheel_window_width, autopilot::wheel_window_height, window); }

}  // namespace

std::vector<Picture> draw_autopilot() {
  std::vector<Picture> out;
  out.push_back({autopilot::bitmaps::face, panel()});
  out.push_back({autopilot::bitmaps::lit_lamp, lit_lamp()});
  out.push_back({autopilot::bitmaps::nav_lit_lamp, lit_lamp()});
  out.push_back({autopilot::bitmaps::crs_knob, crs_knob()});
  out.push_back({autopilot::bitmaps::crs_knob_window, knob_window(61, 38, autopilot::crs_knob, false)});
  out.push_back({autopilot::bitmaps::speed_knob, bracket_knob()});
  out.push_back({autopilot::bitmaps::speed_knob_window, knob_window(242, 86, autopilot::speed_knob, true)});
  out.push_back({autopilot::bitmaps::hdg_knob, bracket_knob()});
  out.push_back({autopilot::bitmaps::hdg_knob_window, knob_window(337, 85, autopilot::hdg_knob, true)});
  out.push_back({autopilot::bitmaps::alt_knob, alt_knob()});
  out.push_back({autopilot::bitmaps::alt_knob_window, knob_window(436, 88, autopilot::alt_knob, false)});
  out.push_back({autopilot::bitmaps::vs_wheel, wheel_strip()});
  out.push_back({autopilot::bitmaps::vs_wheel_window, wheel_window()});
  return out;
}

}  // namespace artgen
