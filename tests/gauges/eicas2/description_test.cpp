// What the systems display is made of, as the host reads it: the needles'
// pivots and calibrations, the stabiliser pointer's window and range, the
// texts' boxes, fonts and colours, the covers, and the header variables.
#include <gtest/gtest.h>

#include "description.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

// The tests read elements by their position in the described "elements" array, so inserting an
// element before one of these shifts its index and breaks every check that uses it.
constexpr size_t kPaintedScales = 1, kAileron = 2, kRudder = 3, kApuRpm = 10, kApuEgt = 11, kApuCover = 17;
constexpr size_t kStabPointer = 19, kScreenCover = 36;

// Builds one needle calibration point in the form the description holds it, [x, y, value]; for
// example, point(138, 45, 0) compares equal to [138, 45, 0].
json point(int x, int y, double value) { return json::array({x, y, value}); }

// Checks the gauge as a whole: its face size, the header entries in their order, every bitmap with
// its id and size, and that there are no mouse areas.
TEST(Eicas2Description, FaceBitmapsAndHeader) {
  const json described = describe_gauge("eicas2");
  EXPECT_EQ(described["size"], json::array({181, 226}));
  // The header is compared as an ordered array, so a variable moved to another slot fails even if
  // the set of values is unchanged.
  EXPECT_EQ(described["header"], json::array({0, 624, 323, 1, 341, 74, 787}))
      << "an empty slot, left N1, the park brake, the tick counter, the EGT floor, the altitude, the rudder trim";
  // The raw string is parsed once and compared entry by entry, so the bitmaps must appear in this
  // order and each must have exactly these four keys; an extra key on any entry fails the match.
  EXPECT_EQ(described["bitmaps"], json::parse(R"([
      {"id":256,"width":181,"height":226,"bits":8},
      {"id":4608,"width":17,"height":3,"bits":8},
      {"id":5120,"width":34,"height":3,"bits":8},
      {"id":5632,"width":181,"height":226,"bits":8},
      {"id":6400,"width":181,"height":226,"bits":8},
      {"id":8192,"width":17,"height":3,"bits":8},
      {"id":8448,"width":17,"height":3,"bits":8},
      {"id":8960,"width":95,"height":68,"bits":8},
      {"id":10240,"width":26,"height":13,"bits":8},
      {"id":10241,"width":25,"height":48,"bits":8}])"))
      << "screen, the unused bar, the aileron bar, the painted scales, the screen cover, the two bars of the "
         "rudder and APU dials, the APU cover, the stabiliser pointer and its window";
  // The face takes no clicks at all.
  EXPECT_EQ(described["mouse_areas"], json::array());
}

TEST(Eicas2Description, NeedlesPointerAndCovers) {
  // Each row gives an element index, a key, its expected value and a note printed on failure. The
  // needles' calibration points run in rising value: -0.17 to 0.17 for the aileron, 0 to 0.34 for
  // the rudder, 0 to 100 for the RPM and 0 to 500 for the EGT.
  const Pinned rows[] = {
      {kPaintedScales, "source", 0, "always image 0"},
      {kPaintedScales, "switch_type", 3, "as every icon"},
      {kPaintedScales, "image_count", 2, "the second image is never selected"},
      {kAileron, "position", json::array({120, 45}), "the pivot between the two aileron arcs"},
      {kAileron, "offset", json::array({19, 3}), "the bar turns near its middle"},
      {kAileron, "source", 785, "the aileron trim"},
      {kAileron, "points", json::array({point(129, 27, -0.17), point(138, 45, 0), point(130, 58, 0.17)}),
       "left wing down above, level straight right, right wing down below"},
      {kRudder, "position", json::array({140, 91}), "the pivot of the rudder arc"},
      {kRudder, "offset", json::array({1, 3}), "the bar's root"},
      {kRudder, "source", 0, "its callback gives 0.17 less the trim"},
      {kRudder, "points", json::array({point(158, 101, 0), point(141, 109, 0.17), point(126, 101, 0.34)}),
       "nose right on the right, the middle straight down, nose left on the left"},
      {kApuRpm, "resource", 0x2000, "the rudder's bar"},
      {kApuRpm, "position", json::array({28, 168}), "the RPM dial's centre"},
      {kApuRpm, "offset", json::array({1, 1}), "the bar's middle row"},
      {kApuRpm, "source", 0, "the model gives the RPM"},
      {kApuRpm, "points", json::array({point(47, 168, 0), point(8, 163, 100)}),
       "0 on the right, 100 at the upper left, clockwise round the bottom"},
      {kApuEgt, "resource", 0x2100, "its own bar"},
      {kApuEgt, "position", json::array({77, 168}), "the EGT dial's centre"},
      {kApuEgt, "offset", json::array({1, 1}), "the bar's middle row"},
      {kApuEgt, "points", json::array({point(95, 168, 0), point(62, 176, 450), point(47, 174, 500)}),
       "0 on the right, 450 at the lower left, on at the same rate to 500 so that the peak of 460 reads"},
      {kApuCover, "position", json::array({9, 138}), "over the APU block"},
      {kApuCover, "image_count", 2, "the second image is never selected"},
      {kApuCover, "source", 0, "image 0"},
      {kStabPointer, "kind", "moving_image", "a pointer behind its window"},
      {kStabPointer, "position", json::array({154, 20}), "the window beside the scale"},
      {kStabPointer, "x_source", 0, "never sideways"},
      {kStabPointer, "x_min", 0, "never sideways"},
      {kStabPointer, "x_max", 0, "never sideways"},
      {kStabPointer, "y_source", 783, "the stabiliser trim"},
      {kStabPointer, "y_min", 0.42, "nose up at the window's top"},
      {kStabPointer, "y_max", -0.42, "nose down at its bottom"},
      {kScreenCover, "position", json::array({0, 0}), "over the whole face"},
      {kScreenCover, "image_count", 2, "the second image is never selected"},
  };
  // All rows are checked against a single description of the gauge.
  expect_pinned(describe_gauge("eicas2"), rows);
}

