// hostile_sweep: hostile input of every kind a user can hand the host,
// generated from a seed and run through the real panel program:
//
//   cut       a gauge's module file cut at a random length
//   flip      one byte of a gauge's resource section changed
//   records   one byte of a gauge's records (descriptor, elements, needle
//             tables, children lists, mouse areas) changed in the file
//   script    probe scripts of random commands, hostile arguments, control
//             characters, overlong lines, renders to odd paths, layouts
//   layout    panel layouts of random statements, rendered
//   output    `panel render -o` to every kind of path: new, existing, links
//             (dangling, looping), a directory, a FIFO, a device, long names
//
// Every case must end as the host promises: no crash, no sanitizer report,
// no hang; exit status 0, or a refusal of one line naming what was wrong
// (status 2 for a bad line or argument, 1 for a failed run); JSON lines on
// standard output; a picture written whole or not at all, and nothing else
// left beside it.
//
//   hostile_sweep [--seed S] [--count N] [--kind KIND] [--case ID]
//
// N cases of each kind for each gauge (default 3). The seed is printed; a
// failing case prints its id, and --seed S --case ID runs that case alone.
// SWEEP_SHOW=1 in the environment prints how every run ended.
#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "stress_support.h"
#include "vortane/abi.h"
#include "vortane/element_kinds.h"
#include "vortane/resource_pack.h"

