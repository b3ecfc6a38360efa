#include "vortane/host/file_identity.h"

#include <windows.h>

namespace vortane::host {

// Identifies a file by its volume serial number and its 64-bit file index.
std::optional<FileIdentity> file_identity(const std::filesystem::path& file) {
  // No access asked for, only the file's information; opening follows links.
  const HANDLE handle = ::CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  if (!known) return std::nullopt;
  // The two halves are joined: a high half of 1 and a low half of 2 give 0x100000002.
  return FileIdentity{info.dwVolumeSerialNumber, uint64_t{info.nFileIndexHigh} << 32 | uint64_t{info.nFileIndexLow}};
}

}  // namespace vortane::host
