/*
 * Opens a module file read-only and checks that it is a regular file no larger than
 * kMaxModuleFileBytes. After that it serves reads at given offsets through pread, keeping the
 * descriptor until the destructor closes it.
 */
#include "module_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "vortane/host/bitmaps.h"

namespace vortane::host {

// O_CLOEXEC keeps the descriptor out of any process started by exec.
ModuleFile::ModuleFile(const std::filesystem::path& file) {
  fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw BitmapError("cannot read " + file.string() + ": " + std::strerror(errno));
  struct stat st {};
  // fstat checks the descriptor itself, so the file tested is the one opened. Each failure closes
  // it before throwing, because a throwing constructor never runs the destructor.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    throw BitmapError(file.string() + " is not a regular file");
  }
  size_ = static_cast<uint64_t>(st.st_size);
  if (size_ > kMaxModuleFileBytes) {
    ::close(fd_);
    throw BitmapError("the file is " + std::to_string(size_) + " bytes; a module file may have at most " +
                      std::to_string(kMaxModuleFileBytes) + " (" + std::to_string(kMaxModuleFileBytes >> 20) + " MiB)");
  }
}

ModuleFile::~ModuleFile() { ::close(fd_); }

// Fills the whole span or throws. pread may return fewer bytes than asked, so the loop resumes at
// offset plus done.
void ModuleFile::read_into(uint64_t offset, std::span<uint8_t> into) const {
  size_t done = 0;
  while (done < into.size()) {
    const ssize_t n = ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(offset + done));
    // A read cut off by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw BitmapError(std::string("cannot read the module file: ") + std::strerror(errno));
    // Zero bytes before the span is full means the file ends early, for example because it shrank
    // after fstat.
    if (n == 0) throw BitmapError("the module file was cut short while it was read");
    done += static_cast<size_t>(n);
  }
}

}  // namespace vortane::host
