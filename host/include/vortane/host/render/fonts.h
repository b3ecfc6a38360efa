// Text for string elements: FreeType with the Liberation faces, which have the
// metrics of the faces that the gauges name ("Arial" is Liberation Sans,
// "Arial Narrow" Liberation Sans Narrow).
//
// The size rule: capital letters are half as tall as the string's box (an
// 11-pixel label box gives 5.5-pixel capitals, an em of about 8 pixels), so
// that labels stacked 7 pixels apart and readouts inside their painted
// windows stay clear of each other. The text starts at the box's left edge
// with the font's cell top (its ascender line) on the box's top, is not
// wrapped, and is clipped to the box; the box is not filled.
// A text whose run (up to the blanks that pad it out of its box) is wider
// than the room it has, from the box's left edge to the box's or the face's
// right edge, whichever comes first, is drawn condensed along x just enough
// to fit, down to kLeastWidth hundredths of its width; one that does not fit
// even then is drawn at that width and cut. A text that fits is drawn as it is.
// Glyphs are rendered once per face and size and kept; a line stops at the
// first glyph that starts past the box, so a label padded with hundreds of
// spaces costs only its visible part.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "vortane/host/render/image.h"

namespace vortane::host::render {

namespace raster {
struct Canvas;
struct KeptText;
struct Rect;
}  // namespace raster

inline constexpr const char* kDefaultFontDir = "/usr/share/fonts/truetype/liberation";

// The narrowest a text is drawn to fit its room, in hundredths of its width:
// a fifth off still reads as the same lettering.
inline constexpr int32_t kLeastWidth = 80;

class Fonts {
 public:
  // Fonts are opened on first use; a missing file is a RenderError then.
  explicit Fonts(std::filesystem::path dir = kDefaultFontDir);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Draws `text` (bytes taken as Latin-1) into `target` in the box at (x, y),
  // `width` × `height`, in `colour` (0x00BBGGRR) dimmed by `tone` (256: full).
  // Weights below 600 use the regular face, 600 and above the bold one.
  void draw(Image& target, std::string_view text, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
            std::string_view font_name, uint32_t weight, uint16_t tone);
  // The same into a canvas; with `keep`, what it blends is kept there too.
  void draw(const raster::Canvas& target, std::string_view text, int32_t x, int32_t y, int32_t width, int32_t height,
            uint32_t colour, std::string_view font_name, uint32_t weight, uint16_t tone, raster::KeptText* keep);

  // One glyph of a laid-out text: its coverage (one byte a pixel, `width`
  // a row) with its top left at (x, y). Valid while the Fonts live.
  struct PlacedGlyph {
    const uint8_t* coverage = nullptr;
    int32_t width = 0, height = 0;
    int64_t x = 0, y = 0;
  };
  // The glyphs that draw() blends for the same arguments, in order: those
  // with coverage that reach into the box and the target's `bounds`
  // (width × height from 0, 0). Another back end draws the same text from them.
  // `width_percent` (hundredths of the font's width) overrides the width the
  // text would be given for its room; kFitRoom lets it be found.
  static constexpr int32_t kFitRoom = 0;
  void layout(std::string_view text, int32_t x, int32_t y, int32_t width, int32_t height, std::string_view font_name,
              uint32_t weight, int32_t bounds_width, int32_t bounds_height, std::vector<PlacedGlyph>& out,
              int32_t width_percent = kFitRoom);

  // How wide draw() sets `text` whose box is `height` tall and has `room`
  // pixels from its left edge to the first right edge (the box's or the
  // target's): in hundredths of the font's width, 100 when its run fits,
  // else kLeastWidth to 99.
  int32_t width_for(std::string_view text, int64_t room, int32_t height, std::string_view font_name, uint32_t weight);

  // How draw() sets `text` in a box of `width` × `height`, for a back end
  // that draws with the same font files itself.
  struct Setting {
    std::filesystem::path file;   // the font file
    double em = 0;                // the em, in pixels
    int32_t ascent = 0;           // from the box's top down to the baseline, in pixels
    size_t visible = 0;           // leading bytes drawn: the line stops at the first glyph that starts past the box
    std::vector<int32_t> pens;    // where each of them starts, in pixels from the box's left edge
    int32_t width_percent = 100;  // the glyphs' width, in hundredths of the font's (the em is their height)
  };
  // The room is `width` unless `room` (see width_for) is given; a given
  // `width_percent` overrides the width the text would be given for it.
  Setting setting(std::string_view text, int32_t width, int32_t height, std::string_view font_name, uint32_t weight,
                  int64_t room = -1, int32_t width_percent = kFitRoom);

  // The file that a font name and weight are drawn with.
  std::filesystem::path file_for(std::string_view font_name, uint32_t weight) const;

  // Glyphs rendered so far, over every face and size (for tests of the cache).
  size_t glyphs_rendered() const { return glyphs_rendered_; }

 private:
  struct Glyph {
    int32_t left = 0, top = 0, width = 0, height = 0;
    int64_t advance_64 = 0;  // in 1/64 pixel
    std::vector<uint8_t> coverage;
  };
  struct Face;
  struct Sized {
    Face* face = nullptr;
    int32_t ascent = 0;  // pixels from the cell top to the baseline
    int64_t size_26_6 = 0;
    long x_scale_16_16 = 0;  // how much narrower the glyphs are drawn (FT_Fixed); 0: as the font is
    std::map<uint32_t, Glyph> glyphs;
    std::array<const Glyph*, 256> by_byte{};  // the glyphs of `glyphs` under 256, found without a search
  };
  // What a text names, and the size it is drawn at: the last few asked for,
  // so that a text finds its face without making a file name.
  struct Recent {
    std::string font_name;
    bool bold = false;
    int32_t box_height = 0;
    int32_t width_percent = 100;
    Sized* sized = nullptr;
  };
  Face& face(const std::filesystem::path& file);
  Sized& sized(std::string_view font_name, uint32_t weight, int32_t box_height, int32_t width_percent);
  Sized& sized_for(std::string_view font_name, uint32_t weight, int32_t box_height, int32_t width_percent);
  // The right edge of the ink of `text`'s run set at `width_percent`, from
  // the box's left edge; past `give_up` it stops and says so (INT64_MAX).
  int64_t run_ink(std::string_view text, int64_t room, int64_t give_up, std::string_view font_name, uint32_t weight,
                  int32_t height, int32_t width_percent);
  const Glyph& glyph(Sized& sized, uint32_t code);

  std::filesystem::path dir_;
  void* library_ = nullptr;  // FT_Library
  std::map<std::filesystem::path, std::unique_ptr<Face>> faces_;
  std::map<std::tuple<std::filesystem::path, int32_t, int32_t>, Sized> sizes_;
  size_t glyphs_rendered_ = 0;
  std::vector<Recent> recent_;
  std::vector<PlacedGlyph> placed_;  // draw()'s, kept so that a frame allocates nothing
};

}  // namespace vortane::host::render
