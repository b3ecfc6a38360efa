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
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw std::runtime_error(std::string("cannot load ") + module.string() + ": " + dlerror());
  link_map* map = nullptr;
  dlinfo(handle, RTLD_DI_LINKMAP, &map);
  const auto eh = get<Elf64_Ehdr>(file, 0);
  std::vector<Range> ranges;
  auto add = [&](const void* address, size_t size) {
    const uint64_t at = reinterpret_cast<uintptr_t>(address) - map->l_addr;
    for (size_t i = 0; i < eh.e_phnum; ++i) {
      const auto ph = get<Elf64_Phdr>(file, eh.e_phoff + i * sizeof(Elf64_Phdr));
      if (ph.p_type != PT_LOAD || at < ph.p_vaddr || at + size > ph.p_vaddr + ph.p_filesz) continue;
      ranges.push_back({at - ph.p_vaddr + ph.p_offset, at - ph.p_vaddr + ph.p_offset + size});
      return;
    }
  };
  auto* linkage = static_cast<vortane::Linkage*>(dlsym(handle, "Linkage"));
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
  dlclose(handle);
  return ranges;
}

// --------------------------------------------------------------------------
// What a run may end as

struct Verdict {
  std::string wrong;  // empty: as promised
};

// Status 0 with JSON lines and nothing on standard error, or a refusal:
// status 1 or 2 and one line on standard error that starts with `refusal`.
std::string check_ending(const ProgramRun& run, const std::string& refusal, bool may_refuse = true) {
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

const char* const kWords[] = {
    "load", "set", "setint", "named", "cycle", "tick", "click", "clickat", "service", "init", "kill", "dump",
    "describe", "events", "sound", "render", "layout", "lighting", "fly", "LOAD", "#", "",
};
const char* const kNumbers[] = {
    "0", "1", "-1", "2", "12", "4", "6", "10", "0x7FFFFFFF", "0xFFFFFFFF", "0x100000000", "-2147483648",
    "2147483648", "4294967296", "9223372036854775807", "-9223372036854775809", "0x", "-0x1", "1e3", "1e400",
    "-1e400", "5e-324", "1e-400", "nan", "-nan", "inf", "-inf", "NaN", "infinity", "1.5", "+3", "--1", "0.",
    ".5", "1e", "0x1p3", "00000000000000000000000000000001", "3000", "100000001",
};
const char* const kOdd[] = {
    "\x01", "\x7f", "\xff\xfe", "\r", "\t", "\xc3\xa9", "a\0b", "\x1b[2K", "../..", "/", ".", "..", "-",
    "absent", "present", "day", "night", "panel",
};

std::string word(Rng& rng, const std::vector<std::string>& names) {
  switch (below(rng, 4)) {
    case 0: return names[below(rng, names.size())];
    case 1: return kNumbers[below(rng, std::size(kNumbers))];
    case 2: return kOdd[below(rng, std::size(kOdd))];
    default: {
      std::string w(1 + below(rng, 12), 'x');
      for (char& c : w) c = static_cast<char>(below(rng, 256));
      return w;
    }
  }
}

std::string layout_text(Rng& rng, const std::vector<std::string>& gauges) {
  std::ostringstream s;
  const size_t lines = 1 + below(rng, 8);
  const char* const kCanvas[] = {"canvas 400 300", "canvas 1 1", "canvas 16384 1024", "canvas 4097 4097",
                                 "canvas 0 10", "canvas -5 5", "canvas 200 200 #303438", "canvas 200 200 #GGGGGG",
                                 "canvas 99999999999 1", "canvas 10"};
  if (below(rng, 8) != 0) s << kCanvas[below(rng, std::size(kCanvas))] << "\n";
  const char* const kPlaces[] = {"0", "10", "-16384", "16384", "16385", "-1", "2147483647", "x", "1.5"};
  const char* const kSizes[] = {"1", "16384", "0", "-3", "95", "400"};
  for (size_t i = 0; i < lines; ++i) {
    switch (below(rng, 6)) {
      case 0: s << "# a comment\n"; break;
      case 1: s << kCanvas[below(rng, std::size(kCanvas))] << "\n"; break;
      case 2: s << "wing 1 2\n"; break;
      default: {
        const std::vector<std::string> names = {gauges[below(rng, gauges.size())], "no_such_gauge", "bad.name", "a/b",
                                                std::string(65, 'g')};
        s << "gauge " << names[below(rng, below(rng, 3) == 0 ? names.size() : 1)] << " "
          << kPlaces[below(rng, std::size(kPlaces))] << " " << kPlaces[below(rng, std::size(kPlaces))];
        if (below(rng, 2) == 0)
          s << " " << kSizes[below(rng, std::size(kSizes))] << " " << kSizes[below(rng, std::size(kSizes))];
        s << (below(rng, 5) == 0 ? " \r\n" : "\n");
      }
    }
  }
  return s.str();
}

std::string script_case(Rng& rng) {
  Scratch dir("sweep-script");
  // The gauges and a fixture, by links, as the script's module directory.
  std::vector<std::string> names;
  for (const std::string& g : gauge_list()) {
    fs::create_symlink(module_dir() / (g + ".so"), dir.dir / (g + ".so"));
    names.push_back(g);
  }
  fs::create_symlink(fixture_dir() / "edge_areas.so", dir.dir / "edge_areas.so");
  names.push_back("edge_areas");
  const std::vector<std::string> first = names;
  write_file(dir.dir / "panel.layout", layout_text(rng, first));
  names.insert(names.end(), {"panel.layout", (dir.dir / "panel.layout").string(), (dir.dir / "out.png").string(),
                             "/dev/null", "/dev/stdout", dir.dir.string(), (dir.dir / "no/such/dir.png").string()});

  std::ostringstream s;
  // Most scripts start by loading some gauges, so that the commands reach them.
  for (const std::string& g : first)
    if (below(rng, 3) != 0) s << "load " << g << "\n";
  const size_t lines = 1 + below(rng, 30);
  for (size_t i = 0; i < lines; ++i) {
    const uint64_t roll = below(rng, 40);
    if (roll == 0) {
      s << std::string(8192 + below(rng, 2), 'a') << "\n";  // at and past the longest line
      continue;
    }
    std::string w = kWords[below(rng, std::size(kWords))];
    if (w == "cycle" || w == "tick") {
      const char* const kCounts[] = {"", " 0", " 3", " 1000", " -1", " 100000001", " x"};
      s << w << kCounts[below(rng, std::size(kCounts))] << "\n";
      continue;
    }
    const size_t args = below(rng, 4);
    for (size_t a = 0; a < args; ++a) w += " " + word(rng, names);
    s << w << (below(rng, 10) == 0 ? "\r\n" : "\n");
  }
  const ProgramRun run = run_probe(s.str(), dir.dir);
  // "line N: ..." for a bad line; a run the script could not finish.
  std::string wrong = check_ending(run, "line ");
  for (const auto& entry : fs::directory_iterator(dir.dir)) {
    const std::string leaf = entry.path().filename().string();
    if (leaf.find(".tmp") != std::string::npos || leaf.rfind(".out.png", 0) == 0)
      wrong += (wrong.empty() ? "" : "; ") + std::string("left a temporary file ") + leaf;
  }
  return wrong;
}

std::string layout_case(Rng& rng) {
  Scratch dir("sweep-layout");
  const fs::path layout = dir.dir / "panel.layout", out = dir.dir / "panel.png";
  write_file(layout, layout_text(rng, gauge_list()));
  const ProgramRun run =
      run_program({panel_program().string(), "render", layout.string(), "-o", out.string()}, "");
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
         // A reader that takes whatever comes, so that the writer is not left waiting.
         mkfifo((d / "fifo.png").c_str(), 0600);
         const std::string reader = "exec 0<'" + (d / "fifo.png").string() + "'; cat > '" + (d / "got").string() + "'";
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
    // The FIFO's reader may still be copying.
    for (int i = 0; i < 200 && read_file(kind.lands(dir.dir)).size() < 8; ++i) usleep(10000);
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
        std::printf("FINDING %s: %s\n  replay: hostile_sweep --seed %" PRIu64 " --case %s\n", id.c_str(),
                    wrong.c_str(), seed, id.c_str());
        std::fflush(stdout);
      }
    }
  }
  // The fixture with every kind, bent in its records as well.
  if (!only_kind || *only_kind == "records") {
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
  std::printf("hostile sweep: seed %" PRIu64 ", %zu cases, %zu findings\n", seed, cases, findings);
  if (cases == 0) return 1;
  return findings == 0 ? 0 : 1;
}
