// The airspeed tape reads what the module makes it show: the host moves it by
// its travel over the airspeed range per unit, with the least airspeed in the
// middle of its zero column, so the long mark that far from there for 50 k
// units must carry that number.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "artgen/gauge_art.h"
#include "artgen/text.h"
#include "combi/geometry.h"

namespace artgen {
namespace {

namespace combi = vortane::combi;

const Canvas& tape() {
  static const Canvas drawn = [] {
    for (Picture& p : find_gauge_art("combi")->draw())
      if (p.id == 0x1700) return p.canvas;
    throw std::runtime_error("combi has no tape picture");
  }();
  return drawn;
}

TEST(AirspeedTape, EachLongMarkCarriesItsSpeed) {
  const Rgb tape_black{22, 22, 24};
  const TextStyle label{.face = Typeface::sans_bold, .size = 13.0f, .colour = white, .h = HAlign::centre};
  for (int k = 0; k <= 10; ++k) {
    const float mark = static_cast<float>(combi::tape_zero_column + 0.5 + 50 * k * combi::tape_pixels_per_unit);
    const std::string speed = std::to_string(50 * k);
    Canvas expected(combi::tape_width, combi::tape_window_height, tape_black);
    draw_text(expected, speed, {mark, 15.0f}, label);
    // The number sits above the marks (which start at y 20) and right of the
    // stripes (which end at x 50); compare it there.
    int differing = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = std::max(51, static_cast<int>(mark) - 24); x <= static_cast<int>(mark) + 24; ++x)
        if (!(tape().at(x, y) == expected.at(x, y))) ++differing;
    EXPECT_EQ(differing, 0) << "the mark at x " << mark << " should read " << speed;
  }
}

}  // namespace
}  // namespace artgen
