/*
 * Reads a little-endian ELF file's header fields and checks its program headers before anything is
 * loaded. Source::read bounds-checks each range against the file size before handing it to
 * read_into. check_segments takes the Header from read_header. It requires each loadable segment
 * to lie in the file and be no larger there than in memory, and each dynamic segment to fall
 * inside some loadable segment's memory image.
 */
#include "elf_reader.h"

#include <charconv>
#include <cstring>

#include "vortane/fileio/little_endian.h"
#include "vortane/host/bitmaps.h"

namespace vortane::host::elf {
namespace {

constexpr uint32_t kLoad = 1;              // PT_LOAD
constexpr uint32_t kDynamic = 2;           // PT_DYNAMIC
constexpr uint16_t kManyHeaders = 0xffff;  // PN_XNUM: the count is stored elsewhere

std::string hex(uint64_t value) {
  char digits[16];
  // Sixteen hex digits hold any 64-bit value, and to_chars writes them in lowercase.
  const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  return "0x" + std::string(digits, end);
}

struct Segment {
  uint32_t type;
  uint64_t offset;
  uint64_t file_size;
  uint64_t address;
  uint64_t memory_size;
};

// The two classes place the fields differently: the 64-bit entry has its flags right after the
// type, so its offset is at 0x08 rather than 0x04.
Segment segment_at(std::span<const uint8_t> table, size_t at, bool wide) {
  if (wide)
    return {bytes::u32(table, at), bytes::u64(table, at + 0x08), bytes::u64(table, at + 0x20),
            bytes::u64(table, at + 0x10), bytes::u64(table, at + 0x28)};
  return {bytes::u32(table, at), bytes::u32(table, at + 0x04), bytes::u32(table, at + 0x10),
          bytes::u32(table, at + 0x08), bytes::u32(table, at + 0x14)};
}

// True when [address, address + size) lies inside the memory image of `s`.
bool in_memory_of(const Segment& s, uint64_t address, uint64_t size) {
  // The address is compared first so the subtraction cannot wrap.
  return address >= s.address && bytes::fits(address - s.address, size, s.memory_size);
}

}  // namespace

std::vector<uint8_t> Source::read(uint64_t offset, uint64_t count, const std::string& what) const {
  // Only this bounds check guards read_into, so overriding sources rely on it.
  if (!bytes::fits(offset, count, size())) throw BitmapError(what + " lies outside the file");
  std::vector<uint8_t> out(static_cast<size_t>(count));
  read_into(offset, out);
  return out;
}

void MemorySource::read_into(uint64_t offset, std::span<uint8_t> into) const {
  // memcpy is not called for an empty range, whose data pointer may be null.
  if (!into.empty()) std::memcpy(into.data(), bytes_.data() + offset, into.size());
}

Header read_header(const Source& file) {
  // The 16 identification bytes give the magic, the class (1 for 32-bit, 2 for 64-bit) and the
  // byte order, which must be little-endian.
  if (file.size() < 16) throw BitmapError("not an ELF file (" + std::to_string(file.size()) + " bytes)");
  const std::vector<uint8_t> ident = file.read(0, 16, "ELF identification");
  if (std::memcmp(ident.data(), "\177ELF", 4) != 0) throw BitmapError("not an ELF file");
  if (ident[4] != 1 && ident[4] != 2) throw BitmapError("ELF file of unknown class " + std::to_string(ident[4]));
  if (ident[5] != 1) throw BitmapError("ELF file is not little-endian");
  Header h;
  h.wide = ident[4] == 2;
  const uint64_t header_size = h.wide ? 64 : 52;
  // The rest of the header is 52 or 64 bytes by class, and its size is checked before it is read.
  if (file.size() < header_size) throw BitmapError("ELF header is cut short");
  const std::vector<uint8_t> b = file.read(0, header_size, "ELF header");
  h.program_table = h.wide ? bytes::u64(b, 0x20) : bytes::u32(b, 0x1c);
  h.section_table = h.wide ? bytes::u64(b, 0x28) : bytes::u32(b, 0x20);
  h.program_entry_size = bytes::u16(b, h.wide ? 0x36 : 0x2a);
  h.program_count = bytes::u16(b, h.wide ? 0x38 : 0x2c);
  h.section_entry_size = bytes::u16(b, h.wide ? 0x3a : 0x2e);
  h.section_count = bytes::u16(b, h.wide ? 0x3c : 0x30);
  h.names_index = bytes::u16(b, h.wide ? 0x3e : 0x32);
  return h;
}

void check_segments(const Source& file, const Header& h) {
  const uint16_t wanted_entry_size = h.wide ? 56 : 32;
  if (h.program_count == 0) throw BitmapError("ELF file has no program headers");
  // The value 0xffff means the real count is stored elsewhere, which is refused rather than
  // followed.
  if (h.program_count == kManyHeaders) throw BitmapError("ELF file has more program headers than a module may have");
  // The entry size must match exactly, since segment_at reads fixed field offsets.
  if (h.program_entry_size != wanted_entry_size)
    throw BitmapError("ELF program header size is " + std::to_string(h.program_entry_size));
  // The product is formed in 64 bits, so a 16-bit count times the entry size cannot overflow.
  const std::vector<uint8_t> table =
      file.read(h.program_table, uint64_t{h.program_count} * wanted_entry_size, "ELF program header table");

  std::vector<Segment> loads;
  for (size_t i = 0; i < h.program_count; ++i) {
    const Segment s = segment_at(table, i * wanted_entry_size, h.wide);
    if (s.type != kLoad) continue;
    if (!bytes::fits(s.offset, s.file_size, file.size()))
      throw BitmapError("loadable segment " + std::to_string(i) + " (file bytes " + hex(s.offset) + " to " +
                        hex(s.offset + s.file_size) + ") lies outside the file of " + hex(file.size()) +
                        " bytes: is it cut short?");
    if (s.file_size > s.memory_size)
      throw BitmapError("loadable segment " + std::to_string(i) + " holds more bytes in the file than in memory");
    loads.push_back(s);
  }
  if (loads.empty()) throw BitmapError("ELF file has no loadable segment");
  // A second pass runs once every loadable segment is known, so a dynamic header listed before its
  // loadable segment is still matched.
  for (size_t i = 0; i < h.program_count; ++i) {
    const Segment s = segment_at(table, i * wanted_entry_size, h.wide);
    if (s.type != kDynamic) continue;
    // The loader reads the dynamic section where it was mapped.
    bool mapped = false;
    // Any one loadable segment whose memory image holds the whole dynamic segment is enough.
    for (const Segment& load : loads) mapped = mapped || in_memory_of(load, s.address, s.memory_size);
    if (!mapped || !bytes::fits(s.offset, s.file_size, file.size()))
      throw BitmapError("dynamic segment " + std::to_string(i) + " lies outside the loadable segments");
  }
}

}  // namespace vortane::host::elf
