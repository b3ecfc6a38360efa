// What the primary flight display is made of, as the host reads it: its
// bitmaps and header variables, every picture element's place, pivot or
// offset, sources, scales, ranges and calibration, and every text's box,
// source, font and colours.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "description.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

// Checks the face as a whole: its size, its absence of mouse areas, the ordered header variables
// and the full bitmap list.
TEST(PfdDescription, FaceBitmapsAndHeader) {
  const json described = describe_gauge("pfd");
  // The face is the same 331 by 396 as the 0x100 screen bitmap and the 0x4400 cover listed below.
  EXPECT_EQ(described["size"], json::array({331, 396}));
  EXPECT_EQ(described["mouse_areas"], json::array()) << "nothing to click";
  // JSON arrays compare element by element, so this pins both the count (fifteen per written row,
  // thirty in all) and the order; a 0 entry here is kept as written.
  EXPECT_EQ(described["header"], json::array({61, 74, 854, 81,  108, 115, 117, 44,  107, 106, 105, 104, 112, 103, 123,
                                              0,  65, 556, 829, 2,   80,  740, 793, 78,  792, 794, 848, 64,  116, 1}))
      << "the thirty header variables, refreshed in this order on every update";

  // One row per bitmap the host reports; bits is the colour depth, 8 for all but one.
  struct Bitmap {
    int id, width, height, bits;
  } bitmaps[] = {
      {0x100, 331, 396, 8},  {0x3500, 92, 396, 8},   {0x3600, 300, 300, 8}, {0x3601, 252, 237, 8},
      {0x1200, 180, 180, 8}, {0x1201, 256, 396, 8},  {0x1400, 74, 16, 8},   {0x3000, 39, 1012, 8},
      {0x3001, 44, 181, 8},  {0x1600, 34, 548, 8},   {0x1601, 34, 180, 8},  {0x2000, 12, 242, 8},
      {0x2200, 12, 242, 8},  {0x2001, 12, 43, 8},    {0x2201, 12, 43, 8},   {0x1800, 180, 180, 8},
      {0x1801, 248, 397, 8}, {0x3201, 248, 397, 8},  {0x3401, 248, 397, 8}, {0x2801, 248, 397, 8},
      {0x3200, 180, 180, 8}, {0x2800, 180, 180, 8},  {0x3400, 180, 180, 8}, {0x2400, 14, 24, 8},
      {0x2600, 38, 8, 8},    {0x3800, 13, 27, 8},    {0x3801, 13, 181, 8},  {0x4000, 3, 117, 8},
      {0x4200, 117, 3, 8},   {0x4001, 117, 117, 24}, {0x4201, 117, 117, 8}, {0x4400, 331, 396, 8},
  };
  // The table is written grouped by picture rather than by id (0x3500 comes before 0x1200), while
  // the expected array is compared in order, so sorting makes it ascend from 0x100 through 0x1200,
  // 0x1201, 0x1400 and so on to 0x4400.
  std::sort(std::begin(bitmaps), std::end(bitmaps), [](const Bitmap& a, const Bitmap& b) { return a.id < b.id; });
  // Starting from an empty array means any bitmap the host reports beyond these thirty-two, or any
  // missing one, fails the comparison.
  json expected = json::array();
  // Each row becomes an object keyed by name, so the comparison does not depend on field order
  // inside a bitmap.
  for (const Bitmap& b : bitmaps)
    expected.push_back({{"id", b.id}, {"width", b.width}, {"height", b.height}, {"bits", b.bits}});
  // The single 24-bit entry is 0x4001, a 117 by 117 window.
  EXPECT_EQ(described["bitmaps"], expected) << "every picture and window at its size; one at 24 bits";
}

// Element indices in the chain. Every index from 1 to 35 is either named here or listed as a text
// in the last test; index 0 is neither.
constexpr size_t kOverlay = 1, kSphere = 2, kRose = 3, kBankPointer = 4, kSpeedTape = 5, kAltitudeTape = 6,
                 kCourseArrow = 7, kDeviationBar = 8, kTenThousandsDrum = 9, kThousandsDrum = 10, kGlideslope = 15,
                 kHeadingBug = 16, kVerticalSpeedNeedle = 26, kBearingPointer = 28, kFdPitchBar = 30, kFdRollBar = 31,
                 kSpeedBug = 33, kCover = 35;