namespace {

namespace fs = std::filesystem;
using namespace vortane::stress;
using Rng = std::mt19937_64;

size_t below(Rng& rng, size_t n) { return n == 0 ? 0 : static_cast<size_t>(rng() % n); }

template <typename T>
T get(const std::string& b, size_t at) {
  T value;
  std::memcpy(&value, b.data() + at, sizeof value);
  return value;
}

// --------------------------------------------------------------------------
// Where things lie in a module file

struct Range {
  size_t begin;
  size_t end;
};

Range resource_section(const std::string& file) {
  const auto eh = get<Elf64_Ehdr>(file, 0);
  const auto names = get<Elf64_Shdr>(file, eh.e_shoff + eh.e_shstrndx * sizeof(Elf64_Shdr));
  for (size_t i = 1; i < eh.e_shnum; ++i) {
    const auto sh = get<Elf64_Shdr>(file, eh.e_shoff + i * sizeof(Elf64_Shdr));
    if (std::strcmp(file.data() + names.sh_offset + sh.sh_name, vortane::resource_pack::kSectionName) == 0)
      return {sh.sh_offset, sh.sh_offset + sh.sh_size};
  }
  throw std::runtime_error("no resource section");
}

// The file bytes of the module's records, found by loading the module here
// and walking them as the host does: descriptor, each element's record, its
// needle table and children list, the mouse-area list. Pointers among them
// are relocated by the loader (a change of their bytes in the file is
// undone), so what a flip changes is the records' values, and the pointers
// that the file holds as null.
std::vector<Range> record_ranges(const fs::path& module, const std::string& file) {
  const LoadedModule loaded(module, file);
  std::vector<Range> ranges;
  auto add = [&](const void* address, size_t size) {
    if (const auto at = loaded.offset(address, size)) ranges.push_back({*at, *at + size});
  };
  const vortane::Linkage* linkage = &loaded.linkage();
  const vortane::GaugeDescriptor* d = linkage->gauges[0];
  add(linkage, sizeof *linkage);
  add(d, sizeof *d);
  std::vector<const vortane::Element*> pending{*d->element_root};
  std::set<const vortane::Element*> seen;
  while (!pending.empty() && seen.size() < 256) {
    const vortane::Element* e = pending.back();
    pending.pop_back();
    if (!seen.insert(e).second) continue;
    const auto& kind = vortane::kind_layout(e->kind);
    add(e, kind.record_size);
    if (e->kind == vortane::ElementKind::needle) {
      const auto* needle = reinterpret_cast<const vortane::NeedleElement*>(e);
      add(needle->table, needle->point_count * sizeof(vortane::NonlinearityPoint));
    }
    if (e->children == nullptr) continue;
    size_t n = 0;
    while (e->children[n] != nullptr) pending.push_back(e->children[n++]);
    add(e->children, (n + 1) * sizeof(vortane::Element*));
  }
  size_t areas = 1;
  while (d->mouse_areas[areas - 1].kind != vortane::kMouseEnd && areas < 256) ++areas;
  add(d->mouse_areas, areas * sizeof(vortane::MouseArea));
  return ranges;
}

// --------------------------------------------------------------------------
// What a run may end as

// How the runs of each kind ended, to show what the sweep reached: ran
// (status 0) or refused.
std::map<std::string, std::array<size_t, 2>> g_endings;
std::string g_kind;

// Status 0 with JSON lines and nothing on standard error, or a refusal:
// status 1 or 2 and one line on standard error that starts with `refusal`.
std::string check_ending(const ProgramRun& run, const std::string& refusal, bool may_refuse = true) {
  ++g_endings[g_kind][run.status == 0 ? 0 : 1];
  if (std::getenv("SWEEP_SHOW") != nullptr)
    std::fprintf(stderr, "[%s] %d %s", g_kind.c_str(), run.status, run.err.c_str());
  if (run.timed_out) return "did not finish in time";
  if (run.status > 2) return "exit status " + std::to_string(run.status) + ":\n" + run.err;
  std::string bad;
  if (!json_lines(run.out, bad)) return "a line of standard output is not JSON: " + bad;
  if (run.status == 0) return run.err.empty() ? "" : "exit status 0 with errors:\n" + run.err;
  if (!may_refuse) return "refused: " + run.err;
  if (run.err.empty() || run.err.back() != '\n' || run.err.find('\n') != run.err.size() - 1)
    return "the refusal is not one line:\n" + run.err;
  if (run.err.rfind(refusal, 0) != 0) return "the refusal does not start with '" + refusal + "': " + run.err;
  return "";
}

// --------------------------------------------------------------------------
// Module file cases

std::string module_script(const std::string& name) {
  return "load " + name + "\ncycle\ndescribe " + name + "\ndump " + name + "\nclickat " + name +
         " 10 10\ncycle\nrender " + name + " /dev/null\nkill " + name + "\ninit " + name + "\ncycle\ndump " + name +
         "\nevents\n";
}

std::string run_module_case(const std::string& bytes, const std::string& name) {
  Scratch dir("sweep-module");
  write_file(dir.dir / (name + ".so"), bytes);
  const ProgramRun run = run_probe(module_script(name), dir.dir);
  return check_ending(run, "line 1: module " + name + ": ");
}

std::string cut_case(Rng& rng, const std::string& gauge) {
  const std::string whole = read_file(module_dir() / (gauge + ".so"));
  const size_t cut = below(rng, whole.size());
  const std::string wrong = run_module_case(whole.substr(0, cut), "cut");
  return wrong.empty() ? "" : "cut at " + std::to_string(cut) + ": " + wrong;
}

std::string flip_case(Rng& rng, const std::string& gauge) {
  std::string file = read_file(module_dir() / (gauge + ".so"));
  const Range section = resource_section(file);
  const size_t at = section.begin + below(rng, section.end - section.begin);
  const auto mask = static_cast<char>(1 + below(rng, 255));
  file[at] = static_cast<char>(file[at] ^ mask);
  const std::string wrong = run_module_case(file, "flipped");
  return wrong.empty() ? "" : "byte " + std::to_string(at) + " ^ " + std::to_string(mask & 0xFF) + ": " + wrong;
}

std::string records_case(Rng& rng, const fs::path& module) {
  std::string file = read_file(module);
  const std::vector<Range> ranges = record_ranges(module, file);
  const Range& r = ranges[below(rng, ranges.size())];
  const size_t at = r.begin + below(rng, r.end - r.begin);
  const auto mask = static_cast<char>(1 + below(rng, 255));
  file[at] = static_cast<char>(file[at] ^ mask);
  const std::string wrong = run_module_case(file, "nonsense");
  return wrong.empty() ? "" : "byte " + std::to_string(at) + " ^ " + std::to_string(mask & 0xFF) + ": " + wrong;
}

// --------------------------------------------------------------------------
// Scripts and layouts

// Values, tokens and integers of the probe's forms, at the edges of their ranges.
const char* const kValues[] = {
    "0",           "-0",         "1",      "-1",      "nan",          "-nan",
    "inf",         "-inf",       "NaN",    "1e300",   "-1e300",       "1.7976931348623157e308",
    "5e-324",      "3e-324",     "1e-400", "-1e-400", "2147483647.5", "4294967296",
    "-2147483648", "0x7FFFFFFF", "1.5",    "+3",      ".5",           "0.",
};
const char* const kIntegers[] = {"0",  "1",          "-1",         "2",           "4",          "6",    "10",
                                 "12", "0x7FFFFFFF", "0xFFFFFFFF", "-2147483648", "2147483647", "65535"};
const char* const kTokens[] = {"0", "1", "2", "83", "364", "0xFFFFFFFF", "4294967295", "65536"};
// Lines that are wrong, one of which may end a script.
const char* const kBadLines[] = {
    "fly 1",
    "LOAD compass",
    "set 83",
    "set -1 0",
    "set 0x100000000 0",
    "set 83 1e400",
    "set 83 --1",
    "set 83 0x1p3",
    "set 83 infinity",
    "setint 1 2147483648",
    "setint 1 -2147483649",
    "named a 1.5",
    "cycle -1",
    "cycle 100000001",
    "tick x",
    "cycle 1 2",
    "click nothing 1",
    "service nothing 4",
    "sound maybe",
    "lighting dusk",
    "render",
    "layout",
    "load ../compass",
    "load .",
    "load a\x01b",
    "load /",
    "load no_such_gauge",
    "dump",
    "events now",
    "\x01\x02\x03",
    "\xff\xfe set 1 1",
};
const char* const kOdd[] = {"\x01",
                            "\x7f",
                            "\xff\xfe",
                            "\xc3\xa9",
                            "\x1b[2K",
                            "name_with_"
                            "\x02"};

template <size_t N>
const char* one_of(Rng& rng, const char* const (&list)[N]) {
  return list[below(rng, N)];
}

// A layout: well formed but for, now and then, one statement.
std::string layout_text(Rng& rng, const std::vector<std::string>& gauges, size_t break_one_in) {
  std::ostringstream s;
  const bool broken = below(rng, break_one_in) == 0;
  std::vector<std::string> lines;
  lines.push_back("canvas " + std::to_string(1 + below(rng, 1200)) + " " + std::to_string(1 + below(rng, 800)) +
                  (below(rng, 2) == 0 ? " #303438" : ""));
  std::vector<std::string> names = gauges;
  for (size_t i = names.size(); i > 1; --i) std::swap(names[i - 1], names[below(rng, i)]);
  names.resize(below(rng, names.size() + 1));
  const char* const kPlaces[] = {"0", "10", "-16384", "16384", "-1", "-300", "900"};
  for (const std::string& g : names) {
    std::string line = "gauge " + g + " " + one_of(rng, kPlaces) + " " + one_of(rng, kPlaces);
    if (below(rng, 3) == 0)
      line += " " + std::to_string(1 + below(rng, 600)) + " " + std::to_string(1 + below(rng, 600));
    if (below(rng, 4) == 0) line += "  # placed";
    lines.push_back(line);
  }
  if (below(rng, 3) == 0) lines.insert(lines.begin() + static_cast<long>(below(rng, lines.size() + 1)), "# a comment");
  if (broken) {
    const char* const kBroken[] = {"canvas 0 10",
                                   "canvas -5 5",
                                   "canvas 4097 4097",
                                   "canvas 16385 1",
                                   "canvas 99999999999 1",
                                   "canvas 10",
                                   "canvas 200 200 #GGGGGG",
                                   "gauge x 1.5 2",
                                   "gauge no_such_gauge 0 0",
                                   "gauge bad.name 0 0",
                                   "gauge a/b 0 0",
                                   "wing 1 2",
                                   "gauge a 0 0 0 0",
                                   "gauge a 16385 0",
                                   "gauge a 0 0 10",
                                   "canvas 1 1\x01"};
    const std::string bad = one_of(rng, kBroken);
    const size_t at = below(rng, lines.size() + 1);
    if (below(rng, 4) == 0 && !lines.empty())
      lines[0] = bad;
    else
      lines.insert(lines.begin() + static_cast<long>(at), bad);
    if (below(rng, 3) == 0 && !names.empty()) lines.push_back("gauge " + names[0] + " 0 0");  // placed twice
  }
  for (const std::string& line : lines) s << line << (below(rng, 6) == 0 ? "\r\n" : "\n");
  return s.str();
}

// A script of well-formed commands with hostile arguments, and now and then a
// wrong line, after which the run must stop with that line's number.
std::string script_text(Rng& rng, const std::vector<std::string>& modules, const Scratch& dir) {
  std::vector<std::string> loaded;
  std::ostringstream s;
  for (const std::string& m : modules)
    if (below(rng, 3) != 0) {
      s << "load " << m << "\n";
      loaded.push_back(m);
    }
  const std::string out = (dir.dir / "out.png").string();
  const size_t lines = 5 + below(rng, 40);
  const size_t bad_at = below(rng, 3) == 0 ? below(rng, lines) : lines;
  for (size_t i = 0; i < lines; ++i) {
    if (i == bad_at) {
      s << one_of(rng, kBadLines) << "\n";
      continue;
    }
    const std::string g = loaded.empty() ? "" : loaded[below(rng, loaded.size())];
    switch (below(rng, loaded.empty() ? 8 : 19)) {
      case 0: s << "set " << one_of(rng, kTokens) << " " << one_of(rng, kValues); break;
      case 1: s << "setint " << one_of(rng, kTokens) << " " << one_of(rng, kIntegers); break;
      case 2:
        s << "named " << (below(rng, 2) == 0 ? "display" : one_of(rng, kOdd)) << " " << one_of(rng, kIntegers);
        break;
      case 3:
        s << (below(rng, 2) == 0 ? "cycle" : "tick") << (below(rng, 2) == 0 ? "" : " " + std::to_string(below(rng, 4)));
        break;
      case 4: s << "events"; break;
      case 5: s << "sound " << (below(rng, 2) == 0 ? "absent" : "present"); break;
      case 6: s << "lighting " << (below(rng, 2) == 0 ? "day" : "night"); break;
      case 7: s << "# " << one_of(rng, kOdd); break;
      case 8: s << "clickat " << g << " " << one_of(rng, kIntegers) << " " << one_of(rng, kIntegers); break;
      case 9: s << "clickat " << g << " " << below(rng, 200) << " " << below(rng, 200); break;
      case 10: s << "service " << g << " " << one_of(rng, kIntegers); break;
      case 11: s << "init " << g; break;
      case 12: s << "kill " << g; break;
      case 13: s << "dump " << g; break;
      case 14: s << "describe " << g; break;
      case 15: s << "render " << g << " " << (below(rng, 2) == 0 ? out : "/dev/null"); break;
      case 16: s << "render panel " << (below(rng, 2) == 0 ? out : "/dev/null"); break;
      case 17: {
        const fs::path layout = dir.dir / ("panel" + std::to_string(i) + ".layout");
        write_file(layout, layout_text(rng, modules, 12));
        s << "layout " << layout.string();
        break;
      }
      default: s << "set 83 " << one_of(rng, kValues) << "\ncycle"; break;
    }
    s << (below(rng, 10) == 0 ? "\r\n" : "\n");
  }
  if (below(rng, 10) == 0) s << std::string(8192 + below(rng, 2), 'a') << "\n";  // at and past the longest line
  return s.str();
}

std::string script_case(Rng& rng) {
  Scratch dir("sweep-script");
  // The gauges and a fixture with mouse areas at the edges of the integer
  // range, by links, as the script's module directory.
  std::vector<std::string> modules;
  for (const std::string& g : gauge_list()) {
    fs::create_symlink(module_dir() / (g + ".so"), dir.dir / (g + ".so"));
    modules.push_back(g);
  }
  fs::create_symlink(fixture_dir() / "edge_areas.so", dir.dir / "edge_areas.so");
  modules.push_back("edge_areas");
  const ProgramRun run = run_probe(script_text(rng, modules, dir), dir.dir);
  // A bad line: "line N: what is wrong".
  std::string wrong = check_ending(run, "line ");
  for (const auto& entry : fs::directory_iterator(dir.dir)) {
    const std::string leaf = entry.path().filename().string();
    const bool ours = leaf == "out.png" || entry.path().extension() == ".so" || entry.path().extension() == ".layout";
    if (!ours) wrong += (wrong.empty() ? "" : "; ") + std::string("left ") + leaf + " in the directory";
  }
  if (fs::exists(dir.dir / "out.png") && read_file(dir.dir / "out.png").rfind("\x89PNG", 0) != 0)
    wrong += (wrong.empty() ? "" : "; ") + std::string("out.png is not a whole picture");
  return wrong;
}

std::string layout_case(Rng& rng) {
  Scratch dir("sweep-layout");
  const fs::path layout = dir.dir / "panel.layout", out = dir.dir / "panel.png";
  write_file(layout, layout_text(rng, gauge_list(), 3));
  const ProgramRun run = run_program({panel_program().string(), "render", layout.string(), "-o", out.string()}, "");
  std::string wrong = check_ending(run, "");
  if (!wrong.empty()) return wrong;
  std::error_code ignored;
  if (run.status == 0 && read_file(out).rfind("\x89PNG", 0) != 0) return "status 0 but no picture";
  if (run.status != 0 && fs::exists(out, ignored)) return "refused, yet a picture was written";
  for (const auto& entry : fs::directory_iterator(dir.dir)) {
    const std::string leaf = entry.path().filename().string();
    if (leaf != "panel.layout" && leaf != "panel.png") return "left " + leaf + " beside the picture";
  }
  return "";
}

// --------------------------------------------------------------------------
// Output paths

struct OutputKind {
  const char* name;
  // Makes the path in `dir`; returns it.
  std::function<std::string(const fs::path& dir)> make;
  bool written;  // a picture must be written, else the run must refuse
  // Where the picture lands, when it is written to a file.
  std::function<fs::path(const fs::path& dir)> lands;
};

const std::vector<OutputKind>& output_kinds() {
  static const std::vector<OutputKind> kinds = {
      {"new", [](const fs::path& d) { return (d / "new.png").string(); }, true,
       [](const fs::path& d) { return d / "new.png"; }},
      {"existing",
       [](const fs::path& d) {
         write_file(d / "old.png", "old");
         return (d / "old.png").string();
       },
       true, [](const fs::path& d) { return d / "old.png"; }},
      {"link",
       [](const fs::path& d) {
         write_file(d / "target.png", "old");
         fs::create_symlink("target.png", d / "link.png");
         return (d / "link.png").string();
       },
       true, [](const fs::path& d) { return d / "target.png"; }},
      {"dangling_link",
       [](const fs::path& d) {
         fs::create_symlink("later.png", d / "dangling.png");
         return (d / "dangling.png").string();
       },
       true, [](const fs::path& d) { return d / "later.png"; }},
      {"looping_link",
       [](const fs::path& d) {
         fs::create_symlink("loop_b.png", d / "loop_a.png");
         fs::create_symlink("loop_a.png", d / "loop_b.png");
         return (d / "loop_a.png").string();
       },
       false, nullptr},
      {"directory",
       [](const fs::path& d) {
         fs::create_directory(d / "dir.png");
         return (d / "dir.png").string();
       },
       false, nullptr},
      {"no_parent", [](const fs::path& d) { return (d / "no" / "such.png").string(); }, false, nullptr},
      {"trailing_slash", [](const fs::path& d) { return (d / "slash.png").string() + "/"; }, false, nullptr},
      {"empty", [](const fs::path&) { return std::string(); }, false, nullptr},
      {"longest_name", [](const fs::path& d) { return (d / (std::string(251, 'n') + ".png")).string(); }, true,
       [](const fs::path& d) { return d / (std::string(251, 'n') + ".png"); }},
      {"name_too_long", [](const fs::path& d) { return (d / (std::string(252, 'n') + ".png")).string(); }, false,
       nullptr},
      {"device", [](const fs::path&) { return std::string("/dev/null"); }, true, nullptr},
      {"fifo",
       [](const fs::path& d) {
         // A reader that takes whatever comes, so that the writer is not left
         // waiting, and names its copy `got` once the writer has closed its end.
         mkfifo((d / "fifo.png").c_str(), 0600);
         const std::string got = (d / "got").string();
         const std::string reader = "exec 0<'" + (d / "fifo.png").string() + "'; cat > '" + got + ".part' && mv '" +
                                    got + ".part' '" + got + "'";
         if (std::system(("sh -c \"" + reader + "\" &").c_str()) != 0) throw std::runtime_error("no reader");
         return (d / "fifo.png").string();
       },
       true, [](const fs::path& d) { return d / "got"; }},
  };
  return kinds;
}

std::string output_case(Rng& rng) {
  const OutputKind& kind = output_kinds()[below(rng, output_kinds().size())];
  const std::string gauge = gauge_list()[below(rng, gauge_list().size())];
  Scratch dir("sweep-output");
  const std::string path = kind.make(dir.dir);
  std::set<std::string> before;
  for (const auto& entry : fs::directory_iterator(dir.dir)) before.insert(entry.path().filename().string());
  const ProgramRun run = run_program({panel_program().string(), "render", gauge, "-o", path}, "");
  std::string wrong = check_ending(run, "", !kind.written);
  if (wrong.empty() && !kind.written && run.status == 0) wrong = "wrote to a path it must refuse";
  if (!wrong.empty()) return std::string(kind.name) + " (" + gauge + "): " + wrong;
  if (kind.written && kind.lands) {
    // The FIFO's reader may still be copying; the file is there once it is
    // done. (The limit, minutes, only keeps a lost reader from hanging the run.)
    for (int i = 0; i < 20000 && !fs::exists(kind.lands(dir.dir)); ++i) usleep(10000);
    if (read_file(kind.lands(dir.dir)).rfind("\x89PNG", 0) != 0)
      return std::string(kind.name) + " (" + gauge + "): no picture where it should land";
  }
  if (std::string(kind.name) == "link" && !fs::is_symlink(dir.dir / "link.png"))
    return "link (" + gauge + "): the link was replaced";
  for (const auto& entry : fs::directory_iterator(dir.dir)) {
    const std::string leaf = entry.path().filename().string();
    const bool landed = kind.lands && kind.lands(dir.dir).filename() == leaf;
    if (before.count(leaf) == 0 && !landed)
      return std::string(kind.name) + " (" + gauge + "): left " + leaf + " in the directory";
  }
  return "";
}

// --------------------------------------------------------------------------

struct Kind {
  const char* name;
  bool per_gauge;
  std::function<std::string(Rng&, const std::string& gauge)> run;
};

}  // namespace

