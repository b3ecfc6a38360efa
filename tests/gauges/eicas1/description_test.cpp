// What the engine display is made of, as the host reads it: its bitmaps and
// header variables, every needle's pivot, source and calibration, every
// icon's images, and every text's place, box, source, font and colours.
#include <string>

#include <gtest/gtest.h>

#include "description.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

json point(int x, int y, double value) { return json::array({x, y, value}); }

TEST(Eicas1Description, FaceBitmapsAndHeader) {
  const json described = describe_gauge("eicas1");
  EXPECT_EQ(described["size"], json::array({168, 220}));
  EXPECT_EQ(described["mouse_areas"], json::array()) << "nothing to click";
  EXPECT_EQ(described["elements"].size(), 56u) << "the screen, 8 needles, 5 icons and 42 texts";
  EXPECT_EQ(described["header"],
            json::array({631, 650, 561, 562, 626, 571, 572, 645, 334, 331, 332, 328, 304, 303, 0,
                         323, 900, 378, 377, 376, 893, 892, 891, 868, 740, 1,   305, 791, 660, 641}))
      << "the thirty header variables, refreshed in this order on every update, the unused ones too";
  EXPECT_EQ(described["bitmaps"], json::parse(R"([
      {"id":256,"width":168,"height":220,"bits":8},
      {"id":4352,"width":17,"height":6,"bits":8},
      {"id":4608,"width":19,"height":3,"bits":8},
      {"id":4864,"width":67,"height":14,"bits":8},
      {"id":4865,"width":67,"height":14,"bits":8},
      {"id":4866,"width":67,"height":14,"bits":8},
      {"id":5120,"width":67,"height":12,"bits":8},
      {"id":5121,"width":67,"height":12,"bits":8},
      {"id":5122,"width":67,"height":12,"bits":8},
      {"id":5123,"width":67,"height":12,"bits":8},
      {"id":5124,"width":67,"height":12,"bits":8},
      {"id":5632,"width":168,"height":220,"bits":8},
      {"id":9216,"width":67,"height":14,"bits":8},
      {"id":10496,"width":168,"height":220,"bits":8}])"))
      << "screen, arrow and fan needles, the three gear images, the five flap images, the painted dials, the gear "
         "cover and the screen cover; no bitmap for the covers' and the dials' unused second images";
}

// Every needle: the arrow for N1, ITT and N2, the bar for the fan; each
// turned about its dial's pivot through its calibration points.
TEST(Eicas1Description, NeedlesAndTheirCalibration) {
  struct Needle {
    size_t index;
    uint32_t resource;
    int x, y, offset_x, offset_y;
    uint32_t source;  // 0: the callback gives the value
    json points;
  };
  const Needle needles[] = {
      {2, 0x1100, 24, 29, 1, 5, 624, {point(43, 30, 0), point(5, 24, 90), point(10, 16, 114)}},        // left N1
      {3, 0x1100, 66, 30, 1, 5, 643, {point(86, 29, 0), point(48, 26, 90), point(53, 16, 114)}},       // right N1
      {4, 0x1100, 23, 71, 1, 5, 0, {point(42, 72, 0), point(7, 63, 900)}},                             // left ITT
      {5, 0x1100, 65, 71, 1, 5, 0, {point(86, 73, 0), point(49, 64, 900)}},                            // right ITT
      {10, 0x1100, 21, 113, 1, 5, 625, {point(41, 116, 0), point(5, 107, 90), point(11, 100, 110)}},   // left N2
      {11, 0x1100, 65, 113, 1, 5, 644, {point(86, 116, 0), point(48, 110, 90), point(54, 102, 110)}},  // right N2
      {19, 0x1200, 32, 193, 2, 3, 0, {point(24, 208, 0), point(14, 195, 0.3), point(18, 178, 0.9)}},   // left fan
      {25, 0x1200, 77, 193, 1, 3, 0, {point(70, 208, 0), point(60, 195, 0.3), point(64, 178, 0.9)}},   // right fan
  };
  const json described = describe_gauge("eicas1");
  size_t count = 0;
  for (const json& e : described["elements"]) count += e["kind"] == "needle";
  EXPECT_EQ(count, std::size(needles)) << "every needle is in the table";
  for (const Needle& n : needles) {
    const json& e = described["elements"][n.index];
    const std::string what = "needle " + std::to_string(n.index);
    EXPECT_EQ(e["kind"], "needle") << what;
    EXPECT_EQ(e["resource"], n.resource) << what;
    EXPECT_EQ(e["position"], json::array({n.x, n.y})) << what << ": the dial's pivot";
    EXPECT_EQ(e["offset"], json::array({n.offset_x, n.offset_y})) << what << ": the bitmap's pixel on the pivot";
    EXPECT_EQ(e["source"], n.source) << what;
    EXPECT_EQ(e["points"], n.points) << what;
  }
}

