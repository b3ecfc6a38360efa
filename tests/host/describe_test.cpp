// The probe's `describe`: a module's static description as the host reads it,
// on the mechanics fixture (every kind of element) and two real gauges (their
// header variables).
#include <gtest/gtest.h>

#include <string>

#include "probe_harness.h"

namespace {

using nlohmann::json;
using vortane::testing::fixture_module_dir;
using vortane::testing::run_probe;

TEST(HostDescribe, EveryKindShowsItsRecordsParametersByName) {
  const auto run = run_probe("load mechanics\ncycle\ndescribe mechanics\ndump mechanics\n", fixture_module_dir());
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 2u);
  const json& described = run.lines[0];
  EXPECT_EQ(described["module"], "mechanics");
  EXPECT_EQ(described["gauge"], "MECHANICS");
  EXPECT_EQ(described["size"], json::array({40, 40})) << "the face: the first element's bitmap";
  EXPECT_EQ(described["mouse_areas"], run.lines[1]["mouse_areas"]) << "as dump shows them";
  // Every bitmap of the module, by id, whether an element names it or not.
  EXPECT_EQ(described["bitmaps"], json::parse(R"([
      {"id":256,"width":40,"height":40,"bits":8}, {"id":512,"width":10,"height":2,"bits":8},
      {"id":768,"width":4,"height":4,"bits":8},   {"id":1024,"width":8,"height":8,"bits":8},
      {"id":1280,"width":30,"height":30,"bits":8}, {"id":1281,"width":10,"height":10,"bits":8},
      {"id":1536,"width":40,"height":40,"bits":8}, {"id":1537,"width":40,"height":40,"bits":8}])"));

  // What tests/fixtures/mechanics.cpp declares, element by element.
  const char* expected[] = {
      R"({"index":0,"kind":"static_image","resource":256,"position":[0,0],"offset":[0,0]})",
      R"({"index":1,"kind":"needle","resource":512,"position":[20,20],"offset":[0,0],
          "source":5,"points":[[30,20,0],[20,10,90]]})",
      R"({"index":2,"kind":"string","resource":4294967295,"position":[0,0],"offset":[0,0],
          "sources":[7,0,0],"box":[40,10],"colours":[0,0,0],"font":"Arial","weight":500,"charset":1,
          "options":16960})",
      R"({"index":3,"kind":"string","resource":4294967295,"position":[0,30],"offset":[0,0],
          "sources":[0,0,0],"box":[40,10],"colours":[0,0,0],"font":"Arial","weight":500,"charset":1,
          "options":16960})",
      R"({"index":4,"kind":"slider","resource":768,"position":[5,5],"offset":[0,0],
          "x_source":0,"x_scale":1,"y_source":9,"y_scale":1})",
      R"({"index":5,"kind":"icon","resource":1024,"position":[0,20],"offset":[0,0],
          "source":16,"switch_type":3,"image_count":2})",
      R"({"index":6,"kind":"moving_image","resource":1280,"position":[20,20],"offset":[0,0],
          "x_source":1,"x_min":0,"x_max":10,"y_source":0,"y_min":0,"y_max":10})",
      R"({"index":7,"kind":"sprite","resource":1536,"position":[0,0],"offset":[0,0],
          "x_source":0,"x_scale":0,"y_source":0,"y_scale":0,"rotation_source":0,"rotation_scale":1,
          "picture_scale":[1,1]})",
  };
  ASSERT_EQ(described["elements"].size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(described["elements"][i], json::parse(expected[i])) << "element " << i;
}

// The host learns a gauge's header variables from the slots it looks up while
// it updates, so there are none to show before its first update; an empty
// list is a gauge that looks up none.
TEST(HostDescribe, HeaderVariablesAreTheFirstUpdatesLookUpsInOrder) {
  const auto run = run_probe(
      "load elecpanel\nload compass\ndescribe elecpanel\n"
      "service elecpanel 6\ndescribe elecpanel\ncycle 2\ndescribe elecpanel\ndescribe compass\n"
      "kill elecpanel\ninit elecpanel\ndescribe elecpanel\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 5u);
  EXPECT_TRUE(run.lines[0]["header"].is_null()) << "no update yet";
  EXPECT_EQ(run.lines[1]["header"], json::array({0, 364})) << "an update through the service counts; token 0 too";
  EXPECT_EQ(run.lines[2]["header"], json::array({0, 364})) << "later updates add nothing";
  EXPECT_EQ(run.lines[3]["header"], json::array()) << "the compass looks up none";
  EXPECT_EQ(run.lines[4]["header"], json::array({0, 364})) << "kept across kill and initialise";
}

TEST(HostDescribe, NeedsALoadedModule) {
  const auto run = run_probe("describe compass\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, "line 1: no module 'compass' is loaded\n");
}

}  // namespace
