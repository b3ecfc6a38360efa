#include "vortane/host/render/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>

#include "raster.h"
#include "vortane/caches.h"

namespace vortane::host::render {

namespace {
// Boxes taller than this are drawn at this height: enough for any face, and
// FreeType's sizes stay far from their limits.
constexpr int32_t kTallestCell = 1024;
// Capital height in ems for a face that does not say (about Liberation Sans's).
constexpr double kCapsWithoutTable = 0.69;
// How many (font, weight, size) choices are remembered by name.
constexpr size_t kRecentSizes = 32;
// A pen position in 1/64 pixel, as a glyph starts it: at the nearest pixel.
int64_t whole_pixels(int64_t pen_64) { return (pen_64 + 32) >> 6; }
}  // namespace

struct Fonts::Face {
  FT_Face face = nullptr;
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
  }
};

Fonts::Fonts(std::filesystem::path dir) : dir_(std::move(dir)) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw RenderError("FreeType could not be started");
  library_ = library;
}

Fonts::~Fonts() {
  sizes_.clear();
  faces_.clear();
  FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::filesystem::path Fonts::file_for(std::string_view font_name, uint32_t weight) const {
  std::string name(font_name);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Every other name falls back to the plain sans face.
  const std::string family = name == "arial narrow" ? "LiberationSansNarrow" : "LiberationSans";
  return dir_ / (family + (weight >= 600 ? "-Bold.ttf" : "-Regular.ttf"));
}

Fonts::Face& Fonts::face(const std::filesystem::path& file) {
  auto it = faces_.find(file);
  if (it != faces_.end()) return *it->second;
  auto face = std::make_unique<Face>();
  if (FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), 0, &face->face) != 0)
    throw RenderError("cannot open the font " + file.string() +
                      " (install the Liberation fonts: apt-get install fonts-liberation)");
  return *faces_.emplace(file, std::move(face)).first->second;
}

Fonts::Sized& Fonts::sized(std::string_view font_name, uint32_t weight, int32_t box_height, int32_t width_percent) {
  if (!kCaches) {
    // Sizes and glyphs worked out afresh for each text; only the open faces stay.
    recent_.clear();
    sizes_.clear();
  }
  const bool bold = weight >= 600;
  for (const Recent& r : recent_)
    if (r.bold == bold && r.box_height == box_height && r.width_percent == width_percent && r.font_name == font_name)
      return *r.sized;
  Sized& s = sized_for(font_name, weight, box_height, width_percent);
  // A panel names a handful of fonts and sizes; past that, the oldest goes.
  if (recent_.size() == kRecentSizes) recent_.erase(recent_.begin());
  recent_.push_back(Recent{std::string(font_name), bold, box_height, width_percent, &s});
  return s;
}

Fonts::Sized& Fonts::sized_for(std::string_view font_name, uint32_t weight, int32_t box_height, int32_t width_percent) {
  const std::filesystem::path file = file_for(font_name, weight);
  const int32_t cell = std::min(box_height, kTallestCell);
  auto key = std::make_tuple(file, cell, width_percent);
  auto it = sizes_.find(key);
  if (it != sizes_.end()) return it->second;
  Face& f = face(file);
  const FT_Face ft = f.face;
  // The em whose capitals are half the box tall.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  const double caps = os2 != nullptr && os2->version >= 2 && os2->sCapHeight > 0
                          ? static_cast<double>(os2->sCapHeight) / ft->units_per_EM
                          : kCapsWithoutTable;
  const double em = cell / (2.0 * caps);
  Sized s;
  s.face = &f;
  s.size_26_6 = std::max<int64_t>(1, std::llround(em * 64.0));
  // Condensed: the glyphs are set narrower, at their full height.
  if (width_percent != 100) s.x_scale_16_16 = std::max<FT_Fixed>(1, (FT_Fixed{0x10000} * width_percent + 50) / 100);
  s.ascent = static_cast<int32_t>(std::lround(em * ft->ascender / ft->units_per_EM));
  return sizes_.emplace(key, std::move(s)).first->second;
}

int64_t Fonts::run_ink(std::string_view text, int64_t room, int64_t give_up, std::string_view font_name,
                       uint32_t weight, int32_t height, int32_t width_percent) {
  Sized& s = sized(font_name, weight, height, width_percent);
  int64_t pen_64 = 0, ink = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const int64_t pen = whole_pixels(pen_64);
    // Blanks that start past the room and go on to the end or to more blanks
    // pad the text out of its box: the run ends there.
    if (ch == ' ' && pen >= room && (i + 1 == text.size() || text[i + 1] == ' ')) break;
    if (pen >= give_up && ch != ' ') return INT64_MAX;
    const Glyph& g = glyph(s, static_cast<unsigned char>(ch));
    if (!g.coverage.empty()) ink = std::max(ink, pen + g.left + g.width);
    pen_64 += g.advance_64;
  }
  return ink;
}

int32_t Fonts::width_for(std::string_view text, int64_t room, int32_t height, std::string_view font_name,
                         uint32_t weight) {
  if (room <= 0 || height <= 0 || text.empty()) return 100;
  // A character that starts this far out cannot be brought into the room.
  const int64_t give_up = room * 100 / kLeastWidth + 1;
  const int64_t ink = run_ink(text, room, give_up, font_name, weight, height, 100);
  if (ink <= room) return 100;
  if (ink == INT64_MAX) return kLeastWidth;
  // Glyphs narrow about in proportion; where rounding leaves a pixel over,
  // the next narrower width is tried.
  for (int32_t percent = static_cast<int32_t>(std::max<int64_t>(kLeastWidth, std::min<int64_t>(99, room * 100 / ink)));
       percent > kLeastWidth; --percent)
    if (run_ink(text, room, give_up, font_name, weight, height, percent) <= room) return percent;
  return kLeastWidth;
}

