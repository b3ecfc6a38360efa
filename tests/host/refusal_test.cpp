// Malformed modules are refused with a message that names the module and the
// fault, and the host goes on living (exit status 2, no crash).
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "probe_harness.h"

namespace {

namespace fs = std::filesystem;
using vortane::testing::fixture_module_dir;
using vortane::testing::gauge_module_dir;
using vortane::testing::run_probe;

// A directory of module files that a test makes.
struct ModuleDir {
  fs::path path;
  ModuleDir() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    path = fs::temp_directory_path() / (std::string("refusal-") + test->name() + "-" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ModuleDir() { fs::remove_all(path); }
};

std::vector<char> read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FaultCase {
  std::string module;
  std::string fault;  // the whole message after "module NAME: "
};

// One row per check of the loader, in the order it makes them: each fixture
// is the well_formed module (malformed.cpp) bent by one fault (faults.cmake).
// Elements: 0 background, 1 sprite, 2 needle, 3 string, 4 slider, 5 icon,
// 6 moving image. "Outside" references lead to the C library's standard
// output record, "not code" ones to module data. Refusals that need a file
// made at test time (cut or corrupt files, a file over the size cap, a
// second name for one file, control characters in a name) have their own
// tests below.
std::vector<FaultCase> fault_table() {
  const std::string dir = fixture_module_dir().string();
  return {
      {"no_such_module", "no module file " + dir + "/no_such_module.so"},
      // ELF only: the dynamic loader's refusal, as it gives it.
      {"bad_unresolved_symbol",
       "cannot be loaded: " + dir + "/bad_unresolved_symbol.so: undefined symbol: vortane_fixture_nowhere"},
      // The exports. Misaligned or outside exports are made with assembler
      // directives, so ELF only.
      {"bad_missing_linkage", "exports no Linkage record"},
      {"bad_linkage_misaligned", "Linkage is misaligned (its record needs 8-byte alignment)"},
      {"bad_linkage_outside", "Linkage lies outside the module's data"},
      {"bad_missing_export", "exports no ImportTable record"},
      {"bad_imports_misaligned", "ImportTable is misaligned (its record needs 8-byte alignment)"},
      {"bad_imports_read_only",
       "ImportTable is not writable module data (the host writes its services reference there)"},
      {"bad_module_id", "Linkage module id is 0x14, expected 0x13"},
      {"bad_module_version", "Linkage module version is 0x700, expected 0x800"},
      {"bad_no_gauge", "Linkage lists no gauge"},
      {"bad_two_gauges", "Linkage lists more than one gauge (exactly one descriptor, then null)"},
      {"bad_import_id", "ImportTable's first entry has id 0x10, expected 0xF"},
      {"bad_import_no_end", "ImportTable has no end entry (id 0, null) after the services entry"},
      // The gauge descriptor.
      {"bad_descriptor_misaligned", "gauge descriptor is misaligned (its record needs 8-byte alignment)"},
      {"bad_descriptor_read_only", "gauge descriptor lies outside the module's writable data"},
      {"bad_header_version", "gauge header version is 700, expected 800"},
      {"bad_no_name", "gauge descriptor has no name"},
      {"bad_name_outside", "gauge name is not a text inside the module"},
      {"bad_name_unterminated", "gauge name is not a text inside the module"},
      // ELF only, seen in its symbol table: "VORTANE" without its end, "!" after it.
      {"bad_name_past_object", "gauge name is not a text inside the module"},
      {"bad_no_element_root", "gauge descriptor has no element root"},
      {"bad_root_misaligned", "element root is misaligned (its record needs 8-byte alignment)"},
      {"bad_root_outside", "element root lies outside the module"},
      {"bad_root_empty", "element root refers to no element"},
      {"bad_no_mouse_areas", "gauge descriptor has no mouse-area list"},
      {"bad_no_gauge_callback", "gauge descriptor has no gauge callback"},
      {"bad_gauge_callback_not_code", "gauge callback lies outside the module's code"},
      // The bitmaps, every one checked at load, not at its first picture. A
      // resource section the host cannot read: the cut files below.
      {"bad_pixel_index", "bitmap 0x100 is not usable: bitmap pixel (0, 0) uses colour 5 of a 2-colour palette"},
      // The element chain.
      {"bad_long_chain", "element chain is longer than 256 elements"},
      {"bad_chain_cycle", "element chain has a cycle: element 1 leads back to element 0"},
      {"bad_misaligned_element", "element 1 is misaligned (its record needs 8-byte alignment)"},
      {"bad_element_outside", "element 1 lies outside the module's writable data"},
      {"bad_element_read_only", "element 1 lies outside the module's writable data"},
      {"bad_children_misaligned", "children list of element 0 is misaligned (its record needs 8-byte alignment)"},
      {"bad_children_outside", "children list of element 0 lies outside the module"},
      {"bad_children_no_end", "children list of element 0 has no end"},
      {"bad_unknown_kind", "element 1 has unknown kind 9"},
      // "is misaligned for its kind's record" cannot be reached on a 64-bit
      // host: every kind's record has the alignment of the common part (8).
      // ELF only: the module's writable data ends after the common part; a
      // string's common part is an object of its own.
      {"bad_element_past_data",
       "element 1 (sprite): its 256-byte record runs past the end of the module's writable data it starts in"},
      {"bad_element_past_object",
       "element 3 (string): its 288-byte record runs past the end of the module's writable data it starts in"},
      // Each kind's bitmaps.
      {"bad_no_bitmaps",
       "element 0 (static_image): bitmap resource 0x100 is missing: the module file carries no bitmaps"},
      {"bad_background_bitmap", "element 0 (static_image): bitmap resource 0x700 is missing from the module's bitmaps"},
      {"bad_needle_bitmap", "element 2 (needle): needle bitmap resource 0x700 is missing from the module's bitmaps"},
      {"bad_slider_bitmap", "element 4 (slider): bitmap resource 0x700 is missing from the module's bitmaps"},
      {"bad_icon_bitmap", "element 5 (icon): first image resource 0x700 is missing from the module's bitmaps"},
      {"bad_moving_picture", "element 6 (moving_image): picture resource 0x700 is missing from the module's bitmaps"},
      {"bad_moving_window", "element 6 (moving_image): window resource 0x401 is missing from the module's bitmaps"},
      {"bad_sprite_picture", "element 1 (sprite): picture resource 0x700 is missing from the module's bitmaps"},
      {"bad_missing_resource", "element 1 (sprite): window resource 0x401 is missing from the module's bitmaps"},
      // Each kind's callbacks.
      {"bad_needle_no_callback", "element 2 (needle) has no callback"},
      {"bad_string_no_callback", "element 3 (string) has no callback"},
      {"bad_slider_no_x_callback", "element 4 (slider) has no x callback"},
      {"bad_slider_no_y_callback", "element 4 (slider) has no y callback"},
      {"bad_icon_no_callback", "element 5 (icon) has no callback"},
      {"bad_moving_no_x_callback", "element 6 (moving_image) has no x callback"},
      {"bad_moving_no_y_callback", "element 6 (moving_image) has no y callback"},
      {"bad_sprite_no_x_callback", "element 1 (sprite) has no x callback"},
      {"bad_sprite_no_y_callback", "element 1 (sprite) has no y callback"},
      {"bad_sprite_no_rotation_callback", "element 1 (sprite) has no rotation callback"},
      {"bad_callback_not_code", "element 2 (needle): callback lies outside the module's code"},
      // Each kind's own fields.
      {"bad_needle_one_point", "element 2 (needle) has 1 calibration points (2 to 64)"},
      {"bad_needle_over_cap", "element 2 (needle) has 65 calibration points (2 to 64)"},
      {"bad_needle_table_misaligned",
       "element 2 (needle): calibration table is misaligned (its record needs 8-byte alignment)"},
      {"bad_needle_table_outside", "element 2 (needle): calibration table lies outside the module's data"},
      // ELF only: three points counted, two in the table's object.
      {"bad_needle_table_past_object", "element 2 (needle): calibration table lies outside the module's data"},
      {"bad_needle_out_of_order", "element 2 (needle): calibration values are not in increasing order (point 2)"},
      {"bad_needle_nan", "element 2 (needle): calibration values are not in increasing order (point 0)"},
      {"bad_font_unterminated", "element 3 (string): font name is not terminated within its 32 characters"},
      {"bad_icon_no_images", "element 5 (icon) has no images"},
      // The mouse-area list.
      {"bad_misaligned_mouse_areas", "mouse-area list is misaligned (its record needs 8-byte alignment)"},
      {"bad_mouse_areas_outside",
       "mouse-area record 0 lies outside the module's data (is the list closed by an end record?)"},
      {"bad_mouse_no_parent", "mouse-area list does not start with a parent record"},
      {"bad_mouse_no_handler", "mouse-area record 1 (child) has no handler"},
      {"bad_mouse_handler_not_code", "mouse-area record 1 (child): handler lies outside the module's code"},
      {"bad_second_parent", "mouse-area record 1 is a second parent record"},
      {"bad_no_mouse_end", "mouse-area list is not closed by an end record (record 2 has kind 0)"},
      {"bad_mouse_areas_endless", "mouse-area list has no end record within 256 records"},
      // ELF only: a parent and a child, and the array ends there.
      {"bad_mouse_areas_past_object",
       "mouse-area record 2 lies outside the module's data (is the list closed by an end record?)"},
  };
}

TEST(HostRefusal, EachMalformedModuleIsRefusedWithItsFault) {
  for (const FaultCase& c : fault_table()) {
    const auto run = run_probe("# refused\nload " + c.module + "\n", fixture_module_dir());
    EXPECT_EQ(run.status, 2) << c.module;
    EXPECT_EQ(run.errors, "line 2: module " + c.module + ": " + c.fault + "\n");
    EXPECT_TRUE(run.lines.empty()) << c.module;
  }
}

// A fault fixture without its row would show nothing.
TEST(HostRefusal, EveryFaultFixtureHasItsRow) {
  std::set<std::string> rows;
  for (const FaultCase& c : fault_table()) EXPECT_TRUE(rows.insert(c.module).second) << c.module << " twice";
  std::istringstream fixtures(VORTANE_FIXTURE_NAMES);
  size_t faults = 0;
  for (std::string name; fixtures >> name;) {
    if (name.rfind("bad_", 0) != 0) continue;
    ++faults;
    EXPECT_EQ(rows.count(name), 1u) << name << " has no row in the fault table";
  }
  EXPECT_EQ(faults + 1, rows.size()) << "every row but no_such_module is a fixture that the build makes";
}

TEST(HostRefusal, TheUnbentFixtureLoadsAndRunsSoTheRefusalsAreItsFaults) {
  const auto run =
      run_probe("load well_formed\ncycle\nclickat well_formed 5 5\ndump well_formed\n", fixture_module_dir());
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 1u);
  std::vector<std::string> kinds;
  for (const auto& element : run.lines[0]["elements"]) kinds.push_back(element["kind"]);
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"static_image", "sprite", "needle", "string", "slider", "icon", "moving_image"}));
  EXPECT_EQ(run.lines[0]["mouse_areas"].size(), 1u);
}

