// The engine indication display through the real host and module file: its
// chain, every readout's conversion and narrowing, the oil pressure colour
// pair, the flap and gear images, the messages and legends, and the cover.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "probe_harness.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

constexpr size_t kLeftN1Needle = 2, kLeftIttNeedle = 4, kRightIttNeedle = 5;
constexpr size_t kLeftN1 = 6, kRightN1 = 7, kLeftItt = 8, kRightItt = 9, kLeftN2 = 12, kRightN2 = 13;
constexpr size_t kLeftFuelFlow = 14, kLeftOilTemperature = 15, kLeftOilRed = 16, kLeftOilGreen = 17;
constexpr size_t kLeftFanReadout = 18, kLeftFanNeedle = 19, kRightFuelFlow = 20, kRightOilTemperature = 21;
constexpr size_t kRightOilRed = 22, kRightOilGreen = 23, kRightFanReadout = 24, kRightFanNeedle = 25;
constexpr size_t kGear = 26, kFlapScale = 27, kLeftTank = 28, kCentreTank = 29, kRightTank = 30, kTotalFuel = 31;
constexpr size_t kLeftOilMessage = 32, kRightOilMessage = 33, kRightFuelMessage = 34, kLeftFuelMessage = 35;
constexpr size_t kFlapDegrees = 36, kDoorMessage = 37, kGearCover = 40, kLeftRev = 43, kRightRev = 44;
constexpr size_t kScreenCover = 55;

// The dumps of a run of "load eicas1" and the script.
std::vector<json> dumps(const std::string& script) { return dumps_of("load eicas1\n" + script); }

json dump_after(const std::string& setup) { return only_dump(dumps(setup + "\ncycle\ndump eicas1\n")); }

std::string label(const char* words, int field) { return words + std::string(field - 1, ' ') + "0"; }

