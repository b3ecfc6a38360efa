// What the navigation display is made of, as the host reads it: where each
// view's sprites turn, which way and by what, how far the deviation bars
// shift, the texts' boxes, fonts and colours, and the header variables.
#include <gtest/gtest.h>

#include "description.h"
#include "hsi/geometry.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

// Turns a geometry point into the two-number array the description uses, so sprite offsets are
// checked against the shared hsi geometry constants rather than against copied numbers.
json point(vortane::PixelPoint p) { return json::array({p.x, p.y}); }

// Checks the gauge as a whole: its 210 x 230 size, the header's token list in refresh order, the
// bitmap table, and that it has no mouse areas.
TEST(HsiDescription, FaceBitmapsAndHeader) {
  const json described = describe_gauge("hsi");
  EXPECT_EQ(described["size"], json::array({210, 230}));
  EXPECT_EQ(described["header"], json::array({107, 81, 854, 344, 49, 0, 58, 59, 39, 18, 848, 364}))
      << "selected heading, heading, course, direction, two unread, the empty slot, one unread, the VOR 2 and "
         "ADF bearings, the ADF digits, the source, one unread; refreshed in this order";
  struct Bitmap {
    int id, width, height;
  } bitmaps[] = {
      {0x100, 210, 230},  {0x1200, 299, 299}, {0x1201, 210, 230}, {0x1400, 180, 180}, {0x1401, 210, 230},
      {0x1600, 299, 299}, {0x1601, 210, 230}, {0x1800, 22, 22},   {0x1801, 37, 46},   {0x2000, 180, 180},
      {0x2001, 210, 230}, {0x2200, 180, 180}, {0x2201, 210, 230}, {0x2400, 299, 299}, {0x2401, 210, 230},
      {0x2600, 180, 180}, {0x2601, 210, 230}, {0x2800, 299, 299}, {0x2801, 210, 230}, {0x3000, 180, 180},
      {0x3001, 210, 230}, {0x3200, 210, 230}, {0x3300, 299, 299}, {0x3301, 210, 230},
  };
  // The expected table keeps the listed order and compares as one array, so an added, dropped or
  // reordered bitmap fails. Every row expects 8 bits.
  json expected = json::array();
  for (const Bitmap& b : bitmaps)
    expected.push_back({{"id", b.id}, {"width", b.width}, {"height", b.height}, {"bits", 8}});
  EXPECT_EQ(described["bitmaps"], expected) << "every picture with its window at the next id";
  EXPECT_EQ(described["mouse_areas"], json::array()) << "nothing to click";
}

// Every listed sprite sits at the origin and turns about its view's centre. Only the deviation
// bars take an x source, token 40. For example, the arc bar's scale of -0.31496062992126 is
// -40/127, so a value of 127 shifts it 40 pixels left, and the rose's -0.236220472440945 is
// -30/127.
TEST(HsiDescription, SpritesTurnAboutTheirViewsCentres) {
  const json arc = point(hsi::arc_centre), rose_card = point(hsi::rose_card_centre);
  const json rose = point(hsi::rose_pointer_centre), direction = point(hsi::direction_centre);
  struct Sprite {
    size_t index;
    const char* what;
    json offset;
    uint32_t x_source;
    double x_scale;
    uint32_t rotation_source;
    double rotation_scale;
  } sprites[] = {
      {1, "arc card", arc, 0, 0, 81, 1},
      {3, "arc course arrow", arc, 0, 0, 0, -1},
      {4, "arc deviation bar", arc, 40, -0.31496062992126, 0, -1},
      {5, "arc selected-heading line", arc, 0, 0, 0, -1},
      {9, "rose card", rose_card, 0, 0, 81, 1},
      {10, "rose course arrow", rose, 0, 0, 0, -1},
      {11, "rose deviation bar", rose, 40, -0.236220472440945, 0, -1},
      {12, "rose heading bug", rose, 0, 0, 0, -1},
      {13, "rose bearing pointer", rose, 0, 0, 0, -1},
      {23, "direction arrow", direction, 0, 0, 0, -1},
      {28, "arc bearing pointer", arc, 0, 0, 0, -1},
  };
  // Elements are reached by their place in the chain, so inserting an element shifts every index
  // below. Doubles are compared exactly, so a scale must match to the last digit.
  const json described = describe_gauge("hsi");
  for (const Sprite& s : sprites) {
    const json& e = described["elements"][s.index];
    EXPECT_EQ(e["kind"], "sprite") << s.what;
    EXPECT_EQ(e["position"], json::array({0, 0})) << s.what << ": its window lies at the screen's origin";
    EXPECT_EQ(e["offset"], s.offset) << s.what << ": the point it turns about";
    EXPECT_EQ(e["x_source"], s.x_source) << s.what;
    EXPECT_EQ(e["x_scale"], s.x_scale) << s.what << ": 40 or 30 pixels at full deviation, to the left";
    EXPECT_EQ(e["y_source"], 0) << s.what;
    EXPECT_EQ(e["y_scale"], 0.0) << s.what;
    // The cards take token 81 at scale 1. Every other sprite has rotation source 0 with scale -1.
    EXPECT_EQ(e["rotation_source"], s.rotation_source) << s.what;
    EXPECT_EQ(e["rotation_scale"], s.rotation_scale)
        << s.what << ": a card turns with the heading, a symbol the other way to its place on the card";
    EXPECT_EQ(e["picture_scale"], json::array({1.0, 1.0})) << s.what;
  }
}

