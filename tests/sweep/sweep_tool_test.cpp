// The sweep instrument on the drawing-rule fixtures: what it finds (direction,
// holds, jumps, holes, spills, a motion that shows nothing, cut and crowded
// texts), the sheet it lays out, and the command lines it refuses.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "picture.h"
#include "sweep_run.h"

namespace vortane::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kFixtures = VORTANE_RENDER_FIXTURE_DIR;

SweepRun fixture_sweep(const std::string& fixture, std::vector<std::string> args) {
  args.insert(args.begin(), {"draw_" + fixture, "--modules", kFixtures});
  return run_sweep(args);
}

// The value intervals of a list of runs, as (from, to) pairs.
std::vector<std::pair<double, double>> intervals(const json& runs) {
  std::vector<std::pair<double, double>> out;
  for (const json& r : runs) out.emplace_back(r.at("from").get<double>(), r.at("to").get<double>());
  return out;
}

using Intervals = std::vector<std::pair<double, double>>;

struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("vortane-sweep-" + std::to_string(getpid()));
  Scratch() { fs::create_directories(dir); }
  ~Scratch() { fs::remove_all(dir); }
};

// The fixture's needle turns clockwise 90 degrees from 0 to 100, then as far
// again from 100 to 101, and stands at its last point beyond: one step jumps,
// the steps after it are held. Pointing right it reaches over the face's
// transparent half.
TEST(SweepTool, NeedleTurnsJumpsHoldsAndSpills) {
  const SweepRun run = fixture_sweep("sweep", {"--set", "10", "0", "200", "40"});
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.steps.size(), 41u);
  const json needle = moved_element(run.summary, 1);
  ASSERT_FALSE(needle.is_null()) << run.summary.dump();
  EXPECT_EQ(needle.at("direction"), json({{"angle", "clockwise"}}));
  EXPECT_TRUE(needle.at("monotonic").get<bool>());
  EXPECT_EQ(intervals(needle.at("jumps")), (Intervals{{100, 105}}));
  EXPECT_EQ(intervals(needle.at("frozen")), (Intervals{{105, 200}}));
  EXPECT_EQ(needle.at("frozen")[0].at("why"), "held");
  EXPECT_NEAR(needle.at("median_motion").get<double>(), 1.536, 0.001);  // 4.5 degrees, 19.6 pixels out
  // From the right, until the tip is left of x = 40 (past 60 degrees).
  const auto spills = findings_of(run.summary, 1, "spill");
  ASSERT_EQ(spills.size(), 1u) << run.summary.dump();
  EXPECT_EQ(spills[0].at("from"), 0);
  EXPECT_GE(spills[0].at("to").get<double>(), 55);
  EXPECT_LE(spills[0].at("to").get<double>(), 65);
  // Each step line places the needle and counts what changed.
  EXPECT_EQ(run.steps[1].at("value"), 5);
  EXPECT_GT(run.steps[1].at("changed").get<int>(), 0);
  EXPECT_EQ(run.steps[30].at("changed"), 0);
  for (const json& e : run.steps[20].at("elements")) {
    if (e.at("e") == 1) {
      EXPECT_DOUBLE_EQ(e.at("angle").get<double>(), 90);
    }
  }
}

