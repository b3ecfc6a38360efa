#include "vortane/fileio/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace vortane {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;
// The part of the file name kept in the temporary file's name, so that a name
// at the file system's limit still leaves room for the temporary one.
constexpr size_t kTemporaryNameStem = 64;

[[noreturn]] void fail(const fs::path& file, const std::string& why) {
  throw OutputFileError("cannot write " + file.string() + ": " + why);
}

// 0 or an errno value.
int write_all(int fd, std::span<const uint8_t> bytes) {
  const uint8_t* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

// The descriptor that a name such as /dev/stdout stands for. Opening such a
// name anew would start at the beginning of a file that standard output is
// appending to, and replacing it would unlink the file from under the shell.
std::optional<int> own_descriptor(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const std::string_view dir : {"/dev/fd/", "/proc/self/fd/"}) {
    if (path.rfind(dir, 0) != 0 || path.size() == dir.size()) continue;
    int fd = -1;
    const char* end = path.data() + path.size();
    const auto [stop, error] = std::from_chars(path.data() + dir.size(), end, fd);
    if (error == std::errc() && stop == end) return fd;
  }
  return std::nullopt;
}

void replace_whole(const fs::path& shown, const fs::path& file, std::span<const uint8_t> bytes) {
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::string name = file.filename().string();
  std::string temp = (dir / ("." + name.substr(0, kTemporaryNameStem) + ".XXXXXX")).string();
  const int fd = mkstemp(temp.data());
  if (fd < 0) fail(shown, std::strerror(errno));
  int error = write_all(fd, bytes);
  // mkstemp makes the file private; what is written here is for everyone to read.
  if (error == 0 && fchmod(fd, 0644) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    std::remove(temp.c_str());
    fail(shown, std::strerror(error));
  }
}

void write_through(const fs::path& shown, const fs::path& file, std::span<const uint8_t> bytes) {
  // No O_CREAT: what was checked to be a FIFO or a device must still be one.
  const int fd = ::open(file.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) fail(shown, std::strerror(errno));
  struct stat st {};
  int error = ::fstat(fd, &st) != 0 ? errno : 0;
  if (error == 0 && !S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) {
    ::close(fd);
    fail(shown, "it changed while it was written");
  }
  if (error == 0) error = write_all(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) fail(shown, std::strerror(error));
}

}  // namespace

void write_output_file(const fs::path& file, std::span<const uint8_t> bytes) {
  fs::path path = file;
  struct stat st {};
  for (int links = 0;; ++links) {
    if (const auto fd = own_descriptor(path.string())) {
      if (const int error = write_all(*fd, bytes)) fail(file, std::strerror(error));
      return;
    }
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return replace_whole(file, path, bytes);  // a new file
      fail(file, std::strerror(errno));
    }
    if (!S_ISLNK(st.st_mode)) break;
    if (links == kMaxLinks) fail(file, std::strerror(ELOOP));
    std::error_code error;
    const fs::path target = fs::read_symlink(path, error);
    if (error) fail(file, error.message());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  if (S_ISREG(st.st_mode)) return replace_whole(file, path, bytes);
  if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) return write_through(file, path, bytes);
  if (S_ISDIR(st.st_mode)) fail(file, "it is a directory");
  fail(file, "it is neither a file, a FIFO nor a character device");
}

}  // namespace vortane
