// Pictures from the panel host: the probe's picture commands, and `panel
// render`, which loads a panel layout (or one module), runs an optional probe
// script, then writes the panel as a PNG file.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "json.h"
#include "subcommands.h"
#include "vortane/host/panel_host.h"
#include "vortane/host/printable.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/gauge_painter.h"
#include "vortane/host/render/layout.h"
#include "vortane/host/render/png.h"

namespace panel {
namespace {

namespace fs = std::filesystem;
namespace render = vortane::host::render;
using vortane::host::LoadedGauge;
using vortane::host::PanelHost;

// The help text the probe shows for these commands; the JSON line it describes is the one render()
// prints, and writing to standard output skips it.
constexpr const char* kProbeHelp = R"(
Pictures (PNG files, drawn from what the latest cycle left):
  render NAME FILE.png   the gauge of module NAME at its own size
  render panel FILE.png  the panel layout named by 'layout', or else every
                         loaded gauge in a row, in load order
  layout FILE            the panel layout for 'render panel'; loads and
                         initialises each module it places that is not
                         loaded yet (a later 'load' of one does nothing)
  lighting day|night     panel lighting: at night unlit elements are dimmed
Each render prints one JSON line: {"render": FILE, "width": W, "height": H},
except one written to standard output (/dev/stdout), which is the PNG alone.
)";

// Gauges in a row, 10 pixels apart, on a transparent canvas.
constexpr int32_t kRowGap = 10;

// Adds the picture commands to the probe and swallows 'load' for modules it has already loaded. It
// keeps the chosen layout, the lighting in options_, the set of modules it loaded, one shared
// Fonts and one GaugePainter per module. begin() must store the probe's Command before 'layout'
// runs, because use_layout loads modules through it.
class PictureCommands : public ProbeExtension {
 public:
  const char* help() const override { return kProbeHelp; }

  // Returns true when it handled the command and false to let the probe try it; words[0] is the
  // command name and the rest are its arguments.
  bool run(PanelHost& host, const std::vector<std::string>& words) override {
    const std::string& name = words[0];
    // A script's 'load' of a module that 'layout' or RenderRun already loaded is consumed here and
    // does nothing, so the module is not loaded twice.
    if (name == "load" && words.size() == 2 && preloaded_.count(words[1]) != 0) return true;
    if (name == "render") {
      need(words, 2, "render NAME|panel FILE.png");
      render(host, words[1], words[2]);
      return true;
    }
    if (name == "lighting") {
      need(words, 1, "lighting day|night");
      // The lighting stays in options_ and applies to every later render, both single gauges and
      // panels.
      if (words[1] == "day")
        options_.lighting = render::Lighting::day;
      else if (words[1] == "night")
        options_.lighting = render::Lighting::night;
      else
        throw std::runtime_error("lighting takes 'day' or 'night', not '" + vortane::host::printable(words[1]) + "'");
      return true;
    }
    if (name == "layout") {
      need(words, 1, "layout FILE");
      use_layout(host, words[1]);
      return true;
    }
    return false;
  }

 protected:
  void preloaded(const std::string& module) { preloaded_.insert(module); }
  render::PaintOptions options_;

 private:
  // Wants exactly args arguments after the name. For example, "render a" against args 2 reports 1
  // given.
  static void need(const std::vector<std::string>& words, size_t args, const char* usage) {
    if (words.size() != args + 1)
      throw std::runtime_error("'" + vortane::host::printable(words[0]) + "' takes " + std::to_string(args) +
                               " argument(s), " + std::to_string(words.size() - 1) + " given (usage: " + usage + ")");
  }

  // Replaces any earlier layout and loads each placed module that the host cannot find yet.
  // Modules that were already loaded are not added to preloaded_.
  void use_layout(PanelHost& host, const std::string& file) {
    layout_ = render::read_layout(file, panel_picture_dir());
    for (const render::LayoutGauge& g : layout_->gauges) {
      if (host.find(g.module) != nullptr) continue;
      // Through the probe's own command, so that it loads as a script's 'load' does.
      command_({"load", g.module});
      // Recorded so that a later 'load' of this module from the script is swallowed by run().
      preloaded_.insert(g.module);
    }
  }

