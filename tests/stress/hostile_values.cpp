// hostile_values: every gauge of the gauge list fed hostile values through
// the real panel program, seeded and replayable.
//
// For each gauge the run first asks the probe what the gauge reads: the
// header variables and the element sources (`describe`) and the named
// variables it bound (`dump`). Each value set then gives every one of them a
// value drawn from NaN, the infinities, both zeros, +-1e300, +-DBL_MAX, the
// least subnormal, 2147483647.5, 4294967296, -1 and -2^31 (and now and then an
// ordinary or a random double, or the integer form), and runs five cycles, a
// click on every mouse area, and kills and initialisations, all in random
// order; then a render of the state, a dump and the events.
//
// A finding is anything but a clean run: an exit status other than 0, any
// text on standard error (a sanitizer's report), a line that is not JSON, a
// missing output line, a text that fills its whole buffer, a value that is
// neither a number, null nor one of "nan", "inf", "-inf".
//
//   hostile_values [--seed S | --seeds N [--first-seed S]] [--sets N] [--gauge NAME] [--keep DIR]
//
// With no seed the run takes one from the clock. Every seed is printed; run
// it again with --seed S. --keep writes each gauge's script there (the
// scripts of findings are always written, to the current directory).
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "stress_support.h"
#include "vortane/abi.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace vortane::stress;

// Each value as a probe script writes it.
// clang-format off
const char* const kHostileValues[] = {
    "nan", "inf", "-inf", "0", "-0", "1e300", "-1e300", "1.7976931348623157e308", "-1.7976931348623157e308",
    "5e-324", "2147483647.5", "4294967296", "-1", "-2147483648",
};
// clang-format on
const char* const kHostileIntegers[] = {"-2147483648", "2147483647", "-1", "0", "1", "2", "0xFFFFFFFF", "65535"};
const char* const kHostileCoordinates[] = {"-2147483648", "2147483647", "-1", "0", "100000"};
// Service ids beyond the four the gauges answer: the gauges do nothing on them.
const char* const kOtherServices[] = {"0", "5", "7", "11", "13", "-1", "2147483647", "-2147483648"};

template <size_t N>
const char* any_of(std::mt19937_64& rng, const char* const (&list)[N]) {
  return list[rng() % N];
}

struct Script {
  std::string text;
  size_t sets = 0;
};

// One gauge's run for one seed.
Script make_script(const std::string& gauge, const GaugeReads& reads, uint64_t seed, size_t sets) {
  std::mt19937_64 rng = generator(seed, gauge);
  std::ostringstream s;
  s << "# hostile values: gauge " << gauge << ", seed " << seed << "\nload " << gauge << "\n";
  for (size_t set = 0; set < sets; ++set) {
    s << "# value set " << set << "\n";
    for (const uint32_t token : reads.tokens) {
      const uint64_t roll = rng() % 20;
      if (roll < 15) {
        s << "set " << token << " " << any_of(rng, kHostileValues) << "\n";
      } else if (roll < 17) {
        // An ordinary value, so that the gauges' own ranges are crossed too.
        const auto whole = static_cast<int64_t>(rng() % 2001) - 1000;
        s << "set " << token << " " << whole << "." << rng() % 100 << "\n";
      } else if (roll < 19) {
        double value = 0;
        do {
          const uint64_t bits = rng();
          std::memcpy(&value, &bits, sizeof value);
        } while (!std::isfinite(value));
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        s << "set " << token << " " << text << "\n";
      } else {
        s << "setint " << token << " " << any_of(rng, kHostileIntegers) << "\n";
      }
    }
    for (const std::string& name : reads.named) s << "named " << name << " " << any_of(rng, kHostileIntegers) << "\n";

    std::vector<std::string> steps;
    for (int i = 0; i < 5; ++i) steps.push_back(rng() % 2 == 0 ? "cycle" : "tick");
    for (size_t area = 1; area <= reads.mouse_areas; ++area)
      steps.push_back("click " + gauge + " " + std::to_string(area));
    if (rng() % 4 == 0) steps.push_back("kill " + gauge);
    if (rng() % 4 == 0) steps.push_back("init " + gauge);
    if (rng() % 8 == 0) steps.push_back("service " + gauge + " " + any_of(rng, kOtherServices));
    if (rng() % 8 == 0)
      steps.push_back("clickat " + gauge + " " + any_of(rng, kHostileCoordinates) + " " +
                      any_of(rng, kHostileCoordinates));
    for (size_t i = steps.size(); i > 1; --i) std::swap(steps[i - 1], steps[rng() % i]);
    for (const std::string& step : steps) s << step << "\n";
    s << "render " << gauge << " /dev/null\ndump " << gauge << "\nevents\n";
  }
  return {s.str(), sets};
}

