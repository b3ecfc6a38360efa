// ELF module files carry their bitmaps as a resource pack in a section; only
// the headers that find it and the section itself are read.
#include "module_file.h"
#include "vortane/host/bitmaps.h"
#include "vortane/resource_pack.h"

namespace vortane::host {

std::unique_ptr<BitmapSource> open_module_bitmaps(const std::filesystem::path& module_file) {
  const ModuleFile file(module_file);
  auto section = elf::read_section(file, elf::read_header(file), resource_pack::kSectionName, kMaxResourceSectionBytes);
  if (!section) return nullptr;
  return std::make_unique<PackBitmaps>(std::move(*section));
}

}  // namespace vortane::host
