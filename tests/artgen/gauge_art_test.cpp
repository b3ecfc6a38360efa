// Every gauge's pictures agree with its bitmap table, and the described
// content survives the whole path: drawing, palette, BMP file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "artgen/bmp.h"
#include "artgen/gauge_art.h"
#include "artgen/palette.h"
#include "combi/geometry.h"

namespace artgen {
namespace {

// A macro the build must define; without it this file does not compile.
const std::filesystem::path resources = VORTANE_RESOURCES_DIR;

// Each gauge's pictures as the module will carry them: drawn once, written
// at the bits per pixel of their table rows, read back.
const std::map<std::uint32_t, RgbImage>& bitmaps(std::string_view gauge) {
  // Cache keyed by gauge name, so each gauge is drawn, encoded and decoded once per test run
  // however many tests and probes ask for it.
  static std::map<std::string, std::map<std::uint32_t, RgbImage>> cache;
  // try_emplace adds an empty entry only when the name is new; fresh says whether to fill it.
  auto [it, fresh] = cache.try_emplace(std::string(gauge));
  if (fresh) {
    const auto table = read_bitmap_table(resources / gauge / "bitmaps.txt");
    for (const Picture& p : find_gauge_art(gauge)->draw()) {
      const auto row = std::find_if(table.begin(), table.end(), [&](const BitmapRow& r) { return r.id == p.id; });
      // Each picture is written at the bits of its table row and read back, so the image holds
      // what the file holds, after any palette reduction. A picture with no row is left out, so
      // lookups for it fail later.
      if (row != table.end()) it->second.emplace(p.id, decode_bmp_rgb(encode_picture(p.canvas, row->bits)));
    }
  }
  // std::map nodes never move on insertion, so the reference stays valid while other gauges are
  // added.
  return it->second;
}

// For every registered gauge, the table must have rows, and compare_with_table must report
// nothing; an empty list of problems means the drawings agree with it.
TEST(GaugeArt, DrawingsMatchTheirTables) {
  ASSERT_FALSE(gauge_arts().empty());
  for (const GaugeArt& g : gauge_arts()) {
    const auto table = read_bitmap_table(resources / g.name / "bitmaps.txt");
    EXPECT_FALSE(table.empty()) << g.name;
    EXPECT_EQ(compare_with_table(g.name, g.draw(), table), std::vector<std::string>{}) << g.name;
  }
}

// 0x100 is both drawn and listed. 0x1100 is listed but not drawn, and 0x1200 is drawn but not
// listed, so exactly these two are reported, each naming the gauge and the id.
TEST(GaugeArt, TableMismatchesAreNamed) {
  std::vector<Picture> drawn;
  drawn.push_back({0x100, Canvas(10, 10)});
  drawn.push_back({0x1200, Canvas(4, 4)});
  const auto table = parse_bitmap_table("0x100 10 10 8 face\n0x1100 5 5 8 card # gone\n", "t");
  const auto problems = compare_with_table("demo", drawn, table);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("demo: bitmap 0x1100"), std::string::npos);
  EXPECT_NE(problems[1].find("demo: bitmap 0x1200"), std::string::npos);
  // An id written without the 0x prefix is rejected.
  EXPECT_THROW(parse_bitmap_table("1100 5 5 8 no prefix\n", "t"), std::runtime_error);
  EXPECT_EQ(table[1].name, "card");
  // A row's name is what the code calls its bitmap: there, an identifier, once.
  for (const char* bad :
       {"0x100 10 10 8\n", "0x100 10 10 8 Face\n", "0x100 10 10 8 2face\n", "0x100 10 10 8 face\n0x1100 5 5 8 face\n"})
    EXPECT_THROW(parse_bitmap_table(bad, "t"), std::runtime_error) << bad;

