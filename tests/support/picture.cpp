/*
 * Reads and writes RGBA PNG files through libpng's simplified API, has the probe draw a gauge into
 * a scratch directory once per setup and reads the pictures back, and measures needles in a
 * picture by angle and by sampling pixels along a ray. render_states runs every setup in one probe
 * run, so each picture shows the state the earlier setups left.
 */
#include "picture.h"

#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

#include <gtest/gtest.h>

#include "probe_harness.h"

namespace vortane::testing {
namespace fs = std::filesystem;

Picture read_png(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Setting the format after the header is read asks libpng to convert any colour type to four
  // 8-bit channels; any failure returns an empty picture.
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  image.format = PNG_FORMAT_RGBA;
  Picture out;
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return {};
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

bool write_png(const fs::path& file, const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 means packed rows of width * 4 bytes, as Picture::at assumes.
  return png_image_write_to_file(&image, file.c_str(), 0, picture.rgba.data(), 0, nullptr) != 0;
}

std::vector<Picture> render_states(std::string_view gauge, const std::vector<std::string>& setups) {
  std::string pattern = (fs::temp_directory_path() / "vortane-picture-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch directory");
  const fs::path dir = pattern;

  const std::string name(gauge);
  std::string script = "load " + name + "\n";
  std::vector<fs::path> files;
  for (const std::string& setup : setups) {
    // Files are numbered by setup from 0.png, so pictures come back in setup order.
    files.push_back(dir / (std::to_string(files.size()) + ".png"));
    script += setup + "\ncycle\nrender " + name + " " + files.back().string() + "\n";
  }
  const ProbeRun run = run_probe(script);
  std::vector<Picture> pictures;
  if (run.status != 0) {
    ADD_FAILURE() << "drawing " << name << " failed (status " << run.status << "): " << run.errors << "\nscript:\n"
                  << script;
  } else {
    for (const fs::path& file : files) {
      pictures.push_back(read_png(file));
      // One unreadable file drops them all: callers get every picture or none.
      if (pictures.back().empty()) {
        ADD_FAILURE() << "cannot read " << file;
        pictures.clear();
        break;
      }
    }
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return pictures;
}

double screen_angle(FacePixel from, FacePixel to) {
  // With y growing downwards, a positive angle is clockwise on screen: from (0,0) to (0,10) gives
  // 90.
  return std::atan2(to.y - from.y, to.x - from.x) * 180.0 / std::numbers::pi;
}

int count_along(const Picture& p, FacePixel pivot, double degrees, int from, int to, double side, bool (*test)(Pixel)) {
  const double a = degrees * std::numbers::pi / 180.0;
  int hits = 0;
  for (int d = from; d <= to; ++d) {
    // The half pixel puts the origin at the pivot's centre so floor picks the pixel a point falls
    // in, and `side` shifts it perpendicular to the ray: at 0 degrees, d = 3 and side = 1 from
    // (10,10) sample (13,11).
    const int x = static_cast<int>(std::floor(pivot.x + 0.5 + d * std::cos(a) - side * std::sin(a)));
    const int y = static_cast<int>(std::floor(pivot.y + 0.5 + d * std::sin(a) + side * std::cos(a)));
    if (p.contains(x, y)) hits += test(p.at(x, y));
  }
  return hits;
}

}  // namespace vortane::testing
