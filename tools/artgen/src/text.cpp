/*
 * Draws text onto a Canvas with FreeType and the Liberation fonts. A single process-wide Library
 * starts FreeType once and opens each Typeface on first use. lay_out sets the size and renders
 * every glyph, with kerning, into a float coverage Mask; anchor_in then finds the alignment point
 * inside that mask. draw_text blends upright text pixel for pixel at a whole-pixel offset. For
 * rotated text it lays out at four times the size and averages 4×4 back-rotated bilinear samples
 * for each canvas pixel. Because faces are shared, every entry point sets the face's size before
 * it measures or renders.
 */
#include "artgen/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace artgen {
namespace {

// Fonts are looked up only in this directory; font_path appends the file name.
constexpr const char* font_dir = "/usr/share/fonts/truetype/liberation/";

// Rotated text is laid out this much larger and filtered down, so its edges
// stay clean at any angle.
constexpr int rotated_oversample = 4;

// Small light lettering on dark instrument faces reads thin: strengthen the
// coverage a little, so stems reach their full colour.
float strengthen(float a) { return std::min(1.0f, a * 1.2f); }

// Owns the FreeType library and the faces opened from it. Copying is deleted because the
// destructor releases the handles.
struct Library {
  FT_Library ft = nullptr;
  std::map<Typeface, FT_Face> faces;

  // A failed start throws, so a constructed Library always has a usable ft.
  Library() {
    if (FT_Init_FreeType(&ft) != 0) throw std::runtime_error("cannot initialise FreeType");
  }
  ~Library() {
    // Faces are released before the library that created them.
    for (auto& [face, handle] : faces) FT_Done_Face(handle);
    FT_Done_FreeType(ft);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Opens a face on first request and caches it. The same FT_Face then serves all callers, so its
  // character size is whatever the last set_size chose.
  FT_Face face(Typeface which) {
    if (auto it = faces.find(which); it != faces.end()) return it->second;
    const std::string path = font_path(which);
    // Checked beforehand so that a missing font gets a message telling how to install it, instead
    // of FreeType's bare failure.
    if (!std::filesystem::exists(path))
      throw std::runtime_error("font not found: " + path + " (install the Debian package fonts-liberation)");
    FT_Face handle = nullptr;
    if (FT_New_Face(ft, path.c_str(), 0, &handle) != 0) throw std::runtime_error("cannot read font " + path);
    faces.emplace(which, handle);
    return handle;
  }
};

// A function-local static: it is created on the first text call and destroyed at program exit.
Library& library() {
  static Library instance;
  return instance;
}

// Coverage of laid-out text; the pen starts at (origin_x, baseline).
struct Mask {
  // cover holds width × height coverage values in rows, each from 0 to 1.
  int width = 0, height = 0;
  float origin_x = 0, baseline = 0;
  // advance is the pen travel of the whole string. cap_height is the top of 'H' above the
  // baseline, or 0 when the font has no 'H'.
  float advance = 0, cap_height = 0;
  std::vector<float> cover;

  // Reading outside the mask gives 0, so sampling near the edge fades to no ink instead of reading
  // past the vector.
  float at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
    return cover[static_cast<std::size_t>(y * width + x)];
  }
  // Coverage values sit at pixel centres. sample(3.5, 2.5) gives fx = 3, tx = 0 and returns at(3,
  // 2) exactly; sample(4.0, 2.5) gives tx = 0.5 and averages at(3, 2) and at(4, 2).
  float sample(float x, float y) const {  // bilinear, pixel centres at +0.5
    const float fx = x - 0.5f, fy = y - 0.5f;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    const float top = at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx;
    const float bottom = at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx;
    return top * (1 - ty) + bottom * ty;
  }
};

void set_size(FT_Face face, float size) {
  // FreeType takes sizes in 26.6 fixed point, so size 12 becomes 768. At 72 dpi one point is one
  // pixel, so size is in pixels.
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64.0f)), 72, 72);
}

