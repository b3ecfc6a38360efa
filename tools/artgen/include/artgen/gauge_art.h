// The pictures of each gauge, found by gauge name, and the bitmap tables
// (resources/<gauge>/bitmaps.txt) that say which pictures a gauge must have.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "artgen/canvas.h"

namespace artgen {

struct Picture {
  std::uint32_t id;
  Canvas canvas;
};

using DrawGauge = std::vector<Picture> (*)();

struct GaugeArt {
  std::string_view name;
  DrawGauge draw;
};

// Every gauge of the gauge list, in its order: each one's draw function,
// draw_<gauge>() in resources/<gauge>/art.cpp.
std::span<const GaugeArt> gauge_arts();
const GaugeArt* find_gauge_art(std::string_view name);

// A gauge's geometry (gauges/<gauge>/geometry.h: whole pixels, x and y) as
// the host places pictures by it: a needle turns about the centre of its pivot
// pixel, a sprite about a grid point, the corner between four pixels.
template <class P>
constexpr Point pixel_centre(P p) {
  return {static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.5f};
}
template <class P>
constexpr Point grid_point(P p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// One row of a bitmap table: "0x1100 180 180 8 card compass card, N at the top".
struct BitmapRow {
  std::uint32_t id;
  int width, height, bits;
  std::string name;  // the bitmap's name in code: <gauge>::bitmaps::<name>
  std::string description;
};

// Throws std::runtime_error naming the file and line of a malformed row.
std::vector<BitmapRow> parse_bitmap_table(std::string_view text, const std::string& source);
std::vector<BitmapRow> read_bitmap_table(const std::filesystem::path& path);

// Every way the drawn pictures differ from the table, one message each,
// naming the gauge and the id; empty when they agree.
std::vector<std::string> compare_with_table(std::string_view gauge, std::span<const Picture> pictures,
                                            std::span<const BitmapRow> table);

}  // namespace artgen
