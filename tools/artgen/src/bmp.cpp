/*
 * Writes and reads uncompressed BMP files in memory. headers() sizes both headers from width, bits
 * and palette count; encode_bmp then appends a blue-green-red-zero palette and index rows, and
 * encode_bmp_24 appends blue-green-red pixels. Both write the bottom row first and pad each row to
 * four bytes. The decoders check every header field and the byte count before reading, then flip
 * rows back to top first. decode_bmp_rgb hands 8-bit files to decode_bmp and expands the indexes
 * through the palette.
 */
#include "artgen/bmp.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "vortane/fileio/little_endian.h"

namespace artgen {
namespace {

constexpr std::size_t file_header_size = 14;
constexpr std::size_t info_header_size = 40;
constexpr std::uint32_t pixels_per_metre = 2835;  // 72 dpi

// Little-endian, low byte first; bits above 16 are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

// Bits per row rounded up to a multiple of 32, in bytes. Width 5 at 8 bits gives (40 + 31) / 32 =
// 2 words, so 8 bytes; at 24 bits it gives (120 + 31) / 32 = 4 words, so 16 bytes.
std::size_t row_stride(int width, int bits) {
  return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
}

// The two headers of an uncompressed bottom-up picture with `colours` palette entries.
std::vector<std::uint8_t> headers(int width, int height, int bits, std::size_t colours) {
  // Pixels start after the 54 header bytes and 4 bytes per palette entry; 256 colours put them at
  // 54 + 1024 = 1078.
  const std::size_t data_offset = file_header_size + info_header_size + 4 * colours;
  const std::size_t data_size = row_stride(width, bits) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> out;
  out.reserve(data_offset + data_size);
  out.push_back('B');
  out.push_back('M');
  // The whole file's length; both decoders require it to equal the byte count exactly.
  put32(out, static_cast<std::uint32_t>(data_offset + data_size));
  put32(out, 0);  // two reserved words
  put32(out, static_cast<std::uint32_t>(data_offset));

  put32(out, info_header_size);
  put32(out, static_cast<std::uint32_t>(width));
  put32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up
  put16(out, 1);                                   // planes
  put16(out, static_cast<std::uint32_t>(bits));
  put32(out, 0);  // BI_RGB
  put32(out, static_cast<std::uint32_t>(data_size));
  put32(out, pixels_per_metre);
  put32(out, pixels_per_metre);
  put32(out, static_cast<std::uint32_t>(colours));  // biClrUsed
  put32(out, static_cast<std::uint32_t>(colours));  // biClrImportant
  return out;
}

}  // namespace

std::vector<std::uint8_t> encode_bmp(const IndexedImage& image) {
  // The palette must fit in one index byte and the pixel count must equal width times height
  // before any bytes are written.
  if (image.palette.empty() || image.palette.size() > 256)
    throw std::invalid_argument("BMP palette must have 1 to 256 entries");
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    throw std::invalid_argument("BMP pixel count does not match the size");

  // At width 5 the stride is 8, so each row gets 3 zero bytes.
  const std::size_t padding = row_stride(image.width, 8) - static_cast<std::size_t>(image.width);
  std::vector<std::uint8_t> out = headers(image.width, image.height, 8, image.palette.size());
  for (Rgb c : image.palette) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  // Rows go out bottom first because the positive height written in the header means bottom-up.
  for (int y = image.height - 1; y >= 0; --y) {
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    out.insert(out.end(), row, row + image.width);
    out.insert(out.end(), padding, 0);
  }
  return out;
}

std::vector<std::uint8_t> encode_bmp_24(const Canvas& canvas) {
  if (canvas.width() <= 0 || canvas.height() <= 0) throw std::invalid_argument("BMP size must be positive");
  const std::size_t padding = row_stride(canvas.width(), 24) - 3 * static_cast<std::size_t>(canvas.width());
  std::vector<std::uint8_t> out = headers(canvas.width(), canvas.height(), 24, 0);
  for (int y = canvas.height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Rgb c = canvas.at(x, y);
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
    out.insert(out.end(), padding, 0);
  }
  return out;
}

std::vector<std::uint8_t> encode_picture(const Canvas& canvas, int bits) {
  // The 8-bit form goes through quantize(canvas), which is given the canvas's declared key
  // colours.
  if (bits == 8) return encode_bmp(quantize(canvas));
  if (bits == 24) return encode_bmp_24(canvas);
  throw std::invalid_argument("a picture is written at 8 or 24 bits per pixel, not " + std::to_string(bits));
}

IndexedImage decode_bmp(std::span<const std::uint8_t> in) {
  auto fail = [](const std::string& why) { return std::runtime_error("not an 8-bit palette BMP: " + why); };
  if (in.size() < file_header_size + info_header_size || in[0] != 'B' || in[1] != 'M') throw fail("bad header");
  // Trailing bytes are refused as well as missing ones.
  if (vortane::bytes::u32(in, 2) != in.size()) throw fail("file size field does not match");
  const std::uint32_t data_offset = vortane::bytes::u32(in, 10);
  if (vortane::bytes::u32(in, 14) != info_header_size) throw fail("info header is not 40 bytes");
  const auto width = static_cast<std::int32_t>(vortane::bytes::u32(in, 18));
  const auto height = static_cast<std::int32_t>(vortane::bytes::u32(in, 22));
  if (width <= 0 || height <= 0) throw fail("size must be positive and rows bottom-up");
  if (vortane::bytes::u16(in, 26) != 1 || vortane::bytes::u16(in, 28) != 8) throw fail("not 8 bits per pixel");
  if (vortane::bytes::u32(in, 30) != 0) throw fail("compressed");
  // A biClrUsed of 0 is read as a full 256-entry palette.
  std::uint32_t colours = vortane::bytes::u32(in, 46);
  if (colours == 0) colours = 256;
  if (colours > 256) throw fail("palette too large");
  const std::size_t palette_at = file_header_size + info_header_size;
  const std::size_t stride = row_stride(width, 8);
  // The data must start past the palette, and every padded row must lie within the bytes.
  if (data_offset < palette_at + 4 * colours || data_offset + stride * static_cast<std::size_t>(height) > in.size())
    throw fail("truncated");

  IndexedImage image;
  image.width = width;
  image.height = height;
  for (std::uint32_t i = 0; i < colours; ++i) {
    const std::size_t at = palette_at + 4 * i;
    image.palette.push_back({in[at + 2], in[at + 1], in[at]});
  }
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    // File row height - 1 - y holds picture row y, which undoes the bottom-up order.
    const std::size_t row = data_offset + stride * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t v = in[row + static_cast<std::size_t>(x)];
      // With 20 colours, an index of 20 or more is refused.
      if (v >= colours) throw fail("pixel index outside the palette");
      image.pixels[static_cast<std::size_t>(y * width + x)] = v;
    }
  }
  return image;
}

