// cache_differential: the same long scripts through this build and through
// the reference, a build of the same sources with every memo and cache off
// (-DVORTANE_CACHES=OFF), each script in one process; every line the two
// print, their exit status, their errors and every picture they draw must be
// the same.
//
// The gauges' script loads every gauge of the gauge list, then step after
// step changes a few of the values one gauge reads, each from a small set of
// its own so that values come back while others have moved (a memo that keys
// on too little then shows a stale text), sets named variables, runs cycles
// and ticks, clicks mouse areas, kills and initialises gauges, takes the
// sound library away and gives it back, switches between day and night,
// draws gauges and the panel, and dumps what the gauges show and reads the
// events as it goes. The restless script drives the restless fixture, a gauge
// that moves its windowed pictures and changes its face between cycles and
// reads the tokens at the edges of the host's variable table, drawing it
// after every change: what the painter keeps from one frame to the next is
// keyed on everything that can change.
//
//   cache_differential [--seed S | --seeds N [--first-seed S]] [--steps N] [--keep DIR]
//
// With no seed the run takes one from the clock; every seed is printed. A
// difference prints the first line or picture that differs, the script line
// that made it, and writes the script to the current directory with the two
// commands that replay it.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "stress_support.h"
#include "vortane/host/variables.h"

namespace {

namespace fs = std::filesystem;
using namespace vortane::stress;
using Rng = std::mt19937_64;

// Where each script's pictures go: the run's own directory in its place.
constexpr const char* kOut = "@OUT@";

struct Build {
  const char* name;
  fs::path panel;
  fs::path modules;
};

struct Script {
  std::string name;
  std::string text;
  fs::path modules_of_this;       // the module directory of this build
  fs::path modules_of_reference;  // and of the reference
  std::vector<size_t> printing;   // script line of each output line, in order
};

// A script being written, line by line, knowing which lines print.
class Writer {
 public:
  void line(const std::string& text, bool prints = false) {
    out_ << text << "\n";
    ++lines_;
    if (prints) printing_.push_back(lines_);
  }
  void comment(const std::string& text) { line("# " + text); }
  Script finish(std::string name, fs::path modules, fs::path reference_modules) {
    return {std::move(name), out_.str(), std::move(modules), std::move(reference_modules), std::move(printing_)};
  }

