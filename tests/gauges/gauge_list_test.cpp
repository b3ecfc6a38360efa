// The gauge list (gauges/gauges.txt) is the one place a gauge is declared:
// the default panel places each listed gauge once, each module carries the
// gauge name of its line, and the artwork follows the list.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "artgen/gauge_art.h"
#include "probe_harness.h"
#include "vortane/host/render/layout.h"

namespace vortane::testing {
namespace {

struct ListedGauge {
  std::string module;
  std::string gauge_name;
};

// Read here on its own, not through the build's reading of it.
std::vector<ListedGauge> gauge_list() {
  std::ifstream in(VORTANE_GAUGE_LIST_FILE);
  EXPECT_TRUE(in) << VORTANE_GAUGE_LIST_FILE;
  std::vector<ListedGauge> gauges;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    ListedGauge g;
    if (!(words >> g.module) || g.module.starts_with('#')) continue;
    words >> g.gauge_name;
    gauges.push_back(g);
  }
  return gauges;
}

TEST(GaugeList, DefaultLayoutPlacesEveryListedGaugeOnce) {
  const auto listed = gauge_list();
  ASSERT_FALSE(listed.empty());
  const auto layout = host::render::read_layout(VORTANE_DEFAULT_LAYOUT);
  std::map<std::string, int> placed;
  for (const auto& g : layout.gauges) ++placed[g.module];
  for (const ListedGauge& g : listed) {
    EXPECT_EQ(placed[g.module], 1) << g.module << " is listed; the default layout must place it once";
    placed.erase(g.module);
  }
  for (const auto& [module, count] : placed)
    ADD_FAILURE() << "the default layout places " << module << ", which is not listed";
}

TEST(GaugeList, EachModuleCarriesTheGaugeNameOfItsLine) {
  for (const ListedGauge& g : gauge_list()) {
    const ProbeRun run = run_probe("load " + g.module + "\ndump " + g.module + "\n");
    ASSERT_EQ(run.status, 0) << g.module << ": " << run.errors;
    ASSERT_EQ(run.lines.size(), 1u) << g.module;
    EXPECT_EQ(run.lines[0]["gauge"], g.gauge_name) << g.module;
  }
}

// The artwork of every listed gauge, in the list's order, and a face (0x100)
// in its bitmap table: the size its panel configuration line gives it.
TEST(GaugeList, ArtworkFollowsTheList) {
  std::vector<std::string> listed, drawn;
  for (const ListedGauge& g : gauge_list()) listed.push_back(g.module);
  for (const artgen::GaugeArt& art : artgen::gauge_arts()) drawn.emplace_back(art.name);
  EXPECT_EQ(drawn, listed);
  for (const std::string& module : listed) {
    const auto table = artgen::read_bitmap_table(std::string(VORTANE_RESOURCES_DIR) + "/" + module + "/bitmaps.txt");
    int faces = 0;
    for (const artgen::BitmapRow& row : table) faces += row.id == 0x100;
    EXPECT_EQ(faces, 1) << module << " needs one face, bitmap 0x100";
  }
}

}  // namespace
}  // namespace vortane::testing
