// Files that are not what their name claims, given to the host as gauge
// modules: each is refused with one line that names it (the module name is
// the file's) and says what is wrong, and the host goes on with the modules it
// has. Beyond the fault fixtures (tests/host/refusal_test.cpp), which bend a
// module's records, these are whole files: missing, empty, cut, random,
// text, a library that is no gauge, and every gauge of the gauge list with
// its resource section or one of its bitmaps corrupted.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "stress_support.h"
#include "vortane/host/panel_host.h"
#include "vortane/resource_pack.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;
using vortane::host::LoadedGauge;
using vortane::host::PanelHost;
namespace stress = vortane::stress;

template <typename T>
T get(const Bytes& b, size_t at) {
  T value;
  std::memcpy(&value, b.data() + at, sizeof value);
  return value;
}
template <typename T>
void put(Bytes& b, size_t at, T value) {
  std::memcpy(b.data() + at, &value, sizeof value);
}

// Where the resource section of a (64-bit) module file lies: its section
// header, and its bytes.
struct ResourceSection {
  size_t header = 0;  // file offset of its section header
  size_t offset = 0;
  size_t size = 0;
};

ResourceSection resource_section(const Bytes& file) {
  const auto eh = get<Elf64_Ehdr>(file, 0);
  const auto names = get<Elf64_Shdr>(file, eh.e_shoff + eh.e_shstrndx * sizeof(Elf64_Shdr));
  for (size_t i = 1; i < eh.e_shnum; ++i) {
    const size_t at = eh.e_shoff + i * sizeof(Elf64_Shdr);
    const auto sh = get<Elf64_Shdr>(file, at);
    if (std::strcmp(file.data() + names.sh_offset + sh.sh_name, vortane::resource_pack::kSectionName) == 0)
      return {at, sh.sh_offset, sh.sh_size};
  }
  throw std::runtime_error("the module has no resource section");
}

// Where the DIB of bitmap `id` lies in the file, through the pack's table.
struct PackEntry {
  size_t table_at = 0;  // file offset of its entry in the pack's table
  size_t dib_at = 0;    // file offset of its DIB
  uint32_t size = 0;
};

PackEntry pack_entry(const Bytes& file, uint32_t id) {
  const ResourceSection s = resource_section(file);
  const auto count = get<uint32_t>(file, s.offset + 8);
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = s.offset + vortane::resource_pack::kHeaderSize + i * vortane::resource_pack::kEntrySize;
    if (get<uint32_t>(file, at) == id) return {at, s.offset + get<uint32_t>(file, at + 4), get<uint32_t>(file, at + 8)};
  }
  throw std::runtime_error("the module has no bitmap " + std::to_string(id));
}

// The face, 0x100, which every gauge has.
constexpr uint32_t kFace = 0x100;

struct Case {
  const char* name;
  // The file made from a gauge's module file; nothing: no file at all.
  std::function<std::optional<Bytes>(const Bytes& gauge)> make;
  // The fault as the message gives it after "module NAME: ", or its start.
  std::function<std::string(const Bytes& gauge, const fs::path& file)> fault;
  bool whole_message = true;
};

Bytes random_bytes(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(size, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xFF);
  out[0] = 'R';  // never the ELF magic
  return out;
}

// A bitmap header field of the face set to `value`.
template <typename T>
std::function<std::optional<Bytes>(const Bytes&)> face_field(size_t field, T value) {
  return [field, value](const Bytes& g) -> std::optional<Bytes> {
    Bytes b = g;
    put<T>(b, pack_entry(b, kFace).dib_at + field, value);
    return b;
  };
}

std::function<std::string(const Bytes&, const fs::path&)> says(std::string fault) {
  return [fault](const Bytes&, const fs::path&) { return fault; };
}