  // Builds painters lazily and caches them by module pointer, so each module keeps one painter for
  // the life of this object. The Fonts are created with the first painter and shared by all
  // painters after it.
  render::GaugePainter& painter(LoadedGauge& gauge) {
    auto& slot = painters_[gauge.module.get()];
    if (!slot) {
      if (!fonts_) fonts_ = std::make_unique<render::Fonts>();
      slot = std::make_unique<render::GaugePainter>(*gauge.module, *fonts_);
    }
    return *slot;
  }

  LoadedGauge& gauge(PanelHost& host, const std::string& name) {
    if (LoadedGauge* g = host.find(name)) return *g;
    throw std::runtime_error("no module '" + vortane::host::printable(name) + "' is loaded");
  }

  // A name other than "panel" draws that gauge at its own size. "panel" draws a copy of the stored
  // layout, or else builds a row of every loaded gauge in host order.
  void render(PanelHost& host, const std::string& what, const std::string& file) {
    render::Image picture;
    if (what != "panel") {
      picture = painter(gauge(host, what)).paint(options_);
    } else {
      render::PanelLayout layout;
      if (layout_) {
        layout = *layout_;
      } else {
        int64_t width = 0, height = 0;
        for (LoadedGauge& g : host.gauges()) {
          render::GaugePainter& p = painter(g);
          // Row example: gauges 100×80 and 50×120 give x = 0, then width 100. The second gauge
          // gets x = 100 + 10 = 110 and width 160. The height is the taller one, 120, so the
          // canvas is 160×120.
          const int64_t x = width == 0 ? 0 : width + kRowGap;
          width = x + p.width();
          height = std::max<int64_t>(height, p.height());
          // The check runs inside the loop, in 64-bit arithmetic, so a row that is too large is
          // refused before its size is narrowed to int32_t.
          if (width * height > render::kMaxCanvasPixels)
            throw std::runtime_error("render panel: the loaded gauges in a row make a picture of more than the " +
                                     std::to_string(render::kMaxCanvasPixels) + " pixels a panel may have");
          // Each gauge sits at its x with its top at 0; the remaining fields are left zero.
          layout.gauges.push_back({g.module->name(), static_cast<int32_t>(x), 0, 0, 0, 0});
        }
        layout.width = static_cast<int32_t>(width);
        layout.height = static_cast<int32_t>(height);
        // Checked after the loop: with no gauges the canvas stays 0×0 and nothing is drawn.
        if (layout.gauges.empty()) throw std::runtime_error("render panel: no gauge is loaded");
      }
      // Modules are looked up while painting, so a layout that places a module the host cannot
      // find fails with the layout's line number.
      picture = render::paint_panel(
          layout,
          [&](const render::LayoutGauge& g) -> render::GaugePainter& {
            LoadedGauge* loaded = host.find(g.module);
            if (loaded == nullptr)
              throw std::runtime_error("the layout places module '" + g.module + "' (line " + std::to_string(g.line) +
                                       "), which is not loaded");
            return painter(*loaded);
          },
          options_);
    }
    // The PNG is written before the JSON line, so the line appears only for a picture that was
    // written.
    render::write_png(picture, file);
    // A picture written to standard output is the whole of that output.
    if (is_standard_output(file)) return;
    JsonLine j;
    j.begin_object().key("render").string(file).key("width").integer(picture.width);
    j.key("height").integer(picture.height).end_object();
    print_line(j.text());
  }

 public:
  // Subclasses that override begin call this first, so that command_ is set before they issue
  // commands.
  void begin(const Command& command) override { command_ = command; }

 private:
  Command command_;
  std::optional<render::PanelLayout> layout_;
  std::set<std::string> preloaded_;
  std::unique_ptr<render::Fonts> fonts_;
  // Keyed by the module object's address; painters stay here as long as this object lives.
  std::map<const vortane::host::GaugeModule*, std::unique_ptr<render::GaugePainter>> painters_;
};

// `panel render`: the layout or module first, the script, one more cycle, the picture.
class RenderRun final : public PictureCommands {
 public:
  // --night sets the lighting before any script runs, so a script's 'lighting day' can still
  // override it.
  RenderRun(std::string target, bool is_layout, std::string output, bool night)
      : target_(std::move(target)), is_layout_(is_layout), output_(std::move(output)) {
    if (night) options_.lighting = render::Lighting::night;
  }