// Sums kerning and advances in pixels. Each byte is looked up as a character code on its own, so
// multi-byte UTF-8 sequences are not combined. No kerning is applied next to a glyph index of 0.
float measure(FT_Face face, std::string_view text) {
  float pen = 0;
  FT_UInt previous = 0;
  for (unsigned char ch : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face, ch);
    if (previous != 0 && glyph != 0 && FT_HAS_KERNING(face)) {
      FT_Vector kern;
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern);
      pen += static_cast<float>(kern.x) / 64.0f;
    }
    // A glyph that fails to load adds no advance, matching lay_out, which skips it the same way.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) pen += static_cast<float>(face->glyph->advance.x) / 64.0f;
    previous = glyph;
  }
  return pen;
}

Mask lay_out(std::string_view text, Typeface which, float size) {
  FT_Face face = library().face(which);
  set_size(face, size);
  Mask m;
  m.advance = measure(face, text);
  // The metrics are in 26.6 units; the descender is negative, hence the sign flip.
  const float ascent = static_cast<float>(face->size->metrics.ascender) / 64.0f;
  const float descent = -static_cast<float>(face->size->metrics.descender) / 64.0f;
  if (FT_Load_Char(face, 'H', FT_LOAD_DEFAULT) == 0)
    m.cap_height = static_cast<float>(face->glyph->metrics.horiBearingY) / 64.0f;
  // The margin is for glyph parts that reach past the advance or the ascent–descent box. At size
  // 12: pad = 2 + 3 = 5, and an advance of 40.3 gives width 41 + 10 = 51.
  const int pad = 2 + static_cast<int>(size / 4);
  m.origin_x = static_cast<float>(pad);
  // The baseline sits on a whole pixel row, so upright glyphs keep FreeType's pixel alignment.
  m.baseline = std::ceil(ascent) + static_cast<float>(pad);
  m.width = static_cast<int>(std::ceil(m.advance)) + 2 * pad;
  m.height = static_cast<int>(std::ceil(ascent + descent)) + 2 * pad;
  m.cover.assign(static_cast<std::size_t>(m.width * m.height), 0.0f);

  float pen = m.origin_x;
  FT_UInt previous = 0;
  // Repeats measure's kerning walk, so the pen here travels the same advance that sized the mask.
  for (unsigned char ch : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face, ch);
    if (previous != 0 && glyph != 0 && FT_HAS_KERNING(face)) {
      FT_Vector kern;
      FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kern);
      pen += static_cast<float>(kern.x) / 64.0f;
    }
    previous = glyph;
    // FT_LOAD_RENDER leaves an 8-bit grey bitmap in the glyph slot. A glyph that fails is skipped
    // without moving the pen.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // The pen is rounded to a whole pixel for each glyph. bitmap_left is the offset from the pen,
    // and bitmap_top is the height above the baseline.
    const int left = static_cast<int>(std::lround(pen)) + slot->bitmap_left;
    const int top = static_cast<int>(m.baseline) - slot->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row) {
      for (unsigned col = 0; col < bm.width; ++col) {
        const int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
        // Glyph pixels falling outside the padded mask are dropped.
        if (x < 0 || y < 0 || x >= m.width || y >= m.height) continue;
        // The row stride is pitch bytes, and each byte 0..255 is scaled to 0..1.
        const float v = bm.buffer[row * static_cast<unsigned>(bm.pitch) + col] / 255.0f;
        float& c = m.cover[static_cast<std::size_t>(y * m.width + x)];
        // Overlapping glyphs add their coverage, capped at full.
        c = std::min(1.0f, c + v);
      }
    }
    pen += static_cast<float>(slot->advance.x) / 64.0f;
  }
  return m;
}

// The anchor's place inside the mask, in mask pixels.
Point anchor_in(const Mask& m, const TextStyle& style) {
  // For example, with origin 5, advance 40 and centre alignment, x is 25. Middle alignment raises
  // y by half the capital height, so capitals are centred on the point; any other vertical
  // alignment stays on the baseline.
  float x = m.origin_x;
  if (style.h == HAlign::centre) x += m.advance / 2.0f;
  if (style.h == HAlign::right) x += m.advance;
  float y = m.baseline;
  if (style.v == VAlign::middle) y -= m.cap_height / 2.0f;
  return {x, y};
}

}  // namespace

