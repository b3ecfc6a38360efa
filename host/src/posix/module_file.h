// A module file opened for bounded reads of its ELF headers and sections: the
// host never reads a module whole, and refuses one larger than it will load.
#pragma once

#include <cstdint>
#include <filesystem>

#include "../elf_reader.h"

namespace vortane::host {

// Far beyond any gauge module (a few hundred KiB, bitmaps included).
inline constexpr uint64_t kMaxModuleFileBytes = uint64_t{64} << 20;

class ModuleFile final : public elf::Source {
 public:
  // Throws BitmapError when the file cannot be opened, is not a regular file,
  // or is larger than kMaxModuleFileBytes.
  explicit ModuleFile(const std::filesystem::path& file);
  ~ModuleFile() override;
  ModuleFile(const ModuleFile&) = delete;
  ModuleFile& operator=(const ModuleFile&) = delete;

  uint64_t size() const override { return size_; }

 private:
  void read_into(uint64_t offset, std::span<uint8_t> into) const override;

  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace vortane::host
