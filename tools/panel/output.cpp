// Standard output of the panel command: every line written is checked, so
// that output lost to a full disk or a closed stream fails the run instead of
// passing for success.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include "subcommands.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace panel {

void print_line(std::string_view line) {
  errno = 0;
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int error = errno;
    std::clearerr(stdout);
    throw std::runtime_error(std::string("cannot write standard output: ") +
                             (error != 0 ? std::strerror(error) : "the write failed"));
  }
}

bool is_standard_output(const std::string& file) {
#if defined(_WIN32)
  return file == "CON" || file == "/dev/stdout";
#else
  struct stat named {
  }, out{};
  if (::stat(file.c_str(), &named) != 0 || ::fstat(STDOUT_FILENO, &out) != 0) return false;
  return named.st_dev == out.st_dev && named.st_ino == out.st_ino;
#endif
}

void hold_standard_streams() {
#if !defined(_WIN32)
  // A stream the caller closed is held by /dev/null opened for reading: a
  // file the program opens later cannot take its number, and a write to it
  // fails, as a write to a closed stream must.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
#endif
}

}  // namespace panel
