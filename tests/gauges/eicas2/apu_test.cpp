// The APU model, update by update, with the test playing the owner of its
// named variables as the panel's APU controller would: "apu" and "apupower"
// switched, the "time4" and "time5" chains started by writing the next tick
// and stopped by writing one already passed.
//
// The expected values come from the model worked out on its own in single
// precision, step by step as the update runs it: each step in double
// precision, kept in single. They are compared exactly, so a step kept in
// double, or worked out in single, fails.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "probe_harness.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

constexpr size_t kRpmNeedle = 10, kEgtNeedle = 11, kRpmReadout = 12, kEgtReadout = 13;

// Loaded and drawn once at tick 1000 (the first draw's reset behind it), the
// screen and the APU block switched on.
constexpr const char* kReady = "load eicas2\nset 1 1000\ncycle\nnamed display 1\nnamed apupower 1\n";

// What the APU block shows, and where the chains stand.
struct Shown {
  json rpm;  // needle values, double precision
  const char* rpm_text;
  json egt;
  const char* egt_text;
};

void expect_shown(const json& dump, const Shown& s, const std::string& where) {
  EXPECT_EQ(element(dump, kRpmNeedle)["value"], s.rpm) << where << ": RPM needle";
  EXPECT_EQ(element(dump, kRpmReadout)["text"], s.rpm_text) << where << ": RPM readout";
  EXPECT_EQ(element(dump, kEgtNeedle)["value"], s.egt) << where << ": EGT needle";
  EXPECT_EQ(element(dump, kEgtReadout)["text"], s.egt_text) << where << ": EGT readout";
  for (size_t i : {kRpmNeedle, kEgtNeedle, kRpmReadout, kEgtReadout})
    EXPECT_TRUE(element(dump, i)["lit"]) << where << ", element " << i;
}

// One update at the chain's due tick: the spool takes its first step (0.05555
// in single precision), the RPM and EGT follow, and "time4" moves on one tick.
// The EGT indication is the larger of the model's and token 341.
TEST(Eicas2Apu, FirstSpoolUpStep) {
  struct Case {
    const char* setup;
    Shown shown;
  } cases[] = {
      {"named apu 1\nset 341 0", {0.18516482412815094, "  0", 1.703529715538025, "  2"}},
      {"named apu 1\nset 341 15", {0.18516482412815094, "  0", 15.0, " 15"}},
      // The spool-up step does not look at "apu"; the EGT follows only while it runs.
      {"named apu 0\nset 341 0", {0.18516482412815094, "  0", 0.0, "  0"}},
  };
  for (const Case& c : cases) {
    const auto d = dumps_of(std::string(kReady) + c.setup + "\nnamed time4 1001\ntick\ndump eicas2\n");
    ASSERT_EQ(d.size(), 1u);
    expect_shown(d[0], c.shown, c.setup);
    EXPECT_EQ(d[0]["named"]["time4"], 1002) << c.setup;
    EXPECT_EQ(d[0]["named"]["time5"], 0) << c.setup;
  }
}

// The "time4" chain run for 561 ticks: the RPM reaches 99.999 (shown 100) on
// the 541st step; the EGT peaks near 461 on the 271st, shown 460, then falls
// back and settles near 365.6.
TEST(Eicas2Apu, SpoolUpTo30In541Steps) {
  struct Row {
    int steps;  // since the chain started
    Shown shown;
  } rows[] = {
      {1, {0.18516482412815094, "  0", 1.703529715538025, "  2"}},
      {135, {24.99728012084961, " 25", 229.97677612304688, "230"}},
      {270, {49.99437713623047, " 50", 459.95184326171875, "460"}},
      {271, {50.17953872680664, " 50", 460.0, "460"}},  // 460.94 in the model
      {272, {50.36470413208008, " 50", 460.0, "460"}},  // 460.23
      {540, {99.98853302001953, "100", 365.5537414550781, "366"}},
      {541, {99.9990005493164, "100", 365.5537414550781, "366"}},
      {561, {99.9990005493164, "100", 365.5537414550781, "366"}},
  };
  std::string script = std::string(kReady) + "named apu 1\nset 341 0\nnamed time4 1001\n";
  int done = 0;
  for (const Row& r : rows) {
    script += "tick " + std::to_string(r.steps - done) + "\ndump eicas2\n";
    done = r.steps;
  }
  const auto d = dumps_of(script);
  ASSERT_EQ(d.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const std::string where = "after " + std::to_string(rows[i].steps) + " steps";
    expect_shown(d[i], rows[i].shown, where);
    EXPECT_EQ(d[i]["named"]["time4"], 1001 + rows[i].steps) << where;
  }
}

