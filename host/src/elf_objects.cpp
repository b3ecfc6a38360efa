/*
 * Collects the address extents of a module's sized data-object symbols and answers whether a byte
 * range keeps to one object. read_data_objects sorts and merges the extents, which
 * within_one_object's binary search needs.
 */
#include "elf_objects.h"

#include <algorithm>

#include "vortane/fileio/little_endian.h"
#include "vortane/host/bitmaps.h"

namespace vortane::host::elf {
namespace {

constexpr uint8_t kObject = 1;              // STT_OBJECT
constexpr uint16_t kUndefined = 0;          // SHN_UNDEF
constexpr uint16_t kReservedFrom = 0xff00;  // SHN_LORESERVE: absolute, common and the like

void add_objects(const std::vector<uint8_t>& table, bool wide, std::vector<Extent>& out) {
  // 64-bit symbol records are 24 bytes and 32-bit ones 16. A trailing partial record is ignored.
  const size_t entry = wide ? 24 : 16;
  for (size_t at = 0; at + entry <= table.size(); at += entry) {
    const uint8_t info = table[at + (wide ? 4 : 12)];
    const uint16_t section = bytes::u16(table, at + (wide ? 6 : 14));
    const uint64_t value = wide ? bytes::u64(table, at + 8) : bytes::u32(table, at + 4);
    const uint64_t size = wide ? bytes::u64(table, at + 16) : bytes::u32(table, at + 8);
    // Only defined, sized object symbols in ordinary sections count.
    if ((info & 0xf) != kObject || section == kUndefined || section >= kReservedFrom || size == 0) continue;
    if (value + size < value) continue;  // wraps: no object of any image
    out.push_back({value, value + size});
  }
}

}  // namespace

std::vector<Extent> read_data_objects(const Source& file, const Header& header) {
  std::vector<Extent> objects;
  for (const char* name : {".symtab", ".dynsym"}) {
    if (const auto table = read_section(file, header, name, kMaxSymbolTableBytes))
      add_objects(*table, header.wide, objects);
  }
  std::sort(objects.begin(), objects.end(), [](const Extent& a, const Extent& b) { return a.begin < b.begin; });
  std::vector<Extent> merged;
  for (const Extent& o : objects) {
    // The test is strict: [0, 8) and [8, 16) stay apart, while [0, 8) and [4, 12) become [0, 12).
    if (!merged.empty() && o.begin < merged.back().end)
      merged.back().end = std::max(merged.back().end, o.end);
    else
      merged.push_back(o);
  }
  return merged;
}

bool within_one_object(const std::vector<Extent>& objects, uint64_t begin, uint64_t end) {
  // The first object that starts after `begin`; the one before it may hold it.
  const auto next = std::upper_bound(objects.begin(), objects.end(), begin,
                                     [](uint64_t at, const Extent& o) { return at < o.begin; });
  // With objects [16, 32) and [40, 48): [20, 30) passes, [20, 36) fails, [0, 16) and [32, 40)
  // pass, and [0, 20) fails.
  if (next != objects.begin() && begin < std::prev(next)->end) return end <= std::prev(next)->end;
  return next == objects.end() || end <= next->begin;
}

}  // namespace vortane::host::elf
