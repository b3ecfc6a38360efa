/*
 * Finds a named section of an ELF file and returns its bytes, reading only the section header
 * table, the section name table and that one section, each read checked by Source against the
 * file's length. read_section takes the counts from the header, or from section 0 under extended
 * numbering. It bounds the count by the file size before reading the table, then compares names
 * entry by entry. read_elf_section wraps a buffer in memory and sets no size limit.
 */
#include <cstring>
#include <limits>
#include <string>

#include "elf_reader.h"
#include "vortane/fileio/little_endian.h"
#include "vortane/host/bitmaps.h"

namespace vortane::host {
namespace elf {
namespace {

constexpr uint32_t kNoBits = 8;               // SHT_NOBITS: occupies no file space
constexpr uint16_t kNamesElsewhere = 0xffff;  // SHN_XINDEX: the index is stored in section 0

struct Section {
  uint32_t name;
  uint32_t type;
  uint64_t offset;
  uint64_t size;
  uint32_t link;
};

// The field offsets differ because a 64-bit entry widens the flags and address fields that come
// before the offset and size.
Section section_at(std::span<const uint8_t> b, size_t a, bool wide) {
  if (wide)
    return {bytes::u32(b, a), bytes::u32(b, a + 4), bytes::u64(b, a + 0x18), bytes::u64(b, a + 0x20),
            bytes::u32(b, a + 0x28)};
  return {bytes::u32(b, a), bytes::u32(b, a + 4), bytes::u32(b, a + 0x10), bytes::u32(b, a + 0x14),
          bytes::u32(b, a + 0x18)};
}

}  // namespace

std::optional<std::vector<uint8_t>> read_section(const Source& f, const Header& h, const std::string& wanted,
                                                 uint64_t largest) {
  const size_t entry_size = h.wide ? 64 : 40;
  if (h.section_table == 0) return std::nullopt;  // no section headers at all
  if (h.section_entry_size != entry_size)
    throw BitmapError("ELF section header size is " + std::to_string(h.section_entry_size));

  uint64_t count = h.section_count;
  uint64_t names_index = h.names_index;
  // Extended numbering: the real counts live in section 0, which must be read
  // like any other header, inside the file.
  if (count == 0 || names_index == kNamesElsewhere) {
    const Section first = section_at(f.read(h.section_table, entry_size, "ELF section header 0"), 0, h.wide);
    if (count == 0) count = first.size;
    if (names_index == kNamesElsewhere) names_index = first.link;
  }
  // Besides refusing a table larger than the file, this keeps count * entry_size from overflowing:
  // a 4096-byte 64-bit file allows at most 64 entries, whatever section 0 claims.
  if (count > f.size() / entry_size) throw BitmapError("ELF section count exceeds the file");
  if (names_index >= count) throw BitmapError("ELF section name table index is out of range");
  const std::vector<uint8_t> table = f.read(h.section_table, count * entry_size, "ELF section header table");
  auto section = [&](uint64_t i) { return section_at(table, static_cast<size_t>(i * entry_size), h.wide); };
  const Section names_header = section(names_index);
  const std::vector<uint8_t> names = f.read(names_header.offset, names_header.size, "ELF section name table");

  // Entry 0 is skipped, since under extended numbering it holds the counts rather than a section.
  for (uint64_t i = 1; i < count; ++i) {
    const Section s = section(i);
    if (s.name >= names.size()) continue;
    const char* name = reinterpret_cast<const char*>(names.data() + s.name);
    const size_t room = names.size() - s.name;
    // strnlen stops at the end of the name table, so a name with no terminator is never read past
    // it.
    if (strnlen(name, room) != wanted.size() || std::memcmp(name, wanted.data(), wanted.size()) != 0) continue;
    if (s.type == kNoBits) throw BitmapError("ELF section " + wanted + " holds no bytes in the file");
    if (s.size > largest)
      throw BitmapError("ELF section " + wanted + " is " + std::to_string(s.size) + " bytes, more than the " +
                        std::to_string(largest) + " it may have");
    return f.read(s.offset, s.size, "ELF section " + wanted);
  }
  return std::nullopt;
}

}  // namespace elf

std::optional<std::vector<uint8_t>> read_elf_section(std::span<const uint8_t> file, const std::string& wanted) {
  const elf::MemorySource source(file);
  // The largest possible size means no section is refused for its size.
  return elf::read_section(source, elf::read_header(source), wanted, std::numeric_limits<uint64_t>::max());
}

}  // namespace vortane::host