TEST(Eicas1, ChainAsDeclared) {
  const json dump = dump_after("");
  EXPECT_EQ(dump["gauge"], "VORTANE");
  EXPECT_EQ(dump["named"], json({{"display", 0}}));
  EXPECT_EQ(dump["mouse_areas"], json::array()) << "the parent and end records only";

  struct Row {
    const char* kind;
    uint32_t resource;
    int x, y;
  };
  constexpr uint32_t s = 0xFFFFFFFF;  // a string has no bitmap
  // clang-format off
  const Row rows[] = {
      {"static_image", 0x100, 0, 0},  {"icon", 0x1600, 0, 0},
      {"needle", 0x1100, 24, 29},     {"needle", 0x1100, 66, 30},    {"needle", 0x1100, 23, 71},   {"needle", 0x1100, 65, 71},
      {"string", s, 17, 14},          {"string", s, 59, 14},         {"string", s, 18, 55},        {"string", s, 61, 55},
      {"needle", 0x1100, 21, 113},    {"needle", 0x1100, 65, 113},   {"string", s, 19, 100},       {"string", s, 61, 100},
      {"string", s, 3, 139},          {"string", s, 7, 149},         {"string", s, 7, 160},        {"string", s, 7, 160},
      {"string", s, 25, 180},         {"needle", 0x1200, 32, 193},   {"string", s, 64, 139},       {"string", s, 70, 149},
      {"string", s, 71, 160},         {"string", s, 71, 160},        {"string", s, 73, 180},       {"needle", 0x1200, 77, 193},
      {"icon", 0x1300, 92, 133},      {"icon", 0x1400, 94, 160},     {"string", s, 88, 183},       {"string", s, 118, 183},
      {"string", s, 145, 183},        {"string", s, 140, 197},       {"string", s, 90, 19},        {"string", s, 90, 27},
      {"string", s, 90, 51},          {"string", s, 90, 59},         {"string", s, 150, 147},      {"string", s, 90, 11},
      {"string", s, 115, 121},        {"string", s, 114, 148},       {"icon", 0x2400, 92, 133},    {"string", s, 88, 198},
      {"string", s, 95, 172},         {"string", s, 8, 3},           {"string", s, 50, 3},        {"string", s, 40, 41},
      {"string", s, 38, 85},          {"string", s, 38, 127},        {"string", s, 30, 137},       {"string", s, 29, 147},
      {"string", s, 28, 159},         {"string", s, 45, 179},        {"string", s, 45, 189},       {"string", s, 45, 199},
      {"string", s, 45, 209},         {"icon", 0x2900, 0, 0},
  };
  // clang-format on
  ASSERT_EQ(dump["elements"].size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const json& e = element(dump, i);
    EXPECT_EQ(e["kind"], rows[i].kind) << i;
    EXPECT_EQ(e["resource"], rows[i].resource) << i;
    EXPECT_EQ(e["position"], json::array({rows[i].x, rows[i].y})) << i;
    // Every callback lights its element but the two covers'; the screen has none.
    EXPECT_EQ(e["lit"], i != 0 && i != kGearCover && i != kScreenCover) << i;
    if (e["kind"] == "string") {
      EXPECT_EQ(e["value"], 0.0) << i;
    }
  }

  // Labels: only the words fall inside their boxes.
  struct Label {
    size_t index;
    const char* words;
    int field;
  } labels[] = {
      {32, "L ENG OIL PRESS", 200},
      {33, "R ENG OIL PRESS", 200},
      {34, "R FUEL LO PRESS", 200},
      {35, "L FUEL LO PRESS", 200},
      {37, "PASSENGER DOOR", 200},
      {38, "GEAR", 400},
      {39, "FLAPS", 400},
      {41, "TOTAL FUEL", 400},
      {42, "FUEL QTY (LBS)", 400},
      {43, "REV", 400},
      {44, "REV", 400},
      {45, "N1", 400},
      {46, "ITT", 400},
      {47, "N2", 400},
      {48, "FF(PPM)", 400},
      {49, "OIL TEMP", 400},
      {50, "OIL PRESS", 400},
      {51, "F", 400},
      {52, "A", 400},
      {53, "N", 400},
      {54, "o/o", 400},
  };
  for (const Label& l : labels) EXPECT_EQ(text(dump, l.index), label(l.words, l.field)) << l.index;
  for (size_t i : {41, 42, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54}) EXPECT_FALSE(hidden(dump, i)) << i;
}

