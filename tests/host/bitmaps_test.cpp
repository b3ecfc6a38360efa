// Reading a module's bitmaps: DIB decoding, the resource pack, the ELF
// section that carries it, and the tool that writes packs.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "probe_harness.h"
#include "vortane/host/bitmaps.h"

namespace {

namespace fs = std::filesystem;
using namespace vortane::host;
using Bytes = std::vector<uint8_t>;

// Appends the low `bytes` bytes of `value` least significant first, which is the little-endian
// order of the DIB, pack and ELF fields.
void put(Bytes& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

struct DibShape {
  // Each field is written exactly as given, so a test can make the header contradict the palette
  // or the rows.
  int32_t width, height;  // height < 0: top-down
  uint16_t bits = 8;
  uint32_t compression = 0;
  uint32_t palette_entries = 2;
  std::vector<uint32_t> palette = {0x000000, 0x0000FF};  // as stored: 0x00RRGGBB read as B, G, R
  Bytes rows;                                            // as stored, padding included
};

// Writes a 40-byte BITMAPINFOHEADER: size, width, height, one plane, bit count, compression, image
// size, two resolutions, colours used and colours important. The palette and the rows follow with
// no file header.
Bytes dib(const DibShape& s) {
  Bytes out;
  put(out, 40, 4);
  put(out, static_cast<uint32_t>(s.width), 4);
  put(out, static_cast<uint32_t>(s.height), 4);
  put(out, 1, 2);
  put(out, s.bits, 2);
  put(out, s.compression, 4);
  put(out, static_cast<uint32_t>(s.rows.size()), 4);
  put(out, 0, 4);
  put(out, 0, 4);
  // The palette count is written on its own, separate from `s.palette`. This lets the refusal
  // cases declare more or fewer entries than are actually stored.
  put(out, s.palette_entries, 4);
  put(out, 0, 4);
  for (uint32_t colour : s.palette) put(out, colour, 4);
  out.insert(out.end(), s.rows.begin(), s.rows.end());
  return out;
}

// Flattens the decoded image to 0xRRGGBB values in stored order. It also expects every pixel to be
// fully opaque.
std::vector<uint32_t> rgb_pixels(const RgbaImage& image) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    EXPECT_EQ(image.rgba[i + 3], 255);
    out.push_back(uint32_t{image.rgba[i]} << 16 | uint32_t{image.rgba[i + 1]} << 8 | image.rgba[i + 2]);
  }
  return out;
}

TEST(Dib, DecodesPaletteAndTrueColourRowsInEitherOrder) {
  const uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, black = 0;
  struct Case {
    const char* name;
    DibShape shape;
    std::vector<uint32_t> expected;  // RGB, top row first
  };
  // Width 3 at 8 bits uses 3 bytes per row, padded to 4. Bottom-up, the first stored row {0,0,1}
  // is the bottom row (black, black, red), so the top row {1,0,0} comes first in `expected`. In
  // the 24-bit case, the first stored row's triples FF,0,0 and 0,0,FF read as blue and red,
  // because each triple is stored blue first.
  const Case cases[] = {
      // 3 wide: each row padded to 4 bytes. Stored bottom row first.
      {"8-bit bottom-up",
       {3, 2, 8, 0, 2, {0, 0xFF0000}, {0, 0, 1, 0xEE, 1, 0, 0, 0xEE}},
       {red, black, black, black, black, red}},
      {"8-bit top-down",
       {3, -2, 8, 0, 2, {0, 0xFF0000}, {0, 0, 1, 0xEE, 1, 0, 0, 0xEE}},
       {black, black, red, red, black, black}},
      // 24-bit rows are blue, green, red triples, padded to 8 bytes here.
      {"24-bit bottom-up",
       {2, 2, 24, 0, 0, {}, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0}},
       {black, green, blue, red}},
  };
  for (const Case& c : cases) {
    const RgbaImage image = decode_dib(dib(c.shape));
    EXPECT_EQ(image.width, c.shape.width) << c.name;
    EXPECT_EQ(image.height, std::abs(c.shape.height)) << c.name;
    EXPECT_EQ(rgb_pixels(image), c.expected) << c.name;
  }
}