// A picture that fills its window leaves window pixels showing nothing once
// it is shifted by more than the pixel of edge that sampling blends.
TEST(SweepTool, HolesWhereAFillingPictureLeavesItsWindow) {
  const SweepRun run = fixture_sweep("sweep", {"--set", "11", "-4", "4", "8"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const json square = moved_element(run.summary, 2);
  ASSERT_FALSE(square.is_null());
  EXPECT_EQ(square.at("direction"), json({{"shift_y", "down"}}));
  std::vector<std::pair<double, double>> runs;
  for (const json& f : findings_of(run.summary, 2, "hole")) runs.emplace_back(f.at("from"), f.at("to"));
  EXPECT_EQ(runs, (Intervals{{-4, -2}, {2, 4}}));
  // Shifted by 4, three rows of the window show past its edge (the fourth is blended).
  for (const json& f : findings_of(run.summary, 2, "hole")) EXPECT_EQ(f.at("pixels"), 3 * 16);
}

// A plain disc turning changes no pixel a pilot would see: frozen, unseen.
TEST(SweepTool, PlainDiscTurningShowsNothing) {
  const SweepRun run = fixture_sweep("sweep", {"--set", "12", "0", "360", "24"});
  ASSERT_EQ(run.status, 0) << run.errors;
  const json disc = moved_element(run.summary, 3);
  ASSERT_FALSE(disc.is_null());
  EXPECT_EQ(disc.at("direction").at("angle"), "counter-clockwise");
  ASSERT_EQ(disc.at("frozen").size(), 1u) << disc.dump();
  EXPECT_EQ(disc.at("frozen")[0].at("why"), "unseen");
  EXPECT_EQ(intervals(disc.at("frozen")), (Intervals{{0, 360}}));
  // Its neighbour with a mark (the needle, turned by the same kind of value) is seen.
  const SweepRun needle = fixture_sweep("sweep", {"--set", "10", "0", "100", "20"});
  EXPECT_TRUE(moved_element(needle.summary, 1).at("frozen").empty());
}

// Texts: a word that the box ends inside, and two words closer than a gap.
TEST(SweepTool, TextsCutOrRunTogether) {
  const SweepRun cut = fixture_sweep("text", {"--set", "1", "0", "1", "1"});
  ASSERT_EQ(cut.status, 0) << cut.errors;
  const auto cuts = findings_of(cut.summary, 3, "cut");
  ASSERT_EQ(cuts.size(), 1u) << cut.summary.dump();
  EXPECT_EQ(cuts[0].at("frames"), 2);
  EXPECT_NE(cuts[0].at("detail").get<std::string>().find("of 'WWWWWWWW'"), std::string::npos) << cuts[0].dump();
  EXPECT_TRUE(findings_of(cut.summary, 2, "cut").empty()) << "AC and its padding fit its box";
  EXPECT_TRUE(findings_of(cut.summary, 2, "overlap").empty()) << "AC stands clear of the square";

  const SweepRun crowded = fixture_sweep("sweep", {"--set", "1", "0", "1", "1"});
  const auto overlaps = findings_of(crowded.summary, 5, "overlap");
  ASSERT_EQ(overlaps.size(), 1u) << crowded.summary.dump();
  EXPECT_NE(overlaps[0].at("detail").get<std::string>().find("runs into the text of element 4"), std::string::npos);
}

// Directions as a pilot reads them: a moving image's picture, a sprite's turn
// by the sign of its scale; a tape held once it has run past the ends of its
// range as far as it goes (its end at the window's middle, 55.8 units on).
TEST(SweepTool, DirectionsAndHolds) {
  const SweepRun tape = fixture_sweep("tape", {"--set", "10", "-141", "611", "16"});
  ASSERT_EQ(tape.status, 0) << tape.errors;
  const json moving = moved_element(tape.summary, 1);
  EXPECT_EQ(moving.at("direction"), json({{"x", "left"}}));
  json held = json::array();
  for (const json& f : moving.at("frozen"))
    if (f.at("why") == "held") held.push_back(f);
  // (The fixture's tape codes its columns in nearly equal colours: no pixel of
  // it visibly changes, and it also counts as unseen.)
  EXPECT_EQ(intervals(held), (Intervals{{-141, -94}, {564, 611}}));
  EXPECT_TRUE(moving.at("jumps").empty());
  EXPECT_TRUE(tape.summary.at("findings").empty()) << tape.summary.dump();

  struct Case {
    const char* fixture;
    std::vector<std::string> sweep;
    json direction;
  };
  const Case cases[] = {
      {"sprite_ccw", {"--set", "12", "0", "90", "9"}, {{"angle", "counter-clockwise"}}},
      {"sprite_cw", {"--set", "12", "0", "90", "9"}, {{"angle", "clockwise"}}},
      {"sprite_ccw", {"--set", "10", "0", "10", "5"}, {{"shift_x", "right"}}},
      {"sprite_ccw", {"--set", "11", "10", "0", "5"}, {{"shift_y", "up"}}},
      {"needle", {"--set", "10", "200", "0", "8"}, {{"angle", "counter-clockwise"}}},
  };
  for (const Case& c : cases) {
    const SweepRun run = fixture_sweep(c.fixture, c.sweep);
    ASSERT_EQ(run.status, 0) << c.fixture << ": " << run.errors;
    EXPECT_EQ(moved_element(run.summary, 1).at("direction"), c.direction) << c.fixture << " " << c.sweep[1];
  }
}

// Two variables: the first across, the second down, every frame on the sheet
// at its crop and scale, labelled with its values.
TEST(SweepTool, SheetLaysOutEveryFrame) {
  Scratch scratch;
  const fs::path sheet = scratch.dir / "sheet.png";
  const SweepRun run = fixture_sweep("needle", {"--set", "10", "0", "200", "4", "--set", "11", "0", "1", "1", "--crop",
                                                "20", "20", "40", "40", "--scale", "2", "--sheet", sheet.string()});
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.steps.size(), 10u);
  EXPECT_EQ(run.steps[6].at("value"), json({50, 1}));
  EXPECT_EQ(run.summary.at("frames"), 10);
  // Cells of 80 x 80 and a 20-pixel label, 6 apart, 6 from the edge.
  const Picture p = read_png(sheet);
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.width, 12 + 5 * 80 + 4 * 6);
  EXPECT_EQ(p.height, 12 + 2 * 100 + 6);
  // The face's blue at the crop's corner, repeated; the label's white ink below.
  const Pixel corner = p.at(6 + 1, 6 + 1);
  EXPECT_EQ(corner.b, 200);
  bool ink = false;
  for (int y = 6 + 80; y < 6 + 100; ++y)
    for (int x = 6; x < 6 + 80; ++x) ink |= p.at(x, y).r > 200 && p.at(x, y).g > 200 && p.at(x, y).b > 200;
  EXPECT_TRUE(ink) << "the first frame's label";
}

