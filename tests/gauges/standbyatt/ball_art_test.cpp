// The ball shows through a window whose disc, and the face's disc behind it,
// are centred on the point the ball turns about: a disc off that point would
// show the ball's rim unevenly as it turns.
#include <gtest/gtest.h>

#include <stdexcept>

#include "artgen/gauge_art.h"
#include "standbyatt/geometry.h"

namespace artgen {
namespace {

namespace standbyatt = vortane::standbyatt;

Canvas picture(std::uint32_t id) {
  for (Picture& p : find_gauge_art("standbyatt")->draw())
    if (p.id == id) return p.canvas;
  throw std::runtime_error("standbyatt has no such picture");
}

// A column or row mirrored about the ball's centre, a grid point.
int mirror_x(int x) { return 2 * standbyatt::ball_centre.x - 1 - x; }
int mirror_y(int y) { return 2 * standbyatt::ball_centre.y - 1 - y; }

TEST(StandbyAttitudeArt, FaceDiscIsCentredOnTheBall) {
  // The face holds nothing but the disc.
  const Canvas face = picture(0x100);
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x) {
      ASSERT_EQ(face.at(x, y), face.at(mirror_x(x), y)) << "(" << x << ", " << y << ")";
      ASSERT_EQ(face.at(x, y), face.at(x, mirror_y(y))) << "(" << x << ", " << y << ")";
    }
}

TEST(StandbyAttitudeArt, WindowDiscIsCentredOnTheBall) {
  // Where the ball shows on each row: the first and the last window pixel.
  // The bank scale lies above row 70 and the dark band over the disc's top;
  // the level marks cover both rows next to the centre alike.
  const Canvas window_picture = picture(0x1601);
  struct Span {
    int first = -1, last = -1;
  };
  const auto span = [&](int y) {
    Span s;
    for (int x = 0; x < window_picture.width(); ++x)
      if (window_picture.at(x, y) == window) {
        if (s.first < 0) s.first = x;
        s.last = x;
      }
    return s;
  };
  for (int y = 70; y < window_picture.height(); ++y) {
    const Span s = span(y);
    if (s.first < 0) continue;
    EXPECT_EQ(s.first, mirror_x(s.last)) << "row " << y;
  }
  for (int y = 70; y < standbyatt::ball_centre.y; ++y) {
    const Span above = span(y), below = span(mirror_y(y));
    EXPECT_EQ(above.first, below.first) << "rows " << y << " and " << mirror_y(y);
    EXPECT_EQ(above.last, below.last) << "rows " << y << " and " << mirror_y(y);
  }
}

}  // namespace
}  // namespace artgen
