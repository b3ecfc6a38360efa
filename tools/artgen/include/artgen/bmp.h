// Uncompressed BMP files: BITMAPFILEHEADER, a 40-byte BITMAPINFOHEADER, the
// palette (biClrUsed entries, 8-bit pictures only), then bottom-up rows padded
// to four bytes. The form that resource compilers and every reader accept.
// A picture is written at 8 bits with a palette, or at 24 bits with every
// colour as drawn, as its bitmap table row says.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "artgen/palette.h"

namespace artgen {

std::vector<std::uint8_t> encode_bmp(const IndexedImage& image);
std::vector<std::uint8_t> encode_bmp_24(const Canvas& canvas);

// The file of a picture at `bits` per pixel: 8 reduces it to a palette
// (quantize), 24 keeps every colour. Throws std::invalid_argument for other bits.
std::vector<std::uint8_t> encode_picture(const Canvas& canvas, int bits);

// Reads back exactly the 8-bit form above; throws std::runtime_error on anything else.
IndexedImage decode_bmp(std::span<const std::uint8_t> bytes);

// A picture's colours, whatever form its file has.
struct RgbImage {
  int width = 0, height = 0;
  int bits = 0;             // per pixel, as stored
  std::vector<Rgb> pixels;  // row-major, top row first

  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// Reads back either form above; throws std::runtime_error on anything else.
RgbImage decode_bmp_rgb(std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> read_file(const std::filesystem::path& path);

}  // namespace artgen
