/*
 * Reads a panel layout, a text of canvas, background and gauge lines, into a PanelLayout, loads
 * its background BMP, and paints the whole panel. read_layout caps the file's size and then calls
 * parse_layout and read_panel_picture in that order, because the picture is checked against the
 * canvas size that the parse sets. paint_panel_into first lets each gauge shown at its own size
 * place its list, so that faces opaque all over mark rectangles where the canvas colour and
 * picture are skipped. It then paints the faces in layout order, later ones over earlier ones.
 * Without caches, the ground is filled everywhere and every face is blitted from paint_face.
 */
#include "vortane/host/render/layout.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

#include "raster.h"
#include "vortane/caches.h"
#include "vortane/host/bitmaps.h"
#include "vortane/host/printable.h"
#include "vortane/host/render/colour_rules.h"

namespace vortane::host::render {

// Set at build time from the VORTANE_PANEL_PICTURE_DIR macro.
const char* const kDefaultPanelPictureDir = VORTANE_PANEL_PICTURE_DIR;

namespace {

// Bounds each canvas side and gauge size, and both signs of a gauge's position.
constexpr int32_t kLargestCanvas = 16384;
// A BMP file of the largest canvas at 24 bits, with room for its headers.
constexpr uint64_t kMaxPanelPictureBytes = uint64_t{kMaxCanvasPixels} * 3 + 4096;
// A BMP file's own header; the DIB that picture_from_dib reads starts right after it.
constexpr size_t kBmpFileHeader = 14;

// Binds one layout line's source name and number, so every failure reads "source:line: what" as a
// RenderError.
struct Reader {
  const std::string& source;
  int line;
  [[noreturn]] void fail(const std::string& what) const {
    throw RenderError(printable(source) + ":" + std::to_string(line) + ": " + what);
  }
  int32_t integer(const std::string& word, const char* what, int32_t lo, int32_t hi) const {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must parse: "12px" fails because the parse stops short of the word's end, and
    // an overflow, a value outside lo to hi or a bare sign fails too.
    if (error != std::errc() || end != word.data() + word.size() || value < lo || value > hi)
      fail(std::string("bad ") + what + " '" + printable(word) + "' (a whole number from " + std::to_string(lo) +
           " to " + std::to_string(hi) + ")");
    return value;
  }
  Rgba colour(const std::string& word) const {
    uint32_t value = 0;
    // Only '#' and six hex digits are taken; for any other word an empty range is parsed, and the
    // !hex test below fails it.
    const bool hex = word.size() == 7 && word[0] == '#';
    const auto [end, error] = hex ? std::from_chars(word.data() + 1, word.data() + 7, value, 16)
                                  : std::from_chars(word.data(), word.data(), value);
    if (!hex || error != std::errc() || end != word.data() + 7) fail("bad colour '" + printable(word) + "' (#RRGGBB)");
    // Each shift is cut to its low byte, so #303438 gives red 0x30, green 0x34 and blue 0x38,
    // always fully opaque.
    return {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value), 255};
  }
};

// A module's or a panel picture's name: a file name without a directory.
bool plain_name(const std::string& name) {
  // Since only letters, digits, '_' and '-' pass, the name can hold no path separator, dot or
  // blank.
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

// A comment starts at a '#' that begins the line or is followed by a blank;
// '#303438' is a colour.
std::string without_comment(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first != std::string::npos && line[first] == '#') return {};
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t' || line[i + 1] == '\r'))
      return line.substr(0, i);
  return line;
}

}  // namespace

