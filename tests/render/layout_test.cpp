// Panel layouts: the text format, its errors, and a panel painted from one.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "artgen/bmp.h"
#include "rig.h"
#include "vortane/host/render/layout.h"

namespace {

using namespace vortane::render_fixtures;
using namespace vortane::host::render;

// The text is parsed straight from a string, so no file is read; full-line and trailing "#"
// comments, a blank line and leading spaces before "gauge" must all be skipped, and a negative x
// must be accepted.
TEST(Layout, ReadsCanvasAndGaugesWithComments) {
  // The second argument names the source in error messages, which begin "NAME:LINE:" as the
  // refusal cases show with "t".
  const PanelLayout layout = parse_layout(
      "# a panel\n"
      "canvas 800 400 #303438   # grey\n"
      "\n"
      "gauge compass 10 20\n"
      "  gauge combi -5 30 95 95 # half size\n",
      "test.layout");
  EXPECT_EQ(layout.width, 800);
  EXPECT_EQ(layout.height, 400);
  // "#303438" is read as red 0x30, green 0x34, blue 0x38 and is made fully opaque.
  EXPECT_EQ(layout.colour, (Rgba{0x30, 0x34, 0x38, 255}));
  ASSERT_EQ(layout.gauges.size(), 2u);
  EXPECT_EQ(layout.gauges[0].module, "compass");
  EXPECT_EQ(layout.gauges[0].x, 10);
  EXPECT_EQ(layout.gauges[0].y, 20);
  EXPECT_EQ(layout.gauges[0].width, 0) << "own size";
  EXPECT_EQ(layout.gauges[1].module, "combi");
  EXPECT_EQ(layout.gauges[1].x, -5);
  EXPECT_EQ(layout.gauges[1].width, 95);
  EXPECT_EQ(layout.gauges[1].height, 95);
  // Line numbers are counted from 1 and include comment and blank lines: the combi gauge sits on
  // the fifth line of the text.
  EXPECT_EQ(layout.gauges[1].line, 5);
  EXPECT_EQ(parse_layout("canvas 10 10\n", "t").colour.a, 0) << "transparent without a colour";
  // The largest canvases: 16777216 pixels, no side above 16384.
  EXPECT_EQ(parse_layout("canvas 4096 4096\n", "t").width, 4096);
  // 16384 x 1024 is exactly 16777216 pixels, the same count as 4096 x 4096, so a canvas right at
  // the limit is accepted.
  EXPECT_EQ(parse_layout("canvas 16384 1024\n", "t").width, 16384);
}

TEST(Layout, RefusesWhatItCannotReadNamingTheLine) {
  struct Case {
    const char* text;
    // Only the start of the error is compared, so a case may give a shortened message such as
    // "t:2: 'gauge' takes".
    const char* message;
  } cases[] = {
      {"gauge compass 0 0\n", "t:1: 'gauge' before 'canvas'"},
      {"canvas 10 10\ncanvas 10 10\n", "t:2: a second 'canvas' line"},
      {"canvas 0 10\n", "t:1: bad canvas width '0'"},
      {"canvas 16384 16384\n", "t:1: canvas 16384 x 16384 has more than the 16777216 pixels a panel may have"},
      {"canvas 4097 4096\n", "t:1: canvas 4097 x 4096 has more than the 16777216 pixels"},
      {"canvas 10 10 grey\n", "t:1: bad colour 'grey'"},
      {"canvas 10 10 #12345g\n", "t:1: bad colour '#12345g'"},
      {"canvas 10 10\ngauge compass 0\n", "t:2: 'gauge' takes NAME X Y [WIDTH HEIGHT]"},
      {"canvas 10 10\ngauge compass 0 1.5\n", "t:2: bad y '1.5'"},
      {"canvas 10 10\ngauge compass 0 0 10\n", "t:2: 'gauge' takes"},
      {"canvas 10 10\ngauge ../evil 0 0\n", "t:2: bad module name '../evil'"},
      {"canvas 10 10\ngauge compass 0 0\ngauge compass 5 5\n", "t:3: module 'compass' is placed twice"},
      {"canvas 10 10\ngage compass 0 0\n", "t:2: unknown statement 'gage'"},
      {"canvas 10 10\nbackground\n", "t:2: 'background' takes NAME"},
      {"canvas 10 10\nbackground ../panel\n", "t:2: bad picture name '../panel'"},
      {"canvas 10 10\nbackground a\nbackground b\n", "t:3: a second 'background' line"},
      {"# nothing\n", "t: no 'canvas WIDTH HEIGHT' line"},
  };
  // Each text must make parse_layout throw RenderError; any other exception escapes the try, and
  // gtest reports it as a failure.
  for (const Case& c : cases) {
    try {
      parse_layout(c.text, "t");
      // This line is reached only when parsing returned normally.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const RenderError& e) {
      // rfind with position 0 returns 0 only when e.what() starts with the expected text, which
      // makes this a prefix check.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

// The icon rig is drawn once with element 10 set to 1, so its painter has icon 1 showing before
// paint_panel asks it to paint.
TEST(Layout, PaintsTheCanvasThenEachGaugePlacedAndScaled) {
  Rig rig("icon");
  rig.draw({{10, 1}});
  // The 320 x 160 box is twice the face in each direction, so every face pixel covers a 2 x 2
  // block of the panel.
  PanelLayout layout = parse_layout(
      "canvas 400 200 #102030\n"
      "gauge draw_icon 5 5 320 160\n",
      "t");
  // Every gauge in the layout is painted by the same rig painter whatever its module name, so
  // "draw_icon" only has to parse.
  auto painter_for = [&](const LayoutGauge&) -> GaugePainter& { return rig.painter(); };
  Image panel = paint_panel(layout, painter_for);
  ASSERT_EQ(panel.width, 400);
  EXPECT_EQ(panel.pixel(2, 2), (Rgba{0x10, 0x20, 0x30, 255})) << "the canvas";
  EXPECT_EQ(panel.pixel(390, 190), (Rgba{0x10, 0x20, 0x30, 255}));
  EXPECT_EQ(panel.pixel(10, 10), rgba(kBlue)) << "the face, at twice its size";
  // Face (10, 10) lands at 5 + 2 * 10 = 25 on the panel, and the extra 4 puts the probe inside the
  // doubled icon.
  EXPECT_EQ(panel.pixel(5 + 2 * 10 + 4, 5 + 2 * 10 + 4), rgba(kIconColours[1])) << "the icon at (10, 10) doubled";
  // The probe at x 35 maps back to face column (35 - 5) / 2 = 15, which lies past the icon.
  EXPECT_EQ(panel.pixel(5 + 2 * 14 + 2, 5 + 2 * 10 + 4), rgba(kBlue)) << "past the doubled icon";

  // At its own size the face is copied pixel for pixel.
  layout = parse_layout("canvas 400 200\ngauge draw_icon 100 50\n", "t");
  panel = paint_panel(layout, painter_for);
  EXPECT_EQ(panel.pixel(110, 60), rgba(kIconColours[1]));
  // With no colour on the canvas line, pixels outside the gauge keep alpha 0.
  EXPECT_EQ(panel.pixel(99, 60).a, 0) << "transparent canvas";
  // The gauge's origin (100, 50) is face pixel (0, 0), which is face blue.
  EXPECT_EQ(panel.pixel(100, 50), rgba(kBlue));
}

namespace fs = std::filesystem;

// A directory of panel pictures for one test, removed after it.
struct PictureDir {
  // The process id in the name keeps test processes that run at the same time from sharing one
  // directory.
  fs::path dir = fs::temp_directory_path() / ("layout-pictures-" + std::to_string(::getpid()));
  PictureDir() {
    // Removing the directory first clears anything left by an earlier run that had the same
    // process id.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~PictureDir() {
    // The error_code overload reports failure instead of throwing, so the destructor cannot throw.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before any layout reads it.
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path layout(const std::string& text) const {
    // Every call writes the same "t.layout" file, so each case overwrites the layout of the one
    // before it.
    std::ofstream(dir / "t.layout") << text;
    return dir / "t.layout";
  }
};

// A 40 x 20 panel picture: grey, with a pure black (transparent) square at
// (0, 0) to (3, 3) and a white one at (30, 10) to (33, 13).
std::vector<uint8_t> panel_picture(int width = 40, int height = 20) {
  // Judging by the comment above, the end corners are exclusive: fill_rect(0, 0, 4, 4) covers (0,
  // 0) to (3, 3).
  artgen::Canvas c(width, height, {100, 110, 120});
  c.fill_rect(0, 0, 4, 4, artgen::transparent);
  c.fill_rect(30, 10, 34, 14, artgen::white);
  // 24 bits per pixel carry no alpha, so the transparent square is stored as pure black.
  return artgen::encode_picture(c, 24);
}

// The canvas colour, the panel picture over it (its pure black transparent),
// the gauges over both; at night the picture is dimmed as the panel is.
TEST(Layout, PanelPictureLiesBetweenTheCanvasAndTheGauges) {
  PictureDir pictures;
  pictures.write("plain.bmp", panel_picture());
  // read_layout reads the layout file and looks up background names in the given directory as
  // NAME.bmp, as the error messages below show.
  const PanelLayout layout =
      read_layout(pictures.layout("canvas 40 20 #102030\nbackground plain\ngauge draw_icon 30 10\n"), pictures.dir);
  EXPECT_EQ(layout.background, "plain");
  // Reading the layout also loads the picture, so a parsed layout holds its pixels and not just
  // its name.
  ASSERT_EQ(layout.background_picture.width, 40);
  Rig rig("icon");
  rig.draw({{10, 1}});
  auto painter_for = [&](const LayoutGauge&) -> GaugePainter& { return rig.painter(); };

  const Image day = paint_panel(layout, painter_for);
  // (1, 1) lies in the picture's transparent 4 x 4 corner, so the canvas shows through.
  EXPECT_EQ(day.pixel(1, 1), (Rgba{0x10, 0x20, 0x30, 255})) << "the canvas where the picture is transparent";
  EXPECT_EQ(day.pixel(20, 5), (Rgba{100, 110, 120, 255})) << "the picture";
  // The gauge's top-left corner sits on the picture's white square at (30, 10), and the face
  // covers it.
  EXPECT_EQ(day.pixel(30, 10), rgba(kBlue)) << "the gauge over the picture's white";

  // The designated initializer sets only the lighting and leaves every other paint option at its
  // default.
  const Image night = paint_panel(layout, painter_for, {.lighting = Lighting::night});
  // Each channel is scaled by 77 and shifted right by 8: 100 * 77 = 7700, and 7700 >> 8 = 30; 110
  // gives 33 and 120 gives 36.
  EXPECT_EQ(night.pixel(20, 5), (Rgba{100 * 77 >> 8, 110 * 77 >> 8, 120 * 77 >> 8, 255}));
  // The canvas colour is dimmed the same way: 0x10 gives 16 * 77 >> 8 = 4.
  EXPECT_EQ(night.pixel(1, 1), (Rgba{0x10 * 77 >> 8, 0x20 * 77 >> 8, 0x30 * 77 >> 8, 255}));

  // A layout without one is painted as before: the parsed text names none.
  EXPECT_EQ(parse_layout("canvas 40 20\n", "t").background_picture.width, 0);
}

TEST(Layout, RefusesAPanelPictureItCannotUseNamingTheLine) {
  PictureDir pictures;
  pictures.write("small.bmp", panel_picture(39, 20));
  // The file starts with "BM", so it passes the first check, but its 19 bytes cannot hold the
  // 40-byte header named in the message.
  pictures.write("text.bmp", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'});
  pictures.write("letter.bmp", {'h', 'e', 'l', 'l', 'o'});
  // A directory named folder.bmp resolves like a picture file, and it is refused with the same
  // message as a missing file.
  fs::create_directories(pictures.dir / "folder.bmp");
  struct Case {
    const char* name;
    std::string message;  // after "LAYOUT:2: panel picture DIR/NAME.bmp"
  } cases[] = {
      {"missing", ": cannot read it"},
      {"folder", ": cannot read it"},
      {"small", " is 39 x 20, the canvas 40 x 20"},
      {"letter", ": not a BMP file"},
      {"text", ": bitmap is shorter than its 40-byte header"},
  };
  for (const Case& c : cases) {
    const fs::path file = pictures.layout(std::string("canvas 40 20\nbackground ") + c.name + "\n");
    const std::string expected =
        file.string() + ":2: panel picture " + (pictures.dir / c.name).string() + ".bmp" + c.message;
    try {
      read_layout(file, pictures.dir);
      ADD_FAILURE() << "accepted the picture " << c.name;
    } catch (const RenderError& e) {
      // This is a prefix check again, so anything the reader adds after the expected text is
      // allowed.
      EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
    }
  }
}

}  // namespace