// Pins the attitude sphere, its overlay and the bank pointer field by field.
TEST(PfdDescription, AttitudeSphereAndBankPointer) {
  // Each row gives an element index, a field, its expected value and the note shown on failure.
  // For the bank pointer, the value 60 + bank maps through the three points: bank -60 gives 0 at
  // (87, 100), wings level gives 60 at (154, 62) straight up, and bank +60 gives 120 at (222,
  // 100).
  const Pinned rows[] = {
      {kOverlay, "kind", "icon", "the scales over the right side"},
      {kOverlay, "position", json::array({239, 0}), "from the glideslope column to the right edge"},
      {kOverlay, "source", 0, "always image 0"},
      {kOverlay, "image_count", 2, "as declared; the second never shows"},
      {kSphere, "kind", "sprite", "a turned and shifted picture behind a window"},
      {kSphere, "resource", 0x3600, "the sphere; its window is 0x3601"},
      {kSphere, "position", json::array({0, 0}), "the window at the screen's corner"},
      {kSphere, "offset", json::array({153, 137}), "the attitude centre"},
      {kSphere, "y_source", 78, "the pitch moves it along its own vertical"},
      {kSphere, "y_scale", 2.675, "pixels a unit of pitch"},
      {kSphere, "rotation_source", 80, "the bank turns it"},
      {kSphere, "rotation_scale", -1, "clockwise for a positive bank"},
      {kSphere, "x_source", 0, "never shifted sideways"},
      {kSphere, "x_scale", 0, "never shifted sideways"},
      {kSphere, "picture_scale", json::array({double(0.65f), double(0.65f)}), "the one picture drawn smaller"},
      {kBankPointer, "kind", "needle", "turned by its calibration table"},
      {kBankPointer, "position", json::array({153, 137}), "about the attitude centre"},
      {kBankPointer, "offset", json::array({1, 10}), "the pointer bitmap's pixel on the pivot"},
      {kBankPointer, "source", 0, "the value is 60 + the header's bank"},
      {kBankPointer, "points",
       json::array({json::array({87, 100, 0}), json::array({154, 62, 60}), json::array({222, 100, 120})}),
       "60 straight up at wings level, 60 degrees of bank either way to the ends"},
  };
  // Only the listed fields are checked; anything else an element carries is left open.
  expect_pinned(describe_gauge("pfd"), rows);
}

// The vertical moving images: speed and altitude tapes, the two altitude drums and the speed bug.
TEST(PfdDescription, TapesDrumsAndSpeedBug) {
  // With y_min above y_max, larger values sit toward the top. For example, a selected speed 20
  // knots above the actual gives a bug value of 20, inside the ±34 span of its window.
  const Pinned rows[] = {
      {kSpeedTape, "kind", "moving_image", "a tape behind its window"},
      {kSpeedTape, "position", json::array({7, 47}), "the window at the left"},
      {kSpeedTape, "y_source", 61, "the airspeed"},
      {kSpeedTape, "y_min", 345, "345 knots shows the tape's top"},
      {kSpeedTape, "y_max", 0, "0 knots shows its bottom"},
      {kSpeedTape, "x_min", 0, "never sideways"},
      {kSpeedTape, "x_max", 0, "never sideways"},
      {kAltitudeTape, "position", json::array({267, 47}), "the window at the right"},
      {kAltitudeTape, "y_source", 74, "the altitude, of which the tape shows the hundreds"},
      {kAltitudeTape, "y_min", 900, "900 at the tape's top"},
      {kAltitudeTape, "y_max", 0, "0 at its bottom"},
      {kTenThousandsDrum, "position", json::array({244, 116}), "left of the tape's box"},
      {kTenThousandsDrum, "y_source", 74, "the altitude"},
      {kTenThousandsDrum, "y_min", 9, "9 at the drum's top"},
      {kTenThousandsDrum, "y_max", 0, "0 at its bottom"},
      {kThousandsDrum, "position", json::array({254, 116}), "between the other drum and the tape"},
      {kThousandsDrum, "y_source", 74, "the altitude"},
      {kThousandsDrum, "y_min", 9, "9 at the drum's top"},
      {kThousandsDrum, "y_max", 0, "0 at its bottom"},
      {kSpeedBug, "kind", "moving_image", "a bracket sliding inside its window"},
      {kSpeedBug, "position", json::array({39, 47}), "beside the speed tape's pointer"},
      {kSpeedBug, "y_source", 0, "the value is selected minus actual speed"},
      {kSpeedBug, "y_min", 34, "34 knots above at the window's top"},
      {kSpeedBug, "y_max", -34, "34 knots below at its bottom"},
  };
  // Describes the gauge again rather than sharing one description, so each test stands alone.
  expect_pinned(describe_gauge("pfd"), rows);
}

