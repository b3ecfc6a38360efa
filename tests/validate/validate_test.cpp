// panel validate judges a module by its checks, each in a process of its own:
// each broken module fails the one check made for it and no other, and the
// gauges pass them all at the highest strictness.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "probe_harness.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using vortane::testing::fixture_module_dir;
using vortane::testing::gauge_module_dir;
using vortane::testing::ProbeRun;
using vortane::testing::run_panel;

// One run's records: the seed line, each check by module and name, the summary.
struct Records {
  json head;
  // Keyed first by module stem, then by check name, so iteration runs in name order and not in
  // report order.
  std::map<std::string, std::map<std::string, json>> checks;
  json summary;
};

// Sorts each JSON line of the run into one of three places: a line with "seed" becomes the head, a
// line with "summary" gives its inner object, and every other line is filed under its module
// path's stem and its "check" field. For example, ".../behaved.so" with check "load" goes to
// checks["behaved"]["load"]. A later line for the same module and check replaces the earlier one,
// and a line lacking "module" or "check" throws from at().
Records records_of(const ProbeRun& run) {
  Records r;
  for (const json& line : run.lines) {
    if (line.contains("seed"))
      r.head = line;
    else if (line.contains("summary"))
      r.summary = line["summary"];
    else
      r.checks[fs::path(line.at("module").get<std::string>()).stem().string()][line.at("check")] = line;
  }
  return r;
}

// Joins each name with dir and ".so" in the order given. For example, "behaved" in d gives
// "d/behaved.so". The command line lists modules in this same order.
std::vector<std::string> module_files(const fs::path& dir, const std::vector<std::string>& names) {
  std::vector<std::string> files;
  for (const std::string& name : names) files.push_back((dir / (name + ".so")).string());
  return files;
}

// The check made for each broken module and the start of the reason it
// prints; every other check of the module passes, or is skipped because the
// module did not load. A row without a check passes everything.
struct Broken {
  const char* module;
  // Null when the module must pass every check; `says` is then empty.
  const char* check;
  // Only a prefix: the printed reason may go on past it.
  const char* says;
};
// Nine rows name a check and two name none; test 1 counts the named ones to get the summary's
// "failed" figure.
const Broken kBroken[] = {
    // The loader's refusal fixtures: the load check judges every refusal.
    {"bad_module_id", "load", "module bad_module_id: Linkage module id is 0x14, expected 0x13"},
    {"bad_chain_cycle", "load", "module bad_chain_cycle: element chain has a cycle: element 1 leads back to element 0"},
    {"bad_missing_resource", "load",
     "module bad_missing_resource: element 1 (sprite): window resource 0x401 is missing from the module's bitmaps"},
    {"bad_mouse_no_handler", "load", "module bad_mouse_no_handler: mouse-area record 1 (child) has no handler"},
    // Loads, but its areas lie where no click on the face reaches them.
    {"edge_areas", "structure", "mouse area 1 (2147483647, 2147483647, 2 x 2) does not lie on the face (40 x 40)"},
    // Gauges that misbehave in one way each.
    {"writes_past_text", "hostile", "element 2 (string) wrote 116 bytes past the end of its 512-byte text"},
    {"crashes_on_nan", "hostile", "crashed with signal 6 (Aborted) while token 20 = nan, every other variable 0"},
    {"leaks_sound_library", "sound",
     "with the sound library present: still holds 1 reference to the sound library after its kill (took 2, "
     "released 1)"},
    {"not_deterministic", "determinism", "the same script gave another result at step 1 (set token 20 = "},
    {"behaved", nullptr, ""},
    {"well_formed", nullptr, ""},
};

// Only the count is used: every module must report exactly this many records.
const std::vector<std::string> kCheckNames = {"load",   "structure",   "bitmaps", "lifecycle", "sound",      "hostile",
                                              "clicks", "determinism", "render",  "timing",    "load-cycles"};

