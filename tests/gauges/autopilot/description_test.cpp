// What the autopilot panel is made of, as the host reads it: the mode tokens
// it refreshes, its bitmaps, the lamps' images, the labels' boxes, fonts and
// colours, and the knobs and wheel with their turning points, sources,
// scales and range.
#include <vector>

#include <gtest/gtest.h>

#include "description.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

constexpr size_t kFirstLabel = 11, kLastLabel = 29;
constexpr size_t kCrsKnob = 30, kWheel = 31, kAltKnob = 32, kHdgKnob = 33, kSpeedKnob = 34;

TEST(AutopilotDescription, FaceBitmapsAndHeader) {
  const json described = describe_gauge("autopilot");
  // The size equals the first bitmap, id 256, which is 577 x 105.
  EXPECT_EQ(described["size"], json::array({577, 105}));
  // Arrays compare element by element, so this fixes the order of all 19 entries as well as their
  // values.
  EXPECT_EQ(described["header"],
            json::array({117, 115, 0, 107, 116, 118, 105, 103, 104, 792, 106, 112, 113, 108, 114, 119, 109, 123, 1}))
      << "the mode tokens in their order, the tick counter last";
  // Ids can be traced to the elements. 0x1101 = 4353 and 0x1600 = 5632 are the two 45 x 20 lamp
  // images. 0x1200 = 4608, 0x1400 = 5120, 0x1800 = 6144 and 0x2200 = 8704 are the 21 x 21 knobs,
  // each followed by id + 1 as its window. 0x2000 = 8192 is the 12 x 340 wheel strip and 0x2001
  // its 12 x 49 window.
  EXPECT_EQ(described["bitmaps"], json::parse(R"([
      {"id":256,"width":577,"height":105,"bits":8},
      {"id":4353,"width":45,"height":20,"bits":8},
      {"id":4608,"width":21,"height":21,"bits":8},
      {"id":4609,"width":242,"height":86,"bits":8},
      {"id":5120,"width":21,"height":21,"bits":8},
      {"id":5121,"width":61,"height":38,"bits":8},
      {"id":5632,"width":45,"height":20,"bits":8},
      {"id":6144,"width":21,"height":21,"bits":8},
      {"id":6145,"width":436,"height":88,"bits":8},
      {"id":8192,"width":12,"height":340,"bits":8},
      {"id":8193,"width":12,"height":49,"bits":8},
      {"id":8704,"width":21,"height":21,"bits":8},
      {"id":8705,"width":337,"height":85,"bits":8}])"))
      << "face, lit dots (twice), the four knobs each with its window, the wheel and its window";
  // The mouse areas are only counted here; none of their boxes are checked in this file.
  EXPECT_EQ(described["elements"].size(), 35u);
  EXPECT_EQ(described["mouse_areas"].size(), 23u);
}

TEST(AutopilotDescription, LampsShowTheirFirstImageOverTheirButtons) {
  struct Lamp {
    int resource, x, y;
  } lamps[] = {
      {0x1600, 347, 17}, {0x1101, 90, 17},  {0x1101, 154, 61}, {0x1101, 301, 17}, {0x1101, 253, 17},
      {0x1101, 254, 61}, {0x1101, 397, 17}, {0x1101, 347, 17}, {0x1101, 204, 17}, {0x1101, 154, 17},
  };
  std::vector<Pinned> rows;
  for (size_t i = 0; i < std::size(lamps); ++i) {
    // Lamps start at element 1, so element 0 is never pinned by this test.
    const size_t e = 1 + i;
    rows.push_back({e, "kind", "icon", "a lamp"});
    rows.push_back({e, "resource", lamps[i].resource, "the lit dots"});
    rows.push_back({e, "position", json::array({lamps[i].x, lamps[i].y}), "over its button's dots"});
    rows.push_back({e, "source", 0, "empty: always image 0"});
    rows.push_back({e, "switch_type", 3, "as every icon"});
    rows.push_back({e, "image_count", 2, "two declared, only the first drawn"});
  }
  // All rows are checked against one description, so every mismatched field is reported rather
  // than only the first.
  expect_pinned(describe_gauge("autopilot"), rows);
}

