// Writing a finished file (a picture, a resource pack, a bitmap) to the path
// a user or a build step named, so that a failure never leaves half a file
// under that name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>

namespace vortane {

// The file could not be written; the message names it and says why.
struct OutputFileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A regular file, or a name that does not exist yet, is written whole or not
// at all: through a temporary file beside it, renamed into place. A symbolic
// link is followed to the file it names, and that file is written. A FIFO or
// a character device is written to as it is, and /dev/stdout, /dev/stderr,
// /dev/fd/N and /proc/self/fd/N write to the program's own descriptor. A
// directory or any other kind of file is refused. Throws OutputFileError
// ("cannot write FILE: why").
void write_output_file(const std::filesystem::path& file, std::span<const uint8_t> bytes);

}  // namespace vortane
