// panel validate: gauge modules judged by a fixed list of checks, each in a
// process of its own (validate/validate.h), with a line or a JSON record per
// check and, on request, a report page with the pictures it drew.
#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"
#include "subcommands.h"
#include "validate/validate.h"
#if defined(VORTANE_HAS_OUTPUT_FILE)
#include "vortane/fileio/output_file.h"
#else
#include <fstream>
#endif

namespace panel {
namespace {

namespace fs = std::filesystem;
using validate::Outcome;
using validate::Verdict;

// A check that runs longer than this many seconds fails; --timeout replaces it, as --cycle-budget
// replaces kDefaultBudgetUs on the next line.
constexpr double kDefaultTimeout = 600;
constexpr double kDefaultBudgetUs = 1000;
constexpr int kDefaultStrictness = 5;
// The cap on MODULE arguments: validate_main refuses the 1001st with exit code 2 before any check
// runs.
constexpr size_t kMaxModules = 1000;

// The first part of --help. validate_main prints it, then one row per entry of validate::checks()
// (its level, name and what it judges), then kHelpTail, so the level list always matches the check
// table.
constexpr const char* kHelp = R"(usage: panel validate MODULE... [--strictness 1..10] [--seed S] [--json]
                      [--render DIR] [--timeout SECONDS] [--cycle-budget US]

Judges each MODULE (a gauge module file: .so, or .gau on Windows) by a fixed
list of checks, each run in a process of its own on a fresh load of the
module, so that a crash fails that check and the run goes on. Prints the
seed first, then one line per check (pass, fail with the reason, or skip
with why) and a summary. Exits 0 when every check at the chosen strictness
passes, 1 when one fails, 2 for a bad command line.

  --strictness N    which checks run (default 5); each runs from its own level:
)";

constexpr const char* kHelpTail = R"(  --seed S          replays a run exactly: every random choice follows from S
                    (a whole number below 2^64; default: a new one each run)
  --json            one JSON record per line: the seed, each check, the summary
  --render DIR      writes the pictures of what the checks drove (contact
                    sheets) and DIR/index.html, which shows them beside each
                    check's result
  --timeout S       a check that runs longer fails (default 600 seconds)
  --cycle-budget US the time a cycle may take, in microseconds of processor
                    time (default 1000); over it fails only at strictness 10

A module that does not load is judged by the load check alone. At most 1000
modules a run.
)";

// What the command line asked for. validate_main fills it and run reads it; an empty seed makes
// run draw a new one.
struct Options {
  std::vector<std::string> modules;
  int strictness = kDefaultStrictness;
  std::optional<uint64_t> seed;
  bool json = false;
  std::optional<fs::path> render_dir;
  double timeout = kDefaultTimeout;
  double budget_us = kDefaultBudgetUs;
};

// One check's outcome for one module. check points into the static table that validate::checks()
// returns, so it stays valid for the whole run and for the report page built at the end.
struct Result {
  std::string module;
  const validate::Check* check;
  Outcome outcome;
};