// The rose and everything pivoting on its centre at (153, 345).
TEST(PfdDescription, RoseAndTheSymbolsTurnedOnIt) {
  // The rose turns with scale +1 and the symbols on it with -1. The deviation bar's x_scale is
  // -43/127: a full deflection of 127 moves it 43 pixels to the left.
  const Pinned rows[] = {
      {kRose, "resource", 0x1200, "the rose card; its window is 0x1201"},
      {kRose, "offset", json::array({153, 345}), "the rose centre"},
      {kRose, "rotation_source", 81, "the heading turns it"},
      {kRose, "rotation_scale", 1, "counter-clockwise: the heading comes to the top"},
      {kCourseArrow, "resource", 0x3200, "the course arrow"},
      {kCourseArrow, "offset", json::array({153, 345}), "about the rose centre"},
      {kCourseArrow, "rotation_source", 0, "the value is the course relative to the heading"},
      {kCourseArrow, "rotation_scale", -1, "clockwise, the other way from the rose"},
      {kDeviationBar, "resource", 0x1800, "the deviation bar"},
      {kDeviationBar, "offset", json::array({153, 345}), "about the rose centre"},
      {kDeviationBar, "x_source", 40, "the lateral deviation shifts it across the course"},
      {kDeviationBar, "x_scale", -0.338582677165354, "43 pixels for 127 units, to the left for positive"},
      {kDeviationBar, "rotation_scale", -1, "square to the course arrow"},
      {kHeadingBug, "resource", 0x2800, "the heading bug; its window carries the aircraft symbol"},
      {kHeadingBug, "offset", json::array({153, 345}), "about the rose centre"},
      {kHeadingBug, "rotation_scale", -1, "clockwise"},
      {kBearingPointer, "resource", 0x3400, "the bearing pointer"},
      {kBearingPointer, "offset", json::array({153, 345}), "about the rose centre"},
      {kBearingPointer, "rotation_source", 59, "its own source turns it"},
      {kBearingPointer, "rotation_scale", -1, "clockwise"},
  };
  // The same pinned-row check as the tests above.
  expect_pinned(describe_gauge("pfd"), rows);
}

// The glideslope pointer, the vertical speed needle, both flight-director bars and the cover.
TEST(PfdDescription, PointersFlightDirectorAndCover) {
  // The glideslope scale is 86/127, so a deviation of 127 moves it 86 pixels down. The needle's
  // points run from -4000 at (315, 378) through 0 at (269, 331) to 4000 at (315, 293). Each
  // director bar is free on one axis only, over ±15 or ±25 units.
  const Pinned rows[] = {
      {kGlideslope, "kind", "slider", "shifted from its place"},
      {kGlideslope, "position", json::array({247, 124}), "at rest, beside the altitude box"},
      {kGlideslope, "y_source", 41, "the vertical deviation"},
      {kGlideslope, "y_scale", 0.677165354330709, "86 pixels for 127 units, down for positive"},
      {kGlideslope, "x_source", 0, "never sideways"},
      {kGlideslope, "x_scale", 0, "never sideways"},
      {kVerticalSpeedNeedle, "position", json::array({311, 331}), "the pivot near the right edge"},
      {kVerticalSpeedNeedle, "offset", json::array({1, 6}), "the pointer bitmap's pixel on the pivot"},
      {kVerticalSpeedNeedle, "source", 65, "the vertical speed"},
      {kVerticalSpeedNeedle, "points",
       json::array({json::array({315, 378, -4000}), json::array({299, 370, -2000}), json::array({289, 367, -1000}),
                    json::array({269, 331, 0}), json::array({284, 297, 1000}), json::array({297, 292, 2000}),
                    json::array({315, 293, 4000})}),
       "0 to the left of the pivot, climbing up and descending down the arc"},
      {kFdPitchBar, "resource", 0x4200, "the pitch bar"},
      {kFdPitchBar, "position", json::array({96, 79}), "the square around the attitude centre"},
      {kFdPitchBar, "y_min", 15, "the window's top: a command above the attitude"},
      {kFdPitchBar, "y_max", -15, "its bottom"},
      {kFdPitchBar, "x_min", 0, "never sideways"},
      {kFdPitchBar, "x_max", 0, "never sideways"},
      {kFdRollBar, "resource", 0x4000, "the roll bar"},
      {kFdRollBar, "position", json::array({96, 79}), "the same square"},
      {kFdRollBar, "x_min", 25, "the window's left"},
      {kFdRollBar, "x_max", -25, "its right"},
      {kFdRollBar, "y_min", 0, "never up or down"},
      {kFdRollBar, "y_max", 0, "never up or down"},
      {kCover, "kind", "icon", "last in the chain, over everything"},
      {kCover, "resource", 0x4400, "the cover"},
      {kCover, "position", json::array({0, 0}), "the whole screen"},
      {kCover, "source", 0, "always image 0"},
      {kCover, "image_count", 2, "as declared"},
  };
  // The cover's position and two images are pinned here; which image shows is not checked by this
  // test.
  expect_pinned(describe_gauge("pfd"), rows);
}

