#include "vortane/host/file_identity.h"

#include <sys/stat.h>

namespace vortane::host {

std::optional<FileIdentity> file_identity(const std::filesystem::path& file) {
  struct stat info {};
  // stat follows links: a link names the file it leads to.
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

}  // namespace vortane::host