// Escapes the five characters that are special in HTML text and quoted attributes, so module
// paths, reasons and picture names can neither open a tag nor end the quoted href, src and alt
// values early. For example, a<b becomes a&lt;b.
std::string html_escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The report page: per module, each check's result beside its pictures.
std::string report_page(uint64_t seed, int strictness, const std::vector<Result>& results) {
  std::string page =
      "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>panel validate</title>\n"
      "<style>body{font-family:sans-serif;background:#222;color:#ddd}table{border-collapse:collapse}"
      "td,th{border:1px solid #555;padding:4px 8px;vertical-align:top;text-align:left}"
      ".pass{color:#6c6}.fail{color:#f66;font-weight:bold}.skip{color:#999}img{max-width:900px;"
      "image-rendering:pixelated}</style></head><body>\n";
  page += "<h1>panel validate</h1>\n<p>seed " + std::to_string(seed) + ", strictness " + std::to_string(strictness) +
          " (<code>--seed " + std::to_string(seed) + "</code> replays this run)</p>\n";
  // current is the module whose table is open. Results arrive in run order, with each module's
  // rows together, so a module text that differs from current closes the open table and starts a
  // new heading and table.
  std::string current;
  for (const Result& r : results) {
    if (r.module != current) {
      if (!current.empty()) page += "</table>\n";
      current = r.module;
      page += "<h2>" + html_escaped(r.module) +
              "</h2>\n<table><tr><th>check</th><th>result</th><th>why</th>"
              "<th>pictures</th></tr>\n";
    }
    // The verdict's name doubles as the cell's CSS class, which matches the .pass, .fail and .skip
    // rules in the style block.
    const char* verdict = validate::verdict_name(r.outcome.verdict);
    page += "<tr><td>" + html_escaped(r.check->name) + "</td><td class=\"" + verdict + "\">" + verdict + "</td><td>" +
            html_escaped(r.outcome.reason) + "</td><td>";
    // The picture names are used as relative links. They resolve against DIR, where index.html is
    // written and where the checks write their sheets.
    for (const std::string& picture : r.outcome.pictures)
      page += "<a href=\"" + html_escaped(picture) + "\"><img src=\"" + html_escaped(picture) + "\" alt=\"" +
              html_escaped(picture) + "\"></a> ";
    page += "</td></tr>\n";
  }
  // Closes the last module's table. With no results no table was opened, and nothing is closed.
  if (!current.empty()) page += "</table>\n";
  page += "</body></html>\n";
  return page;
}

// The file written whole or not at all; what went wrong, if anything did.
std::optional<std::string> write_whole(const fs::path& file, const std::string& text) {
#if defined(VORTANE_HAS_OUTPUT_FILE)
  // Where the platform's output-file helper exists, it does the whole write, and the text of its
  // error becomes the returned reason.
  try {
    vortane::write_output_file(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  } catch (const vortane::OutputFileError& e) {
    return e.what();
  }
#else
  // Otherwise the text goes to FILE.part first and is renamed over FILE only after a flush
  // succeeds, so a half-written page never takes the real name. A failed rename deletes the part
  // file and reports FILE.
  const fs::path part = file.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // The stream closes at the end of this block, before the rename is tried.
    if (!out.flush()) return "cannot write " + part.string();
  }
  std::error_code error;
  fs::rename(part, file, error);
  if (error) {
    fs::remove(part, error);
    return "cannot write " + file.string();
  }
#endif
  return std::nullopt;
}

// A module's pictures are named after its place in the run and its file, so
// that two modules of one name keep theirs apart.
std::string picture_prefix(size_t index, const std::string& module) {
  // Every character of the file's stem other than a letter, digit, '-' or '_' becomes '_'. For
  // example, index 0 and "dir/My gauge.so" give "1-My_gauge-".
  std::string stem;
  for (const char c : fs::path(module).stem().string())
    stem += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
  return std::to_string(index + 1) + "-" + stem + "-";
}

void print_text(const Result& r) {
  const char* verdict = validate::verdict_name(r.outcome.verdict);
  std::string line = "  " + std::string(verdict) + "  " + r.check->name;
  // Pads the verdict and check name with spaces to 22 columns, and always by at least one space,
  // so reasons line up. For example, "  pass  load" (12 characters) becomes 22 characters, and a
  // line of 30 characters gets one space.
  line.resize(std::max<size_t>(line.size() + 1, 22), ' ');
  print_line(line + r.outcome.reason);
}

void print_json(const Result& r) {
  JsonLine j;
  // from is the level at which the check first runs, so a reader can tell why it ran or was
  // skipped at the chosen strictness.
  j.begin_object().key("module").string(r.module).key("check").string(r.check->name);
  j.key("from").integer(r.check->from).key("result").string(validate::verdict_name(r.outcome.verdict));
  j.key("reason").string(r.outcome.reason);
  if (!r.outcome.figures.empty()) {
    j.key("figures").begin_object();
    for (const auto& [name, value] : r.outcome.figures) j.key(name).number(value);
    j.end_object();
  }
  if (!r.outcome.pictures.empty()) {
    j.key("pictures").begin_array();
    for (const std::string& p : r.outcome.pictures) j.string(p);
    j.end_array();
  }
  j.end_object();
  print_line(j.text());
}