TEST(HostRefusal, AModuleIsLoadedOnlyOnce) {
  const auto run = run_probe("load well_formed\nload well_formed\n", fixture_module_dir());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors, "line 2: module well_formed: is already loaded\n");
}

// The dynamic loader maps a module without checking it against the file's
// length; a cut file used to kill the host with SIGBUS. Cuts in the header,
// the program headers, each loadable segment and the section headers.
TEST(HostRefusal, ACutModuleFileIsRefusedBeforeTheLoaderMapsIt) {
  const std::vector<char> whole = read_file(gauge_module_dir() / "compass.so");
  ASSERT_GT(whole.size(), sizeof(Elf64_Ehdr));
  Elf64_Ehdr header;
  std::copy_n(whole.data(), sizeof header, reinterpret_cast<char*>(&header));
  struct Cut {
    size_t length;
    std::string fault;
  };
  std::vector<Cut> cuts = {
      {0x30, "cannot be loaded: ELF header is cut short"},
      {header.e_phoff + 2 * sizeof(Elf64_Phdr) + 8, "cannot be loaded: ELF program header table lies outside the file"},
      // The section headers lead to the symbol tables, read before the file is mapped.
      {whole.size() - 1, "cannot be loaded: ELF section header table lies outside the file"},
  };
  for (size_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::copy_n(whole.data() + header.e_phoff + i * sizeof segment, sizeof segment, reinterpret_cast<char*>(&segment));
    if (segment.p_type != PT_LOAD || segment.p_filesz < 2) continue;
    const std::string fault = "cannot be loaded: loadable segment " + std::to_string(i) + " ";
    cuts.push_back({segment.p_offset + segment.p_filesz - 1, fault});
    cuts.push_back({segment.p_offset + segment.p_filesz / 2, fault});
  }
  ASSERT_GT(cuts.size(), 6u) << "compass.so has its loadable segments";

  ModuleDir dir;
  for (const Cut& cut : cuts) {
    std::ofstream(dir.path / "cut.so", std::ios::binary | std::ios::trunc)
        .write(whole.data(), static_cast<std::streamsize>(cut.length));
    const auto run = run_probe("load cut\n", dir.path);
    EXPECT_EQ(run.status, 2) << "cut at " << cut.length;
    EXPECT_EQ(run.errors.rfind("line 1: module cut: " + cut.fault, 0), 0u)
        << "cut at " << cut.length << ": " << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  }
}

