// The panel behind the gauges: a glareshield band over the autopilot panel,
// a painted main panel below it, and for every gauge what holds it on the
// panel: a bezel round each screen, a case round each standby instrument
// (with the barometric knob that the standby instrument's face leaves open),
// a recess round the panels of their own, screws and a placard. Every place
// comes from the layout, every shape within a gauge from its geometry.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "artgen/gauge_art.h"
#include "artgen/panel_art.h"
#include "artgen/text.h"
#include "combi/geometry.h"
#include "standbyatt/geometry.h"

namespace artgen {
namespace {

constexpr Rgb panel_paint{59, 64, 70};
constexpr Rgb glareshield{33, 35, 39};
constexpr Rgb bezel_dark{24, 25, 28};
constexpr Rgb case_black{17, 18, 20};
constexpr Rgb recess{20, 21, 24};
constexpr Rgb placard_white{214, 216, 218};

enum class Mount { screen, glareshield_panel, compass_case, standby_case, standby_round_case, panel_plate };

struct MountRow {
  std::string_view gauge;
  Mount mount;
};
constexpr std::array kMounts{
    MountRow{"pfd", Mount::screen},
    MountRow{"hsi", Mount::screen},
    MountRow{"eicas1", Mount::screen},
    MountRow{"eicas2", Mount::screen},
    MountRow{"autopilot", Mount::glareshield_panel},
    MountRow{"compass", Mount::compass_case},
    MountRow{"combi", Mount::standby_case},
    MountRow{"standbyatt", Mount::standby_round_case},
    MountRow{"elecpanel", Mount::panel_plate},
};

Mount mount_of(const PanelGauge& g) {
  for (const MountRow& row : kMounts)
    if (row.gauge == g.name) return row.mount;
  return Mount::panel_plate;
}

// A little unevenness in the paint, the same on every build.
int grain(float x, float y) {
  std::uint32_t h = static_cast<std::uint32_t>(static_cast<int>(x)) * 73856093u ^
                    static_cast<std::uint32_t>(static_cast<int>(y)) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<int>(h % 5u) - 2;
}

Rgb shade(Rgb c, int d) {
  const auto channel = [d](std::uint8_t v) { return static_cast<std::uint8_t>(std::clamp(v + d, 2, 255)); };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

Paint painted(Rgb base, float y0, float y1, int top_lift) {
  return [=](float x, float y) {
    const float t = std::clamp((y - y0) / std::max(1.0f, y1 - y0), 0.0f, 1.0f);
    return shade(base, static_cast<int>(std::lround(static_cast<float>(top_lift) * (1.0f - t))) + grain(x, y));
  };
}

void screw(Canvas& c, Point at, float r = 3.4f) {
  c.fill_disc({at.x + 0.5f, at.y + 0.7f}, r + 0.4f, {22, 23, 26});
  c.fill_disc(at, r, radial_gradient({at.x - r * 0.35f, at.y - r * 0.35f}, r * 1.5f, {178, 180, 184}, {78, 80, 86}));
  c.line(rotate({at.x - r * 0.7f, at.y}, at, 40), rotate({at.x + r * 0.7f, at.y}, at, 40), 1.0f, {40, 41, 45});
  c.line(rotate({at.x - r * 0.7f, at.y}, at, -50), rotate({at.x + r * 0.7f, at.y}, at, -50), 1.0f, {40, 41, 45});
}

Box box_of(const PanelGauge& g, float grow = 0) {
  return {static_cast<float>(g.x) - grow, static_cast<float>(g.y) - grow, static_cast<float>(g.x + g.width) + grow,
          static_cast<float>(g.y + g.height) + grow};
}

// A soft shadow that a raised part casts on the panel, down and to the right.
void drop_shadow(Canvas& c, Box b, float radius) {
  for (int k = 4; k >= 1; --k) {
    const float o = static_cast<float>(k);
    c.fill_shape(
        {b.x0 - 1, b.y0 - 1, b.x1 + o + 2, b.y1 + o + 2},
        [=](float x, float y) {
          return distance_rounded_rect(x, y, b.x0 + o * 0.4f, b.y0 + o * 0.6f, b.x1 + o * 0.6f, b.y1 + o, radius + o);
        },
        mix(panel_paint, {12, 13, 15}, 0.22f + 0.08f * static_cast<float>(4 - k)));
  }
}

// A screen's bezel: a dark frame with a lit upper edge.
void screen_bezel(Canvas& c, const PanelGauge& g) {
  const Box b = box_of(g, 6);
  drop_shadow(c, b, 6);
  c.fill_rounded_rect(b.x0, b.y0, b.x1, b.y1, 6.0f, vertical_gradient(b.y0, {52, 54, 59}, b.y1, {20, 21, 24}));
  c.fill_rounded_rect(b.x0 + 1.5f, b.y0 + 1.5f, b.x1 - 1.0f, b.y1 - 1.0f, 5.0f, bezel_dark);
  const Box inner = box_of(g, 1.5f);
  c.fill_rounded_rect(inner.x0, inner.y0, inner.x1, inner.y1, 2.0f, {8, 8, 9});
}

// The autopilot panel sits in the glareshield's face, in a dark recess.
void glareshield_recess(Canvas& c, const PanelGauge& g) {
  const Box b = box_of(g, 4);
  c.fill_rounded_rect(b.x0, b.y0, b.x1, b.y1, 3.0f, vertical_gradient(b.y0, {10, 10, 12}, b.y1, {44, 46, 50}));
  for (Point s :
       {Point{b.x0 - 9, b.y0 + 12}, Point{b.x0 - 9, b.y1 - 12}, Point{b.x1 + 9, b.y0 + 12}, Point{b.x1 + 9, b.y1 - 12}})
    screw(c, s, 3.0f);
}

// A square instrument case with rounded corners and a lit upper edge.
void instrument_case(Canvas& c, Box b, float radius) {
  drop_shadow(c, b, radius);
  c.fill_rounded_rect(b.x0, b.y0, b.x1, b.y1, radius, vertical_gradient(b.y0, {70, 72, 78}, b.y1, {14, 15, 17}));
  c.fill_rounded_rect(b.x0 + 1.5f, b.y0 + 1.5f, b.x1 - 1.2f, b.y1 - 1.2f, radius - 1.0f,
                      vertical_gradient(b.y0, {30, 31, 34}, b.y1, case_black));
}

// The standby compass hangs on the windshield's centre post: a bracket from
// the top, a case round the card and a screw in each corner.
void compass_case(Canvas& c, const PanelGauge& g) {
  const Box b = box_of(g, 6);
  const float mid = (b.x0 + b.x1) / 2;
  c.fill_rect(mid - 22, 0, mid + 22, b.y0 + 10, vertical_gradient(0, {26, 27, 30}, b.y0 + 10, {48, 50, 55}));
  instrument_case(c, b, 16);
  const float in = 11;
  for (Point s : {Point{b.x0 + in, b.y0 + in}, Point{b.x1 - in, b.y0 + in}, Point{b.x0 + in, b.y1 - in},
                  Point{b.x1 - in, b.y1 - in}})
    screw(c, s);
}

// The barometric knob under the standby instrument's two click areas: a
// knurled knob filling the opening its face leaves at the lower left, with a
// placard under the case.
void barometric_knob(Canvas& c, const PanelGauge& g) {
  namespace combi = vortane::combi;
  const float x0 = static_cast<float>(g.x + combi::knob_left_half.x);
  const float x1 = static_cast<float>(g.x + combi::knob_right_half.x + combi::knob_right_half.width);
  const float y0 = static_cast<float>(g.y + std::min(combi::knob_left_half.y, combi::knob_right_half.y));
  const float y1 = static_cast<float>(g.y + std::max(combi::knob_left_half.y + combi::knob_left_half.height,
                                                     combi::knob_right_half.y + combi::knob_right_half.height));
  const Point at{(x0 + x1) / 2, (y0 + y1) / 2};
  const float r = std::min(x1 - x0, y1 - y0) / 2 + 2.0f;
  c.fill_disc(at, r + 3.0f, {10, 10, 12});
  c.fill_disc({at.x + 0.8f, at.y + 1.2f}, r + 0.5f, {6, 6, 7});
  c.fill_disc(at, r, radial_gradient({at.x - r * 0.4f, at.y - r * 0.5f}, r * 1.8f, {120, 122, 128}, {26, 27, 30}));
  for (int k = 0; k < 40; ++k) c.radial_tick(at, 9.0f * static_cast<float>(k), r - 3.2f, r - 0.3f, 1.0f, {18, 18, 20});
  c.fill_disc(at, r - 4.5f, radial_gradient({at.x - 2.5f, at.y - 3.0f}, r, {96, 98, 104}, {34, 35, 38}));
  // Arrows either side say which way each half turns the setting.
  const float ay = at.y;
  const std::array<Point, 3> left{{{at.x - 3.0f, ay - 3.0f}, {at.x - 3.0f, ay + 3.0f}, {at.x - 7.5f, ay}}};
  const std::array<Point, 3> right{{{at.x + 3.0f, ay - 3.0f}, {at.x + 3.0f, ay + 3.0f}, {at.x + 7.5f, ay}}};
  c.fill_polygon(left, placard_white);
  c.fill_polygon(right, placard_white);
  draw_text(
      c, "BARO", {at.x, static_cast<float>(g.y + g.height) + 13.0f},
      {.face = Typeface::sans_bold, .size = 10.0f, .colour = placard_white, .h = HAlign::centre, .v = VAlign::middle});
}

void standby_case(Canvas& c, const PanelGauge& g) {
  instrument_case(c, box_of(g, 5), 12);
  barometric_knob(c, g);
}

// The standby attitude indicator's square case, with a round bezel about
// the ball and its bank scale, and a screw in each corner.
void standby_round_case(Canvas& c, const PanelGauge& g) {
  const Box b = box_of(g, 5);
  instrument_case(c, b, 12);
  namespace standbyatt = vortane::standbyatt;
  const Point centre{static_cast<float>(g.x) + grid_point(standbyatt::ball_centre).x,
                     static_cast<float>(g.y) + grid_point(standbyatt::ball_centre).y};
  const float inner = 49.0f, outer = 58.0f;
  c.fill_annulus(centre, inner - 1.5f, outer + 1.0f, {8, 8, 9});
  c.fill_shape(
      {centre.x - outer, centre.y - outer, centre.x + outer, centre.y + outer},
      [=](float x, float y) {
        const float r = std::hypot(x - centre.x, y - centre.y);
        return std::max(inner - r, r - outer);
      },
      [=](float x, float y) {
        // Lit from above: bright at the top of the ring, dark at its foot.
        const float t = std::clamp((y - (centre.y - outer)) / (2 * outer), 0.0f, 1.0f);
        return mix({128, 130, 136}, {30, 31, 34}, t + 0.04f * static_cast<float>(grain(x, y)));
      });
  const float in = 10;
  for (Point s : {Point{b.x0 + in, b.y0 + in}, Point{b.x1 - in, b.y0 + in}, Point{b.x0 + in, b.y1 - in},
                  Point{b.x1 - in, b.y1 - in}})
    screw(c, s);
}

// A panel of its own (the electrical panel): set into a recess in the main panel.
void panel_plate(Canvas& c, const PanelGauge& g) {
  const Box b = box_of(g, 3);
  c.fill_rounded_rect(b.x0, b.y0, b.x1, b.y1, 3.0f, vertical_gradient(b.y0, {12, 12, 14}, b.y1, {40, 42, 46}));
  const Box inner = box_of(g, 1);
  c.fill_rect(inner.x0, inner.y0, inner.x1, inner.y1, recess);
}

}  // namespace

Canvas draw_panel(const PanelPlan& plan) {
  const float width = static_cast<float>(plan.width), height = static_cast<float>(plan.height);
  Canvas c(plan.width, plan.height, panel_paint);
  for (Rgb k : {panel_paint, glareshield, placard_white}) c.declare_key(k);
  c.set_mask_backdrop(panel_paint);

  // The glareshield: down to a little below the panel that sits in it.
  float glare_bottom = 0;
  for (const PanelGauge& g : plan.gauges)
    if (mount_of(g) == Mount::glareshield_panel) glare_bottom = std::max(glare_bottom, box_of(g).y1 + 18.0f);
  const float main_top = std::min(glare_bottom, height);

  c.fill_rect(0, main_top, width, height, painted(panel_paint, main_top, height, 6));
  if (glare_bottom > 0) {
    c.fill_rect(0, 0, width, main_top, painted(glareshield, 0, main_top, -6));
    // Its rounded lip, and the shadow it casts on the main panel.
    c.fill_rect(0, main_top - 7, width, main_top,
                vertical_gradient(main_top - 7, {62, 65, 70}, main_top, {22, 23, 26}));
    c.fill_rect(0, main_top, width, main_top + 9, vertical_gradient(main_top, {26, 28, 31}, main_top + 9, panel_paint));
  }

  // A seam between the screens and what lies right of them, with its screws.
  float screens_right = 0, others_left = width;
  for (const PanelGauge& g : plan.gauges) {
    const Box b = box_of(g);
    if (b.y0 < main_top) continue;
    if (mount_of(g) == Mount::screen)
      screens_right = std::max(screens_right, b.x1);
    else
      others_left = std::min(others_left, b.x0);
  }
  if (screens_right > 0 && others_left > screens_right && others_left < width) {
    const float x = std::round((screens_right + others_left) / 2);
    c.fill_rect(x - 1, main_top + 9, x, height, {30, 32, 36});
    c.fill_rect(x, main_top + 9, x + 1, height, {82, 87, 94});
    for (float y : {main_top + 20, height - 14}) screw(c, {x + 0.5f, y});
  }
  for (Point s : {Point{10, main_top + 20}, Point{width - 10, main_top + 20}, Point{10, height - 10},
                  Point{width - 10, height - 10}})
    screw(c, s);

  for (const PanelGauge& g : plan.gauges) {
    switch (mount_of(g)) {
      case Mount::screen: screen_bezel(c, g); break;
      case Mount::glareshield_panel: glareshield_recess(c, g); break;
      case Mount::compass_case: compass_case(c, g); break;
      case Mount::standby_case: standby_case(c, g); break;
      case Mount::standby_round_case: standby_round_case(c, g); break;
      case Mount::panel_plate: panel_plate(c, g); break;
    }
  }
  return c;
}

}  // namespace artgen
