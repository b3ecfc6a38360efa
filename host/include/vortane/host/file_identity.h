// Which file a path names, whatever the path says: a link or another spelling
// that reaches the same file gives the same identity. The host loads each
// module file once by this, not by its name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vortane::host {

struct FileIdentity {
  uint64_t device = 0;  // the file system (volume) holding the file
  uint64_t index = 0;   // the file within it (inode, file index)
  bool operator==(const FileIdentity&) const = default;
};

// Nothing when the file cannot be examined (missing, no permission).
std::optional<FileIdentity> file_identity(const std::filesystem::path& file);

}  // namespace vortane::host
