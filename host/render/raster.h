// The pixel work of the compositor: drawing a picture into an image, as it is
// or through an affine mapping with bilinear sampling, optionally through a
// window mask, and blending text coverage. Internal to the renderer.
#pragma once

#include <cstdint>
#include <vector>

#include "vortane/host/draw_list.h"
#include "vortane/host/render/image.h"

namespace vortane::host::render::raster {

// Half-open pixel rectangle.
struct Rect {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  Rect intersect(const Rect& o) const;
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect whole(const Image& image) { return {0, 0, image.width, image.height}; }

// Where drawing lands: `width` × `height` pixels from `data` on, `stride`
// pixels from one row to the next. A whole image, or a gauge's place inside a
// panel, so that a face can be drawn straight into the panel with the same
// coordinates (and so the same pixels) as into a picture of its own.
struct Canvas {
  uint8_t* data = nullptr;
  int32_t width = 0, height = 0;
  size_t stride = 0;
  Canvas(Image& image)  // NOLINT(google-explicit-constructor): every image is a canvas
      : data(image.rgba.data()), width(image.width), height(image.height), stride(static_cast<size_t>(image.width)) {}
  // The part of `image` from (x, y), `w` × `h`, which must lie inside it.
  Canvas(Image& image, int32_t x, int32_t y, int32_t w, int32_t h)
      : data(image.rgba.data() +
             (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4),
        width(w),
        height(h),
        stride(static_cast<size_t>(image.width)) {}
};

inline Rect whole(const Canvas& canvas) { return {0, 0, canvas.width, canvas.height}; }

// x' = a x + b y + e, y' = c x + d y + f, in continuous coordinates where
// pixel (i, j) covers [i, i + 1) × [j, j + 1).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  double x(double px, double py) const { return a * px + b * py + e; }
  double y(double px, double py) const { return c * px + d * py + f; }
  // False when the mapping squashes the plane (nothing can be drawn).
  bool invert(Affine& out) const;
  // The pixels that a w × h picture covers once mapped, one pixel of margin
  // for the sampling, held inside `clip`.
  Rect cover(double w, double h, const Rect& clip) const;
};

// Brightness of a drawing: kFullTone (draw_list.h) is as stored, less dims
// the colour (not the alpha).
using Tone = uint16_t;

// A stretch of one row of a picture or window, [x0, x1), all of one kind.
struct Span {
  int32_t x0 = 0, x1 = 0;
  uint8_t kind = 0;
};

// Where each row of a picture has something to draw, so that drawing skips
// what is transparent and copies what is opaque.
struct Spans {
  std::vector<Span> spans;      // row by row, left to right
  std::vector<uint32_t> first;  // row y's spans: [first[y], first[y + 1])
};

// A picture made ready: its pixels, its spans (kind kOpaque: alpha 255 all
// along; kBlended: the rest with any alpha) and which 8 × 8 blocks a bilinear
// sample may find anything in.
inline constexpr uint8_t kOpaque = 1;
inline constexpr uint8_t kBlended = 2;
struct Picture {
  Image image;
  Spans spans;
  // Block (bx, by) holds a nonzero byte within columns 8 bx - 1 to 8 bx + 7
  // and rows 8 by - 1 to 8 by + 7: the texels that a sample whose top left
  // texel (x0, y0) has (x0 + 1, y0 + 1) in that block reads.
  int32_t block_columns = 0;
  std::vector<uint8_t> occupied;
  Rect inked;                  // the smallest box holding every nonzero byte (empty when there is none)
  bool opaque_border = false;  // its edges may go on (render::opaque_border)
  bool opaque = false;         // every pixel has alpha 255
  bool clear_is_zero = false;  // every pixel with alpha 0 is all zero, as a cleared frame's
};
Picture make_picture(Image image);

// A window bitmap made ready: where the picture shows, and the colours drawn
// over it (premultiplied; transparent where the window is pure black or shows
// the picture), with its spans (kind kShows or kOverlay; pure black has none).
inline constexpr uint8_t kShows = 1;
inline constexpr uint8_t kOverlay = 2;
struct WindowMask {
  Image overlay;
  std::vector<uint8_t> shows;  // 1 where the picture shows
  Spans spans;
};
void make_window_spans(WindowMask& window);

// The samples one mapped drawing took, kept so that the next frame that draws
// the same picture through the same mapping, area and window blends them
// again instead of sampling afresh: a gauge's sprites and needles mostly stand
// still from one frame to the next. The samples do not depend on what lies
// under them or on the tone, so the pixels come out exactly as sampled ones.
//
// A drawing whose mapping changed at the frame before as well is taking a new
// mapping every frame: its samples are not kept (valid stays false) until it
// stands still for a frame.
struct SampledLayer {
  bool valid = false;
  bool changed = false;  // the drawing before this one changed the mapping (or what it draws)
  const Image* picture = nullptr;
  const WindowMask* window = nullptr;
  int32_t wx = 0, wy = 0;
  Edges edges;
  Affine mapping;
  Rect area;
  // Runs of samples that found something, by area row ([first[row],
  // first[row + 1])), kind kOpaque when all have alpha 255; their pixels in
  // order in `pixels`, each run's from `offset`.
  std::vector<Span> spans;
  std::vector<uint32_t> offset;
  std::vector<uint32_t> first;
  std::vector<uint8_t> pixels;
};

// `src` over `dst` with its top left at (x, y).
void blit(Canvas dst, const Image& src, int32_t x, int32_t y, Tone tone);
// The same for a picture made ready: its transparent pixels skipped, its opaque ones copied.
void blit(Canvas dst, const Picture& src, int32_t x, int32_t y, Tone tone);
// Every pixel of `dst` transparent.
void clear(Canvas dst);
// `dst` takes `src`'s pixels as they are, from its top left (`src` must lie inside it).
void copy(Canvas dst, const Image& src);
// Within `within`: `colour`, then `picture` (of `dst`'s size, or none) over
// it, dimmed by `tone`; the same pixels as filling `dst` with the colour and
// blitting the picture, written once.
void ground(Canvas dst, Rgba colour, const Image* picture, Tone tone, const Rect& within);

// Every pixel of `area` takes `src` sampled bilinearly at screen_to_src of
// its centre; outside `src` nothing is drawn. With a window, placed at
// (wx, wy), a pixel takes the window's colour where it has one, the picture
// where the window shows it, and nothing elsewhere.
void draw_mapped(Canvas dst, const Image& src, const Affine& screen_to_src, Rect area, Tone tone,
                 const WindowMask* window = nullptr, int32_t wx = 0, int32_t wy = 0);
// With `layer`: its samples when they were taken for the same drawing,
// otherwise sampled afresh and kept in it. With `edges`, beyond the edges of
// a picture with an opaque border, along x (y), the samples take the edge's
// own colour.
void draw_mapped(Canvas dst, const Picture& src, const Affine& screen_to_src, Rect area, Tone tone,
                 const WindowMask* window = nullptr, int32_t wx = 0, int32_t wy = 0, SampledLayer* layer = nullptr,
                 Edges edges = {});

// The loop that samples mapped pictures: four pixels at a time with gathers
// where the CPU has AVX2 (the default, `widest`), or one pixel at a time
// (`single`, what a CPU without them runs). Both give the same pixels to the
// bit; the choice is for comparing them. Not thread-safe: set it before drawing.
enum class Sampling { widest, single };
void use_sampling(Sampling sampling);

// What a text blended, kept so that the next frame that sets the same text in
// the same place blends the same pixels again instead of working them out
// from the glyphs' coverage: glyph by glyph, row by row, in the order they
// were blended (glyphs may overlap). Its pixels do not depend on what lies
// under them.
struct KeptText {
  struct Run {
    int32_t x0 = 0, x1 = 0, y = 0;
    uint32_t offset = 0;
  };
  std::vector<Run> runs;
  std::vector<uint8_t> pixels;
  void clear() {
    runs.clear();
    pixels.clear();
  }
};

// One colour through a coverage mask (a glyph), top left at (x, y), within
// `clip`; with `keep`, what it blended is added to it.
void blend_coverage(Canvas dst, const uint8_t* coverage, int32_t pitch, int32_t w, int32_t h, int32_t x, int32_t y,
                    const Rect& clip, Rgba colour, Tone tone, KeptText* keep = nullptr);
// Once a text is kept: where no pixel of it was blended twice, its runs are
// joined into one a row, the pixels between them transparent (which leave
// what lies under them as it is), so that blending it again walks whole rows.
void join_rows(KeptText& text);
// A kept text blended again: the same pixels as blending its glyphs.
void draw_kept(Canvas dst, const KeptText& text);

// Floor of a double held within [lo, hi]; NaN gives lo.
int32_t floor_within(double value, int32_t lo, int32_t hi);

}  // namespace vortane::host::render::raster
