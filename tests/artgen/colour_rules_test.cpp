// Anti-aliasing and palette reduction must never invent the two mask colours:
// a stray (0,0,0) punches a hole in a picture, a stray (1,1,1) opens a window.
#include <gtest/gtest.h>

#include <set>

#include "artgen/canvas.h"
#include "artgen/palette.h"

namespace artgen {
namespace {

// Each case pairs a ground and an ink, draws an anti-aliased disc and a diagonal line in the ink,
// then scans every pixel. A pixel may show a mask colour only where it still equals the ground, so
// any mask colour produced by blending fails the case.
TEST(ColourRules, BlendedEdgesNeverLandOnAMaskColour) {
  struct Case {
    const char* name;
    Rgb ground, ink;
  };
  // Each pair has a blend ratio whose rounded result is (0,0,0) or (1,1,1).
  const Case cases[] = {
      {"near-black ink on dark grey", {2, 2, 2}, {0, 1, 1}},
      {"dark ink on a darker ground", {1, 2, 1}, {1, 0, 1}},
      {"over transparent, dark backdrop", transparent, {3, 3, 3}},
      {"over window, dark backdrop", window, {2, 1, 2}},
  };
  for (const Case& c : cases) {
    Canvas canvas(40, 40, c.ground);
    // The dark backdrop named in the last two case names; it is set on every case, including the
    // two whose ground is not a mask colour.
    canvas.set_mask_backdrop({1, 0, 1});
    // A fractional centre and radius give edge pixels many different coverage fractions, so a
    // ratio that rounds onto a mask colour is likely to be hit.
    canvas.fill_disc({20.3f, 19.7f}, 12.4f, c.ink);
    // A 1.3-pixel line on a slope adds more partial coverages along its whole length.
    canvas.line({2, 3}, {37, 31}, 1.3f, c.ink);
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const Rgb p = canvas.at(x, y);
        // For the two cases with a non-mask ground, any mask pixel fails here. With a mask ground,
        // it passes only where the pixel is untouched ground.
        if (is_mask(p)) {
          EXPECT_EQ(p, c.ground) << c.name << " at " << x << "," << y;
        }
      }
    }
  }
}

// Filling with a mask colour gives no blended rim: exactly three colours remain, the ground and
// the two masks.
TEST(ColourRules, MaskFillsAreHardEdged) {
  Canvas canvas(30, 30, {90, 90, 90});
  canvas.fill_disc({15, 15}, 10.3f, window);
  canvas.fill_disc({15, 15}, 4.6f, transparent);
  std::set<Rgb> seen(canvas.pixels().begin(), canvas.pixels().end());
  EXPECT_EQ(seen, (std::set<Rgb>{transparent, window, {90, 90, 90}}));
  // (15,15) is the centre, inside the 4.6 disc.
  EXPECT_EQ(canvas.at(15, 15), transparent);
  // (15,8) is 7 pixels from the centre, between the radii 4.6 and 10.3.
  EXPECT_EQ(canvas.at(15, 8), window);
}

// Four distinct colours fit in the palette, so each pixel reads back unchanged; pixels are
// row-major, so index i is (i % 3, i / 3).
TEST(Quantizer, KeepsAFewColoursExactly) {
  const std::vector<Rgb> pixels{transparent, window, {3, 4, 5}, window, {200, 10, 10}, {3, 4, 5}};
  const IndexedImage q = quantize(3, 2, pixels, {});
  EXPECT_EQ(q.palette.size(), 4u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(q.at(i % 3, i / 3), pixels[static_cast<std::size_t>(i)]);
}

// Red is x/8 and green is y/8, both 0 to 7. Blue is 32·(x%8) + 4·(y%8), which takes 64 distinct
// values. That gives 8·8·64 = 4096 colours, too many for one palette, so the quantizer must merge,
// and every colour sits close to the masks.
TEST(Quantizer, ReductionKeepsKeysAndNeverMapsOntoMasks) {
  // 4096 colours, crowded around black so that many sit next to the masks.
  const int w = 64, h = 64;
  // near_key is one step from key in red and blue; only key is passed as a key colour, so only it
  // is required to survive exactly.
  const Rgb key{237, 129, 91}, near_key{236, 129, 92};
  std::vector<Rgb> pixels;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels.push_back({static_cast<std::uint8_t>(x / 8), static_cast<std::uint8_t>(y / 8),
                        static_cast<std::uint8_t>((x % 8) * 32 + (y % 8) * 4)});
  pixels[0] = transparent;
  pixels[1] = window;
  pixels[2] = key;
  pixels[3] = near_key;
  // {1,1,2} and {0,0,1} each lie one step from a mask colour, the likeliest to be merged onto one.
  pixels[4] = {1, 1, 2};
  pixels[5] = {0, 0, 1};

  const IndexedImage q = quantize(w, h, pixels, std::vector<Rgb>{key});
  // An 8-bit image can index at most 256 entries.
  ASSERT_LE(q.palette.size(), 256u);
  EXPECT_EQ(q.at(0, 0), transparent);
  EXPECT_EQ(q.at(1, 0), window);
  EXPECT_EQ(q.at(2, 0), key);
  for (int i = 0; i < w * h; ++i) {
    const Rgb in = pixels[static_cast<std::size_t>(i)];
    if (is_mask(in)) continue;
    const Rgb out = q.at(i % w, i / w);
    EXPECT_FALSE(is_mask(out)) << "pixel " << i << " (" << int(in.r) << "," << int(in.g) << "," << int(in.b)
                               << ") became a mask colour";
  }
}

}  // namespace
}  // namespace artgen
