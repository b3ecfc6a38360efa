// What the compass is made of, as the host reads it: the card and the pivot
// it turns about, the heading that turns it and which way.
#include <gtest/gtest.h>

#include "description.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

// The bitmap ids are hexadecimal resources: 256 is 0x100 (the face), 4352 is 0x1100 (the card) and
// 4353 is 0x1101 (the card's window).
TEST(CompassDescription, FaceBitmapsAndHeader) {
  const json described = describe_gauge("compass");
  EXPECT_EQ(described["size"], json::array({180, 180}));
  EXPECT_EQ(described["header"], json::array()) << "the card reads its own source; no header variables";
  EXPECT_EQ(described["bitmaps"], json::parse(R"([
      {"id":256,"width":180,"height":180,"bits":8},
      {"id":4352,"width":180,"height":180,"bits":8},
      {"id":4353,"width":180,"height":180,"bits":8}])"))
      << "face, card, and the card's window (the next id) of the face's size";
}

// The card is element 1 because the face comes first as element 0.
TEST(CompassDescription, CardTurnsAboutItsCentreByTheHeading) {
  constexpr size_t kCard = 1;
  // The offset 90, 90 is half of the 180 by 180 bitmap, so with the position at 0, 0 the card
  // turns about the middle of the face. With both shift scales at 0, the shift sources move
  // nothing.
  const Pinned rows[] = {
      {kCard, "kind", "sprite", "a turned picture behind a window"},
      {kCard, "resource", 0x1100, "the card picture; its window is 0x1101"},
      {kCard, "position", json::array({0, 0}), "the window covers the whole face"},
      {kCard, "offset", json::array({90, 90}), "the card turns about its centre, the face's middle"},
      {kCard, "rotation_source", 83, "the heading turns it"},
      {kCard, "rotation_scale", 1, "one degree a degree, counter-clockwise: the heading comes to the top"},
      {kCard, "x_source", 0, "never shifted"},
      {kCard, "y_source", 0, "never shifted"},
      {kCard, "x_scale", 0, "never shifted"},
      {kCard, "y_scale", 0, "never shifted"},
      {kCard, "picture_scale", json::array({1, 1}), "drawn at its own size"},
  };
  const json described = describe_gauge("compass");
  ASSERT_EQ(described["elements"].size(), 2u);
  // The face's place is checked here because the pinned rows check only element 1.
  EXPECT_EQ(described["elements"][0]["resource"], 0x100) << "the face first";
  expect_pinned(described, rows);
}

}  // namespace
}  // namespace vortane::testing