// What the host checks of an ELF file before the dynamic loader maps it,
// each on a copy of the well-formed module with one field bent. No module
// file reaches the reader's other refusals: a file the host may not read (as
// root, which the tests may run as, every file reads), one that is not a
// regular file or shrinks while it is read (the loader looked just before:
// only a race gets there), nor a loaded library whose mapping or segments
// cannot be found (the dynamic loader has just made them).
TEST(HostRefusal, ACorruptModuleFileIsRefusedBeforeTheLoaderMapsIt) {
  const std::vector<char> whole = read_file(fixture_module_dir() / "well_formed.so");
  ASSERT_GT(whole.size(), sizeof(Elf64_Ehdr));
  using Bytes = std::vector<char>;
  auto header = [](Bytes& file) { return reinterpret_cast<Elf64_Ehdr*>(file.data()); };
  // The program header of the first segment of `type`, or null.
  auto segment = [&](Bytes& file, uint32_t type) -> Elf64_Phdr* {
    const Elf64_Ehdr* h = header(file);
    for (size_t i = 0; i < h->e_phnum; ++i) {
      auto* ph = reinterpret_cast<Elf64_Phdr*>(file.data() + h->e_phoff + i * sizeof(Elf64_Phdr));
      if (ph->p_type == type) return ph;
    }
    return nullptr;
  };
  auto index_of = [&](Bytes& file, uint32_t type) {
    return std::to_string((reinterpret_cast<char*>(segment(file, type)) - file.data() -
                           static_cast<std::ptrdiff_t>(header(file)->e_phoff)) /
                          static_cast<std::ptrdiff_t>(sizeof(Elf64_Phdr)));
  };
  Bytes probe = whole;
  ASSERT_NE(segment(probe, PT_LOAD), nullptr);
  ASSERT_NE(segment(probe, PT_DYNAMIC), nullptr);

  struct Case {
    const char* name;
    std::function<void(Bytes&)> bend;
    std::string fault;
  };
  const Case cases[] = {
      {"a text",
       [](Bytes& f) {
         f.assign({'n', 'o', 't', ' ', 'a', ' ', 'm', 'o', 'd', 'u', 'l', 'e', '\n'});
       },
       "not an ELF file (13 bytes)"},
      {"magic", [](Bytes& f) { f[1] = 'X'; }, "not an ELF file"},
      {"class", [](Bytes& f) { f[EI_CLASS] = 3; }, "ELF file of unknown class 3"},
      {"byte order", [](Bytes& f) { f[EI_DATA] = ELFDATA2MSB; }, "ELF file is not little-endian"},
      {"no program headers", [&](Bytes& f) { header(f)->e_phnum = 0; }, "ELF file has no program headers"},
      {"extended count", [&](Bytes& f) { header(f)->e_phnum = PN_XNUM; },
       "ELF file has more program headers than a module may have"},
      {"entry size", [&](Bytes& f) { header(f)->e_phentsize = 55; }, "ELF program header size is 55"},
      {"no loadable segment",
       [&](Bytes& f) {
         while (Elf64_Phdr* load = segment(f, PT_LOAD)) load->p_type = PT_NULL;
       },
       "ELF file has no loadable segment"},
      {"file bytes beyond memory",
       [&](Bytes& f) {
         Elf64_Phdr* load = segment(f, PT_LOAD);
         load->p_filesz = load->p_memsz + 1;
       },
       "loadable segment " + index_of(probe, PT_LOAD) + " holds more bytes in the file than in memory"},
      {"dynamic segment unmapped", [&](Bytes& f) { segment(f, PT_DYNAMIC)->p_vaddr += uint64_t{1} << 40; },
       "dynamic segment " + index_of(probe, PT_DYNAMIC) + " lies outside the loadable segments"},
  };
  ModuleDir dir;
  for (const Case& c : cases) {
    Bytes file = whole;
    c.bend(file);
    std::ofstream(dir.path / "corrupt.so", std::ios::binary | std::ios::trunc)
        .write(file.data(), static_cast<std::streamsize>(file.size()));
    const auto run = run_probe("load corrupt\n", dir.path);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.errors, "line 1: module corrupt: cannot be loaded: " + c.fault + "\n") << c.name;
  }
}