// The background, the painted dials, the gear and flap indications and the
// two covers: each icon at its place with its images, switched by its callback.
TEST(Eicas1Description, BackgroundIconsAndCovers) {
  const Pinned rows[] = {
      {0, "kind", "static_image", "the black screen"},
      {0, "resource", 0x100, "the background"},
      {0, "position", json::array({0, 0}), "the whole face"},
      {1, "resource", 0x1600, "the painted dials"},
      {1, "position", json::array({0, 0}), "the whole face"},
      {1, "image_count", 2, "as declared; the second is never selected"},
      {26, "resource", 0x1300, "the gear boxes"},
      {26, "position", json::array({92, 133}), "under the GEAR label"},
      {26, "image_count", 3, "up, in transit, down"},
      {27, "resource", 0x1400, "the flap scale"},
      {27, "position", json::array({94, 160}), "under the FLAPS label"},
      {27, "image_count", 5, "no segment to four segments"},
      {40, "resource", 0x2400, "the gear cover"},
      {40, "position", json::array({92, 133}), "exactly over the gear boxes"},
      {40, "image_count", 2, "as declared; the second is never selected"},
      {55, "resource", 0x2900, "the screen cover"},
      {55, "position", json::array({0, 0}), "the whole face"},
      {55, "image_count", 2, "as declared; the second is never selected"},
  };
  const json described = describe_gauge("eicas1");
  expect_pinned(described, rows);
  size_t icons = 0;
  for (const json& e : described["elements"]) {
    if (e["kind"] != "icon") continue;
    ++icons;
    EXPECT_EQ(e["source"], 0) << e["index"] << ": the callback chooses the image";
    EXPECT_EQ(e["switch_type"], 3) << e["index"];
    EXPECT_EQ(e["offset"], json::array({0, 0})) << e["index"];
  }
  EXPECT_EQ(icons, 5u) << "the dials, the gear and flap indications and the two covers";
}