TEST(HsiDescription, TextBoxesFontsAndColours) {
  // These values hold red in the low byte: 0x00ffff reads as red and green full with blue zero,
  // which is yellow, and 0xe5e500 leaves red at zero.
  constexpr uint32_t white = 0xffffff, green = 0x00ff00, cyan = 0xe5e500, yellow = 0x00ffff;
  struct Text {
    size_t index;
    int width, height;
    uint32_t source, colour, second;
  } texts[] = {
      {2, 117, 18, 81, white, 0x80ffff},  {6, 210, 16, 343, white, 0x00ffff}, {7, 179, 16, 344, white, 0x0080ff},
      {8, 137, 16, 854, white, 0x00ffff}, {14, 117, 18, 81, white, 0x4080ff}, {15, 211, 18, 31, cyan, 0x80ffff},
      {16, 211, 16, 24, cyan, 0x80ffff},  {17, 211, 16, 24, cyan, 0x80ffff},  {18, 211, 16, 24, cyan, 0x4080ff},
      {19, 42, 16, 0, yellow, 0x80ffff},  {20, 42, 16, 27, yellow, 0x80ffff}, {21, 64, 18, 35, yellow, 0x80ffff},
      {22, 62, 16, 341, white, 0x80ffff}, {24, 149, 16, 0, green, 0x80ffff},  {25, 89, 16, 0, green, 0x80ffff},
      {26, 148, 16, 0, green, 0x4080ff},  {27, 89, 16, 0, green, 0x4080ff},   {29, 42, 18, 0, yellow, 0x4080ff},
      {30, 42, 16, 16, yellow, 0x4080ff}, {31, 35, 16, 0, white, 0x80ffff},   {32, 35, 17, 0, white, 0x4080ff},
  };
  const json described = describe_gauge("hsi");
  for (const Text& t : texts) {
    const json& e = described["elements"][t.index];
    EXPECT_EQ(e["kind"], "string") << t.index;
    EXPECT_EQ(e["box"], json::array({t.width, t.height})) << t.index;
    // Each text box must end at x 212. A box 117 wide therefore starts at x 95, and one 211 wide
    // at x 1.
    EXPECT_EQ(e["position"][0].get<int>() + t.width, 212) << t.index << ": every box reaches two pixels past the edge";
    // Each text has three source slots and three colour slots. Only the first source is used, and
    // the third colour is 0 for every text.
    EXPECT_EQ(e["sources"], json::array({t.source, 0, 0})) << t.index;
    EXPECT_EQ(e["colours"], json::array({t.colour, t.second, 0})) << t.index;
    EXPECT_EQ(e["font"], "Arial") << t.index;
    EXPECT_EQ(e["weight"], 500) << t.index;
    EXPECT_EQ(e["charset"], 1) << t.index;
    EXPECT_EQ(e["options"], 0x4240) << t.index;
  }
  // Element 33 comes after the last text at index 32. It is checked on its own because it is an
  // icon, not a string.
  const json& cover = described["elements"][33];
  EXPECT_EQ(cover["kind"], "icon");
  EXPECT_EQ(cover["source"], 0);
  EXPECT_EQ(cover["switch_type"], 3);
  EXPECT_EQ(cover["image_count"], 2) << "the second image is never selected and has no bitmap";
}

}  // namespace
}  // namespace vortane::testing
