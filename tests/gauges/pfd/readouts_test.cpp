// The primary flight display's texts: the annunciations and their
// conditions, and every readout's format and condition, with the values
// narrowed to single precision before they are written.
#include <string>

#include <gtest/gtest.h>

#include "probe_harness.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

// Indices into the dump's "elements" array, the same draw order that pfd_test.cpp checks.
constexpr size_t kSelectedAltitude = 11, kSelectedSpeed = 12, kSelectedMach = 13, kBarometric = 14, kGps = 17,
                 kNav = 18, kHdg = 19, kCrs = 20, kAp = 21, kAthr = 22, kCourse = 23, kDistance = 24,
                 kTargetVerticalSpeed = 25, kVerticalSpeed = 27, kHeight = 29, kMach = 32, kSelectedHeading = 34;

json dump_after(const std::string& setup) {
  // Unlike pfd_test.cpp, this also sets tick 1. hdgperiod is 0 after the first draw, and at tick 0
  // the exact-equality expiry would clear an "hdgdisplay 1" that a case writes.
  ProbeRun run = run_probe("load pfd\ncycle\nnamed display 1\nset 1 1\n" + setup + "\ncycle\ndump pfd\n");
  EXPECT_EQ(run.status, 0) << run.errors;
  if (run.lines.size() != 1) {
    ADD_FAILURE() << "expected one dump line, got " << run.lines.size();
    return json::object();
  }
  return run.lines[0];
}

// The label's words, then its number field of the given width: "AP", 199
// spaces and "0".
std::string label(const std::string& words, size_t field) { return words + std::string(field - 1, ' ') + "0"; }

// One case runs its own script. text is the expected string, written whether or not the element is
// shown, and shown is the expected visibility.
struct TextCase {
  const char* setup;
  size_t index;
  std::string text;
  bool shown;
};

// Each case gets a fresh run. Besides text and visibility, each element must be lit and have value
// 0.
void check_all(std::initializer_list<TextCase> cases) {
  for (const TextCase& c : cases) {
    const json dump = dump_after(c.setup);
    const json& e = element(dump, c.index);
    EXPECT_EQ(e["text"], c.text) << "element " << c.index << " after: " << c.setup;
    EXPECT_EQ(e["hidden"], !c.shown) << "element " << c.index << " after: " << c.setup;
    EXPECT_EQ(e["lit"], true) << "element " << c.index << " after: " << c.setup;
    EXPECT_EQ(e["value"], 0.0) << "element " << c.index;
  }
}

// Each word only while its token is exactly 1 ("NAV": exactly 0); the text
// is written also while the word is hidden.
TEST(PfdReadouts, Annunciations) {
  // NAV shows only while token 848 is exactly 0 (so -0 counts and NaN does not), and GPS only
  // while it is exactly 1. HDG, CRS, AP and A/THR need 106, 105, 103 and 123 to be exactly 1.
  check_all({
      {"set 848 0", kNav, label("NAV", 500), true},
      {"set 848 0", kGps, label("GPS", 400), false},
      {"set 848 1", kNav, label("NAV", 500), false},
      {"set 848 1", kGps, label("GPS", 400), true},
      {"set 848 2", kNav, label("NAV", 500), false},
      {"set 848 2", kGps, label("GPS", 400), false},
      {"set 848 nan", kNav, label("NAV", 500), false},
      {"set 848 -0", kNav, label("NAV", 500), true},
      {"set 106 1\nset 105 1", kHdg, label("HDG", 200), true},
      {"set 106 1\nset 105 1", kCrs, label("CRS", 200), true},
      {"set 106 0.5", kHdg, label("HDG", 200), false},
      {"set 105 2", kCrs, label("CRS", 200), false},
      {"set 103 1", kAp, label("AP", 200), true},
      {"set 103 0", kAp, label("AP", 200), false},
      {"set 123 1", kAthr, label("A/THR", 200), true},
      {"set 123 -1", kAthr, label("A/THR", 200), false},
  });
}

// The longest text of the display fits the host's buffer whole.
TEST(PfdReadouts, NavTextFitsTheTextBuffer) {
  const json dump = dump_after("");
  // label("NAV", 500) is 3 letters, 499 spaces and "0": 503 characters, which must come through
  // whole.
  EXPECT_EQ(element(dump, kNav)["text"].get<std::string>().size(), 503u);
}

// 16384 gives 80, so the readout is the token times 80/16384, printed at least two digits wide:
// 1024 gives "05". A minus sign takes one of the two places: -1024 gives "-5".
TEST(PfdReadouts, MachInHundredths) {
  check_all({
      {"set 64 16384", kMach, "M. 80", true},
      {"set 64 1024", kMach, "M. 05", true},
      {"set 64 20480", kMach, "M. 100", true},
      {"set 64 0", kMach, "M. 00", true},
      {"set 64 -1024", kMach, "M. -5", true},
      {"set 64 nan", kMach, "M. nan", true},
  });
}

