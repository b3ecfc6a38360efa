// Reading an ELF file (32- or 64-bit, little-endian) a piece at a time: every
// read is checked against the file's length first, so that a cut or corrupt
// file is refused with a reason, and a large one is never read whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vortane::host::elf {

// Where the bytes come from: a buffer in memory, or a file read as needed.
class Source {
 public:
  virtual ~Source() = default;
  virtual uint64_t size() const = 0;
  // `count` bytes at `offset`; throws BitmapError "WHAT lies outside the file"
  // when they are not all inside it.
  std::vector<uint8_t> read(uint64_t offset, uint64_t count, const std::string& what) const;

 protected:
  // The range lies inside the file.
  virtual void read_into(uint64_t offset, std::span<uint8_t> into) const = 0;
};

class MemorySource final : public Source {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t size() const override { return bytes_.size(); }

 private:
  void read_into(uint64_t offset, std::span<uint8_t> into) const override;
  std::span<const uint8_t> bytes_;
};

// The fields of the file header that locate everything else, as stored
// (extended numbering not yet resolved).
struct Header {
  bool wide = false;  // 64-bit
  uint64_t program_table = 0;
  uint16_t program_entry_size = 0;
  uint16_t program_count = 0;
  uint64_t section_table = 0;
  uint16_t section_entry_size = 0;
  uint16_t section_count = 0;
  uint16_t names_index = 0;
};

// Throws BitmapError when the file is not an ELF file this host reads.
Header read_header(const Source& file);

// Throws BitmapError unless the program header table, every loadable segment
// and the dynamic segment lie inside the file: the dynamic loader maps them
// without looking, and a page past the end of the file kills the process.
void check_segments(const Source& file, const Header& header);

// The bytes of the named section, or nothing when there is none; throws
// BitmapError when the section table is malformed or the section is larger
// than `largest` bytes.
std::optional<std::vector<uint8_t>> read_section(const Source& file, const Header& header, const std::string& name,
                                                 uint64_t largest);

}  // namespace vortane::host::elf
