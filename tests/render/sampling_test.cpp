// Sampling four pixels at a time with gathers gives the same pixels, to the
// bit, as sampling one pixel at a time: over pictures with transparent
// blocks, edges and partial alpha, through turns, scales, sub-pixel shifts,
// mappings that reach past the picture and the target, and coefficients that
// are not finite, at full tone and dimmed, with and without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include "raster.h"

namespace {

namespace render = vortane::host::render;
namespace raster = vortane::host::render::raster;

// A picture with ink of every kind: opaque and translucent patches,
// transparent 8 × 8 blocks and a transparent band, premultiplied.
render::Image test_picture(int32_t w, int32_t h) {
  render::Image image(w, h);
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0xFF;
  };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
      const bool empty = ((x / 8 + y / 8) % 3 == 0) || (y > h / 2 && y < h / 2 + 5);
      if (empty) continue;
      const uint32_t a = (x + y) % 5 == 0 ? next() : 255;
      p[0] = static_cast<uint8_t>(next() * a / 255);
      p[1] = static_cast<uint8_t>(next() * a / 255);
      p[2] = static_cast<uint8_t>(next() * a / 255);
      p[3] = static_cast<uint8_t>(a);
    }
  return image;
}

render::Image backdrop(int32_t w, int32_t h) {
  render::Image image(w, h);
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = 40;
    image.rgba[i + 1] = 90;
    image.rgba[i + 2] = static_cast<uint8_t>(i / 4 % 251);
    image.rgba[i + 3] = 255;
  }
  return image;
}

// A round window that shows the picture except through a hole and under a
// ring of its own colour, with runs of every length along its rows.
raster::WindowMask round_window(int32_t w, int32_t h) {
  raster::WindowMask window;
  window.overlay = render::Image(w, h);
  window.shows.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const double dx = x - w / 2.0, dy = y - h / 2.0, r = std::sqrt(dx * dx + dy * dy);
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      if (r > h / 2.0) continue;
      if (r > h / 2.0 - 3) {
        window.overlay.rgba[i * 4] = 200;
        window.overlay.rgba[i * 4 + 3] = 255;
      } else if (!(std::fabs(dx) < 4 + (y % 7) && dy > 0)) {
        window.shows[i] = 1;
      }
    }
  raster::make_window_spans(window);
  return window;
}

// Picture to target: turned by `degrees` about (cx, cy) of the target, scaled, shifted.
raster::Affine turned(double degrees, double scale, double cx, double cy, double px, double py) {
  const double r = degrees * std::numbers::pi / 180.0;
  const double a = std::cos(r) * scale, b = -std::sin(r) * scale, c = std::sin(r) * scale, d = std::cos(r) * scale;
  return {a, b, c, d, cx - (a * px + b * py), cy - (c * px + d * py)};
}

class SamplingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 here: only the one-pixel loop runs";
  }
  void TearDown() override { raster::use_sampling(raster::Sampling::widest); }
};

TEST_F(SamplingTest, FourAtATimeDrawsWhatOneAtATimeDraws) {
  const raster::Picture picture = raster::make_picture(test_picture(61, 47));
  const raster::WindowMask window = round_window(90, 74);
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string name;
    raster::Affine to_screen;
  };
  std::vector<Case> cases;
  for (double degrees = 0; degrees < 360; degrees += 7.3)
    cases.push_back({"turned " + std::to_string(degrees), turned(degrees, 1.0, 50.3, 40.7, 30.5, 23.5)});
  cases.push_back({"enlarged", turned(33, 1.7, 50, 40, 30, 23)});
  cases.push_back({"shrunk", turned(-71, 0.45, 50, 40, 30, 23)});
  cases.push_back({"shifted by a fraction", {1, 0, 0, 1, 20.25, 10.75}});
  cases.push_back({"past the target's corner", turned(12, 1.2, 2, 3, 30, 23)});
  cases.push_back({"past the far corner", turned(200, 1.0, 98, 78, 10, 10)});
  cases.push_back({"a NaN coefficient", {kNaN, 0, 0, 1, 10, 10}});
  cases.push_back({"an infinite shift", {1, 0, 0, 1, kInf, 10}});
  for (const Case& c : cases) {
    raster::Affine to_src;
    if (!c.to_screen.invert(to_src)) to_src = c.to_screen;  // not invertible: draw the NaNs as they are
    const raster::Rect area = c.to_screen.cover(picture.image.width, picture.image.height, {0, 0, 100, 80});
    for (const raster::Tone tone : {render::kFullTone, render::kNightUnlitTone}) {
      render::Image one = backdrop(100, 80), four = backdrop(100, 80), image_four = backdrop(100, 80);
      raster::use_sampling(raster::Sampling::single);
      raster::draw_mapped(one, picture, to_src, area, tone);
      raster::use_sampling(raster::Sampling::widest);
      raster::draw_mapped(four, picture, to_src, area, tone);
      // Without the picture's blocks, too.
      raster::draw_mapped(image_four, picture.image, to_src, area, tone);
      EXPECT_EQ(one.rgba, four.rgba) << c.name << " at tone " << tone;
      EXPECT_EQ(one.rgba, image_four.rgba) << c.name << " at tone " << tone << ", without blocks";
      // Through a window that sits a little off the target.
      render::Image one_window = backdrop(100, 80), four_window = backdrop(100, 80);
      raster::use_sampling(raster::Sampling::single);
      raster::draw_mapped(one_window, picture, to_src, area, tone, &window, 7, 3);
      raster::use_sampling(raster::Sampling::widest);
      raster::draw_mapped(four_window, picture, to_src, area, tone, &window, 7, 3);
      EXPECT_EQ(one_window.rgba, four_window.rgba) << c.name << " at tone " << tone << ", through a window";
      const bool drawable = std::isfinite(c.to_screen.a) && std::isfinite(c.to_screen.e);
      if (drawable) {
        EXPECT_NE(one.rgba, backdrop(100, 80).rgba) << c.name << ": nothing was drawn";
        EXPECT_NE(one_window.rgba, one.rgba) << c.name << ": the window changed nothing";
      }
    }
  }
}

}  // namespace