 private:
  std::ostringstream out_;
  size_t lines_ = 0;
  std::vector<size_t> printing_;
};

template <typename T>
const T& pick(Rng& rng, const std::vector<T>& from) {
  return from[rng() % from.size()];
}

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// A packed frequency: four decimal digits in 4-bit groups, now and then a
// group above 9.
std::string packed_digits(Rng& rng) {
  uint32_t packed = 0;
  for (int group = 0; group < 4; ++group)
    packed |= static_cast<uint32_t>(rng() % 8 == 0 ? rng() % 16 : rng() % 10) << (4 * group);
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", packed);
  return text;
}

// The few values a token takes in one script: the 0 and 1 that modes compare
// with, ordinary values of either sign and now and then a hostile one. Each
// as a whole probe line.
std::vector<std::string> values_of(uint32_t token, Rng& rng) {
  std::vector<std::string> lines;
  const std::string t = std::to_string(token);
  if (vortane::host::SimVariables::integer_typed(token)) {
    for (int i = 0; i < 3; ++i) lines.push_back("setint " + t + " " + packed_digits(rng));
    return lines;
  }
  const char* const hostile[] = {"nan", "inf", "-inf", "-0", "1e300", "2147483647.5"};
  lines.push_back("set " + t + " " + (rng() % 2 == 0 ? "0" : "1"));
  for (int i = 0; i < 2; ++i) {
    const double scale = rng() % 2 == 0 ? 400 : 20000;
    lines.push_back("set " + t + " " +
                    number(static_cast<double>(static_cast<int64_t>(rng() % 2001) - 1000) * scale / 1000 +
                           static_cast<double>(rng() % 100) / 100));
  }
  if (rng() % 4 == 0) lines.back() = "set " + t + " " + hostile[rng() % std::size(hostile)];
  return lines;
}

struct Counts {
  size_t renders = 0, dumps = 0, events = 0;
};

Script gauges_script(const std::vector<std::string>& gauges, const std::vector<GaugeReads>& reads, uint64_t seed,
                     size_t steps, const Build& reference, Counts& counts) {
  Rng rng = generator(seed, "gauges");
  Writer w;
  w.comment("cache differential: every gauge, seed " + std::to_string(seed));
  std::vector<std::vector<std::string>> values(gauges.size());
  std::set<std::string> named_set;
  for (size_t g = 0; g < gauges.size(); ++g) {
    w.line("load " + gauges[g]);
    for (const uint32_t token : reads[g].tokens)
      for (const std::string& v : values_of(token, rng)) values[g].push_back(v);
    named_set.insert(reads[g].named.begin(), reads[g].named.end());
  }
  const std::vector<std::string> named(named_set.begin(), named_set.end());
  const std::vector<std::string> named_values = {"0", "1", "1", "2", "-1", "1000"};
  size_t pictures = 0;
  auto render = [&](const std::string& what) {
    w.line("render " + what + " " + kOut + "/" + std::to_string(++pictures) + ".png", true);
    ++counts.renders;
  };
  auto dump = [&](size_t g) {
    w.line("dump " + gauges[g], true);
    ++counts.dumps;
  };
  for (size_t step = 0; step < steps; ++step) {
    const size_t g = rng() % gauges.size();
    const uint64_t roll = rng() % 100;
    if (roll < 45) {
      // A few values of a few gauges, the rest as they were.
      for (uint64_t gs = 1 + rng() % 3; gs > 0; --gs) {
        const size_t changed = rng() % gauges.size();
        if (values[changed].empty()) continue;
        for (uint64_t n = 1 + rng() % 4; n > 0; --n) w.line(pick(rng, values[changed]));
      }
    } else if (roll < 51) {
      if (!named.empty()) w.line("named " + pick(rng, named) + " " + pick(rng, named_values));
    } else if (roll < 66) {
      const uint64_t kind = rng() % 8;
      if (kind < 3)
        w.line("cycle");
      else if (kind < 7)
        w.line("tick " + std::to_string(1 + rng() % 3));
      else  // far enough for the timers that run out after hundreds of ticks
        w.line("tick " + std::to_string(100 + rng() % 500));
      dump(g);
    } else if (roll < 74) {
      if (reads[g].mouse_areas > 0)
        w.line("click " + gauges[g] + " " + std::to_string(1 + rng() % reads[g].mouse_areas));
    } else if (roll < 77) {
      w.line((rng() % 2 == 0 ? "kill " : "init ") + gauges[g]);
    } else if (roll < 79) {
      w.line(rng() % 2 == 0 ? "sound absent" : "sound present");
    } else if (roll < 82) {
      w.line(rng() % 2 == 0 ? "lighting night" : "lighting day");
    } else if (roll < 91) {
      render(rng() % 8 == 0 ? "panel" : gauges[g]);
    } else if (roll < 96) {
      w.line("events", true);
      ++counts.events;
    } else {
      for (size_t all = 0; all < gauges.size(); ++all) dump(all);
    }
  }
  w.line("cycle");
  for (size_t all = 0; all < gauges.size(); ++all) dump(all);
  render("panel");
  w.line("events", true);
  ++counts.events;
  return w.finish("gauges", module_dir(), reference.modules);
}

Script restless_script(uint64_t seed, size_t steps, Counts& counts) {
  Rng rng = generator(seed, "restless");
  Writer w;
  w.comment("cache differential: the restless fixture, seed " + std::to_string(seed));
  w.line("load restless");
  // token: the values it takes (the fixture's own comment says what each moves).
  const std::vector<std::pair<std::string, std::vector<std::string>>> tokens = {
      {"11", {"0", "1"}},           {"12", {"-20", "-10", "0"}},
      {"13", {"-20", "-7", "0"}},   {"14", {"0", "30", "90"}},
      {"15", {"0", "3"}},           {"16", {"0", "5", "12"}},
      {"17", {"0", "4", "10"}},     {"4095", {"0", "1.5", "-7"}},
      {"4096", {"0", "2.5", "-9"}}, {"0xFFFFFFFF", {"0", "3.5", "-11"}},
  };
  size_t pictures = 0;
  for (size_t step = 0; step < steps; ++step) {
    // One or two things change, then the picture: each change alone between two frames.
    for (uint64_t n = 1 + rng() % 2; n > 0; --n) {
      const auto& [token, values] = pick(rng, tokens);
      w.line("set " + token + " " + pick(rng, values));
    }
    if (rng() % 16 == 0) w.line(rng() % 2 == 0 ? "lighting night" : "lighting day");
    w.line("cycle");
    w.line("render restless " + std::string(kOut) + "/" + std::to_string(++pictures) + ".png", true);
    ++counts.renders;
    if (rng() % 4 == 0) {
      w.line("dump restless", true);
      ++counts.dumps;
    }
  }
  return w.finish("restless", fixture_dir(), fixture_dir());
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Outcome {
  ProgramRun run;
  fs::path pictures;
};

Outcome run_script(const Build& build, const Script& script, const fs::path& modules, const fs::path& pictures) {
  fs::create_directories(pictures);
  const std::string text = replace_all(script.text, kOut, pictures.string());
  Outcome o{
      run_program({build.panel.string(), "probe", "--modules", modules.string(), "-"}, text, std::chrono::seconds(900)),
      pictures};
  o.run.out = replace_all(o.run.out, pictures.string(), kOut);
  o.run.err = replace_all(o.run.err, pictures.string(), kOut);
  return o;
}

std::string script_line(const Script& script, size_t line) {
  const std::vector<std::string> lines = lines_of(script.text);
  return line >= 1 && line <= lines.size() ? lines[line - 1] : std::string("?");
}

std::string clip(const std::string& text) { return text.size() > 300 ? text.substr(0, 300) + "..." : text; }

// Two lines that differ, shown around the first byte where they do.
std::string where_they_differ(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const size_t from = at > 160 ? at - 160 : 0;
  auto around = [&](const std::string& line) {
    return (from > 0 ? "..." : "") + line.substr(from, at - from + 80) + (at + 80 < line.size() ? "..." : "");
  };
  return "\n  this build: " + around(a) + "\n  reference:  " + around(b);
}

// What differs between the two runs of one script; empty when nothing does.
std::string difference(const Script& script, const Outcome& mine, const Outcome& reference) {
  const ProgramRun& a = mine.run;
  const ProgramRun& b = reference.run;
  if (a.timed_out || b.timed_out) return "a run did not finish in time";
  const std::vector<std::string> out_a = lines_of(a.out), out_b = lines_of(b.out);
  for (size_t i = 0; i < std::max(out_a.size(), out_b.size()); ++i) {
    const std::string la = i < out_a.size() ? out_a[i] : "(nothing)";
    const std::string lb = i < out_b.size() ? out_b[i] : "(nothing)";
    if (la == lb) continue;
    const size_t at = i < script.printing.size() ? script.printing[i] : 0;
    return "output line " + std::to_string(i + 1) + " differs (script line " + std::to_string(at) + ": " +
           script_line(script, at) + ")" + where_they_differ(la, lb);
  }
  if (a.status != b.status || a.err != b.err)
    return "exit status " + std::to_string(a.status) + " against the reference's " + std::to_string(b.status) +
           "\n  this build: " + clip(a.err) + "\n  reference:  " + clip(b.err);
  for (size_t i = 0; i < out_a.size(); ++i) {
    const std::string needle = std::string("{\"render\":\"") + kOut + "/";
    if (out_a[i].rfind(needle, 0) != 0) continue;
    const std::string file = out_a[i].substr(needle.size(), out_a[i].find('"', needle.size()) - needle.size());
    if (read_file(mine.pictures / file) == read_file(reference.pictures / file)) continue;
    const size_t at = i < script.printing.size() ? script.printing[i] : 0;
    return "picture " + file + " differs (script line " + std::to_string(at) + ": " + script_line(script, at) + ")";
  }
  if (a.status != 0) return "both runs ended with status " + std::to_string(a.status) + ": " + clip(a.err);
  return {};
}

int usage() {
  std::fputs("usage: cache_differential [--seed S | --seeds N [--first-seed S]] [--steps N] [--keep DIR]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = read_run_options(argc, argv, {"--steps", "--keep"});
  const size_t steps = options ? options->number("--steps", 2000) : 0;
  if (!options || steps == 0) return usage();
  const uint64_t first = options->first_seed, seeds = options->seeds;
  std::optional<fs::path> keep;
  if (options->values.count("--keep") != 0) keep = options->values.at("--keep");
  const Build mine{"this build", panel_program(), module_dir()};
  const Build reference{"reference", VORTANE_REFERENCE_PANEL, VORTANE_REFERENCE_MODULE_DIR};
  std::printf("cache differential: %s against the reference %s; seeds %" PRIu64 " to %" PRIu64
              " (run one again with --seed S)\n",
              mine.panel.c_str(), reference.panel.c_str(), first, first + seeds - 1);
  std::fflush(stdout);
  if (keep) fs::create_directories(*keep);

  const std::vector<std::string> gauges = gauge_list();
  std::vector<GaugeReads> reads;
  for (const std::string& gauge : gauges) {
    std::string why;
    const auto r = what_it_reads(gauge, why);
    if (!r) {
      std::printf("cannot learn what %s reads: %s\n", gauge.c_str(), why.c_str());
      return 1;
    }
    reads.push_back(*r);
  }

  size_t differences = 0;
  for (uint64_t seed = first; seed < first + seeds; ++seed) {
    Counts counts_gauges, counts_restless;
    const Script scripts[] = {gauges_script(gauges, reads, seed, steps, reference, counts_gauges),
                              restless_script(seed, steps / 4, counts_restless)};
    const Counts* counts[] = {&counts_gauges, &counts_restless};
    for (size_t s = 0; s < std::size(scripts); ++s) {
      const Script& script = scripts[s];
      const std::string file = "cache-differential-" + script.name + "-" + std::to_string(seed) + ".probe";
      if (keep) write_file(*keep / file, script.text);
      const Scratch scratch("cache-differential");
      const Outcome a = run_script(mine, script, script.modules_of_this, scratch.dir / "this");
      const Outcome b = run_script(reference, script, script.modules_of_reference, scratch.dir / "reference");
      const std::string wrong = difference(script, a, b);
      std::printf("seed %" PRIu64 ", %s: %zu lines, %zu renders, %zu dumps, %zu events lines: %s\n", seed,
                  script.name.c_str(), lines_of(script.text).size(), counts[s]->renders, counts[s]->dumps,
                  counts[s]->events, wrong.empty() ? "the same" : "DIFFERENT");
      if (wrong.empty()) continue;
      ++differences;
      // The replay draws its pictures beside the script.
      const fs::path pictures = fs::current_path() / (file + ".pictures");
      fs::create_directories(pictures);
      write_file(file, replace_all(script.text, kOut, pictures.string()));
      const std::string path = (fs::current_path() / file).string();
      std::printf("  %s\n  script: %s (cache_differential --seed %" PRIu64
                  "), to replay:\n    %s probe --modules %s %s\n"
                  "    %s probe --modules %s %s\n",
                  wrong.c_str(), path.c_str(), seed, mine.panel.c_str(), script.modules_of_this.c_str(), path.c_str(),
                  reference.panel.c_str(), script.modules_of_reference.c_str(), path.c_str());
    }
  }
  std::printf("cache differential: seeds %" PRIu64 " to %" PRIu64 ", %zu steps a script: %zu differences\n", first,
              first + seeds - 1, steps, differences);
  return differences == 0 ? 0 : 1;
}
