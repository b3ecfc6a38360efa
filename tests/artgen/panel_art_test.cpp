// The panel behind a layout's gauges: where the artwork tool takes each
// gauge's place and size from, what it refuses, and that the picture it
// draws leaves no pixel transparent (the panel is solid behind every face).
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "artgen/panel_art.h"

namespace artgen {
namespace {

const std::filesystem::path resources = VORTANE_RESOURCES_DIR;

TEST(PanelArt, PlacesEachGaugeAtItsFaceSizeUnlessScaled) {
  const PanelPlan plan = parse_panel_plan(
      "canvas 600 300 #102030  # a comment\n"
      "background test\n"
      "gauge combi 10 20\n"
      "# gauge compass 0 0\n"
      "gauge standbyatt 300 40 85 85\n",
      "t.layout", resources);
  EXPECT_EQ(plan.width, 600);
  EXPECT_EQ(plan.height, 300);
  ASSERT_EQ(plan.gauges.size(), 2u);
  EXPECT_EQ(plan.gauges[0].name, "combi");
  EXPECT_EQ(plan.gauges[0].x, 10);
  EXPECT_EQ(plan.gauges[0].width, 190) << "its face, 0x100 of its table";
  EXPECT_EQ(plan.gauges[0].height, 190);
  EXPECT_EQ(plan.gauges[1].width, 85) << "scaled by the layout";

  const Canvas c = draw_panel(plan);
  ASSERT_EQ(c.width(), 600);
  ASSERT_EQ(c.height(), 300);
  int masks = 0;
  for (Rgb p : c.pixels()) masks += is_mask(p);
  EXPECT_EQ(masks, 0) << "pixels the host would draw transparent or black";
}

TEST(PanelArt, RefusalsNameTheLine) {
  const struct {
    const char* layout;
    const char* message;
  } cases[] = {
      {"gauge combi 0 0\n", "t.layout: no 'canvas WIDTH HEIGHT' line"},
      {"canvas 0 10\n", "t.layout:1: canvas 0 x 10 is not a picture's size"},
      {"canvas 10 10\ngauge combi 0\n", "t.layout:2: 'gauge' takes NAME X Y [WIDTH HEIGHT]"},
      {"canvas 10 10\ngauge ../combi 0 0\n", "t.layout:2: bad module name '../combi'"},
      {"canvas 10 10\ngauge nosuch 0 0\n", "cannot read bitmap table"},
  };
  for (const auto& c : cases) {
    try {
      parse_panel_plan(c.layout, "t.layout", resources);
      ADD_FAILURE() << "accepted: " << c.layout;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace artgen