// From full, the owner stops the "time4" chain, switches the APU off and
// starts the "time5" chain, with token 341 at 15: the EGT is 12.16666 times
// the spool (about 364.3 after one step), the RPM follows one update behind,
// and after 541 steps the spool is 0 and the EGT shows 15. The model's EGT
// ends a little below 0, which a floor below it shows.
TEST(Eicas2Apu, SpoolDownTo0In541Steps) {
  struct Row {
    int steps;
    Shown shown;
  } rows[] = {
      {1, {99.9990005493164, "100", 364.3239440917969, "364"}},
      {2, {99.81383514404297, "100", 363.6481018066406, "364"}},
      {270, {50.19000244140625, " 50", 182.51939392089844, "183"}},
      {540, {0.19563056528568268, "  0", 15.0, " 15"}},
      {541, {0.010465756058692932, "  0", 15.0, " 15"}},
  };
  std::string script = std::string(kReady) +
                       "named apu 1\nnamed time4 1001\ntick 541\n"
                       "named time4 0\nnamed apu 0\nset 341 15\nnamed time5 1542\n";
  int done = 0;
  for (const Row& r : rows) {
    script += "tick " + std::to_string(r.steps - done) + "\ndump eicas2\n";
    done = r.steps;
  }
  script += "set 341 -100\ncycle\ndump eicas2\n";
  const auto d = dumps_of(script);
  ASSERT_EQ(d.size(), std::size(rows) + 1);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const std::string where = "after " + std::to_string(rows[i].steps) + " steps down";
    expect_shown(d[i], rows[i].shown, where);
    EXPECT_EQ(d[i]["named"]["time5"], 1542 + rows[i].steps) << where;
    EXPECT_EQ(d[i]["named"]["time4"], 0) << where;
  }
  // A cycle without a tick takes no step; the RPM has caught up with the spool.
  expect_shown(d.back(), {0.0, "  0", -0.6376575827598572, " -1"}, "the floor below the model's EGT");
}

// With "apu" 0 and both chains running, each tick adds a step and takes one
// away: the spool holds, and the EGT is set from it on every spool-down step.
TEST(Eicas2Apu, BothChainsAtOnceHoldTheSpool) {
  const auto d =
      dumps_of(std::string(kReady) +
               "named apu 1\nnamed time4 1001\ntick 541\n"
               "named apu 0\nnamed time5 1542\ntick\ndump eicas2\ntick\ndump eicas2\ntick 98\ndump eicas2\n");
  ASSERT_EQ(d.size(), 3u);
  const int steps[] = {1, 2, 100};
  for (size_t i = 0; i < d.size(); ++i) {
    const std::string where = std::to_string(steps[i]) + " ticks with both chains";
    expect_shown(d[i], {99.9990005493164, "100", 364.3239440917969, "364"}, where);
    EXPECT_EQ(d[i]["named"]["time4"], 1542 + steps[i]) << where;
    EXPECT_EQ(d[i]["named"]["time5"], 1542 + steps[i]) << where;
  }
}