RgbImage decode_bmp_rgb(std::span<const std::uint8_t> in) {
  auto fail = [](const std::string& why) { return std::runtime_error("not an 8-bit or 24-bit BMP: " + why); };
  if (in.size() < file_header_size + info_header_size || in[0] != 'B' || in[1] != 'M') throw fail("bad header");
  RgbImage image;
  // The bit count is read before the other checks so that 8-bit files can go to decode_bmp. That
  // function repeats the header checks and throws with its own message.
  image.bits = vortane::bytes::u16(in, 28);
  if (image.bits == 8) {
    const IndexedImage indexed = decode_bmp(in);
    image.width = indexed.width;
    image.height = indexed.height;
    for (std::uint8_t i : indexed.pixels) image.pixels.push_back(indexed.palette[i]);
    return image;
  }
  if (image.bits != 24) throw fail(std::to_string(image.bits) + " bits per pixel");
  if (vortane::bytes::u32(in, 2) != in.size()) throw fail("file size field does not match");
  if (vortane::bytes::u32(in, 14) != info_header_size) throw fail("info header is not 40 bytes");
  const std::uint32_t data_offset = vortane::bytes::u32(in, 10);
  const auto width = static_cast<std::int32_t>(vortane::bytes::u32(in, 18));
  const auto height = static_cast<std::int32_t>(vortane::bytes::u32(in, 22));
  if (width <= 0 || height <= 0) throw fail("size must be positive and rows bottom-up");
  if (vortane::bytes::u16(in, 26) != 1 || vortane::bytes::u32(in, 30) != 0) throw fail("not one uncompressed plane");
  const std::size_t stride = row_stride(width, 24);
  // A 24-bit file has no palette, so its data may start right after the two headers.
  if (data_offset < file_header_size + info_header_size ||
      data_offset + stride * static_cast<std::size_t>(height) > in.size())
    throw fail("truncated");
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::size_t row = data_offset + stride * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::size_t at = row + 3 * static_cast<std::size_t>(x);
      image.pixels[static_cast<std::size_t>(y * width + x)] = {in[at + 2], in[at + 1], in[at]};
    }
  }
  return image;
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // Returns the whole file as bytes; an empty file gives an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace artgen
