// The flap and gear indications' hide timers, update by update: when each
// comes on and goes off, the first-draw reset, and what the tick counter's
// odd values (0, fractions, non-finite, beyond 32 bits) do to the deadlines.
// Token 1 is set to each update's tick explicitly.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "probe_harness.h"

namespace vortane::testing {
namespace {

using nlohmann::json;

constexpr size_t kFlapScale = 27, kFlapDegrees = 36, kGearLabel = 38, kFlapsLabel = 39, kGearCover = 40;

// One update: its inputs and tick, and what it shows.
struct Step {
  const char* setup;  // probe lines before the cycle (`\n`-separated)
  const char* tick;
  bool flaps, gear;
};

struct Shown {
  bool flaps, gear;
};

// What a dump shows: the flap readout with its label, and the gear label
// with its cover hidden; each pair must agree.
Shown shown(const json& dump, const std::string& where) {
  const bool degrees = !element(dump, kFlapDegrees)["hidden"].get<bool>();
  const bool flaps_label = !element(dump, kFlapsLabel)["hidden"].get<bool>();
  const bool gear_label = !element(dump, kGearLabel)["hidden"].get<bool>();
  const bool cover_off = element(dump, kGearCover)["hidden"].get<bool>();
  EXPECT_EQ(degrees, flaps_label) << where;
  EXPECT_EQ(gear_label, cover_off) << where;
  EXPECT_FALSE(element(dump, kFlapScale)["hidden"].get<bool>()) << where << ": the flap scale always stays";
  return {degrees, gear_label};
}

// Runs the steps after loading, a cycle each, and checks every one.
void play(const std::string& name, const std::vector<Step>& steps) {
  std::string script = "load eicas1\n";
  for (const Step& s : steps) script += std::string(s.setup) + "\nset 1 " + s.tick + "\ncycle\ndump eicas1\n";
  const ProbeRun run = run_probe(script);
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), steps.size()) << name;
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string where = name + ", step " + std::to_string(i + 1) + " (tick " + steps[i].tick + ")";
    const Shown s = shown(run.lines[i], where);
    EXPECT_EQ(s.flaps, steps[i].flaps) << where << ": flaps";
    EXPECT_EQ(s.gear, steps[i].gear) << where << ": gear";
  }
}

constexpr const char* kFlapsOut = "set 328 8192";
constexpr const char* kFlapsIn = "set 328 0";
constexpr const char* kGearWanted = "set 331 1";
constexpr const char* kGearDone = "set 331 0";

TEST(Eicas1Timers, FlapsStay540TicksAfterComingTo0) {
  play("flaps", {
                    {kFlapsOut, "999", true, false},
                    {kFlapsIn, "1000", true, false},  // the deadline: 1540
                    {"", "1001", true, false},
                    {"", "1539", true, false},
                    {"", "1540", false, false},
                    {"", "1541", false, false},
                    {"", "1540", false, false},  // a counter set back brings nothing back
                    {kFlapsOut, "1542", true, false},
                });
}

TEST(Eicas1Timers, GearStays540TicksAfterItsInputComesTo0) {
  play("gear", {
                   {"", "1998", false, false},  // the first draw's reset is behind us
                   {"set 332 16383\nset 331 5", "1999", false, true},
                   {kGearDone, "2000", false, true},
                   {"set 332 0", "2539", false, true},
                   {"", "2540", false, false},
                   {"", "2541", false, false},
               });
}

// Out again before the deadline: the old deadline still hides the indication
// for the one update it meets, and the next retraction counts afresh.
TEST(Eicas1Timers, ReextendedBeforeTheDeadline) {
  play("flaps", {
                    {kFlapsOut, "999", true, false},
                    {kFlapsIn, "1000", true, false},
                    {kFlapsOut, "1200", true, false},
                    {"", "1539", true, false},
                    {"", "1540", false, false},
                    {"", "1541", true, false},
                    {kFlapsIn, "2000", true, false},
                    {"", "2539", true, false},
                    {"", "2540", false, false},
                });
  play("gear", {
                   {"", "998", false, false},
                   {kGearWanted, "999", false, true},
                   {kGearDone, "1000", false, true},
                   {kGearWanted, "1200", false, true},
                   {"", "1540", false, false},
                   {"", "1541", false, true},
               });
}