int main(int argc, char** argv) {
  std::optional<uint64_t> seed_arg;
  size_t count = 3;
  std::optional<std::string> only_kind, only_case;
  for (int i = 1; i + 1 < argc + 1; ++i) {
    const std::string arg = argv[i];
    if (i + 1 == argc) {
      std::fputs("usage: hostile_sweep [--seed S] [--count N] [--kind KIND] [--case ID]\n", stderr);
      return 2;
    }
    const std::string value = argv[++i];
    if (arg == "--seed")
      seed_arg = std::strtoull(value.c_str(), nullptr, 10);
    else if (arg == "--count")
      count = std::strtoull(value.c_str(), nullptr, 10);
    else if (arg == "--kind")
      only_kind = value;
    else if (arg == "--case")
      only_case = value;
    else
      return 2;
  }
  const uint64_t seed = seed_arg.value_or(fresh_seed());
  std::printf("hostile sweep: seed %" PRIu64 " (run again with --seed %" PRIu64 ")\n", seed, seed);
  std::fflush(stdout);

  const std::vector<Kind> kinds = {
      {"cut", true, cut_case},
      {"flip", true, flip_case},
      {"records", true, [](Rng& rng, const std::string& g) { return records_case(rng, module_dir() / (g + ".so")); }},
      {"script", false, [](Rng& rng, const std::string&) { return script_case(rng); }},
      {"layout", false, [](Rng& rng, const std::string&) { return layout_case(rng); }},
      {"output", false, [](Rng& rng, const std::string&) { return output_case(rng); }},
  };
  // The fault fixtures' own well-formed gauge joins the record flips: its
  // chain has every element kind.
  std::vector<std::string> record_subjects = gauge_list();

  size_t cases = 0, findings = 0;
  for (const Kind& kind : kinds) {
    if (only_kind && *only_kind != kind.name) continue;
    g_kind = kind.name;
    std::vector<std::string> subjects = kind.per_gauge ? gauge_list() : std::vector<std::string>{"panel"};
    const size_t n = kind.per_gauge ? count : count * gauge_list().size();
    for (const std::string& subject : subjects) {
      for (size_t i = 0; i < n; ++i) {
        const std::string id = std::string(kind.name) + "-" + subject + "-" + std::to_string(i);
        if (only_case && *only_case != id) continue;
        Rng rng = generator(seed, id);
        ++cases;
        std::string wrong;
        try {
          wrong = kind.run(rng, subject);
        } catch (const std::exception& e) {
          wrong = std::string("the sweep itself failed: ") + e.what();
        }
        if (wrong.empty()) continue;
        ++findings;
        std::printf("FINDING %s: %s\n  replay: hostile_sweep --seed %" PRIu64 " --case %s\n", id.c_str(), wrong.c_str(),
                    seed, id.c_str());
        std::fflush(stdout);
      }
    }
  }
  // The fixture with every kind, bent in its records as well.
  if (!only_kind || *only_kind == "records") {
    g_kind = "records";
    for (size_t i = 0; i < count; ++i) {
      const std::string id = "records-well_formed-" + std::to_string(i);
      if (only_case && *only_case != id) continue;
      Rng rng = generator(seed, id);
      ++cases;
      const std::string wrong = records_case(rng, fixture_dir() / "well_formed.so");
      if (wrong.empty()) continue;
      ++findings;
      std::printf("FINDING %s: %s\n  replay: hostile_sweep --seed %" PRIu64 " --case %s\n", id.c_str(), wrong.c_str(),
                  seed, id.c_str());
    }
  }
  for (const auto& [kind, endings] : g_endings)
    std::printf("  %-8s %4zu ran, %4zu refused\n", kind.c_str(), endings[0], endings[1]);
  std::printf("hostile sweep: seed %" PRIu64 ", %zu cases, %zu findings\n", seed, cases, findings);
  if (cases == 0) return 1;
  return findings == 0 ? 0 : 1;
}