// Maps each Typeface to its file. An enum value outside the four cases falls through to the throw.
std::string font_path(Typeface face) {
  switch (face) {
    case Typeface::sans: return std::string(font_dir) + "LiberationSans-Regular.ttf";
    case Typeface::sans_bold: return std::string(font_dir) + "LiberationSans-Bold.ttf";
    case Typeface::sans_narrow: return std::string(font_dir) + "LiberationSansNarrow-Regular.ttf";
    case Typeface::sans_narrow_bold: return std::string(font_dir) + "LiberationSansNarrow-Bold.ttf";
  }
  throw std::invalid_argument("unknown typeface");
}

// Returns the same advance lay_out would give, without rendering.
float text_width(std::string_view text, const TextStyle& style) {
  FT_Face face = library().face(style.face);
  set_size(face, style.size);
  return measure(face, text);
}

// Unlike lay_out, which leaves cap_height at 0, this throws when the font has no 'H'.
float capital_height(const TextStyle& style) {
  FT_Face face = library().face(style.face);
  set_size(face, style.size);
  if (FT_Load_Char(face, 'H', FT_LOAD_DEFAULT) != 0)
    throw std::runtime_error("no capital H in " + font_path(style.face));
  return static_cast<float>(face->glyph->metrics.horiBearingY) / 64.0f;
}

void draw_text(Canvas& canvas, std::string_view text, Point at, const TextStyle& style) {
  // An exact comparison: only an angle of precisely 0 takes the whole-pixel path.
  if (style.angle == 0.0f) {
    // Upright text keeps FreeType's own rendering, placed on whole pixels.
    const Mask m = lay_out(text, style.face, style.size);
    const Point a = anchor_in(m, style);
    // The offset is rounded so the mask grid lands on canvas pixels; with at.x = 100.4 and a.x =
    // 25, dx is 75.
    const int dx = static_cast<int>(std::lround(at.x - a.x));
    const int dy = static_cast<int>(std::lround(at.y - a.y));
    // The whole padded mask is blended, including pixels with no coverage.
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) canvas.blend(x + dx, y + dy, style.colour, strengthen(m.at(x, y)));
    return;
  }
  const int s = rotated_oversample;
  // At four times the size, one canvas pixel spans 4 × 4 mask pixels.
  const Mask m = lay_out(text, style.face, style.size * static_cast<float>(s));
  const Point a = anchor_in(m, style);
  const float rad = style.angle * std::numbers::pi_v<float> / 180.0f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  // The anchor lies inside the mask, so no inked pixel is farther from it than the mask's diagonal
  // scaled to canvas pixels. A 200 × 60 mask gives about 208.8 / 4 ≈ 52.2, so a square roughly 106
  // pixels wide around at is scanned.
  const float reach = std::hypot(static_cast<float>(m.width), static_cast<float>(m.height)) / static_cast<float>(s);
  const int x0 = static_cast<int>(std::floor(at.x - reach)), x1 = static_cast<int>(std::ceil(at.x + reach));
  const int y0 = static_cast<int>(std::floor(at.y - reach)), y1 = static_cast<int>(std::ceil(at.y + reach));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      float sum = 0.0f;
      for (int j = 0; j < s; ++j) {
        for (int i = 0; i < s; ++i) {
          // Back from the canvas into the unturned mask.
          const float px = static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / static_cast<float>(s) - at.x;
          const float py = static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / static_cast<float>(s) - at.y;
          // This is the inverse rotation taking a canvas offset back into the text's own axes.
          // With y growing downward, a positive angle turns the text clockwise; at 90° the text
          // runs straight down.
          const float ux = px * cs + py * sn, uy = -px * sn + py * cs;
          // The unrotated offset is scaled up by s into mask pixels and taken from the anchor's
          // place in the mask.
          sum += m.sample(a.x + ux * static_cast<float>(s), a.y + uy * static_cast<float>(s));
        }
      }
      // The 16 samples are averaged, then strengthened as for upright text.
      canvas.blend(x, y, style.colour, strengthen(sum / static_cast<float>(s * s)));
    }
  }
}

}  // namespace artgen
