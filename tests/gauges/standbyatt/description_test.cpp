// What the standby attitude indicator is made of, as the host reads it: the
// ball and the bank pointer about one centre, turning the same way with the
// bank; the pitch scale; the inclinometer.
#include <gtest/gtest.h>

#include "description.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

// Indices into the described element list; the static face comes before index 1.
constexpr size_t kBall = 1, kPointer = 2, kTube = 3, kSlipBall = 4;

// The bitmap ids are listed in decimal: 256 is 0x100, 4608 is 0x1200, 5632 is 0x1600 and 5633 is
// 0x1601. Header entry 80 is the only value handed to the callbacks.
TEST(StandbyAttitudeDescription, FaceBitmapsAndHeader) {
  const json described = describe_gauge("standbyatt");
  EXPECT_EQ(described["size"], json::array({170, 170}));
  EXPECT_EQ(described["header"], json::array({80})) << "the bank, which the bank pointer's callback reads";
  EXPECT_EQ(described["bitmaps"], json::parse(R"([
      {"id":256,"width":170,"height":170,"bits":8},
      {"id":4608,"width":72,"height":9,"bits":8},
      {"id":5120,"width":42,"height":6,"bits":8},
      {"id":5376,"width":9,"height":7,"bits":8},
      {"id":5632,"width":170,"height":170,"bits":8},
      {"id":5633,"width":170,"height":170,"bits":8}])"))
      << "face, tube, pointer, slip ball, ball and the ball's window";
}

// The ball's offset and the pointer's position are both (85, 85), the middle of the 170 by 170
// face, so both turn about one point. A rotation scale of -1 makes the ball follow the pointer's
// direction. A y scale of 1.26 moves the ball 6.3 pixels for each pitch step of 5.
TEST(StandbyAttitudeDescription, BallAndBankPointerTurnTogetherAboutOneCentre) {
  const Pinned rows[] = {
      {kBall, "kind", "sprite", "a turned picture behind a window"},
      {kBall, "resource", 0x1600, "the ball; its window with the bank scale is 0x1601"},
      {kBall, "position", json::array({0, 0}), "the window covers the whole face"},
      {kBall, "offset", json::array({85, 85}), "the ball turns about the face's centre"},
      {kBall, "rotation_source", 80, "the bank turns it"},
      {kBall, "rotation_scale", -1, "clockwise with positive bank, as the bank pointer turns"},
      {kBall, "y_source", 78, "the pitch moves it along its own vertical"},
      {kBall, "y_scale", 1.26, "6.3 pixels a ladder step of 5 units"},
      {kBall, "x_source", 0, "never shifted sideways"},
      {kBall, "x_scale", 0, "never shifted sideways"},
      {kBall, "picture_scale", json::array({1, 1}), "drawn at its own size"},
      {kPointer, "kind", "needle", "turned by its calibration table"},
      {kPointer, "position", json::array({85, 85}), "its pivot is the ball's centre"},
      {kPointer, "offset", json::array({4, 5}), "the pointer bitmap's pixel on the pivot"},
      {kPointer, "source", 0, "its callback reads the bank from the header"},
      {kPointer, "points",
       json::array({json::array({52, 67, 0}), json::array({87, 47, 60}), json::array({122, 67, 120})}),
       "60 (level) straight up, 0 and 120 (60 degrees either way) on the bank scale's ends"},
  };
  // Each row pairs an element index and field name with the value the description must hold for
  // it.
  expect_pinned(describe_gauge("standbyatt"), rows);
}

// The slip ball's x scale is 26.5/127, so full slip of 127 units moves it 26.5 pixels either way
// of its rest at x 80.
TEST(StandbyAttitudeDescription, Inclinometer) {
  const Pinned rows[] = {
      {kTube, "kind", "icon", "the tube, one image"},
      {kTube, "position", json::array({49, 130}), "under the ball"},
      {kTube, "source", 0, "always image 0"},
      {kTube, "image_count", 2, "as declared"},
      {kSlipBall, "kind", "slider", "the ball slides in the tube"},
      {kSlipBall, "position", json::array({80, 132}), "at rest in the tube's middle"},
      {kSlipBall, "x_source", 69, "the slip moves it"},
      {kSlipBall, "x_scale", 0.208661417322835, "26.5 pixels for 127 units of slip"},
      {kSlipBall, "y_source", 0, "never up or down"},
      {kSlipBall, "y_scale", 0, "never up or down"},
  };
  expect_pinned(describe_gauge("standbyatt"), rows);
}

}  // namespace
}  // namespace vortane::testing