// An ASSERT failure returns from this function only, so the other modules are still judged. The
// failing check must say "fail" with a reason that begins with `says`. A skip is allowed for two
// reasons only, and "did not load" only when the failing check is load. Everything else must pass.
void expect_only(const Records& records, const std::string& module, const char* failing, const std::string& says) {
  ASSERT_EQ(records.checks.count(module), 1u) << module;
  const auto& checks = records.checks.at(module);
  EXPECT_EQ(checks.size(), kCheckNames.size()) << module << ": a record for every check";
  for (const auto& [name, record] : checks) {
    const std::string result = record.at("result");
    const std::string reason = record.at("reason");
    if (failing != nullptr && name == failing) {
      EXPECT_EQ(result, "fail") << module << " " << name;
      // Comparing substr(0, says.size()) lets the reason carry more, such as the token value the
      // not_deterministic row cuts off.
      EXPECT_EQ(reason.substr(0, says.size()), says) << module << " " << name;
    } else if (result == "skip") {
      EXPECT_TRUE(reason == "the module did not load" || reason == "this build of panel draws nothing")
          << module << " " << name << ": " << reason;
      EXPECT_TRUE(reason != "the module did not load" || std::string(failing) == "load") << module << " " << name;
    } else {
      EXPECT_EQ(result, "pass") << module << " " << name << ": " << reason;
    }
  }
}

// All the broken fixtures go into one run at strictness 10 with seed 23. Status 1 is expected
// because some check fails.
TEST(Validate, EachBrokenModuleFailsTheCheckMadeForItAndNoOther) {
  std::vector<std::string> names;
  for (const Broken& b : kBroken) names.push_back(b.module);
  std::vector<std::string> args = {"validate", "--strictness", "10", "--seed", "23", "--json"};
  for (const std::string& file : module_files(fixture_module_dir(), names)) args.push_back(file);
  const ProbeRun run = run_panel(args);
  EXPECT_EQ(run.status, 1) << run.errors;
  const Records records = records_of(run);
  // The seed is reported as a string; the "" fallback makes a missing seed fail the comparison.
  EXPECT_EQ(records.head.value("seed", ""), "23");
  for (const Broken& b : kBroken) expect_only(records, b.module, b.check, b.says);
  size_t failing = 0;
  for (const Broken& b : kBroken) failing += b.check != nullptr;
  // The -1 fallback makes a missing "failed" field fail. With nine rows naming a check, this
  // expects 9, one per broken module.
  EXPECT_EQ(records.summary.value("failed", -1), static_cast<int>(failing));
}

TEST(Validate, TheGaugesPassEveryCheckAtTheHighestStrictness) {
  std::vector<std::string> gauges;
  // The gauge names arrive as one whitespace-separated string and are split on whitespace.
  std::istringstream list(VORTANE_VALIDATE_GAUGES);
  for (std::string gauge; list >> gauge;) gauges.push_back(gauge);
  // A budget no slow or loaded machine misses: the figure is still reported.
  std::vector<std::string> args = {"validate", "--strictness", "10", "--cycle-budget", "100000", "--json"};
  for (const std::string& file : module_files(gauge_module_dir(), gauges)) args.push_back(file);
  // No --seed is given, so the run picks its own; the trace below reports it so a failure can be
  // replayed.
  const ProbeRun run = run_panel(args);
  EXPECT_EQ(run.status, 0) << run.errors;
  const Records records = records_of(run);
  const std::string seed = records.head.value("seed", "");
  for (const std::string& gauge : gauges) {
    SCOPED_TRACE("seed " + seed);
    expect_only(records, gauge, nullptr, "");
    // Passing is not enough: the timing record must also carry figures.cycle_median_us.
    const json& timing = records.checks.at(gauge).at("timing");
    EXPECT_TRUE(timing.contains("figures") && timing["figures"].contains("cycle_median_us")) << gauge;
  }
}