TEST(AutopilotDescription, LabelsFontsColoursAndBoxes) {
  const json described = describe_gauge("autopilot");
  for (size_t i = kFirstLabel; i <= kLastLabel; ++i) {
    const json& e = described["elements"][i];
    EXPECT_EQ(e["kind"], "string") << i;
    EXPECT_EQ(e["font"], "Arial") << i;
    // The second colour 0x80ffff is pinned as well, even though only the white first colour is the
    // visible text.
    EXPECT_EQ(e["colours"], json::array({0xffffff, 0x80ffff, 0x000000})) << i << ": white text";
    EXPECT_EQ(e["weight"], 500) << i;
    EXPECT_EQ(e["charset"], 1) << i;
    EXPECT_EQ(e["options"], 0x4240) << i;
    EXPECT_EQ(e["sources"], json::array({0, 0, 0})) << i << ": only the words show";
    // 14 pixels tall (7-pixel capitals), every box reaching to x = 579, two
    // pixels past the panel.
    ASSERT_TRUE(e["box"].is_array()) << i;
    // The height is pinned to 14. The check below fixes only x + width, so a label at x = 500
    // would need a width of 79.
    EXPECT_EQ(e["box"][1], 14) << i;
    EXPECT_EQ(e["position"][0].get<int>() + e["box"][0].get<int>(), 579) << i;
  }
}

TEST(AutopilotDescription, KnobsTurnAboutTheirCentresAndTheWheelRollsOverItsRange) {
  std::vector<Pinned> rows = {
      {kWheel, "kind", "moving_image", "the strip behind its window"},
      {kWheel, "resource", 0x2000, "the strip; its window is 0x2001"},
      {kWheel, "position", json::array({511, 28}), "the window in the wheel's slot"},
      {kWheel, "y_source", 120, "the vertical speed rolls it"},
      {kWheel, "y_min", -3000, "its first rows at -3000"},
      {kWheel, "y_max", 3000, "its last rows at 3000"},
      {kWheel, "x_source", 0, "never across"},
      {kWheel, "x_min", 0, "never across"},
      {kWheel, "x_max", 0, "never across"},
  };
  // A rotation_source of 0 means the knob is not tied to a fixed token; this applies to SPEED.
  struct Knob {
    size_t element;
    int resource, x, y, rotation_source;
    const char* what;
  } knobs[] = {
      {kCrsKnob, 0x1400, 50, 27, 854, "CRS: the course"},
      {kAltKnob, 0x1800, 420, 72, 109, "ALT: the selected altitude"},
      {kHdgKnob, 0x2200, 322, 71, 107, "HDG: the selected heading"},
      {kSpeedKnob, 0x1200, 226, 72, 0, "SPEED: its callback chooses the speed or the Mach"},
  };
  for (const Knob& k : knobs) {
    rows.push_back({k.element, "kind", "sprite", k.what});
    rows.push_back({k.element, "resource", k.resource, k.what});
    // Every knob's window is placed at (0, 0), so its offset alone locates the pivot on the panel.
    rows.push_back({k.element, "position", json::array({0, 0}), "its window at the panel's origin"});
    rows.push_back({k.element, "offset", json::array({k.x, k.y}), "turns about the knob's centre"});
    rows.push_back({k.element, "rotation_source", k.rotation_source, k.what});
    rows.push_back({k.element, "rotation_scale", -1, "clockwise as the value grows"});
    rows.push_back({k.element, "x_source", 0, "never shifted"});
    rows.push_back({k.element, "y_source", 0, "never shifted"});
    rows.push_back({k.element, "x_scale", 0, "never shifted"});
    rows.push_back({k.element, "y_scale", 0, "never shifted"});
    rows.push_back({k.element, "picture_scale", json::array({1, 1}), "drawn at its own size"});
  }
  expect_pinned(describe_gauge("autopilot"), rows);
}

}  // namespace
}  // namespace vortane::testing