// Every text: its place, its box (each reaching to x = 170, two pixels past
// the face's right edge, so a label's wide number lies beyond it), source,
// font and colours; weight 500, character set 1, options 0x4240.
TEST(Eicas1Description, TextBoxesSourcesFontsAndColours) {
  constexpr uint32_t green = 0x00ff00, red = 0x0000ff, yellow = 0x00ffff, white = 0xffffff;
  constexpr const char* arial = "Arial";
  constexpr const char* narrow = "Arial Narrow";
  struct Text {
    size_t index;
    int x, y, height;
    uint32_t source;
    const char* font;
    uint32_t colour, second;
  };
  // clang-format off
  const Text texts[] = {
      { 6,  17,  14, 14, 624, arial,  green,  0x80ffff},  // left N1
      { 7,  59,  14, 14, 643, arial,  green,  0x4080ff},  // right N1
      { 8,  18,  55, 14,   0, arial,  green,  0x80ffff},  // left ITT
      { 9,  61,  55, 14,   0, arial,  green,  0x4080ff},  // right ITT
      {12,  19, 100, 14, 625, arial,  green,  0x80ffff},  // left N2
      {13,  61, 100, 14, 644, arial,  green,  0x4080ff},  // right N2
      {14,   3, 139, 14, 638, arial,  green,  0x80ffff},  // left fuel flow
      {15,   7, 149, 14,   0, arial,  green,  0x80ffff},  // left oil temperature
      {16,   7, 160, 14,   0, arial,  red,    0x80ffff},  // left oil pressure, low
      {17,   7, 160, 14,   0, arial,  green,  0x0080ff},  // left oil pressure, normal
      {18,  25, 180, 14,   0, arial,  green,  0x80ffff},  // left fan
      {20,  64, 139, 14, 657, arial,  green,  0x80ffff},  // right fuel flow
      {21,  70, 149, 14,   0, arial,  green,  0x80ffff},  // right oil temperature
      {22,  71, 160, 14,   0, arial,  red,    0x80ffff},  // right oil pressure, low
      {23,  71, 160, 14,   0, arial,  green,  0x0080ff},  // right oil pressure, normal
      {24,  73, 180, 14,   0, arial,  green,  0x80ffff},  // right fan
      {28,  88, 183, 15,   0, narrow, green,  0xff80ff},  // left tank
      {29, 118, 183, 15,   0, narrow, green,  0x40ff00},  // centre tank
      {30, 145, 183, 15,   0, narrow, green,  0x4080ff},  // right tank
      {31, 140, 197, 15,   0, narrow, green,  0x4080ff},  // total fuel
      {32,  90,  19, 12,   0, narrow, red,    0x80ffff},  // L ENG OIL PRESS
      {33,  90,  27, 12,   0, narrow, red,    0x80ffff},  // R ENG OIL PRESS
      {34,  90,  51, 12,   0, narrow, red,    0x4080ff},  // R FUEL LO PRESS
      {35,  90,  59, 12,   0, narrow, red,    0x80ffff},  // L FUEL LO PRESS
      {36, 150, 147, 14,   0, arial,  green,  0x80ffff},  // flap degrees
      {37,  90,  11, 12,   0, narrow, red,    0x4080ff},  // PASSENGER DOOR
      {38, 115, 121, 13,   0, narrow, white,  0x80ffff},  // GEAR
      {39, 114, 148, 13,   0, arial,  white,  0x80ffff},  // FLAPS
      {41,  88, 198, 13,   0, narrow, white,  0xff8080},  // TOTAL FUEL
      {42,  95, 172, 13,   0, narrow, white,  0xc080ff},  // FUEL QTY (LBS)
      {43,   8,   3, 13,   0, narrow, yellow, 0x00ffff},  // left REV
      {44,  50,   3, 13,   0, narrow, yellow, 0x00ffff},  // right REV
      {45,  40,  41, 12,   0, narrow, white,  0x80ffff},  // N1
      {46,  38,  85, 12,   0, narrow, white,  0x80ffff},  // ITT
      {47,  38, 127, 12,   0, narrow, white,  0x80ffff},  // N2
      {48,  30, 137, 13,   0, narrow, white,  0x4080ff},  // FF(PPM)
      {49,  29, 147, 13,   0, narrow, white,  0x4080ff},  // OIL TEMP
      {50,  28, 159, 13,   0, narrow, white,  0x4080ff},  // OIL PRESS
      {51,  45, 179, 13,   0, narrow, white,  0x00ff80},  // F
      {52,  45, 189, 13,   0, narrow, white,  0x80ff80},  // A
      {53,  45, 199, 13,   0, narrow, white,  0x00ff80},  // N
      {54,  45, 209, 13,   0, narrow, white,  0x80ff80},  // o/o
  };
  // clang-format on
  const json described = describe_gauge("eicas1");
  size_t strings = 0;
  for (const json& e : described["elements"]) strings += e["kind"] == "string";
  EXPECT_EQ(strings, std::size(texts)) << "every text is in the table";
  for (const Text& t : texts) {
    const json& e = described["elements"][t.index];
    const std::string what = "text " + std::to_string(t.index);
    EXPECT_EQ(e["kind"], "string") << what;
    EXPECT_EQ(e["position"], json::array({t.x, t.y})) << what;
    EXPECT_EQ(e["box"], json::array({170 - t.x, t.height})) << what;
    EXPECT_EQ(e["sources"], json::array({t.source, 0, 0})) << what;
    EXPECT_EQ(e["font"], t.font) << what;
    EXPECT_EQ(e["colours"], json::array({t.colour, t.second, 0x000000})) << what;
    EXPECT_EQ(e["weight"], 500) << what;
    EXPECT_EQ(e["charset"], 1) << what;
    EXPECT_EQ(e["options"], 0x4240) << what;
  }
}

}  // namespace
}  // namespace vortane::testing