  // Runs before the script. A layout loads its own modules; a single module is loaded and then
  // marked preloaded, so the script's own 'load' of it does nothing.
  void begin(const Command& command) override {
    PictureCommands::begin(command);
    try {
      if (is_layout_) {
        command({"layout", target_});
      } else {
        command({"load", target_});
        preloaded(target_);
      }
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("panel render: ") + e.what());
    }
  }

  // Runs after the script: one more cycle, then the picture. Errors from either step get the
  // "panel render: " prefix.
  void end(const Command& command) override {
    try {
      command({"cycle"});
      command({"render", is_layout_ ? "panel" : target_, output_});
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("panel render: ") + e.what());
    }
  }

 private:
  std::string target_;
  bool is_layout_;
  std::string output_;
};

constexpr const char* kHelp =
    R"(usage: panel render LAYOUT|MODULE -o FILE.png [--script SCRIPT] [--night] [--modules DIR]

Draws a panel layout or the gauge of one module and writes it to FILE.png.
A name with a / or ending in .layout is a layout file (see
panels/default.layout; at most 1 MiB, its canvas at most 16777216 pixels);
any other name is a module in DIR, the build's module directory by default
(write ./NAME for a layout file named NAME). The layout's modules are loaded
and initialised first; then SCRIPT runs, a probe script (a file, or - for
standard input; see 'panel probe --help'), whose 'load' of a module already
loaded does nothing; then every live gauge runs one more cycle and the
picture is drawn from it.

  -o FILE.png     where to write the picture: a regular file or a new name
                  is written whole or not at all (through a temporary file
                  beside it, renamed into place); a symbolic link is followed
                  to the file it names; a FIFO or a character device is
                  written to, /dev/stdout to the program's own output (the
                  PNG alone, without the JSON line of other renders); a
                  directory or any other kind of file is refused
  --script FILE   the probe script to run before drawing
  --night         night lighting: unlit elements dimmed, lit ones full
  --modules DIR   where the module files are
)";

}  // namespace

std::unique_ptr<ProbeExtension> make_picture_commands() { return std::make_unique<PictureCommands>(); }

// An empty installed path means no installed pictures were found, so the built-in default
// directory is used.
fs::path panel_picture_dir() {
  fs::path installed = installed_panel_pictures();
  return installed.empty() ? fs::path(render::kDefaultPanelPictureDir) : installed;
}

// Examples: "./gauge" and "a\\b" name layouts through their slash, "x.layout" through its
// extension, and "airspeed" names a module.
bool names_a_layout(const std::string& target) {
  return target.find_first_of("/\\") != std::string::npos || fs::path(target).extension() == ".layout";
}

// Returns 0 after --help and 2 on any usage error or unreadable script; otherwise it returns what
// the probe script run returns.
int render_main(int argc, char** argv) {
  std::optional<std::string> target, output, script;
  fs::path module_dir;
  bool night = false;
  auto fail = [](const std::string& what) {
    std::fprintf(stderr, "panel render: %s (see panel render --help)\n", what.c_str());
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Consumes the next argument by advancing i, so the loop does not read the value again as an
    // option or target. It returns nullopt when the option is the last argument.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 == argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "-o" || arg == "--output") {
      output = value();
      if (!output) return fail("-o needs a file name");
    } else if (arg == "--script") {
      script = value();
      if (!script) return fail("--script needs a file, or - for standard input");
    } else if (arg == "--modules") {
      const auto dir = value();
      if (!dir) return fail("--modules needs a directory");
      module_dir = *dir;
    } else if (arg == "--night") {
      night = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option '" + std::string(arg) + "'");
    } else if (target) {
      return fail("give one LAYOUT or MODULE");
    } else {
      target = std::string(arg);
    }
  }
  if (!target) return fail("no LAYOUT or MODULE given");
  if (!output) return fail("no output file given (-o FILE.png)");
  const bool is_layout = names_a_layout(*target);

  // Without --script, the probe reads an empty stream, so RenderRun's begin and end run with no
  // script lines between them. The file must outlive `in`.
  std::ifstream file;
  std::istringstream nothing;
  std::istream* in = &nothing;
  if (script) {
    in = open_script(*script, file, "panel render");
    if (in == nullptr) return 2;
  }
  RenderRun run(*target, is_layout, *output, night);
  return run_probe_script(*in, module_dir, &run);
}

}  // namespace panel
