#include <gtest/gtest.h>

#include <algorithm>

#include "artgen/bmp.h"
#include "vortane/fileio/little_endian.h"

namespace artgen {
namespace {

using vortane::bytes::u32;

// Width 5 makes every row carry three bytes of padding.
IndexedImage sample() {
  IndexedImage img;
  img.width = 5;
  img.height = 3;
  img.palette = {transparent, window, {10, 20, 30}};
  img.pixels = {0, 1, 2, 2, 1,  //
                1, 1, 1, 1, 1,  //
                2, 0, 0, 0, 2};
  return img;
}

TEST(Bmp, HeaderIsTheUncompressedEightBitForm) {
  const auto bytes = encode_bmp(sample());
  ASSERT_EQ(bytes.size(), 14u + 40u + 3u * 4u + 3u * 8u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(u32(bytes, 2), bytes.size());
  EXPECT_EQ(u32(bytes, 10), 14u + 40u + 12u);  // pixels right after the palette
  EXPECT_EQ(u32(bytes, 14), 40u);
  EXPECT_EQ(u32(bytes, 18), 5u);
  EXPECT_EQ(u32(bytes, 22), 3u);  // positive height: bottom-up rows
  EXPECT_EQ(bytes[28], 8);
  EXPECT_EQ(u32(bytes, 30), 0u);  // BI_RGB
  EXPECT_EQ(u32(bytes, 46), 3u);  // biClrUsed
  // Palette entries are blue, green, red, zero; the first stored row is the bottom one.
  EXPECT_EQ(bytes[54 + 8], 30);
  EXPECT_EQ(bytes[54 + 10], 10);
  EXPECT_EQ(bytes[66], 2);
  EXPECT_EQ(bytes[70], 2);
  EXPECT_EQ(bytes[71], 0);  // padding
}

TEST(Bmp, RoundTripsPaletteAndPixels) {
  const IndexedImage in = sample();
  const IndexedImage out = decode_bmp(encode_bmp(in));
  EXPECT_EQ(out.width, in.width);
  EXPECT_EQ(out.height, in.height);
  EXPECT_EQ(out.palette, in.palette);
  EXPECT_EQ(out.pixels, in.pixels);
}

TEST(Bmp, RejectsTruncatedFiles) {
  auto bytes = encode_bmp(sample());
  bytes.resize(bytes.size() - 4);
  EXPECT_THROW(decode_bmp(bytes), std::runtime_error);
}

// A 24-bit picture keeps every colour as drawn, more than a palette holds and
// the two mask colours included; width 5 pads each 15-byte row by one byte.
Canvas rich_sample() {
  Canvas canvas(5, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 5; ++x)
      canvas.put(x, y,
                 {static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 2), static_cast<std::uint8_t>(y)});
  canvas.put(0, 0, transparent);
  canvas.put(1, 0, window);
  canvas.put(4, 119, {1, 2, 3});
  return canvas;
}

TEST(Bmp, TwentyFourBitHeaderHasNoPalette) {
  const auto bytes = encode_picture(rich_sample(), 24);
  ASSERT_EQ(bytes.size(), 14u + 40u + 16u * 120u);
  EXPECT_EQ(u32(bytes, 2), bytes.size());
  EXPECT_EQ(u32(bytes, 10), 14u + 40u);  // pixels right after the info header
  EXPECT_EQ(u32(bytes, 18), 5u);
  EXPECT_EQ(u32(bytes, 22), 120u);  // bottom-up
  EXPECT_EQ(bytes[28], 24);
  EXPECT_EQ(u32(bytes, 30), 0u);  // BI_RGB
  EXPECT_EQ(u32(bytes, 46), 0u);  // no palette
  // The first stored row is the bottom one, blue, green, red; then the padding.
  EXPECT_EQ(bytes[54 + 12], 3);
  EXPECT_EQ(bytes[54 + 13], 2);
  EXPECT_EQ(bytes[54 + 14], 1);
  EXPECT_EQ(bytes[54 + 15], 0);
}

TEST(Bmp, TwentyFourBitRoundTripsEveryColour) {
  const Canvas in = rich_sample();
  const RgbImage out = decode_bmp_rgb(encode_picture(in, 24));
  EXPECT_EQ(out.bits, 24);
  ASSERT_EQ(out.width, 5);
  ASSERT_EQ(out.height, 120);
  EXPECT_TRUE(std::equal(out.pixels.begin(), out.pixels.end(), in.pixels().begin(), in.pixels().end()));
}

TEST(Bmp, EightBitPictureReadsBackAsItsPalette) {
  const RgbImage out = decode_bmp_rgb(encode_bmp(sample()));
  EXPECT_EQ(out.bits, 8);
  EXPECT_EQ(out.at(0, 0), transparent);
  EXPECT_EQ(out.at(1, 0), window);
  EXPECT_EQ(out.at(4, 2), (Rgb{10, 20, 30}));
}

TEST(Bmp, OnlyEightAndTwentyFourBitsAreWritten) {
  EXPECT_THROW(encode_picture(rich_sample(), 16), std::invalid_argument);
  EXPECT_THROW(encode_picture(rich_sample(), 32), std::invalid_argument);
  auto bytes = encode_picture(rich_sample(), 24);
  bytes.resize(bytes.size() - 1);
  EXPECT_THROW(decode_bmp_rgb(bytes), std::runtime_error);
}

}  // namespace
}  // namespace artgen
