// The probe's script language: what it accepts, and that a bad line stops the
// run at that line with exit status 2 and nothing more done.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "probe_harness.h"

namespace {

using vortane::testing::fixture_module_dir;
using vortane::testing::run_probe;

// A shell command's exit status and what it printed on standard output.
struct Shell {
  int status = -1;
  std::string output;
};
Shell shell(const std::string& command) {
  Shell run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  run.status = WEXITSTATUS(pclose(pipe));
  return run;
}

TEST(ProbeScript, BadLinesStopTheRunWithTheirLineNumber) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"fly mechanics", "unknown command 'fly'"},
      {"set 9", "'set' takes 2 argument(s), 1 given"},
      {"set 9 1 2", "'set' takes 2 argument(s), 3 given"},
      {"set x 1", "bad token 'x'"},
      {"set -1 1", "bad token '-1'"},
      {"set 0x100000000 1", "bad token '0x100000000'"},
      {"set 9 1.5x", "bad value '1.5x'"},
      {"set 9 infinity", "bad value 'infinity'"},
      {"set 9 1e400", "bad value '1e400'"},  // too large: inf is spelled inf
      {"set 9 -1e400", "bad value '-1e400'"},
      {"setint 9 1.5", "bad value '1.5'"},
      {"setint 9 0x100000000", "bad value '0x100000000'"},
      {"named shared 2147483648x", "bad value '2147483648x'"},
      {"cycle -1", "bad count '-1'"},
      {"cycle 1 2", "'cycle' takes 0 to 1 argument(s), 2 given"},
      {"dump nobody", "no module 'nobody' is loaded"},
      {"click mechanics 0", "module mechanics has no mouse area '0' (it has 3, numbered from 1)"},
      {"click mechanics 4", "module mechanics has no mouse area '4'"},
      {"clickat mechanics 1", "'clickat' takes 3 argument(s), 2 given"},
      {"service mechanics six", "bad service id 'six'"},
      {"sound off", "sound takes 'absent' or 'present', not 'off'"},
      {"load ../mechanics", "bad module name '../mechanics'"},
      {"events now", "'events' takes 0 argument(s), 1 given"},
  };
  for (const Case& c : cases) {
    // The bad line is line 4; the dump after it must not run.
    const auto run = run_probe(std::string("load mechanics\n\n   # comment\n") + c.line + "\ndump mechanics\n",
                               fixture_module_dir());
    EXPECT_EQ(run.status, 2) << c.line;
    EXPECT_EQ(run.errors.rfind(std::string("line 4: ") + c.message, 0), 0u) << c.line << " -> " << run.errors;
    EXPECT_TRUE(run.lines.empty()) << c.line;
  }
}

TEST(ProbeScript, AcceptsHexSignsSpacingAndTrailingComments) {
  const auto run = run_probe(
      "  load   mechanics  # the fixture\n"
      "set 0x9 -0x10\n"
      "setint 16 -2147483648\n"
      "named shared 0xFFFFFFFF\n"
      "service mechanics 0x7FFFFFFF\n"
      "cycle 0\n"
      "cycle\n"
      "dump mechanics\n",
      fixture_module_dir());
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(vortane::testing::element(run.lines[0], 4)["y"], -16);
  EXPECT_EQ(vortane::testing::element(run.lines[0], 5)["value"], -2147483648LL);
  EXPECT_EQ(run.lines[0]["named"]["shared"], -1);
}

// Lines are read one at a time and none longer than 8192 bytes is held: an
// endless line (panel probe /dev/zero) used to grow the probe without bound.
TEST(ProbeScript, ALineLongerThanTheCapStopsTheRun) {
  const std::string at_cap = "# " + std::string(8190, 'x'), over_cap = at_cap + "x";
  const auto run =
      run_probe("load mechanics\n" + at_cap + "\n" + over_cap + "\ndump mechanics\n", fixture_module_dir());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, "line 3: longer than the 8192 bytes a script line may have\n");
  EXPECT_TRUE(run.lines.empty());
}

// A literal too small for any double reads as the nearest one: a subnormal,
// or zero of its sign. String A of the mechanics fixture shows token 7 as %g.
TEST(ProbeScript, ValuesBelowTheSmallestDoubleReadAsTheNearestOne) {
  struct Case {
    const char* literal;
    const char* shown;
  };
  const Case cases[] = {
      {"5e-324", "4.94066e-324"},
      {"3e-324", "4.94066e-324"},
      {"2e-324", "0"},
      {"1e-400", "0"},
      {"-1e-400", "-0"},
      {"0.00001e-99999999999999999999", "0"},
      {"-2.2250738585072014e-308", "-2.22507e-308"},
  };
  for (const Case& c : cases) {
    const auto run = run_probe(std::string("load mechanics\nset 7 ") + c.literal + "\ncycle\ndump mechanics\n",
                               fixture_module_dir());
    ASSERT_EQ(run.status, 0) << c.literal << ": " << run.errors;
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(vortane::testing::element(run.lines[0], 2)["text"], std::string(c.shown) + "@3") << c.literal;
  }
}

