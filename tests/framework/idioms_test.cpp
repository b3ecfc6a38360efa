/*
 * Checks the small gauge helpers: the power button and toggle switch steps with their sounds, the
 * lit and hidden flag setters, heading_relative, screen_cover, and own_value and unlit_own across
 * every element kind. The sound tests share the global played list, which record_play fills and
 * each case clears before it runs, so every expectation sees only that case's calls. The element
 * tests build each element kind with designated initialisers and compare the values and flags the
 * helpers read or leave.
 */
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vortane/gauge.h"

namespace vortane {
namespace {

// Every call made through a binding to record_play lands here, so it must be cleared before each
// case.
std::vector<std::string> played;

// Joins the three arguments with "|"; the expected "sound\\CLICK.WAV||0" therefore means an empty
// second argument and a zero third one.
int32_t VORTANE_CALL record_play(const char* path, const char* arg2, int32_t arg3) {
  played.push_back(std::string(path) + "|" + arg2 + "|" + std::to_string(arg3));
  return 0;
}

// The cases expect a click even when the state does not move, for example Avail upper stays Avail
// and Dark lower stays Dark.
TEST(PowerButton, StepsAndClicksOnEveryPress) {
  const SoundBinding sound{.play = record_play};
  struct Case {
    int32_t from;
    bool upper;
    int32_t to;
  } cases[] = {
      {Dark, true, Avail}, {Avail, true, Avail},  {InUse, true, Dark},
      {Dark, false, Dark}, {Avail, false, InUse}, {InUse, false, InUse},
  };
  for (const Case& c : cases) {
    played.clear();
    int32_t state = c.from;
    c.upper ? press_upper_half(state, sound) : press_lower_half(state, sound);
    EXPECT_EQ(state, c.to) << "from " << c.from << (c.upper ? " upper" : " lower");
    EXPECT_EQ(played, std::vector<std::string>{"sound\\CLICK.WAV||0"});
  }
}

// Only 0 turns on; any other value, negative ones included, goes to 0, with one switch sound each
// time.
TEST(ToggleSwitch, AnythingButZeroGoesOff) {
  const SoundBinding sound{.play = record_play};
  struct Case {
    int32_t from, to;
  } cases[] = {{0, 1}, {1, 0}, {2, 0}, {-1, 0}};
  for (const Case& c : cases) {
    played.clear();
    int32_t state = c.from;
    toggle_switch(state, sound);
    EXPECT_EQ(state, c.to);
    EXPECT_EQ(played, std::vector<std::string>{"sound\\SWITCH.WAV||0"});
  }
}

// A binding with no play function still steps the state, so a press must not depend on the sound
// being there.
TEST(SoundBinding, MissingPlayIsSilentAndHarmless) {
  const SoundBinding silent{};
  int32_t state = Dark;
  press_upper_half(state, silent);
  EXPECT_EQ(state, Avail);
}

TEST(ElementFlags, LitAndHiddenLeaveOtherBitsAlone) {
  Element element{.flags = kFlagsAtLoad};
  set_lit(&element, true);
  show_when(&element, false);
  EXPECT_EQ(element.flags, kFlagsAtLoad | kFlagLit | kFlagHidden);
  // Any power but exactly 1.0 leaves the element unlit, so 0.5 clears the lit bit set above.
  light_with_panel(&element, 0.5);
  show_when(&element, true);
  EXPECT_EQ(element.flags, uint32_t{kFlagsAtLoad});
  for (double power : {1.0, 2.0, -1.0, 0.0}) {
    light_with_panel(&element, power);
    EXPECT_EQ((element.flags & kFlagLit) != 0, power == 1.0) << power;
  }
}

// One turn taken off at most: the rotation of a symbol on a rose turned to the heading.
TEST(HeadingRelative, TakesOneTurnOffAbove359Only) {
  // The cases fit one turn added to bearing minus heading, with a turn taken off only above 359.
  // For example, bearing 0 at heading 0.5 gives 359.5 and then -0.5, while 720 at heading 0 gives
  // 1080 and then 720.
  struct Case {
    double bearing, heading, expected;
  } cases[] = {
      {0, 0, 0},   {359, 0, 359}, {359.5, 0, 359.5}, {0, 0.5, -0.5}, {5, 10, 355},
      {90, 0, 90}, {0, 90, 270},  {720, 0, 720},     {-10, 0, 350},  {270, 271, 359},
  };
  for (const Case& c : cases)
    EXPECT_EQ(heading_relative(c.bearing, c.heading), c.expected) << c.bearing << " at heading " << c.heading;
  // A NaN bearing fails the above-359 comparison and comes back as NaN.
  EXPECT_TRUE(std::isnan(heading_relative(std::nan(""), 0)));
}

// display_slot's binding points here, so writing this variable changes what screen_cover reads.
int32_t display_storage;
ModuleVariable display_slot{.binding = &display_storage};

// The value stays 0.0 for every display. The cases alternate zero and non-zero, so the hidden bit
// must be both set and cleared, with the other bits kept.
TEST(ScreenCover, CoversOnlyWhileDisplayIsZeroAndLeavesTheLitFlag) {
  IconElement cover{.element = {.kind = ElementKind::icon, .flags = kFlagsAtLoad}, .image_count = 2};
  for (int32_t display : {0, 1, -1, 2, INT32_MIN}) {
    display_storage = display;
    EXPECT_EQ(screen_cover<display_slot>(&cover.element), 0.0);
    EXPECT_EQ((cover.element.flags & kFlagHidden) != 0, display != 0) << display;
    EXPECT_EQ(cover.element.flags & ~uint32_t{kFlagHidden}, uint32_t{kFlagsAtLoad}) << display;
  }
}

// Each kind's own source per axis, found through the table of kinds; an axis
// the kind lacks reads its first axis's source.
TEST(OwnValue, EachKindReadsItsOwnSourceForEachAxis) {
  // Each slot comes from token(1) with its number overwritten, so only the stored value tells the
  // kinds apart.
  auto with = [](double value) {
    ModuleVariable slot = token(1);
    slot.value.number = value;
    return slot;
  };
  StaticImageElement still{.element = {.kind = ElementKind::static_image}};
  NeedleElement needle{.element = {.kind = ElementKind::needle}, .source = with(1)};
  StringElement string{.element = {.kind = ElementKind::string}, .source = {with(2), with(20), with(200)}};
  SliderElement slider{.element = {.kind = ElementKind::slider}, .x_source = with(3), .y_source = with(4)};
  IconElement icon{.element = {.kind = ElementKind::icon}, .source = with(5)};
  MovingImageElement moving{.element = {.kind = ElementKind::moving_image}, .x_source = with(6), .y_source = with(7)};
  SpriteElement sprite{
      .element = {.kind = ElementKind::sprite}, .x_source = with(8), .y_source = with(9), .rotation_source = with(10)};
  struct Case {
    const Element* element;
    double x, y, rotation;
  } cases[] = {
      {&still.element, 0, 0, 0}, {&needle.element, 1, 1, 1}, {&string.element, 2, 2, 2},  {&slider.element, 3, 4, 3},
      {&icon.element, 5, 5, 5},  {&moving.element, 6, 7, 6}, {&sprite.element, 8, 9, 10},
  };
  // Adding an element kind stops the build until it has a case here.
  static_assert(std::size(cases) == kElementKindCount);
  for (const Case& c : cases) {
    // The kind's name is used only to label failures.
    const char* kind = kind_layout(c.element->kind).name;
    EXPECT_EQ(own_value(c.element), c.x) << kind;
    EXPECT_EQ(own_value(c.element, Axis::x), c.x) << kind;
    EXPECT_EQ(own_value(c.element, Axis::y), c.y) << kind;
    EXPECT_EQ(own_value(c.element, Axis::rotation), c.rotation) << kind;
  }
}

// The own value of each axis, the flags untouched: neither lit nor shown by the callback.
TEST(UnlitOwn, ReturnsEachAxisAndLeavesTheFlags) {
  // The sprite starts hidden to show that unlit_own neither clears hidden nor sets lit.
  SpriteElement knob{.element = {.kind = ElementKind::sprite, .flags = kFlagsAtLoad | kFlagHidden}};
  knob.x_source.value.number = 1;
  knob.y_source.value.number = 2;
  knob.rotation_source.value.number = -3;
  EXPECT_EQ(unlit_own<Axis::x>(&knob.element), 1.0);
  EXPECT_EQ(unlit_own<Axis::y>(&knob.element), 2.0);
  EXPECT_EQ(unlit_own<Axis::rotation>(&knob.element), -3.0);
  EXPECT_EQ(knob.element.flags, kFlagsAtLoad | kFlagHidden);
  knob.element.flags = kFlagsAtLoad | kFlagLit;
  unlit_own<Axis::rotation>(&knob.element);
  EXPECT_EQ(knob.element.flags, kFlagsAtLoad | kFlagLit);
}

}  // namespace
}  // namespace vortane
