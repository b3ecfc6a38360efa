// Placement on the draw list, on the real gauges and the drawing-rule
// fixtures: where each item lands and which way it turns, before any pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "probe_harness.h"
#include "vortane/host/draw_list.h"
#include "vortane/host/panel_host.h"

namespace {

using namespace vortane::host::render;
using vortane::host::LoadedGauge;
using vortane::host::PanelHost;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

// A module loaded into a host of its own, initialised, placed after a cycle.
class Placed {
 public:
  explicit Placed(const std::filesystem::path& file) : gauge_(host_.load(file)) { host_.initialise(gauge_); }
  static Placed gauge(const std::string& name) { return Placed(vortane::testing::gauge_module_dir() / (name + ".so")); }

  DrawList after(std::initializer_list<std::pair<uint32_t, double>> tokens, Lighting lighting = Lighting::day) {
    for (const auto& [token, value] : tokens) host_.variables().set(token, value);
    host_.cycle();
    return place_gauge(*gauge_.module, lighting);
  }

 private:
  PanelHost host_;
  LoadedGauge& gauge_;
};

// The item that element `index` put on the list; the test fails without one.
const DrawItem& item_of(const DrawList& list, size_t index) {
  for (const DrawItem& item : list.items)
    if (item.element == index) return item;
  ADD_FAILURE() << "no item of element " << index;
  static const DrawItem none;
  return none;
}

// Where the picture's x axis points on the gauge, in degrees clockwise from
// +x (the gauge's y grows downwards).
double x_axis_degrees(const Transform& t) { return std::atan2(t.c, t.a) * 180 / kPi; }

double turn(double from, double to) { return std::remainder(to - from, 360.0); }

TEST(DrawList, StandbyBallAndBankPointerTurnClockwiseTogetherWithPositiveBank) {
  constexpr size_t kBall = 1, kPointer = 2;
  Placed standby = Placed::gauge("standbyatt");
  const DrawList level = standby.after({{80, 0}, {78, 0}});
  const double ball_level = x_axis_degrees(item_of(level, kBall).transform);
  const double pointer_level = x_axis_degrees(item_of(level, kPointer).transform);
  EXPECT_NEAR(ball_level, 0, 1e-9) << "level: the ball as drawn";
  for (const double bank : {30.0, -30.0, 10.0, 60.0}) {
    const DrawList banked = standby.after({{80, bank}});
    const double ball = turn(ball_level, x_axis_degrees(item_of(banked, kBall).transform));
    const double pointer = turn(pointer_level, x_axis_degrees(item_of(banked, kPointer).transform));
    EXPECT_NEAR(ball, bank, 1e-9) << "bank " << bank << ": the ball turns clockwise by the bank";
    // The pointer's scale is drawn, not computed: within a couple of degrees.
    EXPECT_NEAR(pointer, bank, 2.5) << "bank " << bank << ": the pointer turns with the ball";
  }
}

TEST(DrawList, StandbyBallTurnsAboutItsCentreAndPitchesAlongItsOwnVertical) {
  constexpr size_t kBall = 1;
  Placed standby = Placed::gauge("standbyatt");
  // The ball picture is 170 by 170: its centre is (85, 85).
  for (const double bank : {0.0, 30.0, -75.0}) {
    const Transform level = item_of(standby.after({{80, bank}, {78, 0}}), kBall).transform;
    EXPECT_NEAR(level.x(85, 85), 85, 1e-9) << "bank " << bank;
    EXPECT_NEAR(level.y(85, 85), 85, 1e-9) << "bank " << bank;
    // Nose up: the ball moves down its own vertical, 1.26 pixels a unit.
    const Transform pitched = item_of(standby.after({{80, bank}, {78, 10}}), kBall).transform;
    EXPECT_NEAR(pitched.x(85, 85), 85 + 12.6 * level.b, 1e-9) << "bank " << bank;
    EXPECT_NEAR(pitched.y(85, 85), 85 + 12.6 * level.d, 1e-9) << "bank " << bank;
  }
  const Transform up = item_of(standby.after({{80, 0}, {78, 10}}), kBall).transform;
  EXPECT_NEAR(up.y(85, 85), 97.6, 1e-9) << "unbanked, pitch 10 moves the ball straight down";
}

TEST(DrawList, CompassCardTurnsAboutThePivotCounterClockwiseWithTheHeading) {
  constexpr size_t kCard = 1;
  Placed compass = Placed::gauge("compass");
  for (const double heading : {0.0, 90.0, 225.0, 359.9, -45.0, kNaN}) {
    const DrawList list = compass.after({{83, heading}});
    const DrawItem& card = item_of(list, kCard);
    EXPECT_EQ(card.resource_id, 0x1100u);
    ASSERT_TRUE(card.window.has_value());
    EXPECT_EQ(card.window->resource_id, 0x1101u);
    // The card picture is 180 by 180: its centre stays on the pivot (90, 90).
    EXPECT_NEAR(card.transform.x(90, 90), 90, 1e-9) << "heading " << heading;
    EXPECT_NEAR(card.transform.y(90, 90), 90, 1e-9) << "heading " << heading;
    // Counter-clockwise by the heading: at 90 the card's east points up, to the lubber line.
    const double expected = std::isnan(heading) ? 0 : -heading;
    EXPECT_NEAR(turn(x_axis_degrees(card.transform), expected), 0, 1e-9) << "heading " << heading;
  }
}

TEST(DrawList, AirspeedTapeSlidesBehindItsWindow) {
  constexpr size_t kTape = 2;
  Placed combi = Placed::gauge("combi");
  // The tape is 610 wide, its window 117: 493 pixels of travel over 0 to 470
  // knots, and on at that rate past either end until the tape's end reaches
  // the window's middle (58.5 pixels).
  struct Case {
    double airspeed, first_column;
  } cases[] = {{0, 0},        {470, 493},     {235, 246.5}, {-20, -20 * 493.0 / 470}, {500, 500 * 493.0 / 470},
               {1000, 551.5}, {-1000, -58.5}, {kNaN, 0}};
  for (const Case& c : cases) {
    const DrawList list = combi.after({{61, c.airspeed}});
    const DrawItem& tape = item_of(list, kTape);
    ASSERT_TRUE(tape.window.has_value());
    EXPECT_EQ(tape.window->resource_id, 0x1701u);
    EXPECT_EQ(tape.window->position.x, 36);
    EXPECT_EQ(tape.window->position.y, 126);
    EXPECT_EQ(tape.clip, (ClipRect{36, 126, 153, 160})) << "drawn only inside the window";
    // Tape column first_column lies on the window's left edge.
    EXPECT_NEAR(tape.transform.x(c.first_column, 0), 36, 1e-9) << "airspeed " << c.airspeed;
    EXPECT_EQ(tape.transform.y(0, 0), 126) << "airspeed " << c.airspeed;
  }
}

TEST(DrawList, AltimeterNeedleTurnsAboutItsPivotFromStraightUp) {
  constexpr size_t kNeedle = 3;
  Placed combi = Placed::gauge("combi");
  for (const double altitude : {0.0, 250.0, 500.0, 999.0}) {
    const Transform t = item_of(combi.after({{74, altitude}}), kNeedle).transform;
    // The bitmap's pivot pixel (5, 6) stays on the face's (97, 60), centre on centre.
    EXPECT_NEAR(t.x(5.5, 6.5), 97.5, 1e-9) << "altitude " << altitude;
    EXPECT_NEAR(t.y(5.5, 6.5), 60.5, 1e-9) << "altitude " << altitude;
  }
  EXPECT_NEAR(x_axis_degrees(item_of(combi.after({{74, 0}}), kNeedle).transform), -90, 1e-9) << "0: straight up";
  const double at500 = x_axis_degrees(item_of(combi.after({{74, 500}}), kNeedle).transform);
  EXPECT_NEAR(turn(-90, at500), 180, 5) << "500: straight down, half a turn clockwise";
}

TEST(DrawList, TextItemsCarryTheirTextBoxFontAndColour) {
  constexpr size_t kCounter = 4;
  Placed combi = Placed::gauge("combi");
  const DrawList list = combi.after({{74, 1234.6}});
  const DrawItem& counter = item_of(list, kCounter);
  EXPECT_EQ(counter.kind, DrawItemKind::text);
  EXPECT_EQ(counter.text, "01235");
  EXPECT_EQ(counter.font, "Arial");
  EXPECT_EQ(counter.weight, 500u);
  EXPECT_EQ(counter.colour, 0xffffffu);
  EXPECT_EQ(counter.box.x, 75);
  EXPECT_EQ(counter.box.y, 34);
  EXPECT_EQ(counter.box.width, 120);
  EXPECT_EQ(counter.box.height, 22);
  EXPECT_EQ(counter.clip, (ClipRect{75, 34, 190, 56})) << "the box, held on the 190-pixel face";
}

TEST(DrawList, ItemsInChainOrderHiddenOnesLeftOutUnlitOnesDimmedAtNight) {
  Placed hidden(std::filesystem::path(VORTANE_RENDER_FIXTURE_DIR) / "draw_hidden.so");
  struct Case {
    double hide;
    Lighting lighting;
    std::vector<size_t> elements;
    std::vector<uint16_t> tones;
  } cases[] = {
      {0, Lighting::day, {0, 1, 2}, {kFullTone, kFullTone, kFullTone}},
      {0, Lighting::night, {0, 1, 2}, {kNightUnlitTone, kNightUnlitTone, kFullTone}},
      {1, Lighting::day, {0, 2}, {kFullTone, kFullTone}},
      {1, Lighting::night, {0, 2}, {kNightUnlitTone, kFullTone}},
  };
  for (const Case& c : cases) {
    const DrawList list = hidden.after({{20, c.hide}}, c.lighting);
    EXPECT_EQ(list.module, "draw_hidden");
    std::vector<size_t> elements;
    std::vector<uint16_t> tones;
    for (const DrawItem& item : list.items) {
      elements.push_back(item.element);
      tones.push_back(item.tone);
    }
    EXPECT_EQ(elements, c.elements) << "hide " << c.hide;
    EXPECT_EQ(tones, c.tones) << "hide " << c.hide << (c.lighting == Lighting::night ? " at night" : " by day");
  }
}

}  // namespace