PanelLayout parse_layout(std::string_view text, const std::string& source) {
  PanelLayout layout;
  bool have_canvas = false;
  std::set<std::string> placed;
  std::istringstream in{std::string(text)};
  std::string line;
  // Lines are numbered from 1, blank and comment lines included, so the messages point at the text
  // as written.
  for (int number = 1; std::getline(in, line); ++number) {
    const Reader r{source, number};
    std::istringstream words_in(without_comment(line));
    std::vector<std::string> w;
    for (std::string word; words_in >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (w[0] == "canvas") {
      if (have_canvas) r.fail("a second 'canvas' line (the panel has one size)");
      if (w.size() != 3 && w.size() != 4) r.fail("'canvas' takes WIDTH HEIGHT [#RRGGBB]");
      layout.width = r.integer(w[1], "canvas width", 1, kLargestCanvas);
      layout.height = r.integer(w[2], "canvas height", 1, kLargestCanvas);
      // The product is taken in 64 bits: each side may be as large as 16384 and still give more
      // pixels than a panel may have.
      if (int64_t{layout.width} * layout.height > kMaxCanvasPixels)
        r.fail("canvas " + printable(w[1]) + " x " + printable(w[2]) + " has more than the " +
               std::to_string(kMaxCanvasPixels) + " pixels a panel may have");
      if (w.size() == 4) layout.colour = r.colour(w[3]);
      have_canvas = true;
    } else if (w[0] == "gauge") {
      if (!have_canvas) r.fail("'gauge' before 'canvas' (say the panel's size first)");
      if (w.size() != 4 && w.size() != 6) r.fail("'gauge' takes NAME X Y [WIDTH HEIGHT]");
      LayoutGauge g;
      g.module = w[1];
      if (!plain_name(g.module)) r.fail("bad module name '" + printable(g.module) + "' (letters, digits, _ and -)");
      // insert reports false for a name already in the set, and that is what finds the second
      // placing.
      if (!placed.insert(g.module).second)
        r.fail("module '" + g.module + "' is placed twice (a module holds one gauge)");
      // A negative position lets a face hang off the left or top edge; the painting clips it.
      g.x = r.integer(w[2], "x", -kLargestCanvas, kLargestCanvas);
      g.y = r.integer(w[3], "y", -kLargestCanvas, kLargestCanvas);
      // Without WIDTH HEIGHT, the size keeps LayoutGauge's defaults, and paint_panel_into takes a
      // width of 0 as the face's own size.
      if (w.size() == 6) {
        g.width = r.integer(w[4], "width", 1, kLargestCanvas);
        g.height = r.integer(w[5], "height", 1, kLargestCanvas);
      }
      g.line = number;
      layout.gauges.push_back(g);
    } else if (w[0] == "background") {
      // An empty name means no background line has been seen yet.
      if (!layout.background.empty()) r.fail("a second 'background' line (the panel has one picture)");
      if (w.size() != 2) r.fail("'background' takes NAME, a panel picture drawn by the artwork tool");
      if (!plain_name(w[1])) r.fail("bad picture name '" + printable(w[1]) + "' (letters, digits, _ and -)");
      layout.background = w[1];
      layout.background_line = number;
    } else {
      r.fail("unknown statement '" + printable(w[0]) + "' (canvas, background or gauge)");
    }
  }
  // A text without any lines, or with only comments, fails here as well.
  if (!have_canvas) throw RenderError(printable(source) + ": no 'canvas WIDTH HEIGHT' line");
  return layout;
}

void read_panel_picture(PanelLayout& layout, const std::string& source, const std::filesystem::path& picture_dir) {
  // Reset before any check, so a layout without a background, or one whose read throws, keeps no
  // earlier picture.
  layout.background_picture = Image();
  if (layout.background.empty()) return;
  const std::filesystem::path file = picture_dir / (layout.background + ".bmp");
  const std::string where =
      printable(source) + ":" + std::to_string(layout.background_line) + ": panel picture " + printable(file.string());
  std::ifstream in(file, std::ios::binary);
  std::error_code ignored;
  // The stream can open a directory, so that case is tested on its own; the error_code form of
  // is_directory does not throw.
  if (!in || std::filesystem::is_directory(file, ignored))
    throw RenderError(where + ": cannot read it (the build draws it: cmake --build --preset default)");
  // One byte past the cap is read, so a file exactly at the cap can be told apart from a longer
  // one.
  std::vector<uint8_t> bytes(kMaxPanelPictureBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) throw RenderError(where + ": cannot read it");
  // A short file sets only the fail bit, not bad, so gcount is the true size.
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (bytes.size() > kMaxPanelPictureBytes)
    throw RenderError(where + ": larger than the " + std::to_string(kMaxPanelPictureBytes) +
                      " bytes a panel picture may have");
  // A file needs the 14-byte header at least, and it must open with the "BM" signature.
  if (bytes.size() < kBmpFileHeader || bytes[0] != 'B' || bytes[1] != 'M')
    throw RenderError(where + ": not a BMP file");
  Image picture;
  try {
    // Only the DIB after the file header is decoded; the pixel offset stored in the file header is
    // not used.
    picture = picture_from_dib(std::span<const uint8_t>(bytes).subspan(kBmpFileHeader));
  } catch (const BitmapError& e) {
    throw RenderError(where + ": " + e.what());
  }
  // The picture is never scaled, so its size must match the canvas exactly.
  if (picture.width != layout.width || picture.height != layout.height)
    throw RenderError(where + " is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                      ", the canvas " + std::to_string(layout.width) + " x " + std::to_string(layout.height));
  layout.background_picture = std::move(picture);
}

PanelLayout read_layout(const std::filesystem::path& file, const std::filesystem::path& picture_dir) {
  std::ifstream in(file, std::ios::binary);
  std::error_code ignored;
  if (!in || std::filesystem::is_directory(file, ignored))
    throw RenderError("cannot read the layout " + file.string() + (in ? ": it is a directory" : ""));
  // One byte past the cap tells a file at the cap from a longer one.
  std::string text(kMaxLayoutBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) throw RenderError("cannot read the layout " + file.string());
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxLayoutBytes)
    throw RenderError("the layout " + file.string() + " is larger than the " + std::to_string(kMaxLayoutBytes) +
                      " bytes a layout may have");
  // The picture needs the canvas size and the background line that the parse sets, so it comes
  // second.
  PanelLayout layout = parse_layout(text, file.string());
  read_panel_picture(layout, file.string(), picture_dir);
  return layout;
}

namespace {

// A face drawn at another size than its own.
void paint_scaled(Image& panel, const LayoutGauge& g, const Image& face) {
  // A face with no pixels has nothing to scale, and dividing by its size would fail.
  if (face.width == 0 || face.height == 0) return;
  const double sx = static_cast<double>(g.width) / face.width;
  const double sy = static_cast<double>(g.height) / face.height;
  // Maps face pixels to the panel: a 100-wide face given width 200 at x 50 has sx 2, so face x 10
  // lands at panel x 70. The inverse samples the face back from each covered panel pixel.
  const raster::Affine to_screen{sx, 0, 0, sy, static_cast<double>(g.x), static_cast<double>(g.y)};
  raster::Affine to_src;
  if (!to_screen.invert(to_src)) return;
  raster::draw_mapped(panel, face, to_src, to_screen.cover(face.width, face.height, raster::whole(panel)), kFullTone);
}

}  // namespace

Image paint_panel(const PanelLayout& layout, const std::function<GaugePainter&(const LayoutGauge&)>& painter_for,
                  const PaintOptions& options) {
  Image panel(layout.width, layout.height);
  paint_panel_into(panel, layout, painter_for, options);
  return panel;
}

namespace {

// Where the panel shows its own ground (the canvas colour and the panel
// picture): everywhere but under `hidden`, in rectangles, band by band
// between the rows where a hidden rectangle starts or ends.
template <typename Draw>
void outside(const raster::Rect& all, std::vector<raster::Rect>& hidden, Draw draw) {
  // Every row where the panel or a hidden rectangle starts or ends, sorted without duplicates,
  // splits the panel into bands that no rectangle starts or ends inside.
  std::vector<int32_t> rows{all.y0, all.y1};
  for (const raster::Rect& r : hidden) {
    rows.push_back(r.y0);
    rows.push_back(r.y1);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // Sorted by left edge so each band is walked left to right; this reorders the caller's vector.
  std::sort(hidden.begin(), hidden.end(), [](const raster::Rect& a, const raster::Rect& b) { return a.x0 < b.x0; });
  for (size_t band = 0; band + 1 < rows.size(); ++band) {
    const int32_t y0 = rows[band], y1 = rows[band + 1];
    int32_t x = all.x0;
    for (const raster::Rect& r : hidden) {
      // Panel 0..100 by 0..50 with one hidden {20,10,40,30} gives the rows 0, 10, 30 and 50. Only
      // the band from 10 to 30 meets the rectangle, and it draws x 0..20 and 40..100; the other
      // two bands are drawn whole.
      if (r.y0 > y0 || r.y1 < y1) continue;  // not across this band
      if (r.x0 > x) draw(raster::Rect{x, y0, r.x0, y1});
      // The max keeps x from going back when hidden rectangles overlap.
      x = std::max(x, r.x1);
    }
    if (x < all.x1) draw(raster::Rect{x, y0, all.x1, y1});
  }
}

}  // namespace

void paint_panel_into(Image& panel, const PanelLayout& layout,
                      const std::function<GaugePainter&(const LayoutGauge&)>& painter_for,
                      const PaintOptions& options) {
  // A frame of the right size is reused as it stands; its pixels are all painted over below.
  if (panel.width != layout.width || panel.height != layout.height) panel = Image(layout.width, layout.height);
  Rgba colour = layout.colour;
  // The panel itself is unlit.
  const bool night = options.lighting == Lighting::night;
  if (night) {
    // Each channel is multiplied by kNightUnlitTone over 256, the same tone the panel picture gets
    // below.
    colour.r = static_cast<uint8_t>(colour.r * kNightUnlitTone >> 8);
    colour.g = static_cast<uint8_t>(colour.g * kNightUnlitTone >> 8);
    colour.b = static_cast<uint8_t>(colour.b * kNightUnlitTone >> 8);
  }
  // A width of 0 means the layout named no picture or it was not read.
  const Image* picture = layout.background_picture.width != 0 ? &layout.background_picture : nullptr;
  const raster::Tone tone = night ? kNightUnlitTone : kFullTone;
  // True when the layout gives no size, or gives exactly the painter's own size.
  auto own_size = [](const LayoutGauge& g, const GaugePainter& painter) {
    return g.width == 0 || (g.width == painter.width() && g.height == painter.height());
  };
  if (!kCaches) {
    // Each face drawn into a picture of its own, over the whole panel.
    panel.fill(colour);
    if (picture != nullptr) raster::blit(panel, *picture, 0, 0, tone);
    for (const LayoutGauge& g : layout.gauges) {
      GaugePainter& painter = painter_for(g);
      if (own_size(g, painter))
        raster::blit(panel, painter.paint_face(options), g.x, g.y, kFullTone);
      else
        paint_scaled(panel, g, painter.paint_face(options));
    }
    return;
  }
  // A face opaque all over hides what lies under it: the panel's own ground
  // is drawn only where no such face lies.
  std::vector<raster::Rect> hidden;
  for (const LayoutGauge& g : layout.gauges) {
    GaugePainter& painter = painter_for(g);
    // Scaled faces never hide the ground. place_for_panel also keeps the options and the placed
    // list that paint_onto uses, so every own-size painter passes through it before the second
    // loop.
    if (!own_size(g, painter) || !painter.place_for_panel(options)) continue;
    // The rectangle's far edges are worked out in 64 bits, capped at INT32_MAX, then clipped to
    // the panel; a face lying wholly off the panel hides nothing.
    const raster::Rect r =
        raster::Rect{g.x, g.y, static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{g.x} + painter.width())),
                     static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{g.y} + painter.height()))}
            .intersect(raster::whole(panel));
    if (!r.empty()) hidden.push_back(r);
  }
  outside(raster::whole(panel), hidden,
          [&](const raster::Rect& r) { raster::ground(panel, colour, picture, tone, r); });
  // Faces are painted in layout order, so where two overlap, the later line in the layout shows.
  for (const LayoutGauge& g : layout.gauges) {
    GaugePainter& painter = painter_for(g);
    if (own_size(g, painter))
      painter.paint_onto(panel, g.x, g.y);
    else
      paint_scaled(panel, g, painter.paint_face(options));
  }
}

}  // namespace vortane::host::render
