// Where a module's data objects lie, from its ELF symbol tables: each object
// symbol's address and size. The loader holds every record it reads to the
// object it starts in, so that a record cut short, or a text without its end,
// is refused instead of being read on into whatever the linker put after it.
#pragma once

#include <cstdint>
#include <vector>

#include "elf_reader.h"

namespace vortane::host::elf {

// At most this much symbol table is read (a gauge module has a few thousand
// bytes of it); a larger one is refused.
inline constexpr uint64_t kMaxSymbolTableBytes = uint64_t{16} << 20;

struct Extent {
  uint64_t begin;  // the object's address in the file's own numbering
  uint64_t end;
};

// The sized object symbols of .symtab and .dynsym (a stripped file keeps only
// its exports), sorted, with overlapping ones merged: objects that touch stay
// apart. Throws BitmapError when a table is malformed or too large.
std::vector<Extent> read_data_objects(const Source& file, const Header& header);

// What the object rule says of [begin, end): a range that starts inside an
// object must end inside it; one that starts outside every object must not
// run into one.
bool within_one_object(const std::vector<Extent>& objects, uint64_t begin, uint64_t end);

}  // namespace vortane::host::elf
