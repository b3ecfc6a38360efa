// Pictures through the `panel` program: the probe's render commands on the
// real gauges, and `panel render` with its layouts, scripts and failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "probe_harness.h"
#include "vortane/host/render/image.h"
#include "vortane/host/render/layout.h"

namespace {

namespace fs = std::filesystem;
using vortane::host::render::Rgba;

// Holds a decoded picture as packed RGBA rows, 4 bytes per pixel; ok stays false and the size
// stays 0 when reading fails.
struct Png {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  Rgba pixel(int x, int y) const {
    // The offset is (y * width + x) * 4; for example, (2, 1) in a 40-pixel-wide picture is (40 +
    // 2) * 4 = 168. The size_t cast keeps the product out of int range. x and y must lie inside
    // the picture.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

// Uses libpng's simplified API: the first call reads the header, and the second decodes every
// pixel into the caller's buffer.
Png read_png(const fs::path& file) {
  Png out;
  png_image image{};
  // The simplified API needs a zeroed struct with its version set before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return out;
  // The format is set after the header is read, so libpng converts whatever the file stores to
  // 8-bit RGBA.
  image.format = PNG_FORMAT_RGBA;
  // PNG_IMAGE_SIZE depends on the format and width, so it must follow the line above.
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  // A stride of 0 means rows packed at width * 4 bytes, with no background colour and no colormap.
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return out;
  out.ok = true;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

// A fresh directory per test.
fs::path scratch() {
  // The test's name plus the process id keeps tests, and concurrent runs, apart.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir =
      fs::temp_directory_path() / (std::string("render-") + test->name() + "-" + std::to_string(::getpid()));
  // Clears anything a crashed earlier run left under the same name.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// status stays -1 until a run sets it; output holds the program's standard output and errors
// interleaved.
struct PanelRun {
  int status = -1;
  std::string output;
};

// Runs `panel ARGS` in `dir`, its output and errors together.
PanelRun panel(const std::string& args, const fs::path& dir) {
  const fs::path out = dir / "output.txt";
  // Only the directory and program path are quoted here; args is pasted in as it is, so callers
  // quote their own paths. Both streams go to output.txt in dir.
  const std::string command =
      "cd '" + dir.string() + "' && '" + VORTANE_PANEL_FOR_RENDER_TESTS + "' " + args + " >'" + out.string() + "' 2>&1";
  PanelRun run;
  const int raw = std::system(command.c_str());
  // A run that ends by a signal reports 128, so it never looks like the 0, 1 or 2 that the tests
  // expect.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
  std::ifstream in(out);
  std::ostringstream text;
  text << in.rdbuf();
  run.output = text.str();
  // Removing output.txt keeps files_in counts down to the files the test itself made.
  fs::remove(out);
  return run;
}

// The temporary stream closes at the end of the statement, so the file is written out before panel
// reads it.
void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// Counts only the top-level entries of dir, without going into subdirectories.
size_t files_in(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
  return n;
}

// Each probe script loads one gauge, cycles it once and renders it; the probe must print exactly
// one JSON line that gives the file and the face size.
TEST(ProbeRender, EachGaugeAtItsFaceSize) {
  const fs::path dir = scratch();
  struct Gauge {
    const char* name;
    int width, height;
  } gauges[] = {{"compass", 180, 180}, {"standbyatt", 170, 170}, {"elecpanel", 190, 200}, {"combi", 190, 190}};
  for (const Gauge& g : gauges) {
    const fs::path file = dir / (std::string(g.name) + ".png");
    const auto run = vortane::testing::run_probe(std::string("load ") + g.name + "\ncycle\nrender " + g.name + " " +
                                                 file.string() + "\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_EQ(run.lines[0]["render"], file.string());
    EXPECT_EQ(run.lines[0]["width"], g.width);
    EXPECT_EQ(run.lines[0]["height"], g.height);
    const Png png = read_png(file);
    ASSERT_TRUE(png.ok) << file;
    EXPECT_EQ(png.width, g.width);
    EXPECT_EQ(png.height, g.height);
    size_t opaque = 0;
    // Alpha is every fourth byte starting at index 3, and only fully opaque pixels are counted.
    for (size_t i = 3; i < png.rgba.size(); i += 4) opaque += png.rgba[i] == 255;
    // size / 4 is the pixel count, so the bound is a tenth of the face.
    EXPECT_GT(opaque, png.rgba.size() / 4 / 10) << g.name << ": a tenth of the face at least is drawn";
  }
  fs::remove_all(dir);
}

TEST(ProbeRender, PanelOfLoadedGaugesInARowAndBadCommands) {
  const fs::path dir = scratch();
  auto run =
      vortane::testing::run_probe("load compass\nload combi\ncycle\nrender panel " + (dir / "row.png").string() + "\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  // The row is the two faces side by side with a 10-pixel gap, and as tall as the taller face:
  // compass is 180, combi 190.
  EXPECT_EQ(run.lines[0]["width"], 180 + 10 + 190);
  EXPECT_EQ(run.lines[0]["height"], 190);

  // Bad probe commands end the run with status 2 and an error that names the script line.
  run = vortane::testing::run_probe("render compass " + (dir / "x.png").string() + "\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("line 1: no module 'compass' is loaded"), std::string::npos) << run.errors;
  run = vortane::testing::run_probe("lighting dusk\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.errors.find("lighting takes 'day' or 'night'"), std::string::npos) << run.errors;
  // Only row.png exists: the failed render wrote nothing.
  EXPECT_EQ(files_in(dir), 1u);
  fs::remove_all(dir);
}

TEST(PanelRender, DefaultLayoutAfterAScriptThatLoadsItsOwnGauges) {
  const fs::path dir = scratch();
  // The layout shipped in the source tree, so the test follows that file's gauges and picture.
  const std::string layout = std::string(VORTANE_SOURCE_DIR) + "/panels/default.layout";
  // The script loads a gauge that the layout already loaded: nothing happens.
  write(dir / "turn.probe", "load compass\nset 83 90\nset 80 30\ncycle\n");
  const fs::path out = dir / "panel.png";
  // The script runs after the layout has loaded its gauges, which is why its "load compass"
  // changes nothing.
  PanelRun run =
      panel("render '" + layout + "' -o '" + out.string() + "' --script '" + (dir / "turn.probe").string() + "'", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const Png day = read_png(out);
  ASSERT_TRUE(day.ok);
  EXPECT_NE(run.output.find("\"render\":\"" + out.string() + "\""), std::string::npos) << run.output;

  // The second run has no script, and it overwrites panel.png with the night picture.
  run = panel("render '" + layout + "' -o '" + out.string() + "' --night", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const Png night = read_png(out);
  ASSERT_TRUE(night.ok);
  ASSERT_EQ(night.width, day.width);
  // The panel's own colour is unlit: darker at night.
  EXPECT_LT(night.pixel(1, 1).r, day.pixel(1, 1).r);
  // panel() removes output.txt, which leaves only panel.png and turn.probe.
  EXPECT_EQ(files_in(dir), 2u) << "the picture and the script, no temporary file";
  fs::remove_all(dir);
}

// The default layout's panel picture shows where faces are transparent: the
// barometric knob under the standby instrument's two click areas (boxes
// 0, 165, 14, 23 and 16, 164, 17, 23 of its face), and the standby attitude
// indicator's dark case round its ball, not the plain panel colour.
TEST(PanelRender, DefaultPanelShowsTheKnobAndTheCasesBehindTheFaces) {
  const fs::path dir = scratch();
  const std::string layout_file = std::string(VORTANE_SOURCE_DIR) + "/panels/default.layout";
  // The layout is read here only for gauge positions and the canvas colour; the program reads the
  // same file itself.
  const auto layout = vortane::host::render::read_layout(layout_file);
  ASSERT_FALSE(layout.background.empty());
  // Returns the first gauge with that module; when there is none it records a failure and returns
  // a default LayoutGauge, so the checks below still run.
  const auto placed = [&](const std::string& name) {
    for (const auto& g : layout.gauges)
      if (g.module == name) return g;
    ADD_FAILURE() << name << " is not on the default panel";
    return vortane::host::render::LayoutGauge{};
  };
  const fs::path out = dir / "panel.png";
  const PanelRun run = panel("render '" + layout_file + "' -o '" + out.string() + "'", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const Png p = read_png(out);
  ASSERT_TRUE(p.ok);
  const Rgba plain = layout.colour;
  // Only red, green and blue are compared; alpha is ignored.
  const auto same = [](Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b; };

  const auto combi = placed("combi");
  int plain_pixels = 0, darkest = 255, brightest = 0, pixels = 0;
  // Rows 165 to 186 and columns 1 to 31 of the combi face cover the two click areas named in the
  // comment above.
  for (int y = combi.y + 165; y < combi.y + 187; ++y)
    for (int x = combi.x + 1; x < combi.x + 32; ++x) {
      if (x >= combi.x + 13 && x < combi.x + 17) continue;  // between the two areas
      const Rgba c = p.pixel(x, y);
      plain_pixels += same(c, plain);
      // The green channel serves as the brightness measure for light and shade.
      darkest = std::min<int>(darkest, c.g);
      brightest = std::max<int>(brightest, c.g);
      ++pixels;
    }
  EXPECT_EQ(plain_pixels, 0) << "the panel's plain colour under the knob's areas";
  EXPECT_GT(brightest - darkest, 80) << "a knob has light and shade";

  const auto ball = placed("standbyatt");
  // Points near the left, right and top middle of the 170-pixel standby face, and one near its
  // lower left, where the case lies outside the ball.
  for (const auto& [dx, dy] : {std::pair{4, 85}, std::pair{166, 85}, std::pair{85, 4}, std::pair{30, 150}}) {
    const Rgba c = p.pixel(ball.x + dx, ball.y + dy);
    // The channels summing below 180 means they average under 60, which counts as dark.
    EXPECT_LT(c.r + c.g + c.b, 3 * 60) << "the case at (" << dx << ", " << dy << ") of the standby attitude face";
  }
  fs::remove_all(dir);
}

TEST(PanelRender, OneModuleAtItsOwnSize) {
  const fs::path dir = scratch();
  // A bare module name renders that one gauge at its own face size.
  const PanelRun run = panel("render standbyatt -o '" + (dir / "att.png").string() + "'", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  const Png png = read_png(dir / "att.png");
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.width, 170);
  EXPECT_EQ(png.height, 170);
  fs::remove_all(dir);
}

TEST(PanelRender, FailuresExplainAndLeaveNoPicture) {
  const fs::path dir = scratch();
  // Each input fails in a different way; the cases below also use paths that do not exist and
  // options that are not known.
  write(dir / "missing.layout", "canvas 100 100\ngauge nosuchgauge 0 0\n");
  write(dir / "broken.layout", "canvas 100 100\ngauge compass 0 0 10\n");
  write(dir / "bad.probe", "set 83\n");
  // "canvas 100 100\n" and "#" plus 1048576 spaces and a newline come to 1048593 bytes, just over
  // the limit.
  write(dir / "big.layout", "canvas 100 100\n#" + std::string(1 << 20, ' ') + "\n");
  // The directory is given both as a script and as a layout, to check both refusals.
  fs::create_directory(dir / "folder");
  const std::string out = (dir / "out.png").string();
  struct Case {
    std::string args;
    int status;
    // Going by the cases, layout, module and output-file problems exit with 1, and script and
    // command-line problems with 2.
    std::string says;
  } cases[] = {
      {"render '" + (dir / "missing.layout").string() + "' -o '" + out + "'", 1, "module nosuchgauge"},
      {"render '" + (dir / "broken.layout").string() + "' -o '" + out + "'", 1, "broken.layout:2: 'gauge' takes"},
      {"render compass -o '" + out + "' --script '" + (dir / "bad.probe").string() + "'", 2, "line 1:"},
      {"render compass -o '" + out + "' --script '" + (dir / "none.probe").string() + "'", 2, "cannot read script"},
      {"render compass -o '" + out + "' --script '" + (dir / "folder").string() + "'", 2,
       "cannot read script '" + (dir / "folder").string() + "': Is a directory"},
      {"render '" + (dir / "big.layout").string() + "' -o '" + out + "'", 1,
       "big.layout is larger than the 1048576 bytes a layout may have"},
      {"render '" + (dir / "folder").string() + "/' -o '" + out + "'", 1, "folder/: it is a directory"},
      {"render compass -o '" + (dir / "no" / "such" / "dir.png").string() + "'", 1, "cannot write"},
      {"render compass", 2, "no output file given"},
      {"render -o '" + out + "'", 2, "no LAYOUT or MODULE given"},
      {"render compass -o '" + out + "' --sparkle", 2, "unknown option '--sparkle'"},
  };
  for (const Case& c : cases) {
    const PanelRun run = panel(c.args, dir);
    EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
  }
  // The five inputs are the three layouts, bad.probe and folder.
  EXPECT_EQ(files_in(dir), 5u) << "the five inputs only: no picture, no temporary file";
  fs::remove_all(dir);
}

// The name alone says what it is: a file named like a module in the working
// directory used to be taken as a layout.
TEST(PanelRender, ANameWithoutSlashOrLayoutExtensionIsAModule) {
  const fs::path dir = scratch();
  // A file named like the module sits in the working directory, and it must not be read as a
  // layout.
  write(dir / "compass", "not a layout\n");
  PanelRun run = panel("render compass -o compass.png", dir);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(read_png(dir / "compass.png").width, 180) << "the module's gauge";
  // The "./" makes the name a path, so it is read as a layout and fails on the first word of its
  // first line.
  run = panel("render ./compass -o layout.png", dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("./compass:1: unknown statement 'not'"), std::string::npos) << run.output;
  fs::remove_all(dir);
}

// Checks that the bytes begin with the eight-byte PNG signature.
bool is_png(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The picture goes where the path leads: a symbolic link is followed, a FIFO
// or a device is written to, and only a regular file is replaced whole.
TEST(PanelRender, OutputPathsAreFollowedWrittenToOrRefused) {
  const fs::path dir = scratch();
  // --modules points at the fixture gauges so that draw_icon loads; each case adds its quoted
  // output path.
  const std::string draw = std::string("render draw_icon --modules '") + VORTANE_RENDER_FIXTURE_DIR + "' -o ";

  // target.png starts as "old", so a PNG found there later shows that the link was followed and
  // the file replaced.
  write(dir / "target.png", "old");
  fs::create_symlink("target.png", dir / "link.png");
  // Writing through a dangling link creates missing.png, its target.
  fs::create_symlink("missing.png", dir / "dangling.png");
  fs::create_symlink("/dev/null", dir / "null.png");
  // /dev/stdout resolves to panel's standard output, which panel() sends to output.txt, so the PNG
  // signature turns up in run.output.
  fs::create_symlink("/dev/stdout", dir / "stdout.png");
  // Two links pointing at each other make resolving the path fail, which produces the "Too many
  // levels" error below.
  fs::create_symlink("loop-b.png", dir / "loop-a.png");
  fs::create_symlink("loop-a.png", dir / "loop-b.png");
  fs::create_directory(dir / "folder.png");
  // 251 letters plus ".png" make 255 bytes.
  const std::string long_name = std::string(251, 'n') + ".png";  // 255 bytes, the longest name

  struct Case {
    std::string path;
    int status;
    std::string says;  // in the output
  } cases[] = {
      {"link.png", 0, ""},
      {"dangling.png", 0, ""},
      {"null.png", 0, ""},
      {"stdout.png", 0, "\x89PNG"},
      {long_name, 0, ""},
      {"loop-a.png", 1, "cannot write loop-a.png: Too many levels of symbolic links"},
      {"folder.png", 1, "cannot write folder.png: it is a directory"},
  };
  for (const Case& c : cases) {
    const PanelRun run = panel(draw + "'" + c.path + "'", dir);
    EXPECT_EQ(run.status, c.status) << c.path << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.path << "\n" << run.output;
  }
  // Neither success nor failure may replace a link with a file.
  for (const char* link : {"link.png", "dangling.png", "null.png", "stdout.png", "loop-a.png"})
    EXPECT_TRUE(fs::is_symlink(dir / link)) << link << " is still a link";
  EXPECT_TRUE(is_png(read_bytes(dir / "target.png")));
  EXPECT_TRUE(is_png(read_bytes(dir / "missing.png")));
  EXPECT_TRUE(is_png(read_bytes(dir / long_name)));
  EXPECT_TRUE(fs::is_directory(dir / "folder.png"));

  // A block device is refused, never opened (made where the test may make one).
  if (mknod((dir / "disk.png").c_str(), S_IFBLK | 0600, makedev(7, 200)) == 0) {
    const PanelRun run = panel(draw + "disk.png", dir);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write disk.png: it is neither a file, a FIFO nor a character device"),
              std::string::npos)
        << run.output;
    // symlink_status shows that the node is still a block device and was not replaced.
    EXPECT_EQ(fs::symlink_status(dir / "disk.png").type(), fs::file_type::block);
  }

  // A FIFO is written to, not replaced; its reader is open before the run, and
  // the small picture fits in the pipe.
  ASSERT_EQ(mkfifo((dir / "fifo.png").c_str(), 0600), 0);
  // O_NONBLOCK lets the open return without a writer; with this reader present, panel's open for
  // writing does not wait.
  const int reader = ::open((dir / "fifo.png").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const PanelRun run = panel(draw + "fifo.png", dir);
  EXPECT_EQ(run.status, 0) << run.output;
  std::string piped;
  char buffer[4096];
  // Reads until read returns 0 once the writer has closed, or -1 when the non-blocking pipe is
  // empty.
  for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) piped.append(buffer, static_cast<size_t>(n));
  ::close(reader);
  EXPECT_TRUE(is_png(piped)) << piped.size() << " bytes from the FIFO";
  // The FIFO is still a FIFO: it was written to and not swapped for a file.
  EXPECT_EQ(fs::status(dir / "fifo.png").type(), fs::file_type::fifo);

  // No entry whose name starts with a dot may be left in dir.
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_NE(entry.path().filename().string().rfind(".", 0), 0u) << "temporary file left: " << entry.path();
  fs::remove_all(dir);
}

// A picture sent to standard output is all of that output: the JSON line of
// other renders used to follow the PNG on the same stream. The JSON line of a
// render to a file, when standard output cannot take it, fails the run.
TEST(PanelRender, StandardOutputHoldsThePictureAloneOrTheRunFails) {
  const fs::path dir = scratch();
  const std::string draw = std::string("'") + VORTANE_PANEL_FOR_RENDER_TESTS + "' render draw_icon --modules '" +
                           VORTANE_RENDER_FIXTURE_DIR + "' -o ";
  // Runs a command in dir and maps its end to a status the same way panel() does.
  auto shell = [&dir](const std::string& command) {
    const int raw = std::system(("cd '" + dir.string() + "' && " + command).c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128;
  };
  // Two names for file descriptor 1, each checked the same way.
  for (const char* to : {"/dev/stdout", "/dev/fd/1"}) {
    // Standard output goes to out.png and errors to errors.txt, so out.png must hold the picture
    // alone.
    ASSERT_EQ(shell(draw + to + " >out.png 2>errors.txt"), 0) << to << ": " << read_bytes(dir / "errors.txt");
    const std::string out = read_bytes(dir / "out.png");
    EXPECT_TRUE(is_png(out)) << to;
    // A PNG ends with its IEND chunk: nothing may follow it.
    EXPECT_EQ(out.substr(out.size() - 8), std::string("IEND\xAE\x42\x60\x82", 8)) << to;
    // libpng must also decode the whole stream.
    EXPECT_TRUE(read_png(dir / "out.png").ok) << to;
    EXPECT_EQ(read_bytes(dir / "errors.txt"), "") << to;
  }
  // /dev/full fails every write with ENOSPC, so the JSON line after a render to icon.png cannot be
  // written, and the run must exit with 1.
  EXPECT_EQ(shell(draw + "icon.png >/dev/full 2>errors.txt"), 1);
  // The error is compared whole: one line naming standard output and the system's message.
  EXPECT_EQ(read_bytes(dir / "errors.txt"), "panel render: cannot write standard output: No space left on device\n");
  fs::remove_all(dir);
}

}  // namespace