int run(const Options& options) {
  // Without --seed, two random_device draws are combined: the first is shifted up 32 bits by the
  // multiplication, and the second is xored into the low bits, because * binds tighter than ^.
  const uint64_t seed =
      options.seed ? *options.seed : std::random_device{}() * uint64_t{0x100000000} ^ std::random_device{}();
  if (options.json) {
    JsonLine j;
    j.begin_object()
        .key("seed")
        .string(std::to_string(seed))
        .key("strictness")
        .integer(options.strictness)
        .end_object();
    print_line(j.text());
  } else {
    print_line("panel validate: seed " + std::to_string(seed) + " (--seed " + std::to_string(seed) +
               " replays this run), strictness " + std::to_string(options.strictness));
  }
  // The seed has already been printed. The report directory is made before any check runs, so a
  // bad --render path stops with exit code 2 before time is spent on checks.
  if (options.render_dir) {
    std::error_code error;
    fs::create_directories(*options.render_dir, error);
    if (error || !fs::is_directory(*options.render_dir)) {
      std::fprintf(stderr, "panel validate: cannot make the report directory %s: %s\n",
                   options.render_dir->string().c_str(), error ? error.message().c_str() : "not a directory");
      return 2;
    }
  }
  std::vector<Result> results;
  // Verdict tallies, indexed by the numeric value of each Verdict.
  size_t counts[3] = {};
  for (size_t m = 0; m < options.modules.size(); ++m) {
    const std::string& module = options.modules[m];
    if (!options.json) print_line(module);
    // Set to false when this module's load check does not pass; every later check of the module is
    // then a skip.
    bool loaded = true;
    for (const validate::Check& check : validate::checks()) {
      Result r{module, &check, {}};
      // A check above the chosen strictness is skipped for that reason, even when the module has
      // failed to load.
      if (check.from > options.strictness) {
        r.outcome = {Verdict::skip, "runs from strictness " + std::to_string(check.from), {}, {}};
      } else if (!loaded) {
        r.outcome = {Verdict::skip, "the module did not load", {}, {}};
      } else {
        validate::CheckRun run;
        run.module = module;
        // Each check gets its own seed from the run seed, its name and the module's file name
        // without its directory. A check therefore draws the same values whatever else runs beside
        // it, and two modules with the same file name in different directories get the same seed.
        run.seed = validate::check_seed(seed, check.name, fs::path(module).filename().string());
        run.strictness = options.strictness;
        run.cycle_budget_us = options.budget_us;
        run.report_dir = options.render_dir;
        // m is the module's place in the run, so two modules that share a file stem still write
        // separate pictures.
        run.picture_prefix = picture_prefix(m, module);
        r.outcome = validate::run_isolated(check, run, options.timeout);
        // Only checks()[0], the load check, decides whether the module loaded. Any verdict but
        // pass there turns the module's later checks into skips.
        if (&check == &validate::checks()[0] && r.outcome.verdict != Verdict::pass) loaded = false;
      }
      ++counts[static_cast<int>(r.outcome.verdict)];
      if (options.json)
        print_json(r);
      else
        print_text(r);
      results.push_back(std::move(r));
    }
  }
  const size_t passed = counts[static_cast<int>(Verdict::pass)], failed = counts[static_cast<int>(Verdict::fail)],
               skipped = counts[static_cast<int>(Verdict::skip)];
  if (options.json) {
    JsonLine j;
    j.begin_object().key("summary").begin_object();
    j.key("modules").integer(static_cast<int64_t>(options.modules.size()));
    j.key("checks").integer(static_cast<int64_t>(results.size()));
    j.key("passed").integer(static_cast<int64_t>(passed)).key("failed").integer(static_cast<int64_t>(failed));
    j.key("skipped").integer(static_cast<int64_t>(skipped)).end_object().end_object();
    print_line(j.text());
  } else {
    print_line("summary: " + std::to_string(options.modules.size()) + " module" +
               (options.modules.size() == 1 ? "" : "s") + ", " + std::to_string(results.size()) +
               " checks: " + std::to_string(passed) + " passed, " + std::to_string(failed) + " failed, " +
               std::to_string(skipped) + " skipped" + (failed == 0 ? "" : " (seed " + std::to_string(seed) + ")"));
  }
  // index.html is written last, over every result. A failed write exits 1 even when every check
  // passed.
  if (options.render_dir) {
    const std::string page = report_page(seed, options.strictness, results);
    if (const auto why = write_whole(*options.render_dir / "index.html", page)) {
      std::fprintf(stderr, "panel validate: %s\n", why->c_str());
      return 1;
    }
  }
  return failed == 0 ? 0 : 1;
}