// Runs the same arguments twice and requires byte-identical output. At strictness 8, a check whose
// "from" is 8 or less must pass. Any other check must give the reason "runs from strictness N",
// e.g. "runs from strictness 9".
TEST(Validate, TheStrictnessChoosesTheChecksAndTheSeedReplaysTheRun) {
  const std::string behaved = (fixture_module_dir() / "behaved.so").string();
  const std::vector<std::string> args = {"validate", behaved, "--strictness", "8", "--seed", "77", "--json"};
  const ProbeRun first = run_panel(args), second = run_panel(args);
  EXPECT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.output, second.output) << "the same seed, the same run";
  const Records records = records_of(first);
  EXPECT_EQ(records.head.value("seed", ""), "77");
  EXPECT_EQ(records.head.value("strictness", 0), 8);
  for (const auto& [name, record] : records.checks.at("behaved")) {
    const int from = record.at("from");
    if (from <= 8)
      EXPECT_EQ(record.at("result"), "pass") << name;
    else
      EXPECT_EQ(record.at("reason"), "runs from strictness " + std::to_string(from)) << name;
  }
  // Another seed makes other random choices: the walk over the clicks' states goes another way.
  const ProbeRun other = run_panel({"validate", behaved, "--strictness", "8", "--seed", "78", "--json"});
  // Seed 78 must change the output, so the seed really drives the random choices.
  EXPECT_NE(first.output, other.output);
}

TEST(Validate, BadCommandLinesAreRefused) {
  const std::string behaved = (fixture_module_dir() / "behaved.so").string();
  // Each refused case: no module, strictness 0 and 11, a negative seed, a seed one past the 64-bit
  // range, --render with no directory, and an unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {"validate"},
      {"validate", behaved, "--strictness", "0"},
      {"validate", behaved, "--strictness", "11"},
      {"validate", behaved, "--seed", "-1"},
      {"validate", behaved, "--seed", "18446744073709551616"},
      {"validate", behaved, "--render"},
      {"validate", behaved, "--frobnicate"},
  };
  for (const auto& args : cases) {
    const ProbeRun run = run_panel(args);
    // Status 2 with a "panel validate: " message and nothing on standard output; args.back() names
    // the case that broke.
    EXPECT_EQ(run.status, 2) << args.back();
    EXPECT_NE(run.errors.find("panel validate: "), std::string::npos) << args.back();
    EXPECT_TRUE(run.output.empty()) << args.back();
  }
}

TEST(Validate, TheReportShowsEachCheckBesideItsPictures) {
  if (!VORTANE_VALIDATE_DRAWS) GTEST_SKIP() << "this build of panel draws nothing";
  // The process id in the name keeps concurrent runs apart; removing it first keeps an earlier
  // run's files from counting.
  const fs::path dir = fs::temp_directory_path() / ("validate-report-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const ProbeRun run = run_panel({"validate", (fixture_module_dir() / "crashes_on_nan.so").string(), "--strictness",
                                  "9", "--seed", "5", "--json", "--render", dir.string()});
  EXPECT_EQ(run.status, 1) << run.errors;
  std::ifstream in(dir / "index.html");
  // Reads the whole page; if index.html is missing, the page is empty and every find below fails.
  const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  size_t pictures = 0;
  const Records records = records_of(run);
  for (const auto& [name, record] : records.checks.at("crashes_on_nan")) {
    // Each check's table row puts its name cell directly before a cell whose class is the check's
    // result.
    EXPECT_NE(page.find("<td>" + name + "</td><td class=\"" + record.at("result").get<std::string>() + "\">"),
              std::string::npos)
        << name;
    for (const auto& picture : record.value("pictures", json::array())) {
      ++pictures;
      std::ifstream png(dir / picture.get<std::string>(), std::ios::binary);
      // Zeroed so that a missing or short file leaves bytes that cannot match; bytes 1 to 3 of a
      // PNG signature read "PNG".
      char magic[4] = {};
      png.read(magic, 4);
      EXPECT_EQ(std::string(magic + 1, 3), "PNG") << picture;
      EXPECT_NE(page.find("<img src=\"" + picture.get<std::string>() + "\""), std::string::npos) << picture;
    }
  }
  // Counted over all checks together, not per check.
  EXPECT_EQ(pictures, 2u) << "the contact sheets of the clicks and of the render check";
  // A crash is named on the page with what the check was doing.
  EXPECT_NE(page.find("crashed with signal 6 (Aborted) while token 20 = nan"), std::string::npos);
  // Removed again so the temp directory is not left holding the report.
  fs::remove_all(dir);
}

}  // namespace
