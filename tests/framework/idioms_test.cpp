#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vortane/gauge.h"
#include "vortane/numbers.h"

namespace vortane {
namespace {

std::vector<std::string> played;

int32_t VORTANE_CALL record_play(const char* path, const char* arg2, int32_t arg3) {
  played.push_back(std::string(path) + "|" + arg2 + "|" + std::to_string(arg3));
  return 0;
}

TEST(PowerButton, StepsAndClicksOnEveryPress) {
  const SoundBinding sound{.play = record_play};
  struct Case {
    int32_t from;
    bool upper;
    int32_t to;
  } cases[] = {
      {Dark, true, Avail},  {Avail, true, Avail}, {InUse, true, Dark},
      {Dark, false, Dark},  {Avail, false, InUse}, {InUse, false, InUse},
  };
  for (const Case& c : cases) {
    played.clear();
    int32_t state = c.from;
    c.upper ? press_upper_half(state, sound) : press_lower_half(state, sound);
    EXPECT_EQ(state, c.to) << "from " << c.from << (c.upper ? " upper" : " lower");
    EXPECT_EQ(played, std::vector<std::string>{"sound\\CLICK.WAV||0"});
  }
}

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
  struct Case {
    double bearing, heading, expected;
  } cases[] = {
      {0, 0, 0},          {359, 0, 359},   {359.5, 0, 359.5}, {0, 0.5, -0.5}, {5, 10, 355},
      {90, 0, 90},        {0, 90, 270},    {720, 0, 720},     {-10, 0, 350}, {270, 271, 359},
  };
  for (const Case& c : cases)
    EXPECT_EQ(heading_relative(c.bearing, c.heading), c.expected) << c.bearing << " at heading " << c.heading;
  EXPECT_TRUE(std::isnan(heading_relative(std::nan(""), 0)));
}

int32_t display_storage;
ModuleVariable display_slot{.binding = &display_storage};

TEST(ScreenCover, CoversOnlyWhileDisplayIsZeroAndLeavesTheLitFlag) {
  IconElement cover{.element = {.kind = ElementKind::icon, .flags = kFlagsAtLoad}, .image_count = 2};
  for (int32_t display : {0, 1, -1, 2, INT32_MIN}) {
    display_storage = display;
    EXPECT_EQ(screen_cover<display_slot>(&cover.element), 0.0);
    EXPECT_EQ((cover.element.flags & kFlagHidden) != 0, display != 0) << display;
    EXPECT_EQ(cover.element.flags & ~uint32_t{kFlagHidden}, uint32_t{kFlagsAtLoad}) << display;
  }
}

// Lit on every call, the hidden flag left alone, and only the words inside the box.
TEST(LitLabel, LitWhateverTheFlagsWereAndWritesTheWords) {
  char text[kTextCapacity];
  StringElement label{.element = {.kind = ElementKind::string, .flags = kFlagsAtLoad | kFlagHidden}, .text = text};
  label.source[0].value.number = 1234.5;
  EXPECT_EQ(lit_label<"UP%4.0f">(&label.element), 0.0);
  EXPECT_EQ(label.element.flags, kFlagsAtLoad | kFlagHidden | kFlagLit) << "lit, the hidden flag left alone";
  EXPECT_STREQ(text, "UP1234");
  label.source[0].value.number = 0;
  lit_label<"AC%200.0f">(&label.element);
  EXPECT_EQ(std::string(text), "AC" + std::string(199, ' ') + "0");
}

static_assert(is_label_format("AC%200.0f") && is_label_format("%5.0f") && is_label_format("1/2 BANK%400.0f"));
static_assert(!is_label_format("AC") && !is_label_format("AC%200.1f") && !is_label_format("AC%.0f") &&
              !is_label_format("AC%200.0f ") && !is_label_format("AC%0200.0f") && !is_label_format("%d"));
static_assert(label_words_length("AP DISC%500.0f") == 7 && label_field_width("AP DISC%500.0f") == 500);

// The quick way for 0 writes what the formatter writes, for every value that
// narrows to 0 and for the others, up to a text cut at the capacity.
TEST(LitLabel, TextIsTheFormattersForEveryValue) {
  const char* formats[] = {"AC%200.0f", "AP DISC%500.0f", "ELECTRICAL POWER SERVICES%500.0f", "%1.0f", "X%600.0f"};
  const double values[] = {0.0, -0.0, 1e-50, -1e-50, 0.4, -0.4, 1234.5, -7, std::nan(""), HUGE_VAL, -HUGE_VAL, 3.5e38};
  for (const char* format : formats) {
    for (double value : values) {
      char text[kTextCapacity], expected[kTextCapacity];
      std::memset(text, 'x', sizeof text);
      StringElement label{.element = {.kind = ElementKind::string}, .text = text};
      label.source[0].value.number = value;
      write_label_text(&label.element, format, label_words_length(format), label_field_width(format));
      std::snprintf(expected, sizeof expected, format, narrow_to_single(value));
      EXPECT_STREQ(text, expected) << format << " with " << value;
    }
  }
}

// The own value of each axis, the flags untouched: neither lit nor shown by the callback.
TEST(UnlitOwn, ReturnsEachAxisAndLeavesTheFlags) {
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