// 3.28 × token 829 − token 2 / 256 × 3.28, shown below 2500 feet.
TEST(PfdReadouts, HeightBelow2500Feet) {
  // The readout is four wide, zero-padded, with the sign taking a place. Token 829 10 gives 32.8,
  // and 2560/256 × 3.28 is also 32.8, so the result is "0000"; 1024 alone gives -13.12, shown
  // "-013". 762 gives 2499.36, which is shown, while 762.5 gives 2501 and is hidden; NaN is hidden
  // too.
  check_all({
      {"set 829 10\nset 2 2560", kHeight, "0000", true},
      {"set 829 1000\nset 2 0", kHeight, "3280", false},
      {"set 829 0\nset 2 1024", kHeight, "-013", true},
      {"set 829 762\nset 2 0", kHeight, "2499", true},
      {"set 829 762.5\nset 2 0", kHeight, "2501", false},
      {"set 829 -1000\nset 2 0", kHeight, "-3280", true},
      {"set 829 nan\nset 2 0", kHeight, " nan", false},
      {"set 829 0\nset 2 inf", kHeight, "-inf", true},
  });
}

// 1500 gives 1.2 and -2000 gives -1.6, so the readout is token 65 times 0.8 per thousand, with one
// decimal.
TEST(PfdReadouts, VerticalSpeedInThousandsScaled) {
  check_all({
      {"set 65 1500", kVerticalSpeed, "1.2", true},
      {"set 65 -2000", kVerticalSpeed, "-1.6", true},
      {"set 65 0", kVerticalSpeed, "0.0", true},
      {"set 65 250", kVerticalSpeed, "0.2", true},
  });
}

// The selected speed and Mach share one place, each with its own mode.
TEST(PfdReadouts, SelectedSpeedAndMach) {
  // Speed is three wide and zero-padded ("085") with mode 115; Mach has two decimals with mode
  // 117. Both can show at once.
  check_all({
      {"set 115 1\nset 116 85", kSelectedSpeed, "085", true},
      {"set 115 0\nset 116 85", kSelectedSpeed, "085", false},
      {"set 115 1\nset 116 250", kSelectedSpeed, "250", true},
      {"set 117 1\nset 118 0.78", kSelectedMach, "0.78", true},
      {"set 117 0.5\nset 118 0.78", kSelectedMach, "0.78", false},
      {"set 115 1\nset 117 1\nset 116 85\nset 118 0.78", kSelectedSpeed, "085", true},
      {"set 115 1\nset 117 1\nset 116 85\nset 118 0.78", kSelectedMach, "0.78", true},
  });
}

// Token 108 shows both readouts. 16777217 is 2^24 + 1, which single precision cannot hold, so it
// is written as 16777216.
TEST(PfdReadouts, SelectedAltitudeAndTargetVerticalSpeedInAltitudeMode) {
  check_all({
      {"set 108 1\nset 109 9000", kSelectedAltitude, "09000", true},
      {"set 108 1\nset 120 1500", kTargetVerticalSpeed, "1500", true},
      {"set 108 1\nset 120 -700", kTargetVerticalSpeed, "-700", true},
      {"set 108 0\nset 109 9000", kSelectedAltitude, "09000", false},
      {"set 108 0\nset 120 1500", kTargetVerticalSpeed, "1500", false},
      // Narrowed to single precision before it is written.
      {"set 108 1\nset 109 16777217", kSelectedAltitude, "16777216", true},
  });
}

// The course is rounded to whole degrees without padding (359.6 gives "CRS 360"); the distance has
// one decimal.
TEST(PfdReadouts, BarometricSettingCourseAndDistance) {
  check_all({
      {"set 76 29.92", kBarometric, "29.92 in", true},
      {"set 854 95", kCourse, "CRS 95", true},
      {"set 854 5", kCourse, "CRS 5", true},
      {"set 854 359.6", kCourse, "CRS 360", true},
      {"set 31 12.34", kDistance, "12.3 NM", true},
      {"set 31 nan", kDistance, "nan NM", true},
  });
}

// Shown while "hdgdisplay" is exactly 1; the selected heading is token 107.
TEST(PfdReadouts, SelectedHeadingWhileHdgdisplayIsOne) {
  // Only exactly 1 shows the readout; 2, 0 and -1 hide it, while the text still takes token 107.
  check_all({
      {"named hdgdisplay 1\nset 107 270", kSelectedHeading, "HDG 270", true},
      {"named hdgdisplay 2\nset 107 270", kSelectedHeading, "HDG 270", false},
      {"named hdgdisplay 0\nset 107 5", kSelectedHeading, "HDG 5", false},
      {"named hdgdisplay -1\nset 107 5", kSelectedHeading, "HDG 5", false},
  });
}

}  // namespace
}  // namespace vortane::testing