// The report to a file, the steps' JSON lines and the summary last.
TEST(SweepTool, ReportToAFile) {
  Scratch scratch;
  const fs::path report = scratch.dir / "report.jsonl";
  const SweepRun run = fixture_sweep("needle", {"--set", "10", "0", "200", "2", "--report", report.string()});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(run.steps.empty());
  std::ifstream in(report);
  std::vector<json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].at("value"), 200);
  EXPECT_TRUE(lines[3].contains("summary"));
}

// A layout: every gauge of it measured, each element named with its gauge.
TEST(SweepTool, SweepsALayout) {
  Scratch scratch;
  const fs::path layout = scratch.dir / "two.layout";
  std::ofstream(layout) << "canvas 330 80\ngauge draw_needle 0 0\ngauge draw_tape 170 0\n";
  const SweepRun run = run_sweep({layout.string(), "--modules", kFixtures, "--set", "10", "0", "200", "4"});
  ASSERT_EQ(run.status, 0) << run.errors;
  std::vector<std::string> moved;
  for (const json& e : run.summary.at("elements")) moved.push_back(e.at("gauge"));
  EXPECT_EQ(moved, (std::vector<std::string>{"draw_needle", "draw_tape"}));
}

// What it refuses, with the exit status and the start of its message; a
// refused sweep writes no sheet.
TEST(SweepTool, RefusesWhatItCannotDo) {
  Scratch scratch;
  const fs::path sheet = scratch.dir / "never.png";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const std::string s = sheet.string();
  const Case cases[] = {
      {{"draw_needle", "--sheet", s}, 2, "no variable to step"},
      {{"draw_needle", "--set", "10", "0", "1", "0"}, 2, "STEPS must be 1 to 1000"},
      {{"draw_needle", "--set", "10", "0", "1", "1001"}, 2, "STEPS must be 1 to 1000"},
      {{"draw_needle", "--set", "10", "0", "1", "999", "--set", "11", "0", "1", "999"}, 2, "at most 10000 frames"},
      {{"draw_needle", "--set", "10", "0", "nan", "4"}, 2, "FROM and TO must be finite"},
      {{"draw_needle", "--set", "10", "0", "1"}, 2, "--set takes a variable"},
      {{"draw_needle", "--set", "4294967296", "0", "1", "1"}, 2, "bad token"},
      {{"draw_needle", "--named", "a b", "0", "1", "1"}, 2, "a named variable's name"},
      {{"draw_needle", "--set", "10", "0", "1", "1", "--set", "11", "0", "1", "1", "--set", "12", "0", "1", "1"},
       2,
       "at most two"},
      {{"draw_needle", "--set", "10", "0", "1", "1", "--scale", "9"}, 2, "--scale needs a count, 1 to 8"},
      {{"draw_needle", "--set", "10", "0", "1", "1", "--jump", "1"}, 2, "--jump needs a factor above 1"},
      {{"draw_needle", "--set", "10", "0", "1", "1", "--cycles", "100001"}, 2, "--cycles needs a count"},
      {{"draw_needle", "--set", "10", "0", "1", "1", "--cycles", "2", "--ticks", "2"}, 2, "once"},
      {{"draw_needle", "--set", "10", "0", "1", "1", "--frobnicate"}, 2, "unknown option"},
      {{"draw_needle", "--set", "10", "0", "1", "1", "--crop", "100", "0", "100", "10", "--sheet", s},
       1,
       "panel sweep: the crop must lie within the 160 x 80 picture"},
      {{"draw_needle", "--set", "10", "0", "1", "999", "--scale", "8", "--sheet", s},
       1,
       "panel sweep: the contact sheet would be"},
      {{"draw_nothing_here", "--set", "10", "0", "1", "1", "--sheet", s}, 1, "panel sweep: "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin() + 1, {"--modules", kFixtures});
    const SweepRun run = run_sweep(args);
    EXPECT_EQ(run.status, c.status) << c.says << ": " << run.errors;
    EXPECT_EQ(run.errors.rfind(c.says, 0) == 0 || run.errors.find(c.says) != std::string::npos, true)
        << "expected '" << c.says << "', got: " << run.errors;
    EXPECT_FALSE(fs::exists(sheet)) << c.says;
  }
  // A bad line of the scene's script stops the run as the probe does.
  const SweepRun bad = run_sweep({"draw_needle", "--modules", kFixtures, "--set", "10", "0", "1", "1", "--sheet", s},
                                 "cycle\nfrobnicate\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.errors.rfind("line 2: unknown command 'frobnicate'", 0), 0u) << bad.errors;
  EXPECT_FALSE(fs::exists(sheet));
}

}  // namespace
}  // namespace vortane::testing
