// Fuzz target: what the host reads of a module file before and beside the
// dynamic loader: the ELF headers and segments it checks, the section that
// carries the bitmaps, the resource pack in it and every bitmap's header.
#include <span>
#include <vector>

#include "../host/src/elf_reader.h"
#include "fuzz_target.h"
#include "vortane/host/bitmaps.h"
#include "vortane/resource_pack.h"

namespace {
// Real modules are a few hundred KiB, but every check is of a header or a
// table: small files reach them all.
constexpr size_t kMaxInput = size_t{1} << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::vector<uint8_t> copy(data, data + size);
  using vortane::host::BitmapError;
  namespace elf = vortane::host::elf;
  const elf::MemorySource file{std::span<const uint8_t>(copy)};
  try {
    elf::check_segments(file, elf::read_header(file));
  } catch (const BitmapError&) {
  }
  std::optional<std::vector<uint8_t>> section;
  try {
    section = vortane::host::read_elf_section(copy, vortane::resource_pack::kSectionName);
  } catch (const BitmapError&) {
    return 0;
  }
  if (!section) return 0;
  FUZZ_CHECK(section->size() <= size);
  try {
    const vortane::host::PackBitmaps pack(std::move(*section));
    for (const uint32_t id : pack.ids()) {
      const auto dib = pack.dib(id);
      FUZZ_CHECK(dib.has_value());
      try {
        vortane::host::check_dib(*dib);
      } catch (const BitmapError&) {
      }
    }
  } catch (const BitmapError&) {
  }
  return 0;
}
