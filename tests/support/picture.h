// What a gauge looks like, as the real `panel` program draws it: the probe's
// `render` command on the real module files, its PNG read back for tests
// that look at pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vortane::testing {

struct Pixel {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top down, four bytes a pixel

  bool empty() const { return rgba.empty(); }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Pixel at(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// An empty picture when the file cannot be read as PNG.
Picture read_png(const std::filesystem::path& file);
bool write_png(const std::filesystem::path& file, const Picture& picture);

// Loads `gauge`, then for each setup (probe script lines) runs them, one
// cycle, and draws the gauge: one picture per setup. The gauge keeps its
// state from one setup to the next, as in one probe run. A failed run is
// reported as a test failure and gives no pictures.
std::vector<Picture> render_states(std::string_view gauge, const std::vector<std::string>& setups);

// Needles as a picture shows them. Directions are screen angles: degrees
// clockwise from the x axis, as y grows downwards.
struct FacePixel {
  int x, y;
};

// The direction from the centre of one face pixel to the centre of another.
double screen_angle(FacePixel from, FacePixel to);

// How many of the pixels along the ray from the centre of `pivot` at
// `degrees`, `from` to `to` pixels out and `side` pixels to the ray's right,
// pass `test`. A point off the picture passes nothing.
int count_along(const Picture& p, FacePixel pivot, double degrees, int from, int to, double side, bool (*test)(Pixel));

}  // namespace vortane::testing