// Names from a script are short words, and a panel holds a bounded number:
// 200,000 names of 8,000 characters once took 1.6 GB.
TEST(ProbeScript, NamedVariablesFromAScriptAreCapped) {
  auto run_names = [](size_t count, const std::string& then) {
    std::string script;
    for (size_t i = 0; i < count; ++i) script += "named n" + std::to_string(i) + " 1\n";
    return run_probe(script + then, fixture_module_dir());
  };
  auto run = run_names(0, "named " + std::string(65, 'x') + " 1\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, "line 1: a named variable's name has at most 64 bytes, not 65\n");
  run = run_names(1024, "named n0 2\nnamed one_more 1\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, "line 1026: the panel holds 1024 named variables, as many as it may; no new name is taken\n");
  // Up to the cap, the longest name among them, the run goes on.
  run = run_names(1023, "named " + std::string(64, 'x') + " 1\nnamed n5 2\n");
  EXPECT_EQ(run.status, 0) << run.errors;
}

// Tokens are the simulator's small numbers; large ones from a script are
// held, but only so many, whichever build (the reference keeps every token
// in its map).
TEST(ProbeScript, LargeTokensFromAScriptAreCapped) {
  std::string script;
  for (uint32_t i = 0; i < 1024; ++i) script += "set " + std::to_string(4096 + i) + " 1\n";
  auto run = run_probe(script + "set 4096 2\nset 4095 3\nsetint 9000 1\n", fixture_module_dir());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors,
            "line 1027: the panel holds 1024 variables of token 4096 or above, as many as it may; token 9000 is not "
            "taken\n");
  run = run_probe(script + "set 4294967295 1\n", fixture_module_dir());
  EXPECT_EQ(run.status, 2);
  run = run_probe(script.substr(0, script.rfind("set ")) + "set 4294967295 1\nset 4095 1\n", fixture_module_dir());
  EXPECT_EQ(run.status, 0) << run.errors;
}

// A NUL in a word used to end the message that quoted it ("unknown command
// 'fl"); control characters show as <0xNN>, as in module names.
TEST(ProbeScript, AMessageShowsTheControlCharactersOfTheWordsItQuotes) {
  struct Case {
    std::string line;
    std::string message;
  } const cases[] = {
      {std::string("fl\0y now", 8), "line 1: unknown command 'fl<0x00>y' (see panel probe --help)\n"},
      {"set 9 1\x01", "line 1: bad value '1<0x01>' (a number, nan, inf or -inf)\n"},
      {std::string("dump a\0b", 8), "line 1: no module 'a<0x00>b' is loaded\n"},
  };
  for (const Case& c : cases) {
    const auto run = run_probe(c.line + "\n", fixture_module_dir());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors, c.message);
  }
}

// Output that is lost (a full disk, a closed stream) used to leave the run at
// status 0 with nothing or a part of it written; as a picture that cannot be
// written, it fails the run with one line.
TEST(ProbeScript, OutputThatCannotBeWrittenFailsTheRun) {
  const std::string script =
      (std::filesystem::temp_directory_path() / ("lost-output-" + std::to_string(getpid()))).string();
  {
    FILE* file = std::fopen(script.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("load mechanics\ncycle\ndump mechanics\n", file);
    std::fclose(file);
  }
  struct Case {
    const char* output;  // what standard output is, as the shell sets it
    const char* error;
  } const cases[] = {
      {">/dev/full", "line 3: cannot write standard output: No space left on device\n"},
      {">&-", "line 3: cannot write standard output: Bad file descriptor\n"},
  };
  for (const Case& c : cases) {
    // Standard error to the pipe, then standard output where the case says.
    const Shell run = shell(std::string(VORTANE_PANEL_FOR_TESTS) + " probe --modules '" +
                            fixture_module_dir().string() + "' '" + script + "' 2>&1 " + c.output);
    EXPECT_EQ(run.status, 2) << c.output;
    EXPECT_EQ(run.output, c.error) << c.output;
  }
  std::remove(script.c_str());
}

TEST(ProbeScript, CommandLineUsage) {
  struct Case {
    const char* arguments;
    int status;
    const char* output;  // expected at the start of stdout (status 0) or stderr
  };
  const Case cases[] = {
      {"--help", 0, "usage: panel COMMAND"},
      {"probe --help", 0, "usage: panel probe [--modules DIR] SCRIPT"},
      {"", 2, "panel: no command given"},
      {"fly", 2, "panel: unknown command 'fly'"},
      {"probe", 2, "panel probe: no SCRIPT given"},
      {"probe --modules", 2, "panel probe: --modules needs a directory"},
      {"probe --frobnicate -", 2, "panel probe: unknown option '--frobnicate'"},
      {"probe /nonexistent/script", 2, "panel probe: cannot read script '/nonexistent/script'"},
      {"probe .", 2, "panel probe: cannot read script '.': Is a directory"},
  };
  for (const Case& c : cases) {
    const Shell run = shell(std::string(VORTANE_PANEL_FOR_TESTS) + " " + c.arguments + " </dev/null 2>&1");
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.output.rfind(c.output, 0), 0u) << c.arguments << " -> " << run.output;
  }
}

}  // namespace
