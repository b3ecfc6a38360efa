// PNG files of rendered pictures (libpng): 8-bit RGBA, straight alpha.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "vortane/host/render/image.h"

namespace vortane::host::render {

// Writes the picture as write_output_file (vortane/fileio/output_file.h)
// writes a file: a regular file through a temporary file renamed into place,
// so that a failure never leaves a half-written picture under the final name.
// Throws RenderError saying what failed.
void write_png(const Image& image, const std::filesystem::path& file);

// The PNG file's bytes, for a sink other than a file. Throws RenderError for
// an empty picture or when libpng fails.
std::vector<uint8_t> encode_png(const Image& image);

}  // namespace vortane::host::render