const Fonts::Glyph& Fonts::glyph(Sized& s, uint32_t code) {
  if (code < s.by_byte.size() && s.by_byte[code] != nullptr) return *s.by_byte[code];
  auto it = s.glyphs.find(code);
  if (it != s.glyphs.end()) return it->second;
  const FT_Face ft = s.face->face;
  Glyph g;
  // Sizes are shared by every Sized of one face, so set it before each render.
  // A condensed glyph is hinted at its full size and then narrowed, so that
  // its width follows the scale smoothly rather than in whole pixels of em.
  FT_Matrix narrower{s.x_scale_16_16, 0, 0, 0x10000};
  FT_Set_Transform(ft, s.x_scale_16_16 != 0 ? &narrower : nullptr, nullptr);
  if (FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(s.size_26_6), 72, 72) == 0 &&
      FT_Load_Char(ft, code, FT_LOAD_RENDER) == 0) {
    const FT_GlyphSlot slot = ft->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // Whole pixels as the font's hinting gives them; a condensed glyph keeps
    // its fraction, so that a narrowed line shrinks evenly rather than by
    // whole pixels at some letters.
    g.advance_64 = s.x_scale_16_16 != 0 ? slot->advance.x : ((slot->advance.x + 32) >> 6) * 64;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.buffer != nullptr) {
      g.width = static_cast<int32_t>(bm.width);
      g.height = static_cast<int32_t>(bm.rows);
      g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
      for (int32_t row = 0; row < g.height; ++row)
        std::copy_n(bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch, g.width,
                    g.coverage.begin() + static_cast<ptrdiff_t>(row) * g.width);
    }
  }
  ++glyphs_rendered_;
  const Glyph& kept = s.glyphs.emplace(code, std::move(g)).first->second;
  if (code < s.by_byte.size()) s.by_byte[code] = &kept;
  return kept;
}

Fonts::Setting Fonts::setting(std::string_view text, int32_t width, int32_t height, std::string_view font_name,
                              uint32_t weight, int64_t room, int32_t width_percent) {
  Setting out;
  out.file = file_for(font_name, weight);
  if (width <= 0 || height <= 0) return out;
  if (width_percent == kFitRoom) width_percent = width_for(text, room < 0 ? width : room, height, font_name, weight);
  Sized& s = sized(font_name, weight, height, width_percent);
  out.em = static_cast<double>(s.size_26_6) / 64.0;
  out.ascent = s.ascent;
  out.width_percent = width_percent;
  int64_t pen_64 = 0;
  for (const char ch : text) {
    const int64_t pen = whole_pixels(pen_64);
    if (pen >= width) break;
    out.pens.push_back(static_cast<int32_t>(pen));
    pen_64 += glyph(s, static_cast<unsigned char>(ch)).advance_64;
    ++out.visible;
  }
  return out;
}

void Fonts::layout(std::string_view text, int32_t x, int32_t y, int32_t width, int32_t height,
                   std::string_view font_name, uint32_t weight, int32_t bounds_width, int32_t bounds_height,
                   std::vector<PlacedGlyph>& out, int32_t width_percent) {
  out.clear();
  if (width <= 0 || height <= 0 || text.empty()) return;
  const raster::Rect box{x, y, static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{x} + width)),
                         static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{y} + height))};
  const raster::Rect clip = box.intersect(raster::Rect{0, 0, bounds_width, bounds_height});
  if (clip.empty()) return;
  if (width_percent == kFitRoom)
    width_percent = width_for(text, std::min<int64_t>(box.x1, bounds_width) - int64_t{x}, height, font_name, weight);
  Sized& s = sized(font_name, weight, height, width_percent);
  const int64_t baseline = int64_t{y} + s.ascent;
  int64_t pen_64 = 0;
  for (const char ch : text) {
    const int64_t pen = int64_t{x} + whole_pixels(pen_64);
    if (pen >= clip.x1) break;  // nothing further can show
    const Glyph& g = glyph(s, static_cast<unsigned char>(ch));
    const int64_t gx = pen + g.left;
    const int64_t gy = baseline - g.top;
    if (!g.coverage.empty() && gx < clip.x1 && gx + g.width > clip.x0 && gy < clip.y1 && gy + g.height > clip.y0)
      out.push_back(PlacedGlyph{g.coverage.data(), g.width, g.height, gx, gy});
    pen_64 += g.advance_64;
  }
}

void Fonts::draw(Image& target, std::string_view text, int32_t x, int32_t y, int32_t width, int32_t height,
                 uint32_t colour, std::string_view font_name, uint32_t weight, uint16_t tone) {
  draw(raster::Canvas(target), text, x, y, width, height, colour, font_name, weight, tone, nullptr);
}

void Fonts::draw(const raster::Canvas& target, std::string_view text, int32_t x, int32_t y, int32_t width,
                 int32_t height, uint32_t colour, std::string_view font_name, uint32_t weight, uint16_t tone,
                 raster::KeptText* keep) {
  layout(text, x, y, width, height, font_name, weight, target.width, target.height, placed_);
  if (placed_.empty()) return;
  const raster::Rect box{x, y, static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{x} + width)),
                         static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t{y} + height))};
  const raster::Rect clip = box.intersect(raster::whole(target));
  const Rgba ink{static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
                 static_cast<uint8_t>((colour >> 16) & 0xFF), 255};
  for (const PlacedGlyph& g : placed_)
    raster::blend_coverage(target, g.coverage, g.width, g.width, g.height, static_cast<int32_t>(g.x),
                           static_cast<int32_t>(g.y), clip, ink, tone, keep);
}

}  // namespace vortane::host::render
