// What the combined standby instrument is made of, as the host reads it: the
// airspeed tape and its range, the altimeter needle's pivot and calibration,
// the readouts' boxes, fonts and colours.
#include <gtest/gtest.h>

#include "description.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

// Element 0 is the static face image; these are the six elements that follow it.
constexpr size_t kFace = 1, kTape = 2, kNeedle = 3, kCounter = 4, kMillibars = 5, kInches = 6;

TEST(CombiDescription, FaceBitmapsAndHeader) {
  const json described = describe_gauge("combi");
  // This matches the face bitmap 256 and the dial 5632, both 190 x 190.
  EXPECT_EQ(described["size"], json::array({190, 190}));
  EXPECT_EQ(described["header"], json::array({74})) << "the altitude, refreshed every update";
  // 610 - 117 = 493 pixels of tape travel. 0x1400 = 5120 is the 50 x 9 needle, 0x1600 = 5632 the
  // dial, and 0x1700 = 5888 the tape, with 5889 as its window.
  EXPECT_EQ(described["bitmaps"], json::parse(R"([
      {"id":256,"width":190,"height":190,"bits":8},
      {"id":5120,"width":50,"height":9,"bits":8},
      {"id":5632,"width":190,"height":190,"bits":8},
      {"id":5888,"width":610,"height":34,"bits":8},
      {"id":5889,"width":117,"height":34,"bits":8}])"))
      << "face, needle, dial, the tape (493 pixels of travel behind its window) and the tape window";
}

TEST(CombiDescription, AirspeedTapeAndAltimeterNeedle) {
  // Each point is x, y and a value. The pivot is at (97, 60), so (97, 8) lies 52 pixels straight
  // above it at 0, and (96, 5) lies one pixel left of vertical at 999.
  const Pinned rows[] = {
      {kFace, "kind", "icon", "the dial over the face"},
      {kFace, "source", 0, "always image 0"},
      {kFace, "image_count", 2, "as declared"},
      {kTape, "kind", "moving_image", "a tape behind its window"},
      {kTape, "position", json::array({36, 126}), "the window's place on the face"},
      {kTape, "x_source", 61, "the airspeed moves it"},
      {kTape, "x_min", 0, "0 knots puts the tape's 0 mark under the pointer"},
      {kTape, "x_max", 470, "470 knots shows the tape's right end"},
      {kTape, "y_source", 0, "never up or down"},
      {kTape, "y_min", 0, "never up or down"},
      {kTape, "y_max", 0, "never up or down"},
      {kNeedle, "kind", "needle", "turned by its calibration table"},
      {kNeedle, "position", json::array({97, 60}), "the dial's centre"},
      {kNeedle, "offset", json::array({5, 6}), "the needle bitmap's pixel on the pivot"},
      {kNeedle, "source", 74, "the altitude"},
      {kNeedle, "points",
       json::array({json::array({97, 8, 0}), json::array({129, 106, 400}), json::array({66, 106, 600}),
                    json::array({46, 42, 800}), json::array({96, 5, 999})}),
       "0 straight up, then clockwise round the dial to 999 just short of a turn"},
  };
  expect_pinned(describe_gauge("combi"), rows);
}

TEST(CombiDescription, ReadoutBoxesFontsAndColours) {
  // The counter and the millibars share this array; inches differ only in the second colour,
  // 0x80ffff.
  const json white_first = json::array({0xffffff, 0x00ffff, 0x000000});
  const Pinned rows[] = {
      {kCounter, "kind", "string", "the altitude counter"},
      {kCounter, "position", json::array({75, 34}), "in its painted window"},
      {kCounter, "box", json::array({120, 22}), "its box: the capitals are half its height"},
      {kCounter, "sources", json::array({74, 0, 0}), "the altitude"},
      {kMillibars, "position", json::array({6, 101}), "lower left"},
      {kMillibars, "box", json::array({186, 22}), "its box"},
      {kMillibars, "sources", json::array({75, 0, 0}), "the setting in millibars"},
      {kInches, "position", json::array({143, 101}), "lower right"},
      {kInches, "box", json::array({49, 22}), "its box"},
      {kInches, "sources", json::array({76, 0, 0}), "the setting in inches of mercury"},
      {kCounter, "colours", white_first, "white text"},
      {kMillibars, "colours", white_first, "white text"},
      {kInches, "colours", json::array({0xffffff, 0x80ffff, 0x000000}), "white text"},
  };
  // A single description serves both the pinned rows and the font loop below.
  const json described = describe_gauge("combi");
  expect_pinned(described, rows);
  // Every readout: Arial, weight 500, character set 1, options 0x4240.
  for (const size_t readout : {kCounter, kMillibars, kInches}) {
    const json& e = described["elements"][readout];
    EXPECT_EQ(e["font"], "Arial") << readout;
    EXPECT_EQ(e["weight"], 500) << readout;
    EXPECT_EQ(e["charset"], 1) << readout;
    EXPECT_EQ(e["options"], 0x4240) << readout;
  }
}

}  // namespace
}  // namespace vortane::testing