TEST(Dib, RefusesWhatItCannotDrawWithAReason) {
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  const Bytes good_rows = {0, 0, 0, 0};
  // Each reason is matched as a substring of the error message. "rows cut short" needs 40 header +
  // 8 palette + 16 row bytes = 64 but has 52. With a palette count of 0, 256 entries are expected,
  // so the bytes fall short instead.
  const Case cases[] = {
      {"short header", Bytes(20, 0), "shorter than its 40-byte header"},
      {"4 bits", dib({2, 2, 4, 0, 2, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}}), "4 bits per pixel"},
      {"compressed", dib({2, 2, 8, 1, 2, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}}), "compressed"},
      {"no width", dib({0, 2, 8, 0, 2, {0, 0}, {}}), "out of range"},
      {"no height", dib({2, 0, 8, 0, 2, {0, 0}, {}}), "out of range"},
      {"huge", dib({1 << 30, 1, 8, 0, 2, {0, 0}, {}}), "out of range"},
      {"rows cut short", dib({4, 4, 8, 0, 2, {0, 0}, good_rows}), "needs 64 bytes, has 52"},
      {"palette too large", dib({1, 1, 8, 0, 300, {}, good_rows}), "palette has 300 entries"},
      {"palette missing", dib({1, 1, 8, 0, 0, {}, good_rows}), "bytes, has"},  // 0 means 256 entries
      {"pixel beyond palette", dib({1, 1, 8, 0, 2, {0, 0}, {5, 0, 0, 0}}), "uses colour 5 of a 2-colour palette"},
  };
  for (const Case& c : cases) {
    try {
      decode_dib(c.bytes);
      ADD_FAILURE() << c.name << " was decoded";
    } catch (const BitmapError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

// Pack layout: the 8-byte magic, a 4-byte entry count, 4 zero bytes, then a 16-byte entry for each
// resource (id, offset, size, zero), then the data. Offsets count from the start of the pack.
Bytes pack(const std::vector<std::array<uint32_t, 3>>& entries, const Bytes& data) {
  Bytes out = {'V', 'R', 'E', 'S', 'P', 'K', '1', 0};
  put(out, static_cast<uint32_t>(entries.size()), 4);
  put(out, 0, 4);
  for (const auto& [id, offset, size] : entries) {
    put(out, id, 4);
    put(out, offset, 4);
    put(out, size, 4);
    put(out, 0, 4);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

TEST(ResourcePack, FindsEntriesByIdAndRefusesMalformedPacks) {
  // Two entries put the data at 16 + 2*16 = 48. So offset 48, size 2 covers {1,2}, and offset 50,
  // size 3 covers {3,4,5}.
  const PackBitmaps good(pack({{0x100, 48, 2}, {0x1600, 50, 3}}, {1, 2, 3, 4, 5}));
  EXPECT_EQ(good.ids(), (std::vector<uint32_t>{0x100, 0x1600}));
  ASSERT_TRUE(good.dib(0x1600));
  EXPECT_EQ(Bytes(good.dib(0x1600)->begin(), good.dib(0x1600)->end()), (Bytes{3, 4, 5}));
  EXPECT_FALSE(good.dib(0x101));

  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  Bytes bad_magic = pack({}, {});
  bad_magic[0] = 'X';
  Bytes count_beyond_length = pack({}, {});
  // Byte 11 is the top byte of the count, so the count becomes 0x10000000 entries, far beyond the
  // pack's length.
  count_beyond_length[11] = 0x10;
  // "offset overflow" has an offset plus size that passes 2^32, and it must still be refused. Ids
  // must be strictly increasing, so an equal pair is refused the same way as a reversed one.
  const Case cases[] = {
      {"bad magic", bad_magic, "no VRESPK1 header"},
      {"empty", {}, "no VRESPK1 header"},
      {"count beyond length", count_beyond_length, "entries but is only"},
      {"entry outside", pack({{0x100, 32, 100}}, {1, 2}), "lies outside the pack"},
      {"offset overflow", pack({{0x100, 0xFFFFFFF0, 0x20}}, {}), "lies outside the pack"},
      {"unsorted", pack({{0x200, 48, 1}, {0x100, 48, 1}}, {1}), "not sorted by unique id"},
      {"duplicate", pack({{0x100, 48, 1}, {0x100, 48, 1}}, {1}), "not sorted by unique id"},
  };
  for (const Case& c : cases) {
    try {
      PackBitmaps parsed(c.bytes);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const BitmapError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

// A minimal ELF file of either class: the null section, the section names,
// and one section holding `payload`.
Bytes elf(bool wide, const std::string& section, const Bytes& payload) {
  // Index 1 in this table is ".shstrtab" and index 11 is the section's name. The section headers
  // at the end of `elf` use these indices.
  const std::string names = std::string("\0.shstrtab\0", 11) + section + '\0';
  // The ELF header is 64 or 52 bytes, and each section header is 64 or 40 bytes. The file is laid
  // out as header, name table, payload, then the three section headers last.
  const size_t header = wide ? 64 : 52, entry = wide ? 64 : 40;
  const size_t names_at = header, payload_at = names_at + names.size(), table_at = payload_at + payload.size();
  // The identification bytes give the class (2 for 64-bit, 1 for 32-bit), little-endian data and
  // version 1. The rest of the 16 bytes stay zero.
  Bytes out = {0x7f, 'E', 'L', 'F', static_cast<uint8_t>(wide ? 2 : 1), 1, 1};
  out.resize(16, 0);
  put(out, 3, 2);              // ET_DYN
  put(out, wide ? 62 : 3, 2);  // machine
  put(out, 1, 4);
  put(out, 0, wide ? 8 : 4);  // entry
  put(out, 0, wide ? 8 : 4);  // program headers
  // e_shoff is where the section header table starts; the two tests below overwrite it.
  put(out, static_cast<uint32_t>(table_at), wide ? 8 : 4);
  put(out, 0, 4);
  put(out, static_cast<uint32_t>(header), 2);
  put(out, 0, 2);
  put(out, 0, 2);
  put(out, static_cast<uint32_t>(entry), 2);
  put(out, 3, 2);  // sections
  put(out, 1, 2);  // names
  out.insert(out.end(), names.begin(), names.end());
  out.insert(out.end(), payload.begin(), payload.end());
  // Writes the fields in the order sh_name, sh_type, sh_flags, sh_addr, sh_offset, sh_size,
  // sh_link, sh_info, sh_addralign (1) and sh_entsize. Only flags, address, offset, size,
  // alignment and entry size widen to 8 bytes in the 64-bit class.
  auto section_header = [&](uint32_t name, uint32_t type, size_t offset, size_t size) {
    const int word = wide ? 8 : 4;
    put(out, name, 4);
    put(out, type, 4);
    put(out, 0, word);  // flags
    put(out, 0, word);  // address
    put(out, static_cast<uint32_t>(offset), word);
    put(out, static_cast<uint32_t>(size), word);
    put(out, 0, 4);
    put(out, 0, 4);
    put(out, 1, word);
    put(out, 0, word);
  };
  section_header(0, 0, 0, 0);
  // Type 3 is a string table and type 1 is program data.
  section_header(1, 3, names_at, names.size());
  section_header(11, 1, payload_at, payload.size());
  return out;
}

TEST(ElfSection, ReadsTheNamedSectionFromBothClasses) {
  const Bytes payload = {9, 8, 7, 6, 5};
  for (const bool wide : {false, true}) {
    const Bytes file = elf(wide, ".vortane_resources", payload);
    EXPECT_EQ(read_elf_section(file, ".vortane_resources"), payload) << wide;
    // Names must match exactly. A prefix of the section's name finds nothing, and so does a longer
    // name that starts with ".shstrtab".
    EXPECT_FALSE(read_elf_section(file, ".vortane_resource")) << wide;
    EXPECT_FALSE(read_elf_section(file, ".shstrtab.x")) << wide;
  }
}

TEST(ElfSection, CutOrCorruptFilesGiveErrorsNotCrashes) {
  EXPECT_THROW(read_elf_section(Bytes{'M', 'Z', 0, 0}, ".x"), BitmapError);
  const Bytes file = elf(true, ".vortane_resources", Bytes(32, 1));
  // Every cut: the reader answers or refuses, and never reads past the end
  // (the sanitizer build checks that).
  for (size_t length = 0; length < file.size(); ++length) {
    // Each cut gives a file of `length` bytes. The reader must either return a result or throw
    // BitmapError; any other exception fails the test.
    const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    try {
      read_elf_section(cut, ".vortane_resources");
    } catch (const BitmapError&) {
    }
  }
  Bytes big_offset = file;
  // 0x28 is e_shoff in the 64-bit header, and byte 7 is its top byte. Setting it to 0x7f moves the
  // table offset past 2^62.
  big_offset[0x28 + 7] = 0x7f;  // section table far beyond the file
  EXPECT_THROW(read_elf_section(big_offset, ".vortane_resources"), BitmapError);
}

void poke(Bytes& out, size_t at, uint64_t value, int bytes) {
  // `at` throws if the write would fall outside `out`.
  for (int i = 0; i < bytes; ++i) out.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

// With more sections than the header's fields hold, the count and the index
// of the names live in section 0; that header is read inside the file too.
TEST(ElfSection, ExtendedNumberingIsReadFromSectionZeroInsideTheFile) {
  const Bytes payload = {9, 8, 7};
  for (const bool wide : {false, true}) {
    // With e_shnum 0 and e_shstrndx 0xffff, the real section count is read from section 0's
    // sh_size and the name-table index from its sh_link. These are the header and section-0 field
    // offsets for each class.
    const size_t table_field = wide ? 0x28 : 0x20, count_field = wide ? 0x3c : 0x30, names_field = wide ? 0x3e : 0x32;
    const size_t link_field = wide ? 0x28 : 0x18, size_field = wide ? 0x20 : 0x14;
    const Bytes file = elf(wide, ".vortane_resources", payload);
    // Only the low two bytes of e_shoff are read, which is enough for these small files.
    const size_t table = file[table_field] | file[table_field + 1] << 8;

    Bytes extended = file;
    poke(extended, count_field, 0, 2);
    poke(extended, names_field, 0xffff, 2);
    poke(extended, table + size_field, 3, wide ? 8 : 4);  // the count
    poke(extended, table + link_field, 1, 4);             // the index of the names
    EXPECT_EQ(read_elf_section(extended, ".vortane_resources"), payload) << wide;

    // The table starts 16 bytes before the end: section 0 is cut off.
    Bytes cut = file;
    // A section header is 40 or 64 bytes, so a table that starts 16 bytes from the end cannot hold
    // section 0. Setting the count to 1 means only section 0 is needed to reach the
    // extended-numbering path.
    poke(cut, table_field, cut.size() - 16, wide ? 8 : 4);
    poke(cut, count_field, 1, 2);
    poke(cut, names_field, 0xffff, 2);
    try {
      read_elf_section(cut, ".vortane_resources");
      ADD_FAILURE() << "a cut section 0 was read (" << wide << ")";
    } catch (const BitmapError& e) {
      EXPECT_STREQ(e.what(), "ELF section header 0 lies outside the file") << wide;
    }
  }
}

TEST(ModuleBitmaps, AreReadOutOfTheModuleFileItself) {
  const auto bitmaps = open_module_bitmaps(vortane::testing::fixture_module_dir() / "well_formed.so");
  ASSERT_NE(bitmaps, nullptr);
  // The fixture module's pack holds these eight ids, in ascending order.
  EXPECT_EQ(bitmaps->ids(), (std::vector<uint32_t>{0x100, 0x200, 0x300, 0x400, 0x500, 0x501, 0x600, 0x601}));
  const RgbaImage face = decode_dib(*bitmaps->dib(0x100));
  EXPECT_EQ(face.width, 40);
  EXPECT_EQ(face.height, 40);
  // The fixture bitmaps are black with a red top-left pixel.
  const auto pixels = rgb_pixels(face);
  EXPECT_EQ(pixels.front(), 0xFF0000u);
  EXPECT_EQ(pixels.back(), 0u);
}

// --- vortane-respack --------------------------------------------------------

struct ScratchDir {
  // The process id makes the directory name unique per test process. The destructor deletes the
  // directory and everything in it.
  fs::path path = fs::temp_directory_path() / ("respack-test-" + std::to_string(::getpid()));
  ScratchDir() { fs::create_directories(path); }
  ~ScratchDir() { fs::remove_all(path); }
};

int respack(const std::string& arguments) {
  const std::string command = std::string(VORTANE_RESPACK) + " " + arguments + " 2>/dev/null";
  // The tool's stderr is discarded and its exit status is returned. The tests expect 0 on success,
  // 1 for a bad input and 2 when no bitmaps are given.
  return WEXITSTATUS(std::system(command.c_str()));
}

Bytes read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(Respack, PacksBitmapFilesByTheIdInTheirNames) {
  ScratchDir scratch;
  const fs::path bitmaps = VORTANE_FIXTURE_BITMAPS;
  const fs::path out = scratch.path / "out.pack";
  // The inputs are given as 0x601 then 0x200, but `ids()` comes back ascending.
  ASSERT_EQ(respack(out.string() + " " + (bitmaps / "0x601.bmp").string() + " " + (bitmaps / "0x200.bmp").string()), 0);
  const PackBitmaps parsed(read_file(out));
  EXPECT_EQ(parsed.ids(), (std::vector<uint32_t>{0x200, 0x601}));
  // Stored as the resource would be: the file without its 14-byte header.
  const Bytes file = read_file(bitmaps / "0x200.bmp");
  const auto stored = parsed.dib(0x200);
  ASSERT_TRUE(stored);
  EXPECT_EQ(Bytes(stored->begin(), stored->end()), Bytes(file.begin() + 14, file.end()));
}

TEST(Respack, RefusesBadInputAndLeavesTheOldPackAlone) {
  ScratchDir scratch;
  const fs::path bitmaps = VORTANE_FIXTURE_BITMAPS;
  const Bytes good = read_file(bitmaps / "0x100.bmp");
  Bytes four_bit = good;
  // Offset 14 skips the file header. Bytes 14 and 16 of the info header are the bit count and the
  // compression.
  four_bit[14 + 14] = 4;
  Bytes compressed = good;
  compressed[14 + 16] = 1;
  Bytes truncated(good.begin(), good.begin() + 100);
  write_file(scratch.path / "0x10.bmp", four_bit);
  write_file(scratch.path / "0x11.bmp", compressed);
  write_file(scratch.path / "0x12.bmp", truncated);
  // "picture.bmp" is a valid bitmap, but no id can be read from its name.
  write_file(scratch.path / "picture.bmp", good);
  write_file(scratch.path / "0x100.bmp", good);

  const fs::path out = scratch.path / "out.pack";
  // These three bytes stand in for an earlier pack. Each refused run must leave them unchanged.
  write_file(out, {1, 2, 3});
  const std::string cases[] = {
      "0x10.bmp", "0x11.bmp", "0x12.bmp", "picture.bmp", "missing.bmp", "0x100.bmp 0x100.bmp",
  };
  for (const std::string& inputs : cases) {
    std::string arguments = out.string();
    // Splits `inputs` on spaces and prefixes each name with the scratch directory. The last name
    // has no space after it, so `find` returns npos and `min` stops at the end.
    for (size_t start = 0; start < inputs.size();) {
      const size_t end = std::min(inputs.find(' ', start), inputs.size());
      arguments += " " + (scratch.path / inputs.substr(start, end - start)).string();
      start = end + 1;
    }
    EXPECT_EQ(respack(arguments), 1) << inputs;
    EXPECT_EQ(read_file(out), (Bytes{1, 2, 3})) << inputs;
  }
  EXPECT_EQ(respack(out.string()), 2);  // no bitmaps at all
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(scratch.path)) ++files;
  // The six files are the five bitmaps written above and out.pack, so refused runs left nothing
  // else.
  EXPECT_EQ(files, 6u);  // no temporary file left behind
}

// --- module files, read in pieces -------------------------------------------

// A module file with `payload` as its resource section, then `padding` zero
// bytes (a hole: no disk is used) after its section headers. A `claimed_size`
// other than 0 replaces the section's size in its header.
fs::path module_file(const ScratchDir& scratch, const Bytes& payload, uintmax_t padding, uint64_t claimed_size = 0) {
  // `resize_file` extends the file with zeros after the section headers, which are at the file's
  // end.
  const fs::path file = scratch.path / "module.so";
  Bytes bytes = elf(true, ".vortane_resources", payload);
  if (claimed_size != 0) {
    // The table starts at the low two bytes of e_shoff. The third 64-byte header begins at table +
    // 128, and its sh_size field is 0x20 into it.
    const size_t table = bytes[0x28] | bytes[0x29] << 8;
    poke(bytes, table + 2 * 64 + 0x20, claimed_size, 8);  // the third header's size
  }
  write_file(file, bytes);
  fs::resize_file(file, bytes.size() + padding);
  return file;
}

long peak_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux, ru_maxrss is the peak resident size in KiB, and it never goes down.
  return usage.ru_maxrss;
}

TEST(ModuleBitmaps, OnlyTheHeadersAndTheResourceSectionAreRead) {
  ScratchDir scratch;
  const Bytes resources = pack({{0x100, 32, 3}}, {1, 2, 3});
  const fs::path file = module_file(scratch, resources, uintmax_t{48} << 20);
  const long before = peak_kib();
  const auto bitmaps = open_module_bitmaps(file);
  ASSERT_NE(bitmaps, nullptr);
  EXPECT_EQ(bitmaps->ids(), (std::vector<uint32_t>{0x100}));
  // The file is about 48 MiB, so if the peak grows by less than 16 MiB, the padding after the
  // headers was never read.
  EXPECT_LT(peak_kib() - before, 16 * 1024) << "the 48 MiB after the section headers were read";
}

TEST(ModuleBitmaps, AFileOrSectionOverItsCapIsRefused) {
  ScratchDir scratch;
  struct Case {
    const char* name;
    uint64_t section_size;  // as its header says; 0 for the real size
    uintmax_t padding;
    const char* reason;
  };
  // The first case pads by only 40 MiB, keeping the file under its 64 MiB cap, so the refusal can
  // only come from the section's claimed size. The second case leaves the real section size, and
  // 64 MiB of padding plus the ELF bytes goes past the file cap.
  const Case cases[] = {
      {"section over 32 MiB", (uint64_t{32} << 20) + 1, uintmax_t{40} << 20,
       "ELF section .vortane_resources is 33554433 bytes, more than the 33554432 it may have"},
      {"file over 64 MiB", 0, uintmax_t{64} << 20, "a module file may have at most 67108864 (64 MiB)"},
  };
  for (const Case& c : cases) {
    const fs::path file = module_file(scratch, Bytes(16, 1), c.padding, c.section_size);
    try {
      open_module_bitmaps(file);
      ADD_FAILURE() << c.name << ": read";
    } catch (const BitmapError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

}  // namespace