std::vector<Case> cases() {
  // The face's DIB header: width at 4, height at 8, planes at 12, bits at 14,
  // compression at 16, colours used at 32.
  const std::string face = "bitmap 0x100 is not usable: ";
  return {
      {"missing", [](const Bytes&) { return std::nullopt; },
       [](const Bytes&, const fs::path& f) { return "no module file " + f.string(); }},
      {"empty", [](const Bytes&) { return Bytes(); }, says("cannot be loaded: not an ELF file (0 bytes)")},
      {"text", [](const Bytes&) { return Bytes("this is a gauge, honestly\n"); },
       says("cannot be loaded: not an ELF file")},
      {"random", [](const Bytes&) { return random_bytes(4096, 1); }, says("cannot be loaded: not an ELF file")},
      {"random_after_magic",
       [](const Bytes&) {
         Bytes b = random_bytes(4096, 2);
         b.replace(0, 4, "\177ELF");
         b[EI_CLASS] = ELFCLASS64;
         b[EI_DATA] = ELFDATA2LSB;
         return b;
       },
       says("cannot be loaded: "), false},
      {"not_a_gauge",
       [](const Bytes&) { return stress::read_file(stress::panel_program().parent_path() / "GaugeSound.so"); },
       says("exports no Linkage record")},
      // The resource section as the section table gives it.
      {"section_past_the_file",
       [](const Bytes& g) {
         Bytes b = g;
         const ResourceSection s = resource_section(b);
         put<Elf64_Off>(b, s.header + offsetof(Elf64_Shdr, sh_offset), b.size() - 8);
         return b;
       },
       says("bitmaps: ELF section .vortane_resources lies outside the file")},
      {"section_size_past_the_file",
       [](const Bytes& g) {
         Bytes b = g;
         put<Elf64_Xword>(b, resource_section(b).header + offsetof(Elf64_Shdr, sh_size), b.size());
         return b;
       },
       says("bitmaps: ELF section .vortane_resources lies outside the file")},
      {"section_offset_wraps",
       [](const Bytes& g) {
         Bytes b = g;
         put<Elf64_Off>(b, resource_section(b).header + offsetof(Elf64_Shdr, sh_offset), ~Elf64_Off{0} - 4);
         return b;
       },
       says("bitmaps: ELF section .vortane_resources lies outside the file")},
      {"section_over_its_cap",
       [](const Bytes& g) {
         Bytes b = g;
         put<Elf64_Xword>(b, resource_section(b).header + offsetof(Elf64_Shdr, sh_size), Elf64_Xword{1} << 40);
         return b;
       },
       says("bitmaps: ELF section .vortane_resources is 1099511627776 bytes, more than the 33554432 it may have")},
      // The resource pack.
      {"pack_magic",
       [](const Bytes& g) {
         Bytes b = g;
         b[resource_section(b).offset] = 'X';
         return b;
       },
       says("bitmaps: resource pack has no VRESPK1 header")},
      {"pack_count",
       [](const Bytes& g) {
         Bytes b = g;
         put<uint32_t>(b, resource_section(b).offset + 8, 0xFFFFFFFF);
         return b;
       },
       [](const Bytes& g, const fs::path&) {
         return "bitmaps: resource pack lists 4294967295 entries but is only " +
                std::to_string(resource_section(g).size) + " bytes long";
       }},
      {"entry_offset",
       [](const Bytes& g) {
         Bytes b = g;
         put<uint32_t>(b, pack_entry(b, kFace).table_at + 4, 0xFFFFFFF0);
         return b;
       },
       says("bitmaps: resource pack entry 256 lies outside the pack")},
      {"entry_size",
       [](const Bytes& g) {
         Bytes b = g;
         put<uint32_t>(b, pack_entry(b, kFace).table_at + 8, 0x7FFFFFFF);
         return b;
       },
       says("bitmaps: resource pack entry 256 lies outside the pack")},
      {"entry_shorter_than_a_header",
       [](const Bytes& g) {
         Bytes b = g;
         put<uint32_t>(b, pack_entry(b, kFace).table_at + 8, 12);
         return b;
       },
       says(face + "bitmap is shorter than its 40-byte header")},
      {"entries_unsorted",
       [](const Bytes& g) {
         Bytes b = g;
         put<uint32_t>(b, pack_entry(b, kFace).table_at, 0xFFFFFFFF);
         return b;
       },
       says("bitmaps: resource pack entries are not sorted by unique id (at id "), false},
      // The face's bitmap header.
      {"header_size_small", face_field<uint32_t>(0, 12),
       says(face + "bitmap header size 12 is not a BITMAPINFOHEADER")},
      {"header_size_huge", face_field<uint32_t>(0, 0xFFFFFFFF),
       says(face + "bitmap header size 4294967295 is not a BITMAPINFOHEADER")},
      {"width_zero", face_field<int32_t>(4, 0), says(face + "bitmap size 0 x "), false},
      {"width_negative", face_field<int32_t>(4, -7), says(face + "bitmap size -7 x "), false},
      {"width_absurd", face_field<int32_t>(4, 1 << 30), says(face + "bitmap size 1073741824 x "), false},
      {"height_least", face_field<int32_t>(8, INT32_MIN), says(face + "bitmap size "), false},
      {"height_zero", face_field<int32_t>(8, 0), says(face + "bitmap size "), false},
      {"largest_size_short_of_pixels",
       [](const Bytes& g) {
         Bytes b = g;
         const size_t dib = pack_entry(b, kFace).dib_at;
         put<int32_t>(b, dib + 4, 16384);
         put<int32_t>(b, dib + 8, -16384);
         return b;
       },
       says(face + "bitmap of 16384 x 16384 at "), false},
      {"planes", face_field<uint16_t>(12, 0), says(face + "bitmap has 0 planes, not 1")},
      {"bits_1", face_field<uint16_t>(14, 1), says(face + "bitmap has 1 bits per pixel; only 8 and 24 are read")},
      {"bits_4", face_field<uint16_t>(14, 4), says(face + "bitmap has 4 bits per pixel; only 8 and 24 are read")},
      {"bits_16", face_field<uint16_t>(14, 16), says(face + "bitmap has 16 bits per pixel; only 8 and 24 are read")},
      {"bits_32", face_field<uint16_t>(14, 32), says(face + "bitmap has 32 bits per pixel; only 8 and 24 are read")},
      {"bits_0", face_field<uint16_t>(14, 0), says(face + "bitmap has 0 bits per pixel; only 8 and 24 are read")},
      {"bits_most", face_field<uint16_t>(14, 0xFFFF),
       says(face + "bitmap has 65535 bits per pixel; only 8 and 24 are read")},
      {"compressed", face_field<uint32_t>(16, 1),
       says(face + "bitmap is compressed (type 1); only uncompressed bitmaps are read")},
      {"palette_over_256", face_field<uint32_t>(32, 257), says(face + "bitmap palette has 257 entries")},
      {"palette_most", face_field<uint32_t>(32, 0xFFFFFFFF), says(face + "bitmap palette has 4294967295 entries")},
  };
}

