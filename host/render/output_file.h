// Writing a finished file (a PNG picture) to the path a user named.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace vortane::host::render {

// A regular file, or a name that does not exist yet, is written whole or not
// at all: through a temporary file beside it, renamed into place. A symbolic
// link is followed to the file it names, and that file is written. A FIFO or
// a character device is written to as it is, and /dev/stdout, /dev/stderr,
// /dev/fd/N and /proc/self/fd/N write to the program's own descriptor. A
// directory or any other kind of file is refused. Throws RenderError saying
// what failed.
void write_output_file(const std::filesystem::path& file, std::span<const uint8_t> bytes);

}  // namespace vortane::host::render