// Spool-up stopped at 20 with the APU running: the EGT goes on falling by
// (30 - spool) / 21 on every update, ticking or not, until the indication
// rests on token 341. The RPM holds.
TEST(Eicas2Apu, EgtFallsOnEveryUpdateWhileTheSpoolIsStuckAbove15) {
  const auto d = dumps_of(std::string(kReady) +
                          "named apu 1\nset 341 15\nnamed time4 1001\ntick 360\nnamed time4 0\ndump eicas2\n"
                          "cycle 100\ndump eicas2\ncycle 800\ndump eicas2\n");
  ASSERT_EQ(d.size(), 3u);
  expect_shown(d[0], {66.65909576416016, " 67", 408.1952209472656, "408"}, "stopped after 360 steps");
  expect_shown(d[1], {66.65909576416016, " 67", 360.5664367675781, "361"}, "100 updates later");
  expect_shown(d[2], {66.65909576416016, " 67", 15.0, " 15"}, "900 updates later (the model at -20.46)");
}

// A chain runs only while every update sees its due tick: a skipped tick, or
// a due tick the counter has already passed, ends it for good.
TEST(Eicas2Apu, ChainEndsWhenItsTickIsMissed) {
  const auto d = dumps_of(std::string(kReady) +
                          "named apu 1\nnamed time4 1001\ntick\ndump eicas2\n"
                          "set 1 1003\ncycle\ndump eicas2\n"  // 1002 skipped
                          "tick 5\ndump eicas2\n"
                          "named time4 500\ntick\ndump eicas2\n");  // due long ago
  ASSERT_EQ(d.size(), 4u);
  const Shown one_step{0.18516482412815094, "  0", 1.703529715538025, "  2"};
  const int time4[] = {1002, 1002, 1002, 500};
  for (size_t i = 0; i < d.size(); ++i) {
    expect_shown(d[i], one_step, "dump " + std::to_string(i));
    EXPECT_EQ(d[i]["named"]["time4"], time4[i]) << "dump " << i;
  }
}

// The due tick is the named variable's unsigned 32-bit value, compared with
// the tick counter as a double; the next tick is the counter plus 1 cut
// toward zero to its low 32 bits (so a chain runs across 2^31 and ends at 2^32).
TEST(Eicas2Apu, DueTicksForOddCounters) {
  struct Case {
    const char* tick;
    int time4;  // as the probe writes it, a 32-bit integer
    bool steps;
    int time4_after;
  } cases[] = {
      {"1500.5", 1500, false, 1500},
      {"nan", 0, false, 0},
      {"inf", -1, false, -1},
      {"-1", -1, false, -1},        // 4294967295 as the chain reads it
      {"4294967295", -1, true, 0},  // 2^32 keeps nothing of its low bits
      {"4294967296", 0, false, 0},
      {"2147483647", 2147483647, true, -2147483647 - 1},  // the next tick, 2^31, read back unsigned
      {"2147483648", -2147483647 - 1, true, -2147483647},
      {"1e300", -1, false, -1},
      // The unset chain is due at tick 0: the owner must not run the counter from 0.
      {"0", 0, true, 1},
  };
  for (const Case& c : cases) {
    const std::string where = std::string("tick ") + c.tick;
    const auto d = dumps_of(std::string(kReady) + "named apu 1\nset 1 " + c.tick + "\nnamed time4 " +
                            std::to_string(c.time4) + "\ncycle\ndump eicas2\n");
    ASSERT_EQ(d.size(), 1u) << where;
    EXPECT_EQ(element(d[0], kRpmNeedle)["value"], c.steps ? 0.18516482412815094 : 0.0) << where;
    EXPECT_EQ(d[0]["named"]["time4"], c.time4_after) << where;
  }

  // Across 2^31 the chain goes on: the tick written is read back unsigned.
  const auto d = dumps_of(std::string(kReady) + "named apu 1\nset 1 2147483647\nnamed time4 2147483647\ncycle\n" +
                          "tick\ntick\ndump eicas2\n");
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(element(d[0], kRpmNeedle)["value"], 0.5554944276809692) << "three steps";
  EXPECT_EQ(d[0]["named"]["time4"], -2147483647 + 1);
}