// Each readout formats its value narrowed to single precision: 99.95 and
// 0.45 lie just below their halves as floats and round down.
TEST(Eicas1, ReadoutsShowTheSinglePrecisionValue) {
  struct Case {
    const char* setup;
    size_t index;
    const char* text;
  } cases[] = {
      {"set 624 85.3", kLeftN1, "85.3"},
      {"set 624 99.95", kLeftN1, "99.9"},
      {"set 624 0", kLeftN1, " 0.0"},
      {"set 643 114", kRightN1, "114.0"},
      {"set 643 99.95", kRightN1, "99.9"},
      {"set 624 16777217", kLeftN1, "16777216.0"},
      {"set 625 0.45", kLeftN2, "0.4"},
      {"set 644 99.95", kRightN2, "99.9"},
      {"set 638 1220.5", kLeftFuelFlow, "1220"},
      {"set 657 37.5", kRightFuelFlow, "  38"},
      {"set 626 45", kLeftFanReadout, "0.4"},
      {"set 645 45", kRightFanReadout, "0.4"},
      {"set 626 -250", kLeftFanReadout, "-2.5"},
      {"set 645 nan", kRightFanReadout, "nan"},
      {"set 624 nan", kLeftN1, " nan"},
      {"set 624 -inf", kLeftN1, "-inf"},
      {"set 625 1e300", kLeftN2, "inf"},
      {"set 638 -1e300", kLeftFuelFlow, "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(dump_after(c.setup), c.index), c.text) << c.setup;
}

// N1 and N2 needles show their tokens unchanged; the fan needles divide by 100.
TEST(Eicas1, NeedlesReturnTheirValuesInDoublePrecision) {
  const json dump = dump_after("set 624 99.95\nset 644 110.5\nset 626 45\nset 645 -10");
  EXPECT_EQ(element(dump, kLeftN1Needle)["value"], 99.95);
  EXPECT_EQ(element(dump, 11)["value"], 110.5);
  EXPECT_EQ(element(dump, kLeftFanNeedle)["value"], 0.45);
  EXPECT_EQ(element(dump, kRightFanNeedle)["value"], -0.1);
  EXPECT_EQ(element(dump_after("set 626 nan"), kLeftFanNeedle)["value"], "nan");
}

// (value - 492) x 5 / 9, held at 0 on the ITT needles and readouts and the
// left oil temperature; the right oil temperature keeps its sign.
TEST(Eicas1, TemperaturesConvertAndClamp) {
  struct Case {
    const char* value;
    json needle;  // ITT needle, double precision
    const char* itt;
    const char* left_oil;
    const char* right_oil;
  } cases[] = {
      {"492", 0.0, "0", "  0", "0"},
      {"400", 0.0, "0", "  0", "-51"},
      {"474", 0.0, "0", "  0", "-10"},
      {"2112", 900.0, "900", "900", "900"},
      {"1800", (1800.0 - 492) * 5 / 9, "727", "727", "727"},
      {"0", 0.0, "0", "  0", "-273"},
      {"nan", "nan", "nan", "nan", "nan"},
      {"inf", "inf", "inf", "inf", "inf"},
      {"-inf", 0.0, "0", "  0", "-inf"},
      {"1e300", (1e300 - 492) * 5 / 9, "inf", "inf", "inf"},
  };
  for (const Case& c : cases) {
    const std::string v = c.value;
    const json dump = dump_after("set 631 " + v + "\nset 650 " + v + "\nset 561 " + v + "\nset 571 " + v);
    EXPECT_EQ(element(dump, kLeftIttNeedle)["value"], c.needle) << v;
    EXPECT_EQ(element(dump, kRightIttNeedle)["value"], c.needle) << v;
    EXPECT_EQ(text(dump, kLeftItt), c.itt) << v;
    EXPECT_EQ(text(dump, kRightItt), c.itt) << v;
    EXPECT_EQ(text(dump, kLeftOilTemperature), c.left_oil) << v;
    EXPECT_EQ(text(dump, kRightOilTemperature), c.right_oil) << v;
  }
}

// Red below 20 psi, green above 19, both strictly between, green on top; the
// oil pressure messages follow the red readouts. Texts are written hidden or not.
TEST(Eicas1, OilPressureColourPairAndMessages) {
  struct Case {
    const char* psf;
    bool red, green;
    const char* left_red;
    const char* left_green;
    const char* right;
  } cases[] = {
      {"2736", true, false, " 19", "19", "19"},  // 19 psi
      {"2808", true, true, " 20", "20", "20"},   // 19.5 psi
      {"2879", true, true, " 20", "20", "20"},   // 19.99 psi
      {"2880", false, true, " 20", "20", "20"},  // 20 psi
      {"2737", true, true, " 19", "19", "19"},   // just above 19
      {"0", true, false, "  0", " 0", "0"},        {"-144", true, false, " -1", "-1", "-1"},
      {"1e300", false, true, "inf", "inf", "inf"}, {"-inf", true, false, "-inf", "-inf", "-inf"},
      {"nan", false, false, "nan", "nan", "nan"},
  };
  for (const Case& c : cases) {
    const std::string p = c.psf;
    const json dump = dump_after("set 562 " + p + "\nset 572 " + p);
    for (const auto& [red, green, message] : {std::tuple{kLeftOilRed, kLeftOilGreen, kLeftOilMessage},
                                              std::tuple{kRightOilRed, kRightOilGreen, kRightOilMessage}}) {
      EXPECT_EQ(hidden(dump, red), !c.red) << p << " element " << red;
      EXPECT_EQ(hidden(dump, green), !c.green) << p << " element " << green;
      EXPECT_EQ(hidden(dump, message), !c.red) << p << " element " << message;
      EXPECT_TRUE(element(dump, red)["lit"]);
      EXPECT_TRUE(element(dump, message)["lit"]);
    }
    EXPECT_EQ(text(dump, kLeftOilRed), c.left_red) << p;
    EXPECT_EQ(text(dump, kLeftOilGreen), c.left_green) << p;
    EXPECT_EQ(text(dump, kRightOilRed), c.right) << p;
    EXPECT_EQ(text(dump, kRightOilGreen), c.right) << p;
  }
}

// Each tank times 6.699; the total sums the tanks first, so it need not be the
// sum of the three rounded readouts (7 + 7 + 7 against 20).
TEST(Eicas1, FuelQuantitiesAndTheirTotal) {
  struct Case {
    const char* setup;
    const char* left;
    const char* centre;
    const char* right;
    const char* total;
  } cases[] = {
      {"set 304 100\nset 305 100\nset 303 100", "  670", "  670", "  670", " 2010"},
      {"set 304 1\nset 305 1\nset 303 1", "    7", "    7", "    7", "   20"},
      {"set 304 750\nset 305 0\nset 303 750", " 5024", "    0", " 5024", "10048"},
      {"set 304 -10\nset 305 0\nset 303 0", "  -67", "    0", "    0", "  -67"},
      {"set 304 nan\nset 305 1\nset 303 1", "  nan", "    7", "    7", "  nan"},
      {"set 304 inf\nset 305 -1e300\nset 303 1", "  inf", " -inf", "    7", "  inf"},
  };
  for (const Case& c : cases) {
    const json dump = dump_after(c.setup);
    EXPECT_EQ(text(dump, kLeftTank), c.left) << c.setup;
    EXPECT_EQ(text(dump, kCentreTank), c.centre) << c.setup;
    EXPECT_EQ(text(dump, kRightTank), c.right) << c.setup;
    EXPECT_EQ(text(dump, kTotalFuel), c.total) << c.setup;
  }
}

// Door and fuel pressure at exactly 1 only; a reverser above 0.01.
TEST(Eicas1, MessagesAndReverserLegendsShowOnTheirConditions) {
  struct Case {
    const char* setup;
    size_t index;
    bool shown;
  } cases[] = {
      {"set 868 1", kDoorMessage, true},
      {"set 868 0.5", kDoorMessage, false},
      {"set 868 2", kDoorMessage, false},
      {"set 868 0", kDoorMessage, false},
      {"set 868 nan", kDoorMessage, false},
      {"set 377 1", kRightFuelMessage, true},
      {"set 377 0.9999", kRightFuelMessage, false},
      {"set 376 1", kLeftFuelMessage, true},
      {"set 376 -1", kLeftFuelMessage, false},
      {"set 641 0.01", kLeftRev, false},
      {"set 641 0.02", kLeftRev, true},
      {"set 641 nan", kLeftRev, false},
      {"set 641 inf", kLeftRev, true},
      {"set 660 0.01", kRightRev, false},
      {"set 660 0.0100001", kRightRev, true},
      {"set 660 -1", kRightRev, false},
  };
  for (const Case& c : cases) {
    // Each condition is tested with the others' inputs at 0: only this one
    // element may change.
    const json dump = dump_after(std::string("set 562 3000\nset 572 3000\n") + c.setup);
    for (size_t i : {kDoorMessage, kRightFuelMessage, kLeftFuelMessage, kLeftRev, kRightRev}) {
      EXPECT_EQ(hidden(dump, i), !(i == c.index && c.shown)) << c.setup << ", element " << i;
      EXPECT_TRUE(element(dump, i)["lit"]) << c.setup << ", element " << i;
    }
  }
}

// Up 0, in transit 1, down 16383 gives 2; anything else goes to the host as it is.
TEST(Eicas1, GearImage) {
  struct Case {
    const char* position;
    json image;
  } cases[] = {
      {"0", 0.0},         {"1", 1.0},   {"8000", 1.0},  {"16382.5", 1.0}, {"16383", 2.0},
      {"16384", 16384.0}, {"-1", -1.0}, {"nan", "nan"}, {"inf", "inf"},   {"0.5", 1.0},
  };
  for (const Case& c : cases) {
    const json dump = dump_after(std::string("set 332 ") + c.position);
    EXPECT_EQ(element(dump, kGear)["value"], c.image) << c.position;
    EXPECT_FALSE(hidden(dump, kGear)) << c.position;
  }
}

// Scale and degrees from the same bands, the scale tested on the value
// itself, the degrees on its narrowed running value.
TEST(Eicas1, FlapBandsAtTheirEdges) {
  struct Case {
    const char* flaps;
    json image;
    const char* degrees;
  } cases[] = {
      {"0", 0.0, "0"},       {"1", 1.0, "8"},      {"4096", 1.0, "8"},       {"4096.5", 2.0, "8"},
      {"4097", 2.0, "20"},   {"8192", 2.0, "20"},  {"8193", 3.0, "30"},      {"12288", 3.0, "30"},
      {"12289", 4.0, "45"},  {"16383", 4.0, "45"}, {"4096.0001", 2.0, "8"},  {"-1", -1.0, "-1"},
      {"nan", "nan", "nan"}, {"inf", 4.0, "45"},   {"-inf", "-inf", "-inf"}, {"1e300", 4.0, "45"},
  };
  for (const Case& c : cases) {
    const json dump = dump_after(std::string("set 328 ") + c.flaps);
    EXPECT_EQ(element(dump, kFlapScale)["value"], c.image) << c.flaps;
    EXPECT_EQ(text(dump, kFlapDegrees), c.degrees) << c.flaps;
  }
}

// The first draw switches the screens off once per load; from then on the
// cover follows "display" alone, and leaves its lit flag as the artwork's.
TEST(Eicas1, ScreenCoverFollowsDisplay) {
  const auto d = dumps(
      "named display 5\ncycle\ndump eicas1\n"  // callbacks before the first draw see 5
      "cycle\ndump eicas1\n"                   // then 0
      "named display 1\ncycle\ndump eicas1\n"
      "named display -1\ncycle\ndump eicas1\n"
      "named display 0\ncycle\ndump eicas1\n"
      "named display 1\nkill eicas1\ninit eicas1\ncycle\ndump eicas1\n");
  ASSERT_EQ(d.size(), 6u);
  const struct {
    int display;
    bool covered;
  } expected[] = {{0, false}, {0, true}, {1, false}, {-1, false}, {0, true}, {1, false}};
  for (size_t i = 0; i < d.size(); ++i) {
    EXPECT_EQ(d[i]["named"]["display"], expected[i].display) << "dump " << i;
    EXPECT_EQ(hidden(d[i], kScreenCover), !expected[i].covered) << "dump " << i;
    EXPECT_FALSE(element(d[i], kScreenCover)["lit"]) << "dump " << i;
    EXPECT_EQ(element(d[i], kScreenCover)["value"], 0.0) << "dump " << i;
  }
}

// No key events and no sounds: a cycle only looks the sound library up, and
// a kill terminates its sounds and lets it go.
TEST(Eicas1, QuietBesidesTheSoundLibrary) {
  ProbeRun run =
      run_probe("load eicas1\nevents\nset 1 5\nset 331 1\nset 328 4096\ncycle 3\nevents\nkill eicas1\nevents\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 3u);
  std::vector<std::string> types;
  for (const json& e : run.lines[1]["events"]) types.push_back(e["type"]);
  EXPECT_EQ(types, (std::vector<std::string>(3, "library_find")));
  types.clear();
  for (const json& e : run.lines[2]["events"]) types.push_back(e["type"]);
  EXPECT_EQ(types, (std::vector<std::string>{"library_find", "gaugesound_terminate", "library_free"}));
}

}  // namespace
}  // namespace vortane::testing