// A negative input neither shows nor hides, nor arms a deadline.
TEST(Eicas1Timers, NegativeInputsChangeNothing) {
  play("shown", {
                    {"", "99", false, false},  // the first draw's reset is behind us
                    {"set 328 4096\nset 331 1", "100", true, true},
                    {"set 328 -1\nset 331 -1", "101", true, true},
                    {"", "641", true, true},
                    {"set 328 -inf\nset 331 -0.5", "5000", true, true},
                    {"set 328 0\nset 331 0", "5001", true, true},
                    {"set 328 -1\nset 331 -1", "5541", false, false},
                    {"", "5542", false, false},
                });
  // NaN is neither above nor equal to 0: it behaves as a negative input.
  play("nan", {
                  {"set 328 nan\nset 331 nan", "100", false, false},
                  {"set 328 4096\nset 331 1", "101", true, true},
                  {"set 328 nan\nset 331 nan", "102", true, true},
                  {"", "642", true, true},
              });
}

// The callbacks of the first cycle run before its first draw: the gear shown
// on the first update is drawn, cleared by the reset, and set again by the
// second update, so it never blinks. The flap flag survives the reset.
TEST(Eicas1Timers, FirstDrawResetLeavesFlapsShownAndTheGearDoesNotBlink) {
  play("down at load", {
                           {"set 332 16383\nset 331 1\nset 328 4096", "50", true, true},
                           {"", "51", true, true},
                           {"", "52", true, true},
                       });
  // With the inputs negative from the second update on, only the gear's
  // cleared flag shows the reset.
  play("reset", {
                    {"set 331 1\nset 328 4096", "50", true, true},
                    {"set 331 -1\nset 328 -1", "51", true, false},
                });
  // The reset clears the deadline armed at the first update (590): an
  // extension later meets no old deadline there.
  play("deadline", {
                       {"set 328 0\nset 331 0", "50", false, false},
                       {"set 328 4096\nset 331 1", "51", true, true},
                       {"", "590", true, true},
                       {"", "591", true, true},
                   });
}

// Kill and initialise again: the state stays, and no reset runs.
TEST(Eicas1Timers, StateSurvivesAKill) {
  const ProbeRun run = run_probe(
      "load eicas1\nset 1 10\nset 328 4096\nset 331 1\ncycle\nset 1 11\ncycle\n"
      "kill eicas1\ninit eicas1\nset 328 -1\nset 331 -1\nset 1 12\ncycle\ndump eicas1\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 1u);
  const Shown s = shown(run.lines[0], "after the kill");
  EXPECT_TRUE(s.flaps);
  EXPECT_TRUE(s.gear) << "the second update set it again, and no second reset cleared it";
}

// A deadline is the tick plus 540 cut to a whole 32-bit number (NaN 0, the
// low 32 bits of a value held in 64 bits), met only by a tick of exactly
// that value.
TEST(Eicas1Timers, DeadlinesForOddTicks) {
  struct Case {
    const char* retracted_at;
    const char* not_yet;  // a later tick that is not the deadline
    const char* deadline;
  } cases[] = {
      {"1000.5", "1540.5", "1540"},   // fractional: only a whole 1540 meets it
      {"-1000.5", "-460.5", "-460"},  // cut toward zero
      {"nan", "nan", "0"},            // NaN never equals anything
      {"inf", "inf", "-1"},           // held at 2^63 - 1, whose low 32 bits are -1
      {"-inf", "-inf", "0"},          // held at -2^63, low 32 bits 0
      {"1e300", "1e300", "-1"},
      {"4294967000", "4294967540", "244"},          // beyond 32 bits: 4294967540 - 2^32
      {"2147483108", "2147483648", "-2147483648"},  // past the largest int: wraps
  };
  for (const Case& c : cases) {
    play(std::string("retracted at ") + c.retracted_at, {
                                                            {"", "5", false, false},
                                                            {"set 328 4096\nset 331 1", "7", true, true},
                                                            {"set 328 0\nset 331 0", c.retracted_at, true, true},
                                                            {"", c.not_yet, true, true},
                                                            {"", c.deadline, false, false},
                                                        });
  }
}

// A tick counter of 0 meets the deadline 0 that every timer holds from load
// and from the first-draw reset: an input above 0 shows nothing at tick 0.
TEST(Eicas1Timers, TickZeroMeetsTheUnsetDeadline) {
  play("tick 0", {
                     {"set 328 4096\nset 331 1", "0", false, false},
                     {"", "0", false, false},
                     {"", "1", true, true},
                     {"", "0", false, false},
                 });
}

}  // namespace
}  // namespace vortane::testing