  // Sizes match, so only bits can differ. 0x100 is listed at 16 and is the single problem; the 24
  // listed for 0x1200 is accepted.
  const auto sixteen = parse_bitmap_table("0x100 10 10 16 face\n0x1200 4 4 24 rich\n", "t");
  const auto bits = compare_with_table("demo", drawn, sixteen);
  ASSERT_EQ(bits.size(), 1u);
  EXPECT_NE(bits[0].find("demo: bitmap 0x100 has 16 bits per pixel"), std::string::npos) << bits[0];
}

// What the module carries is written at the bits its table row names: the
// primary flight display's flight director window at 24, every other at 8.
TEST(GaugeArt, EveryBitmapIsWrittenAtTheBitsOfItsRow) {
  // Counts rows at 24 bits across all gauges.
  int twenty_four = 0;
  for (const GaugeArt& g : gauge_arts()) {
    for (const BitmapRow& row : read_bitmap_table(resources / g.name / "bitmaps.txt")) {
      const auto& images = bitmaps(g.name);
      // Every table row must have a drawn picture, or the bits check below has nothing to read.
      ASSERT_TRUE(images.contains(row.id)) << g.name << " 0x" << std::hex << row.id;
      // bits is read back from the written file, so this checks what encode_picture produced for
      // that row.
      EXPECT_EQ(images.at(row.id).bits, row.bits) << g.name << " 0x" << std::hex << row.id;
      twenty_four += row.bits == 24;
    }
  }
  // Exactly one row in the whole system may be 24-bit.
  EXPECT_EQ(twenty_four, 1) << "one bitmap of the system has 24 bits per pixel";
}

// Each probe reads one pixel of a picture as the module carries it, after drawing, palette and BMP
// file, and compares it exactly. transparent and window are the two mask colours.
TEST(GaugeArt, PixelProbes) {
  const Rgb grey16{16, 16, 16}, face42{42, 43, 42}, band{0, 2, 1}, orange_att{231, 99, 63};
  const Rgb lubber_green{0, 255, 0}, card_white{240, 240, 240};
  // The tape's long marks, 2 pixels wide, on the middle of the zero column and
  // then as far apart as the host moves the tape.
  namespace combi = vortane::combi;
  // Adding 0.5 before the truncating cast rounds a non-negative column to the nearest whole
  // column.
  const auto tape_mark = [](double airspeed) {
    return static_cast<int>(combi::tape_zero_column + 0.5 + airspeed * combi::tape_pixels_per_unit);
  };
  struct Probe {
    const char* gauge;
    std::uint32_t id;
    int x, y;
    Rgb expected;
    const char* what;
  };
  const Probe probes[] = {
      {"compass", 0x100, 90, 90, transparent, "face is transparent"},
      {"compass", 0x1100, 90, 140, grey16, "card disc"},
      {"compass", 0x1100, 1, 1, transparent, "card corner"},
      {"compass", 0x1101, 90, 90, transparent, "inside the aircraft outline"},
      {"compass", 0x1101, 90, 30, window, "card shows through the window"},
      {"compass", 0x1101, 2, 2, transparent, "window corner"},
      {"standbyatt", 0x100, 85, 85, face42, "disc behind the ball"},
      {"standbyatt", 0x100, 10, 10, transparent, "face outside the disc"},
      {"standbyatt", 0x1600, 20, 85, white, "horizon line on row 85"},
      {"standbyatt", 0x1600, 85, 72, white, "10 degree rung"},
      {"standbyatt", 0x1601, 85, 100, window, "ball shows in the disc"},
      {"standbyatt", 0x1601, 85, 48, band, "dark band at the top of the disc"},
      {"standbyatt", 0x1601, 60, 88, orange_att, "left wing of the symbol"},
      {"standbyatt", 0x1601, 10, 160, transparent, "outside the window"},
      {"combi", 0x100, 95, 95, transparent, "face is transparent"},
      {"combi", 0x1600, 94, 178, white, "IAS pointer"},
      {"combi", 0x1600, 5, 185, transparent, "knob opening"},
      {"combi", 0x1701, 58, 17, window, "tape window"},
      {"combi", 0x1700, tape_mark(0), 30, white, "0 mark"},
      {"combi", 0x1700, tape_mark(500), 30, white, "500 mark"},
      {"elecpanel", 0x1901, 5, 4, {0, 38, 14}, "lit AVAIL half"},
      {"elecpanel", 0x2002, 5, 22, {44, 36, 0}, "lit IN USE half"},
      {"elecpanel", 0x1900, 5, 4, {12, 12, 13}, "dark lamp face"},
      {"eicas1", 0x100, 84, 110, transparent, "background, pure black"},
      {"eicas1", 0x1600, 84, 110, window, "the screen, near-black"},
      {"eicas1", 0x1600, 0, 0, transparent, "the screen's rounded corner"},
      {"eicas1", 0x1100, 1, 5, {64, 255, 64}, "the arrow's pivot pixel"},
      {"eicas1", 0x1100, 1, 1, transparent, "above the arrow's shaft"},
      {"eicas1", 0x1200, 10, 2, {255, 0, 0}, "fan bar"},
      {"eicas1", 0x1302, 9, 13, {0, 230, 0}, "down: box bottom edge"},
      {"eicas1", 0x1300, 21, 7, transparent, "between two boxes"},
      {"eicas1", 0x1401, 9, 6, {0, 230, 0}, "first flap segment filled"},
      {"eicas1", 0x1401, 25, 6, transparent, "second flap segment empty"},
      {"eicas1", 0x2400, 33, 7, {0, 2, 1}, "gear cover"},
      {"eicas1", 0x2900, 0, 0, {8, 8, 8}, "screen cover, corner"},
      {"eicas1", 0x2900, 167, 219, {8, 8, 8}, "screen cover, far corner"},
      {"pfd", 0x100, 0, 0, window, "screen is black, drawn"},
      {"pfd", 0x100, 330, 395, window, "screen is black, drawn"},
      {"pfd", 0x4400, 165, 200, {10, 10, 10}, "cover"},
      {"pfd", 0x4400, 0, 0, transparent, "cover corner"},
      {"pfd", 0x3600, 150, 20, {24, 128, 216}, "sky"},
      {"pfd", 0x3600, 150, 280, {136, 84, 36}, "ground"},
      {"pfd", 0x3600, 5, 150, white, "horizon line through the centre"},
      {"pfd", 0x3601, 153, 100, window, "sphere area"},
      {"pfd", 0x3601, 5, 5, transparent, "outside the sphere"},
      {"pfd", 0x1201, 62, 300, window, "rose area, left edge"},
      {"pfd", 0x1201, 61, 300, transparent, "left of the rose area"},
      {"pfd", 0x1201, 245, 395, window, "rose area, lower right corner"},
      {"pfd", 0x1201, 200, 236, transparent, "above the rose area"},
      {"pfd", 0x1201, 153, 240, white, "index at the top of the arc"},
      {"pfd", 0x1801, 61, 235, window, "heading area, upper left corner"},
      {"pfd", 0x1801, 60, 300, transparent, "left of the heading area"},
      {"pfd", 0x3401, 247, 396, window, "heading area, lower right corner"},
      {"pfd", 0x3201, 150, 234, transparent, "above the heading area"},
      {"pfd", 0x2801, 153, 345, white, "aircraft symbol on the rose centre"},
      {"pfd", 0x3001, 20, 90, window, "airspeed tape shows"},
      {"pfd", 0x3001, 42, 90, white, "airspeed pointer"},
      {"pfd", 0x3801, 6, 180, window, "speed bug window"},
      {"pfd", 0x4001, 116, 116, window, "flight director window"},
      {"pfd", 0x4201, 0, 0, window, "flight director window"},
      {"pfd", 0x2001, 6, 21, window, "drum digit shows"},
      {"pfd", 0x2201, 6, 2, transparent, "outside the drum's brackets"},
      // The navigation display's windows end where their pictures must stop
      // showing: the arc card above its centre row, the full-rose pictures
      // inside the rose.
      {"hsi", 0x100, 105, 115, window, "screen is black, drawn"},
      {"hsi", 0x2401, 105, 189, window, "arc card window down to row 189"},
      {"hsi", 0x2401, 105, 190, transparent, "no arc card below row 189"},
      {"hsi", 0x2801, 50, 199, window, "selected-heading window down to row 199"},
      {"hsi", 0x2801, 50, 200, transparent, "no selected-heading line below row 199"},
      {"hsi", 0x2801, 104, 40, lubber_green, "arc lubber mark"},
      {"hsi", 0x2801, 104, 195, card_white, "arc aircraft triangle"},
      {"hsi", 0x1401, 15, 21, window, "rose card window, upper left corner"},
      {"hsi", 0x1401, 14, 21, transparent, "left of the rose card window"},
      {"hsi", 0x1401, 195, 217, window, "rose card window, lower right corner"},
      {"hsi", 0x1401, 15, 218, transparent, "below the rose card window"},
      {"hsi", 0x1401, 104, 30, lubber_green, "rose lubber mark"},
      {"hsi", 0x2201, 15, 37, window, "rose pointer window, upper left corner"},
      {"hsi", 0x2201, 15, 36, transparent, "above the rose pointer window"},
      {"hsi", 0x2201, 105, 127, card_white, "aircraft symbol on the rose centre"},
      {"hsi", 0x1801, 10, 19, window, "direction arrow window, corner"},
      {"hsi", 0x1801, 9, 19, transparent, "left of the direction arrow window"},
      {"hsi", 0x3200, 0, 0, {8, 8, 8}, "screen cover"},
      {"eicas2", 0x100, 90, 113, transparent, "background, pure black"},
      {"eicas2", 0x1600, 90, 113, window, "the screen, near-black"},
      {"eicas2", 0x1600, 0, 0, transparent, "the screen's rounded corner"},
      {"eicas2", 0x2300, 0, 0, band, "APU cover"},
      {"eicas2", 0x2300, 94, 67, band, "APU cover, far corner"},
      {"eicas2", 0x2801, 0, 0, window, "stabiliser pointer window"},
      {"eicas2", 0x2801, 24, 47, window, "stabiliser pointer window, far corner"},
      {"eicas2", 0x1900, 0, 0, {11, 13, 12}, "screen cover"},
      {"eicas2", 0x1900, 180, 225, {11, 13, 12}, "screen cover, far corner"},
  };
  for (const Probe& p : probes) {
    const auto& images = bitmaps(p.gauge);
    // Stops the whole test at the first probe whose picture is missing, since at() below would
    // throw.
    ASSERT_TRUE(images.contains(p.id)) << p.gauge << " " << p.id;
    // Decoded image coordinates, with row 0 at the top as in the drawing.
    const Rgb got = images.at(p.id).at(p.x, p.y);
    EXPECT_EQ(got, p.expected) << p.gauge << " 0x" << std::hex << p.id << std::dec << " (" << p.x << "," << p.y
                               << "): " << p.what << "; got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  }
}

// Each entry names a colour that must appear exactly somewhere in the picture after the full path.
// This catches a palette reduction that merges it into a neighbour. The same id may be listed more
// than once, once for each colour it must keep.
TEST(GaugeArt, NamedColoursSurviveThePalette) {
  struct Named {
    const char* gauge;
    std::uint32_t id;
    Rgb colour;
  };
  const Named named[] = {
      {"compass", 0x1101, {237, 129, 91}},  {"standbyatt", 0x1601, {231, 99, 63}}, {"elecpanel", 0x1901, {0, 224, 72}},
      {"elecpanel", 0x1902, {255, 212, 0}}, {"elecpanel", 0x2001, {0, 224, 72}},   {"elecpanel", 0x2002, {255, 212, 0}},
      {"eicas1", 0x1600, {0, 200, 60}},     {"eicas1", 0x1600, {255, 0, 0}},       {"eicas1", 0x1600, {255, 255, 0}},
      {"eicas1", 0x1301, {255, 255, 0}},    {"pfd", 0x2800, {240, 32, 32}},        {"pfd", 0x3400, {255, 214, 0}},
      {"pfd", 0x2400, {255, 0, 255}},       {"pfd", 0x4000, {255, 0, 255}},        {"pfd", 0x4200, {255, 0, 255}},
      {"pfd", 0x2600, {0, 230, 60}},        {"pfd", 0x3000, {240, 32, 32}},        {"pfd", 0x3800, {240, 32, 32}},
      {"hsi", 0x1200, {0, 229, 229}},       {"hsi", 0x3000, {0, 229, 229}},        {"hsi", 0x3300, {255, 255, 0}},
      {"hsi", 0x2200, {255, 255, 0}},       {"hsi", 0x2600, {255, 0, 0}},          {"eicas2", 0x1600, {0, 200, 60}},
      {"eicas2", 0x1600, {255, 0, 0}},
  };
  for (const Named& n : named) {
    // std::map::at throws if the id was never drawn; gtest reports the exception as a failure.
    const RgbImage& img = bitmaps(n.gauge).at(n.id);
    // An exact match is required: one step off counts as lost.
    const bool used = std::any_of(img.pixels.begin(), img.pixels.end(), [&](Rgb c) { return c == n.colour; });
    EXPECT_TRUE(used) << n.gauge << " 0x" << std::hex << n.id;
  }
}

}  // namespace
}  // namespace artgen
