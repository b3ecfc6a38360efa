/*
 * Turns an Image into PNG bytes and writes them to a file. encode_png copies each pixel into a
 * packed RGBA buffer, then calls libpng's simplified writer twice: once to learn the size, once to
 * fill a buffer of that size. write_png refuses an empty picture, encodes it, and hands the bytes
 * to write_output_file, reporting every failure as a RenderError.
 */
#include "vortane/host/render/png.h"

#include <png.h>

#include <string>
#include <vector>

#include "vortane/fileio/output_file.h"

namespace vortane::host::render {

std::vector<uint8_t> encode_png(const Image& image) {
  std::vector<uint8_t> straight(image.rgba.size());
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x) {
      const Rgba p = image.pixel(x, y);
      // Rows are packed with no padding, so the stride is width × 4; at width 10, pixel (3, 2)
      // starts at byte (2 × 10 + 3) × 4 = 92.
      uint8_t* o = &straight[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
      o[0] = p.r;
      o[1] = p.g;
      o[2] = p.b;
      o[3] = p.a;
    }

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  const auto stride = static_cast<png_int_32>(image.width * 4);
  if (image.width == 0 || image.height == 0) throw RenderError("cannot encode an empty picture");
  // With a null buffer, libpng only stores the byte count it needs in size.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, straight.data(), stride, nullptr))
    throw RenderError(std::string("cannot encode the picture as PNG: ") + png.message);
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, straight.data(), stride, nullptr))
    throw RenderError(std::string("cannot encode the picture as PNG: ") + png.message);
  // Keeps only the bytes libpng reports it wrote.
  bytes.resize(size);
  return bytes;
}

void write_png(const Image& image, const std::filesystem::path& file) {
  if (image.width == 0 || image.height == 0) throw RenderError("cannot write an empty picture to " + file.string());
  std::vector<uint8_t> bytes;
  try {
    bytes = encode_png(image);
  } catch (const RenderError& e) {
    // Puts the path in front of the encoder's message.
    throw RenderError(file.string() + ": " + e.what());
  }

  try {
    write_output_file(file, bytes);
  } catch (const OutputFileError& e) {
    throw RenderError(e.what());
  }
}

}  // namespace vortane::host::render