// Parses the whole text as a Number with std::from_chars. Empty text, trailing characters, a
// leading '+', a minus for an unsigned type, or a value out of range all give nullopt. For
// example, "42" gives 42, while "42s" gives nothing.
template <typename Number>
std::optional<Number> whole(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

int validate_main(int argc, char** argv) {
#if defined(_WIN32)
  // When the first argument is validate::kCheckProcessArgument, the process runs as a check
  // process, and the rest of the arguments go to check_process_main instead of the option parser.
  if (argc > 1 && std::string_view(argv[1]) == validate::kCheckProcessArgument)
    return validate::check_process_main(argc - 1, argv + 1);
#endif
  Options options;
  // Every command-line error ends here: a message on stderr and exit code 2.
  auto fail = [](const std::string& what) {
    std::fprintf(stderr, "panel validate: %s (see panel validate --help)\n", what.c_str());
    return 2;
  };
  // Options and modules may come in any order. An option that takes a value consumes the next
  // argument, whatever it looks like, so "--render --json" takes "--json" as the directory.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool has_value = i + 1 < argc;
    // --help prints and exits 0 at once; the arguments after it are not read.
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      for (const validate::Check& c : validate::checks())
        std::printf("                      %2d  %-12s %s\n", c.from, c.name, c.judges);
      std::fputs(kHelpTail, stdout);
      return 0;
    }
    if (arg == "--json") {
      options.json = true;
    } else if (arg == "--strictness") {
      const auto n = has_value ? whole<int>(argv[i + 1]) : std::nullopt;
      if (!n || *n < validate::kMinStrictness || *n > validate::kMaxStrictness)
        return fail("--strictness needs a level, 1 to 10");
      options.strictness = *n;
      ++i;
    } else if (arg == "--seed") {
      const auto n = has_value ? whole<uint64_t>(argv[i + 1]) : std::nullopt;
      if (!n) return fail("--seed needs a whole number below 2^64");
      options.seed = *n;
      ++i;
    } else if (arg == "--render") {
      if (!has_value) return fail("--render needs a directory");
      options.render_dir = fs::path(argv[++i]);
    } else if (arg == "--timeout" || arg == "--cycle-budget") {
      const auto n = has_value ? whole<uint32_t>(argv[i + 1]) : std::nullopt;
      // Zero is refused. The upper bound is 86400 for --timeout (seconds) and 86400000 for
      // --cycle-budget (microseconds).
      if (!n || *n == 0 || *n > 86400 * (arg == "--timeout" ? 1 : 1000))
        return fail(std::string(arg) + " needs a positive whole number");
      (arg == "--timeout" ? options.timeout : options.budget_us) = *n;
      ++i;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option '" + std::string(arg) + "'");
    } else {
      if (options.modules.size() == kMaxModules) return fail("at most 1000 modules a run");
      options.modules.emplace_back(arg);
    }
  }
  // At least one module is required; options alone are a command-line error.
  if (options.modules.empty()) return fail("no MODULE given");
  return run(options);
}

}  // namespace panel