// Lists every string element on the face and pins, for each one, its box, font, three colours,
// three sources, weight, charset and options.
TEST(Eicas2Description, TextsBoxesFontsAndColours) {
  // Colours are compared as plain integers inside the colours array, so each must match bit for
  // bit.
  constexpr uint32_t green = 0x00ff00, apu_green = 0x00e400, red = 0x0000ff, white = 0xffffff;
  constexpr const char* arial = "Arial";
  constexpr const char* narrow = "Arial Narrow";
  // One row per string element: its index, box height, font name, first and second colour, and its
  // first source; the other two sources must be 0.
  struct Text {
    size_t index;
    int height;
    const char* font;
    uint32_t colour, second;
    uint32_t source;
  };
  // clang-format off
  const Text texts[] = {
      {4, 14, arial, green, 0x80ffff, 0},        {5, 14, arial, green, 0x80ffff, 0},
      {6, 15, narrow, red, 0x80ffff, 0},         {7, 15, narrow, green, 0x80ffff, 323},
      {8, 15, narrow, red, 0x80ffff, 643},       {9, 15, narrow, green, 0x00ffff, 324},
      {12, 15, arial, apu_green, 0x80ffff, 0},   {13, 15, arial, apu_green, 0x80ffff, 0},
      {14, 13, arial, white, 0x80ffff, 0},       {15, 13, arial, white, 0x80ffff, 0},
      {16, 13, arial, white, 0x80ffff, 0},       {18, 14, arial, green, 0x80ffff, 0},
      {20, 13, narrow, white, 0x80ff80, 0},      {21, 13, narrow, white, 0x80ff80, 0},
      {22, 13, narrow, white, 0x80ff80, 0},      {23, 13, narrow, white, 0x00ff80, 0},
      {24, 13, narrow, white, 0x80ff80, 0},      {25, 13, narrow, white, 0x80ff80, 0},
      {26, 13, narrow, white, 0x80ff80, 0},      {27, 13, narrow, white, 0x80ff80, 0},
      {28, 13, narrow, white, 0x80ff80, 0},      {29, 11, narrow, white, 0x80ff80, 0},
      {30, 11, narrow, white, 0x80ff80, 0},      {31, 11, narrow, white, 0x80ff80, 0},
      {32, 11, narrow, white, 0x80ff80, 0},      {33, 13, narrow, white, 0x80ff80, 0},
      {34, 11, narrow, white, 0x80ff80, 0},      {35, 11, narrow, white, 0x00ff80, 0},
  };
  // clang-format on
  const json described = describe_gauge("eicas2");
  // Counting the string elements makes a text added to the gauge without a row here fail the size
  // check below.
  size_t strings = 0;
  // The comparison yields a bool, which adds 1 or 0 to the count.
  for (const json& e : described["elements"]) strings += e["kind"] == "string";
  EXPECT_EQ(strings, std::size(texts)) << "every text is in the table";
  for (const Text& t : texts) {
    const json& e = described["elements"][t.index];
    // Stops at the first row whose index is not a string, before the keys below are read from the
    // wrong kind of element.
    ASSERT_EQ(e["kind"], "string") << t.index;
    // Every box reaches to x = 183, two pixels past the face's right edge:
    // a label's wide number always lies beyond it.
    const int x = e["position"][0];
    // The width comes from the element's own x. For example, a text at x = 120 must have a box of
    // width 63 (183 - 120) and the row's height.
    EXPECT_EQ(e["box"], json::array({183 - x, t.height})) << t.index;
    EXPECT_EQ(e["font"], t.font) << t.index;
    // The third colour is 0x000000 for every text.
    EXPECT_EQ(e["colours"], json::array({t.colour, t.second, 0x000000})) << t.index;
    // Only the first source varies; for example, element 7 reads 323 and element 9 reads 324,
    // while most rows have 0 there.
    EXPECT_EQ(e["sources"], json::array({t.source, 0, 0})) << t.index;
    // Weight, charset and options are the same for every text.
    EXPECT_EQ(e["weight"], 500) << t.index;
    EXPECT_EQ(e["charset"], 1) << t.index;
    EXPECT_EQ(e["options"], 0x4240) << t.index;
  }
}

}  // namespace
}  // namespace vortane::testing