TEST(HostRefusal, AModuleFileOverTheSizeCapIsRefused) {
  ModuleDir dir;
  constexpr uintmax_t kCap = uintmax_t{64} << 20;
  // Zeros after the section headers: the module stays loadable, the file grows.
  for (const char* name : {"at_cap", "over_cap"})
    fs::copy_file(fixture_module_dir() / "well_formed.so", dir.path / (std::string(name) + ".so"));
  fs::resize_file(dir.path / "at_cap.so", kCap);
  fs::resize_file(dir.path / "over_cap.so", kCap + 1);
  const auto run = run_probe("load at_cap\ndump at_cap\nload over_cap\n", dir.path);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.lines.size(), 1u) << "the module at the cap loads";
  EXPECT_EQ(run.errors,
            "line 3: module over_cap: cannot be loaded: the file is 67108865 bytes; a module file may have at most "
            "67108864 (64 MiB)\n");
}

// Two names for one file would share one module's storage: the same file is
// refused under any other name, here a link to it.
TEST(HostRefusal, AModuleFileIsLoadedOnlyOnceWhateverItsName) {
  const fs::path dir = fs::temp_directory_path() / ("vortane-aliases-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::create_symlink(fixture_module_dir() / "well_formed.so", dir / "well_formed.so");
  fs::create_symlink("well_formed.so", dir / "alias.so");
  const auto run = run_probe("load well_formed\nload alias\n", dir);
  fs::remove_all(dir);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.errors,
            "line 2: module alias: is the file of module well_formed, which is already loaded "
            "(one file loads once, whatever its name)\n");
}

// A NUL cuts the path short of the name that the host compares, so that
// "well_formed.so<NUL>" opens the file of well_formed; other control
// characters make names that print alike. None is a module name.
TEST(HostRefusal, ModuleNamesWithControlCharactersAreRefused) {
  struct Case {
    std::string name;
    const char* shown;
  };
  const Case cases[] = {
      {std::string("well_formed.so\0", 15), "well_formed.so<0x00>"},
      {"well\001formed", "well<0x01>formed"},
      {"well_formed\x1b[2K", "well_formed<0x1B>[2K"},
      {"well_formed\x7f", "well_formed<0x7F>"},
  };
  for (const Case& c : cases) {
    const auto run = run_probe("load well_formed\nload " + c.name + "\n", fixture_module_dir());
    EXPECT_EQ(run.status, 2) << c.shown;
    EXPECT_EQ(run.errors, std::string("line 2: module ") + c.shown +
                              ": the name has a control character; module names are printable text\n");
  }
}

}  // namespace