bool is_value(const json& v) {
  return v.is_null() || v.is_number() || (v.is_string() && (v == "nan" || v == "inf" || v == "-inf"));
}

// What is wrong with one gauge's output; empty when nothing is.
std::string check_run(const ProgramRun& run, const Script& script) {
  if (run.timed_out) return "the probe did not finish in time";
  if (run.status != 0) return "exit status " + std::to_string(run.status) + "\n" + run.err;
  if (!run.err.empty()) return "standard error is not empty:\n" + run.err;
  std::string bad;
  const auto lines = json_lines(run.out, bad);
  if (!lines) return "a line is not JSON: " + bad;
  size_t renders = 0, dumps = 0, events = 0;
  for (const json& line : *lines) {
    if (line.contains("render")) {
      ++renders;
    } else if (line.contains("events")) {
      ++events;
    } else if (line.contains("elements")) {
      ++dumps;
      for (const json& element : line.at("elements")) {
        for (const char* key : {"value", "x", "y", "rotation"})
          if (element.contains(key) && !is_value(element.at(key)))
            return "element " + element.at("index").dump() + " has " + key + " " + element.at(key).dump();
        if (element.contains("text") && text_bytes(element.at("text").get<std::string>()) >= vortane::kTextCapacity)
          return "element " + element.at("index").dump() + " has a text that fills its whole buffer";
      }
    } else {
      return "an output line of no known kind: " + line.dump().substr(0, 200);
    }
  }
  if (renders != script.sets || dumps != script.sets || events != script.sets)
    return "expected " + std::to_string(script.sets) + " renders, dumps and events lines; got " +
           std::to_string(renders) + ", " + std::to_string(dumps) + ", " + std::to_string(events);
  return {};
}

int usage() {
  std::fputs("usage: hostile_values [--seed S | --seeds N [--first-seed S]] [--sets N] [--gauge NAME] [--keep DIR]\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = read_run_options(argc, argv, {"--sets", "--gauge", "--keep"});
  const size_t sets = options ? options->number("--sets", 50) : 0;
  if (!options || sets == 0) return usage();
  const uint64_t first = options->first_seed, seeds = options->seeds;
  std::optional<std::string> only;
  std::optional<fs::path> keep;
  if (options->values.count("--gauge") != 0) only = options->values.at("--gauge");
  if (options->values.count("--keep") != 0) keep = options->values.at("--keep");
  if (keep) fs::create_directories(*keep);
  std::printf("hostile values: seeds %" PRIu64 " to %" PRIu64 " (run one again with --seed S)\n", first,
              first + seeds - 1);
  std::fflush(stdout);

  size_t findings = 0, runs = 0;
  for (const std::string& gauge : gauge_list()) {
    if (only && *only != gauge) continue;
    std::string why;
    const auto reads = what_it_reads(gauge, why);
    if (!reads) {
      std::printf("FINDING %s\n", why.c_str());
      ++findings;
      continue;
    }
    std::printf("%s: %zu tokens, %zu named variables, %zu mouse areas\n", gauge.c_str(), reads->tokens.size(),
                reads->named.size(), reads->mouse_areas);
    for (uint64_t seed = first; seed < first + seeds; ++seed) {
      const Script script = make_script(gauge, *reads, seed, sets);
      const std::string name = "hostile-" + gauge + "-" + std::to_string(seed) + ".probe";
      if (keep) write_file(*keep / name, script.text);
      const ProgramRun run = run_probe(script.text);
      ++runs;
      const std::string wrong = check_run(run, script);
      if (wrong.empty()) continue;
      ++findings;
      write_file(name, script.text);
      std::printf("FINDING gauge %s, seed %" PRIu64 ": %s\n  script: %s (hostile_values --seed %" PRIu64
                  " --gauge %s)\n",
                  gauge.c_str(), seed, wrong.c_str(), (fs::current_path() / name).c_str(), seed, gauge.c_str());
    }
  }
  std::printf("hostile values: seeds %" PRIu64 " to %" PRIu64
              ", %zu value sets x 5 cycles a run, %zu runs, %zu findings\n",
              first, first + seeds - 1, sets, runs, findings);
  if (runs == 0 && findings == 0) {
    std::puts("no gauge was run");
    return 1;
  }
  return findings == 0 ? 0 : 1;
}