// The first draw sets the model to rest and "time5" to 0: a spool-down chain
// running when the panel loads does not go on. Started after it, it does.
TEST(Eicas2Apu, FirstDrawEndsASpoolDownChain) {
  // Token 341 well below 0, so that the EGT a spool-down step leaves at an
  // empty spool (-0.6759) shows.
  struct Case {
    const char* name;
    const char* script;
    json egt;
    int time5;
  } cases[] = {
      {"due after the first draw", "set 1 4\nnamed time5 5\ncycle\nset 1 5\ncycle\n", 0.0, 0},
      {"due at the first update", "set 1 4\nnamed time5 4\ncycle\nset 1 5\ncycle\n", 0.0, 0},
      {"started after the first draw", "set 1 4\ncycle\nnamed time5 5\nset 1 5\ncycle\n", -0.6758579611778259, 6},
  };
  for (const Case& c : cases) {
    const auto d = dumps_of(std::string("load eicas2\nset 341 -100\n") + c.script + "dump eicas2\n");
    ASSERT_EQ(d.size(), 1u) << c.name;
    EXPECT_EQ(element(d[0], kEgtNeedle)["value"], c.egt) << c.name;
    EXPECT_EQ(d[0]["named"]["time5"], c.time5) << c.name;
  }
}

// A step taken at the first update shows on that cycle, whose callbacks run
// before its draw; the draw then sets the model to rest ("time4" moves on).
TEST(Eicas2Apu, FirstDrawSetsTheModelToRest) {
  const auto d = dumps_of(
      "load eicas2\nset 341 -100\nnamed apu 1\nset 1 5\nnamed time4 5\ncycle\ndump eicas2\n"
      "set 1 7\ncycle\ndump eicas2\n");
  ASSERT_EQ(d.size(), 2u);
  expect_shown(d[0], {0.18516482412815094, "  0", 1.703529715538025, "  2"}, "the first cycle");
  expect_shown(d[1], {0.0, "  0", 0.0, "  0"}, "after the first draw");
  EXPECT_EQ(d[1]["named"]["time4"], 6);
}

// The state keeps its values across a kill, and the reset does not run again.
TEST(Eicas2Apu, StateSurvivesAKill) {
  const auto d = dumps_of(std::string(kReady) +
                          "named apu 1\nnamed time4 1001\ntick 100\nkill eicas2\ninit eicas2\n"
                          "named time4 0\ncycle\ndump eicas2\n");
  ASSERT_EQ(d.size(), 1u);
  expect_shown(d[0], {18.51650047302246, " 19", 170.35313415527344, "170"}, "after the kill");
}

// The EGT indication never goes below token 341 nor above 460; the needle
// takes token 341 in double precision, the readout narrowed (shown alike).
TEST(Eicas2Apu, EgtIndicationBetweenToken341And460) {
  struct Case {
    const char* floor;
    json egt;
    const char* text;
  } cases[] = {
      {"15", 15.0, " 15"},       {"0", 0.0, "  0"},         {"-5", 0.0, "  0"},
      {"450", 450.0, "450"},     {"455.75", 455.75, "456"}, {"460", 460.0, "460"},
      {"460.001", 460.0, "460"}, {"1e300", 460.0, "460"},   {"inf", 460.0, "460"},
      {"nan", 0.0, "  0"},       {"-inf", 0.0, "  0"},      {"459.99999999", 459.99999999, "460"},
  };
  for (const Case& c : cases) {
    const auto d = dumps_of(std::string(kReady) + "set 341 " + c.floor + "\ncycle\ndump eicas2\n");
    ASSERT_EQ(d.size(), 1u) << c.floor;
    EXPECT_EQ(element(d[0], kEgtNeedle)["value"], c.egt) << c.floor;
    EXPECT_EQ(element(d[0], kEgtReadout)["text"], c.text) << c.floor;
  }
}

}  // namespace
}  // namespace vortane::testing