// A module directory that a test makes.
struct ModuleDir {
  stress::Scratch scratch{"malformed"};
  fs::path path = scratch.dir;
};

// The live gauge goes on: it cycles, and its elements show what the cycle gave.
void expect_going_on(PanelHost& host, LoadedGauge& gauge, const std::string& after) {
  host.cycle();
  EXPECT_TRUE(gauge.live) << after;
  for (const auto& state : gauge.module->elements()) {
    if (vortane::host::kind_row(state.element->kind).layout->axis_count > 0) {
      EXPECT_TRUE(state.called) << gauge.module->name() << " after " << after;
    }
  }
}

TEST(MalformedModules, EachIsRefusedWithOneLineNamingItAndTheHostGoesOn) {
  ASSERT_FALSE(stress::gauge_list().empty());
  for (const std::string& gauge : stress::gauge_list()) {
    const Bytes whole = stress::read_file(stress::module_dir() / (gauge + ".so"));
    ModuleDir dir;
    PanelHost host;
    LoadedGauge& good = host.load(stress::module_dir() / (gauge + ".so"));
    host.initialise(good);
    size_t refused = 0;
    for (const Case& c : cases()) {
      const std::string name = gauge + "_" + c.name;
      const fs::path file = dir.path / (name + ".so");
      if (const auto bytes = c.make(whole)) stress::write_file(file, *bytes);
      const std::string fault = "module " + name + ": " + c.fault(whole, file);
      try {
        host.load(file);
        ADD_FAILURE() << name << " loaded";
      } catch (const vortane::host::LoadError& e) {
        const std::string message = e.what();
        if (c.whole_message)
          EXPECT_EQ(message, fault);
        else
          EXPECT_EQ(message.rfind(fault, 0), 0u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        ++refused;
      }
      expect_going_on(host, good, name);
    }
    EXPECT_EQ(refused, cases().size()) << gauge;
    // And loads what comes next.
    LoadedGauge& next = host.load(stress::fixture_dir() / "well_formed.so");
    host.initialise(next);
    expect_going_on(host, next, gauge + ": the next module");
    expect_going_on(host, good, gauge + ": the next module");
  }
}

// Cuts at many lengths: inside the ELF header, the program headers, every
// segment and the section headers, and evenly over the file. The section
// headers come last, so every cut is short of something the host reads.
TEST(MalformedModules, EveryCutOfEveryGaugeIsRefusedWithOneLine) {
  for (const std::string& gauge : stress::gauge_list()) {
    const Bytes whole = stress::read_file(stress::module_dir() / (gauge + ".so"));
    const auto eh = get<Elf64_Ehdr>(whole, 0);
    std::vector<size_t> cuts = {1,
                                4,
                                15,
                                16,
                                17,
                                63,
                                64,
                                eh.e_phoff + sizeof(Elf64_Phdr) / 2,
                                eh.e_shoff,
                                eh.e_shoff + sizeof(Elf64_Shdr) + 3,
                                whole.size() - 1};
    for (size_t i = 0; i < eh.e_phnum; ++i) {
      const auto ph = get<Elf64_Phdr>(whole, eh.e_phoff + i * sizeof(Elf64_Phdr));
      if (ph.p_filesz == 0) continue;
      cuts.insert(cuts.end(), {ph.p_offset + 1, ph.p_offset + ph.p_filesz / 2, ph.p_offset + ph.p_filesz - 1});
    }
    for (size_t i = 1; i < 32; ++i) cuts.push_back(whole.size() * i / 32);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    ModuleDir dir;
    PanelHost host;
    LoadedGauge& good = host.load(stress::module_dir() / (gauge + ".so"));
    host.initialise(good);
    for (const size_t cut : cuts) {
      ASSERT_LT(cut, whole.size());
      const std::string name = gauge + "_cut_" + std::to_string(cut);
      stress::write_file(dir.path / (name + ".so"), whole.substr(0, cut));
      try {
        host.load(dir.path / (name + ".so"));
        ADD_FAILURE() << name << " loaded";
      } catch (const vortane::host::LoadError& e) {
        const std::string message = e.what();
        const std::string head = "module " + name + ": ";
        EXPECT_TRUE(message.rfind(head + "cannot be loaded: ", 0) == 0 || message.rfind(head + "bitmaps: ", 0) == 0)
            << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
      }
      expect_going_on(host, good, name);
    }
  }
}

// The end entry of a children list overwritten with a value that is no
// element: the host refuses that entry as an element and reads nothing past
// it (it used to read on beyond the list, over whatever lay after it in the
// module's data, until it met a null or 256 entries).
TEST(MalformedModules, ACorruptEndOfAChildrenListIsNotReadPast) {
  std::vector<fs::path> modules = {stress::fixture_dir() / "well_formed.so"};
  for (const std::string& gauge : stress::gauge_list()) modules.push_back(stress::module_dir() / (gauge + ".so"));
  for (const fs::path& module : modules) {
    Bytes file = stress::read_file(module);
    size_t elements = 0;
    {
      const stress::LoadedModule loaded(module, file);
      const vortane::Element* root = *loaded.linkage().gauges[0]->element_root;
      ASSERT_NE(root->children, nullptr) << module;
      size_t entries = 0;
      while (root->children[entries] != nullptr) ++entries;
      const auto end = loaded.offset(root->children + entries, sizeof(vortane::Element*));
      ASSERT_TRUE(end.has_value()) << module;
      put<uint64_t>(file, *end, 0x10);
      std::vector<const vortane::Element*> pending{root};
      while (!pending.empty()) {
        const vortane::Element* e = pending.back();
        pending.pop_back();
        ++elements;
        for (size_t i = 0; e->children != nullptr && e->children[i] != nullptr; ++i) pending.push_back(e->children[i]);
      }
    }
    ModuleDir dir;
    const std::string name = module.stem().string() + "_children_end";
    stress::write_file(dir.path / (name + ".so"), file);
    PanelHost host;
    try {
      host.load(dir.path / (name + ".so"));
      ADD_FAILURE() << name << " loaded";
    } catch (const vortane::host::LoadError& e) {
      // Numbered after every element the list reaches, as the walk meets it.
      EXPECT_EQ(std::string(e.what()), "module " + name + ": element " + std::to_string(elements) +
                                           " lies outside the module's writable data");
    }
  }
}

}  // namespace
