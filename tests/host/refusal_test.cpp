// Malformed modules are refused with a message that names the module and the
// fault, and the host goes on living (exit status 2, no crash).
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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

TEST(HostRefusal, EachMalformedModuleIsRefusedWithItsFault) {
  struct Case {
    const char* module;
    const char* fault;
  };
  const Case cases[] = {
      {"bad_module_id", "Linkage module id is 0x14, expected 0x13"},
      {"bad_module_version", "Linkage module version is 0x700, expected 0x800"},
      {"bad_two_gauges", "Linkage lists more than one gauge"},
      {"bad_header_version", "gauge header version is 700, expected 800"},
      {"bad_chain_cycle", "element chain has a cycle: element 1 leads back to element 0"},
      {"bad_unknown_kind", "element 1 has unknown kind 9"},
      {"bad_missing_resource", "element 1 (sprite): window resource 0x401 is missing from the module's bitmaps"},
      {"bad_missing_export", "exports no ImportTable record"},
      {"bad_no_mouse_end", "mouse-area list is not closed by an end record"},
      // Refused before anything is read through the pointer.
      {"bad_misaligned_element", "element 1 is misaligned"},
      {"bad_misaligned_mouse_areas", "mouse-area list is misaligned"},
      // Refused at load, not at the first picture drawn.
      {"bad_pixel_index", "bitmap 0x100 is not usable: bitmap pixel (0, 0) uses colour 5 of a 2-colour palette"},
      {"no_such_module", "no module file"},
  };
  for (const Case& c : cases) {
    const auto run = run_probe(std::string("# refused\nload ") + c.module + "\n", fixture_module_dir());
    EXPECT_EQ(run.status, 2) << c.module;
    const std::string prefix = std::string("line 2: module ") + c.module + ": ";
    EXPECT_EQ(run.errors.rfind(prefix, 0), 0u) << run.errors;
    EXPECT_NE(run.errors.find(c.fault), std::string::npos) << run.errors;
    EXPECT_TRUE(run.lines.empty());
  }
}

TEST(HostRefusal, TheUnbentFixtureLoadsAndRunsSoTheRefusalsAreItsFaults) {
  const auto run = run_probe("load well_formed\ncycle\nclickat well_formed 5 5\ndump well_formed\n",
                             fixture_module_dir());
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.lines.size(), 1u);
  EXPECT_EQ(run.lines[0]["elements"].size(), 2u);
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
      {whole.size() - 1, "bitmaps: ELF section header table lies outside the file"},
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
    EXPECT_EQ(run.errors.rfind("line 1: module cut: " + cut.fault, 0), 0u) << "cut at " << cut.length << ": "
                                                                           << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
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
      {"well\x01" "formed", "well<0x01>formed"},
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