// Every text: its place and box (each reaching to x = 333), its source, font
// and colours; weight 500, character set 1, options 0x4240.
TEST(PfdDescription, TextBoxesSourcesFontsAndColours) {
  // Going by these names, red sits in the lowest byte, so each value reads as 0xBBGGRR. Amber
  // 0x4080ff, for instance, is red ff, green 80 and blue 40.
  constexpr uint32_t white = 0xffffff, red = 0x0000ff, light_blue = 0xffa346, magenta = 0xff00ff, green = 0x00ff00;
  constexpr uint32_t pale_yellow = 0x80ffff, yellow = 0x00ffff, amber = 0x4080ff;
  // One row per string element, holding the fields that vary between texts. Every box ends at x =
  // 333: for example, 254 + 79 and 8 + 325 both give 333.
  struct Text {
    size_t index;
    int x, y, width, height;
    // The first of the three sources; 0 for texts whose header lists no variable.
    int source;
    const char* font;
    uint32_t text_colour, second_colour;
  } texts[] = {
      {11, 254, 1, 79, 24, 109, "Arial", red, pale_yellow},           // selected altitude
      {12, 8, 230, 325, 24, 116, "Arial", red, pale_yellow},          // selected speed
      {13, 8, 230, 325, 24, 118, "Arial", red, amber},                // selected Mach
      {14, 252, 230, 81, 24, 76, "Arial", light_blue, yellow},        // barometric setting
      {17, 160, 24, 173, 22, 0, "Arial", white, pale_yellow},         // GPS
      {18, 160, 4, 173, 22, 0, "Arial", white, pale_yellow},          // NAV
      {19, 62, 4, 271, 22, 0, "Arial", white, pale_yellow},           // HDG
      {20, 62, 24, 271, 22, 0, "Arial", white, pale_yellow},          // CRS
      {21, 200, 4, 133, 22, 0, "Arial", white, pale_yellow},          // AP
      {22, 200, 24, 133, 22, 0, "Arial", white, pale_yellow},         // A/THR
      {23, 0, 250, 333, 26, 854, "Arial", white, yellow},             // course
      {24, 0, 269, 333, 27, 31, "Arial Narrow", white, yellow},       // distance
      {25, 254, 22, 79, 24, 120, "Arial", light_blue, pale_yellow},   // target vertical speed
      {27, 298, 325, 35, 22, 0, "Arial", green, yellow},              // vertical speed
      {29, 193, 232, 140, 27, 0, "Arial", magenta, yellow},           // height
      {32, 8, 24, 325, 24, 0, "Arial", white, yellow},                // Mach
      {34, 77, 229, 256, 27, 0, "Arial Narrow", white, pale_yellow},  // selected heading
  };
  const json described = describe_gauge("pfd");
  // Counts every string element in the chain, so a text added without a row here fails even though
  // the loop below checks only listed indices.
  size_t strings = 0;
  // The comparison yields a bool, which adds 1 for each string and 0 for anything else.
  for (const json& e : described["elements"]) strings += e["kind"] == "string";
  EXPECT_EQ(strings, std::size(texts)) << "seventeen texts";
  for (const Text& t : texts) {
    const json& e = described["elements"][t.index];
    const std::string what = "text " + std::to_string(t.index);
    EXPECT_EQ(e["kind"], "string") << what;
    EXPECT_EQ(e["position"], json::array({t.x, t.y})) << what;
    EXPECT_EQ(e["box"], json::array({t.width, t.height})) << what;
    // Only the first source slot is used; the other two must be 0.
    EXPECT_EQ(e["sources"], json::array({t.source, 0, 0})) << what;
    EXPECT_EQ(e["font"], t.font) << what;
    // The third colour is 0 for every text.
    EXPECT_EQ(e["colours"], json::array({t.text_colour, t.second_colour, 0})) << what;
    // Weight, character set and options are the same for all seventeen texts, so they are checked
    // as constants instead of per-row fields.
    EXPECT_EQ(e["weight"], 500) << what;
    EXPECT_EQ(e["charset"], 1) << what;
    EXPECT_EQ(e["options"], 0x4240) << what;
  }
}

}  // namespace
}  // namespace vortane::testing
