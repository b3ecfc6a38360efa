// What the electrical power panel is made of, as the host reads it: the
// labels' boxes, fonts and colours, the lamps' and levers' images, and the
// battery master it reads from the simulator.
#include <gtest/gtest.h>

#include "description.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

// Element indices in the described chain: the two lamps at 1 and 2, the 32 labels at 3 to 34 (the
// static_assert below ties this to the table), and the five levers from 35 to 39.
constexpr size_t kDcLamp = 1, kAcLamp = 2, kFirstLabel = 3, kLastLabel = 34, kFirstLever = 35;

TEST(ElecPanelDescription, FaceAndHeader) {
  const json described = describe_gauge("elecpanel");
  EXPECT_EQ(described["size"], json::array({190, 200}));
  EXPECT_EQ(described["header"], json::array({0, 364})) << "an empty slot, then the battery master";
  // The lamps: three 27-pixel images each; the levers: two 10 by 29 each.
  std::vector<json> bitmaps = {json{{"id", 0x100}, {"width", 190}, {"height", 200}, {"bits", 8}}};
  // Each lamp's images take consecutive ids from its base, so the DC lamp is 0x1900, 0x1901 and
  // 0x1902.
  for (const int lamp : {0x1900, 0x2000})
    for (int image = 0; image < 3; ++image)
      bitmaps.push_back({{"id", lamp + image}, {"width", 27}, {"height", 27}, {"bits", 8}});
  // Five levers of two images each add ten more entries, such as 0x2100 and 0x2101 for the first.
  for (const int lever : {0x2100, 0x2200, 0x2300, 0x2400, 0x2500})
    for (int image = 0; image < 2; ++image)
      bitmaps.push_back({{"id", lever + image}, {"width", 10}, {"height", 29}, {"bits", 8}});
  // The comparison is element by element, so the list must stay in this order: the 190 by 200 face
  // first, then the lamps, then the levers, each in id order.
  EXPECT_EQ(described["bitmaps"], json(bitmaps));
}

TEST(ElecPanelDescription, LampsAndLeversShowTheirImagesByTheirCallbacks) {
  std::vector<Pinned> rows = {
      {kDcLamp, "image_count", 3, "dark, avail, in use"},
      {kAcLamp, "image_count", 3, "dark, avail, in use"},
  };
  // Each lever gets two rows, one pinning its image count and one pinning its source to 0.
  for (size_t lever = kFirstLever; lever < kFirstLever + 5; ++lever) {
    rows.push_back({lever, "image_count", 2, "down and up"});
    rows.push_back({lever, "source", 0, "its callback gives the position"});
  }
  for (const size_t lamp : {kDcLamp, kAcLamp}) rows.push_back({lamp, "source", 0, "its callback gives the state"});
  expect_pinned(describe_gauge("elecpanel"), rows);
}

TEST(ElecPanelDescription, LabelsFontsColoursAndBoxes) {
  constexpr uint32_t amber = 0x4080ff, pale_yellow = 0x80ffff;
  constexpr const char* arial = "Arial";
  constexpr const char* narrow = "Arial Narrow";
  struct Label {
    const char* words;
    const char* font;
    uint32_t second_colour;
  };
  // clang-format off
  const Label labels[] = {
      {"AC", arial, amber},           {"ELECTRICAL POWER SERVICES", arial, pale_yellow},
      {"DC", arial, pale_yellow},     {"SERVICE", arial, pale_yellow},
      {"BATTERY", arial, amber},      {"MASTER", arial, amber},
      {"OFF", arial, pale_yellow},    {"ON", arial, pale_yellow},
      {"GEN 1", arial, pale_yellow},  {"APU GEN", arial, pale_yellow},
      {"GEN 2", arial, pale_yellow},  {"OFF", arial, amber},
      {"ON", arial, amber},           {"IDG 1", arial, pale_yellow},
      {"AC POWER", arial, pale_yellow}, {"IDG 2", arial, pale_yellow},
      {"DISC", arial, pale_yellow},   {"AC ESS XFER", arial, pale_yellow},
      {"DISC", arial, pale_yellow},   {"OFF/RESET", narrow, pale_yellow},
      {"OFF/RESET", narrow, pale_yellow}, {"OFF/RESET", narrow, pale_yellow},
      {"ON", arial, pale_yellow},     {"ON", arial, pale_yellow},
      {"ON", arial, pale_yellow},     {"DC POWER", arial, pale_yellow},
      {"XFER", arial, pale_yellow},   {"AUTO", arial, pale_yellow},
      {"TIE 1", arial, pale_yellow},  {"TIE 2", arial, pale_yellow},
      {"ESS TIE", arial, pale_yellow}, {"DC", arial, pale_yellow},
  };
  // clang-format on
  static_assert(std::size(labels) == kLastLabel - kFirstLabel + 1);
  const json described = describe_gauge("elecpanel");
  // Label i is element kFirstLabel + i, so the table's order is the chain's order. Adding or
  // removing a label shifts every later index, kFirstLever among them.
  for (size_t i = 0; i < std::size(labels); ++i) {
    const json& e = described["elements"][kFirstLabel + i];
    const Label& l = labels[i];
    EXPECT_EQ(e["font"], l.font) << l.words;
    // Only the middle colour differs between labels; the first is always white and the last always
    // black.
    EXPECT_EQ(e["colours"], json::array({0xffffff, l.second_colour, 0x000000})) << l.words << ": white text";
    // 11 pixels tall, and every box reaches to x = 192, just past the panel's
    // right edge: only the words fall inside it, never the number after them.
    ASSERT_TRUE(e["box"].is_array()) << l.words;
    EXPECT_EQ(e["box"][1], 11) << l.words;
    // The box width is what is left to 192 after the x position, so a label at x 20 has a box 172
    // wide.
    EXPECT_EQ(e["position"][0].get<int>() + e["box"][0].get<int>(), 192) << l.words;
    EXPECT_EQ(e["sources"], json::array({0, 0, 0})) << l.words << ": lit by the battery master from the header";
    // The weight is 500 for every label, whichever of the two fonts it uses.
    EXPECT_EQ(e["weight"], 500) << l.words;
  }
}

}  // namespace
}  // namespace vortane::testing
