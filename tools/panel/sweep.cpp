// panel sweep: a gauge (or a panel layout) drawn while a variable steps from
// one value to another, with a contact sheet of the frames and a motion
// report (sweep/sweep.h says what it measures).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "subcommands.h"
#include "sweep/sweep.h"
#include "vortane/fileio/output_file.h"
#include "vortane/host/panel_host.h"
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

// Printed whole to standard output with exit status 0 when the argument walk reaches --help or -h;
// an earlier bad argument fails first with status 2.
constexpr const char* kHelp =
    R"(usage: panel sweep LAYOUT|MODULE VARIABLE FROM TO STEPS [VARIABLE FROM TO STEPS]
                   [--script SCRIPT] [--cycles N | --ticks N] [--sheet FILE.png]
                   [--report FILE] [--crop X Y W H] [--scale N] [--columns N]
                   [--jump K] [--night] [--modules DIR]

Loads a gauge (MODULE) or a panel layout (a name with a / or ending in
.layout, as for panel render), runs SCRIPT, a probe script (see panel probe
--help; - reads it from standard input), then steps VARIABLE from FROM to TO
in STEPS equal steps (STEPS + 1 frames, both ends included; FROM and TO are
decimal numbers or 0x integers). At each step it sets the variable, runs the
cycles, draws the picture and measures it. A second VARIABLE steps down the
sheet, the first across; the motion is judged along the first. It exits 0
whatever it finds, 2 for a bad command line or script line, 1 for a sweep it
cannot run.

VARIABLE is one of
  --set TOKEN       a simulator variable, double form (as the probe's set)
  --setint TOKEN    a simulator variable, integer form (values rounded)
  --named NAME      a named variable, as a 32-bit integer

  --script FILE     the probe script that sets the scene before the first step
  --cycles N        cycles after each step's setting (default 1)
  --ticks N         ticks instead (token 1 plus one, then a cycle), for timers
  --sheet FILE.png  the contact sheet: one frame per step, labelled with its
                    value, in a grid; written whole or not at all
  --report FILE     the motion report (default: standard output)
  --crop X Y W H    only this part of each picture on the sheet and in the
                    count of changed pixels
  --scale N         each sheet pixel drawn N x N (1 to 8)
  --columns N       frames a row on the sheet (default: a square sheet)
  --jump K          a step is a jump when it moves more than K times the
                    median step (default 3)
  --night           night lighting
  --modules DIR     where the module files are

The motion report is JSON lines: one per step,
  {"step", "value", "changed", "box", "elements", "findings"}
with the pixels changed against the step before and the box around them,
each element's placing (a needle's angle in degrees clockwise, a moving
image's picture offset behind its window, a sprite's angle, centre and
shift along its own axes, a text's shown text), and what is wrong at that
step; then a summary line,
  {"summary": {"frames", "axes", "frozen", "median_motion", "jumps",
               "elements", "findings"}}
where frozen names the value intervals in which no pixel changed, jumps the
steps that moved more than K times the median, elements each element that
the sweep moves (its direction, whether it is monotonic, where it reversed,
froze, jumped or hid), and findings the runs of steps with a hole (window
pixels that show past the edge of a picture), a spill (a needle's or
slider's pixels outside the face), a cut text (a glyph crossing its box or
the face, or the box ending inside the text) or an overlap (a text's ink
over another text or other artwork).

At most 1000 steps an axis, 10000 frames, 100000 cycles a step, a sheet
within the panel canvas cap (16777216 pixels, each side at most 16384), and
a report file of 64 MiB (standard output takes any length).
)";

// A decimal number, or a 0x integer as the probe takes them (packed frequencies).
std::optional<double> number_arg(std::string_view text) {
  // A leading '+' is dropped because std::from_chars accepts none. For example "-0x1A" takes the
  // hex branch with digits "1A" and gives -26.0.
  double value = 0;
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  const bool negative = !text.empty() && text[0] == '-';
  // Hex digits must fill the rest of the text and stay within 32 bits: "0x", "0x1G" and
  // "0x100000000" all give nothing.
  if (text.substr(negative ? 1 : 0, 2) == "0x" || text.substr(negative ? 1 : 0, 2) == "0X") {
    const std::string_view digits = text.substr(negative ? 3 : 2);
    uint64_t whole = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), whole, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || whole > UINT32_MAX)
      return std::nullopt;
    return negative ? -static_cast<double>(whole) : static_cast<double>(whole);
  }
  // The whole text must be consumed. isfinite turns away "inf" and "nan", which from_chars parses
  // as doubles.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Decimal only, no '+' and no hex. The whole text must parse and land in [low, high]: with low 1,
// "0" and "12x" both give nothing.
std::optional<int64_t> integer_arg(std::string_view text, int64_t low, int64_t high) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

// What the command line settles. is_layout is filled in only after parsing, from the target's
// name, and cycles counts either cycle or tick commands as `ticks` says.
struct Options {
  std::string target;
  bool is_layout = false;
  sweep::Plan plan;
  uint64_t cycles = 1;
  bool ticks = false;
  std::optional<std::string> sheet, report;
  render::Lighting lighting = render::Lighting::day;
};

// Rides the probe run: begin loads the target, each script line may pass through run, and end
// steps the plan once the script's last line has run, so the script sets the scene before the
// first frame.
class SweepRun final : public ProbeExtension {
 public:
  explicit SweepRun(Options options) : options_(std::move(options)), pictures_(make_picture_commands()) {}

  const char* help() const override { return pictures_ ? pictures_->help() : ""; }

  // command is kept, and the picture commands begin before the target loads. A failed load is
  // rethrown with the "panel sweep: " prefix, which stops the run.
  void begin(const Command& command) override {
    command_ = command;
    if (pictures_) pictures_->begin(command);
    try {
      command({options_.is_layout ? "layout" : "load", options_.target});
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("panel sweep: ") + e.what());
    }
  }

  bool run(PanelHost& host, const std::vector<std::string>& words) override {
    // Remembered for end(), where gauges are looked up through it.
    host_ = &host;
    // The script's own load of the swept module: it is loaded already.
    if (!options_.is_layout && words.size() == 2 && words[0] == "load" && words[1] == options_.target &&
        host.find(words[1]) != nullptr)
      return true;
    // False lets the probe run the line itself; without picture commands, every line but that
    // duplicate load goes to the probe.
    return pictures_ && pictures_->run(host, words);
  }

  void end(const Command& command) override {
    try {
      sweep(command);
    } catch (const std::exception& e) {
      throw std::runtime_error(std::string("panel sweep: ") + e.what());
    }
  }

 private:
  // One painter per module object, made on first use and kept in painters_, so gauges sharing a
  // module share a painter across all frames.
  render::GaugePainter& painter(LoadedGauge& gauge) {
    auto& slot = painters_[gauge.module.get()];
    if (!slot) slot = std::make_unique<render::GaugePainter>(*gauge.module, fonts_);
    return *slot;
  }

  LoadedGauge& gauge(const std::string& name) {
    if (LoadedGauge* g = host_->find(name)) return *g;
    throw std::runtime_error("no module '" + name + "' is loaded");
  }

  // Builds the watched list and canvas, then for each frame sets the changed axes, runs the
  // cycles, paints and records. Last come the summary, the sheet and the report file.
  void sweep(const Command& command) {
    std::vector<sweep::WatchedGauge> watched;
    std::optional<render::PanelLayout> layout;
    int32_t width = 0, height = 0;
    // A layout watches each placed gauge at its placed spot. A width or height of 0 takes the
    // painter's own size, and the canvas is the layout's.
    if (options_.is_layout) {
      layout = render::read_layout(options_.target, panel_picture_dir());
      for (const render::LayoutGauge& placed : layout->gauges) {
        LoadedGauge& g = gauge(placed.module);
        const render::GaugePainter& p = painter(g);
        watched.push_back({placed.module, g.module.get(), placed.x, placed.y,
                           placed.width != 0 ? placed.width : p.width(),
                           placed.height != 0 ? placed.height : p.height()});
      }
      width = layout->width;
      height = layout->height;
    } else {
      LoadedGauge& g = gauge(options_.target);
      const render::GaugePainter& p = painter(g);
      watched.push_back({options_.target, g.module.get(), 0, 0, p.width(), p.height()});
      width = p.width();
      height = p.height();
    }
    // The last argument says whether a sheet was asked for.
    sweep::Recorder recorder(options_.plan, std::move(watched), width, height, fonts_, options_.sheet.has_value());
    std::string report;
    // With --report, lines gather in memory so the file is written once at the end, and passing
    // kMaxReportBytes throws (shifted right by 20 it reads in MiB). Without --report, each line
    // goes straight to standard output with no cap.
    auto emit = [&](const std::string& line) {
      if (options_.report) {
        if (report.size() + line.size() >= sweep::kMaxReportBytes)
          throw std::runtime_error("the motion report would pass the " + std::to_string(sweep::kMaxReportBytes >> 20) +
                                   " MiB a report file may have: take fewer steps, or leave out --report to have it "
                                   "on standard output");
        report += line;
        report += '\n';
      } else {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
      }
    };
    const render::PaintOptions paint{options_.lighting};
    // Reused for every frame; paint_panel_into paints each frame's panel into it.
    render::Image panel;
    const std::string cycles = std::to_string(options_.cycles);
    // The values last sent, one per axis; empty before frame 0, so every axis is set on the first
    // frame.
    std::vector<double> set;
    for (size_t frame = 0; frame < recorder.plan().frames(); ++frame) {
      const std::vector<double> values = recorder.plan().values(frame);
      // An axis whose value is the same as in the previous frame gets no command, so its variable
      // keeps whatever the cycles left in it.
      for (size_t axis = 0; axis < values.size(); ++axis)
        if (set.size() <= axis || set[axis] != values[axis] || frame == 0)
          command(recorder.plan().axes[axis].variable.command(values[axis]));
      set = values;
      // The count goes as text, so --cycles 0 sends "cycle 0".
      command({options_.ticks ? "tick" : "cycle", cycles});
      if (layout) {
        render::paint_panel_into(
            panel, *layout,
            [&](const render::LayoutGauge& g) -> render::GaugePainter& { return painter(gauge(g.module)); }, paint);
        emit(recorder.step(frame, panel));
      } else {
        emit(recorder.step(frame, painter(gauge(options_.target)).paint_face(paint)));
      }
    }
    // The summary line comes after every step line, through the same emit and its cap.
    emit(recorder.summary());
    // Written only after every frame is recorded, so a failed step leaves no sheet.
    if (options_.sheet) render::write_png(recorder.sheet(), *options_.sheet);
    if (options_.report) {
      try {
        vortane::write_output_file(*options_.report,
                                   std::span(reinterpret_cast<const uint8_t*>(report.data()), report.size()));
      } catch (const vortane::OutputFileError& e) {
        throw std::runtime_error(e.what());
      }
    }
    // Step lines written through fwrite reach standard output before the probe run returns.
    std::fflush(stdout);
  }

  Options options_;
  std::unique_ptr<ProbeExtension> pictures_;
  Command command_;
  PanelHost* host_ = nullptr;
  // One font set, shared by every painter and the recorder.
  render::Fonts fonts_;
  std::map<const vortane::host::GaugeModule*, std::unique_ptr<render::GaugePainter>> painters_;
};

}  // namespace

// Parses the command line into Options, checks the plan, then runs the script (or an empty one)
// with a SweepRun. Usage errors exit 2 through fail; the probe run gives the rest.
int sweep_main(int argc, char** argv) {
  Options options;
  std::optional<std::string> script;
  fs::path module_dir;
  bool cycles_given = false;
  auto fail = [](const std::string& what) {
    std::fprintf(stderr, "panel sweep: %s (see panel sweep --help)\n", what.c_str());
    return 2;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // How many words follow this one, checked before an option reads its values.
    const int left = argc - i - 1;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    // Each variable option takes the next four words: variable, FROM, TO, STEPS. The first given
    // steps across, the second down, and a third fails.
    if (arg == "--set" || arg == "--setint" || arg == "--named") {
      if (left < 4) return fail(std::string(arg) + " takes a variable, FROM, TO and STEPS");
      if (options.plan.axes.size() == 2) return fail("a sweep steps at most two variables");
      sweep::Axis axis;
      if (arg == "--named") {
        axis.variable.form = sweep::Variable::Form::named;
        axis.variable.name = argv[i + 1];
        const std::string_view name = axis.variable.name;
        // Blanks and # are refused, since the name travels in a probe line.
        if (name.empty() || name.size() > 64 || name.find_first_of(" \t#") != std::string_view::npos)
          return fail("a named variable's name is 1 to 64 characters, no blank and no #");
      } else {
        axis.variable.form = arg == "--set" ? sweep::Variable::Form::number : sweep::Variable::Form::integer;
        // The token is the full unsigned 32-bit range, so "4294967296" and "-1" fail.
        const auto token = integer_arg(argv[i + 1], 0, UINT32_MAX);
        if (!token) return fail("bad token '" + std::string(argv[i + 1]) + "' (0 to 4294967295)");
        axis.variable.token = static_cast<uint32_t>(*token);
      }
      const auto from = number_arg(argv[i + 2]), to = number_arg(argv[i + 3]);
      if (!from || !to) return fail("FROM and TO must be finite numbers");
      const auto steps = integer_arg(argv[i + 4], 1, sweep::kMaxSteps);
      if (!steps) return fail("STEPS must be 1 to " + std::to_string(sweep::kMaxSteps));
      axis.from = *from;
      axis.to = *to;
      axis.steps = static_cast<uint32_t>(*steps);
      options.plan.axes.push_back(std::move(axis));
      i += 4;
    } else if (arg == "--cycles" || arg == "--ticks") {
      // --cycles and --ticks share one count, so giving either twice, or both, fails.
      if (cycles_given) return fail("give --cycles or --ticks once");
      const auto n = left >= 1 ? integer_arg(argv[i + 1], 0, sweep::kMaxCyclesPerStep) : std::nullopt;
      if (!n) return fail(std::string(arg) + " needs a count, 0 to " + std::to_string(sweep::kMaxCyclesPerStep));
      options.cycles = static_cast<uint64_t>(*n);
      options.ticks = arg == "--ticks";
      cycles_given = true;
      ++i;
    } else if (arg == "--crop") {
      if (left < 4) return fail("--crop takes X Y W H");
      const auto x = integer_arg(argv[i + 1], 0, 16384), y = integer_arg(argv[i + 2], 0, 16384);
      const auto w = integer_arg(argv[i + 3], 1, 16384), h = integer_arg(argv[i + 4], 1, 16384);
      if (!x || !y || !w || !h) return fail("--crop takes X Y W H, whole pixels within the picture");
      // Stored as edges, not a size: "--crop 10 20 30 40" gives the rectangle from (10, 20) to
      // (40, 60).
      options.plan.crop = render::ClipRect{static_cast<int32_t>(*x), static_cast<int32_t>(*y),
                                           static_cast<int32_t>(*x + *w), static_cast<int32_t>(*y + *h)};
      i += 4;
    } else if (arg == "--scale" || arg == "--columns") {
      // Both take a count from 1; --scale is capped at kMaxScale and --columns at kMaxFrames.
      const int64_t high = arg == "--scale" ? sweep::kMaxScale : int64_t{sweep::kMaxFrames};
      const auto n = left >= 1 ? integer_arg(argv[i + 1], 1, high) : std::nullopt;
      if (!n) return fail(std::string(arg) + " needs a count, 1 to " + std::to_string(high));
      (arg == "--scale" ? options.plan.scale : options.plan.columns) = static_cast<int32_t>(*n);
      ++i;
    } else if (arg == "--jump") {
      const auto k = left >= 1 ? number_arg(argv[i + 1]) : std::nullopt;
      // The factor must be above 1 and at most 1e6: "1" fails and "1.5" passes.
      if (!k || !(*k > 1) || *k > 1e6) return fail("--jump needs a factor above 1");
      options.plan.jump_factor = *k;
      ++i;
    } else if (arg == "--script" || arg == "--sheet" || arg == "--report" || arg == "--modules") {
      if (left < 1) return fail(std::string(arg) + " needs a file name");
      // The pre-increment consumes the value word, so the loop's ++i moves past it.
      const std::string value = argv[++i];
      if (arg == "--script")
        script = value;
      else if (arg == "--sheet")
        options.sheet = value;
      else if (arg == "--report")
        options.report = value;
      else
        module_dir = value;
    } else if (arg == "--night") {
      options.lighting = render::Lighting::night;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option '" + std::string(arg) + "'");
    } else if (!options.target.empty()) {
      return fail("give one LAYOUT or MODULE");
    } else {
      options.target = std::string(arg);
    }
  }
  if (options.target.empty()) return fail("no LAYOUT or MODULE given");
  if (options.plan.axes.empty()) return fail("no variable to step (--set, --setint or --named)");
  try {
    // Limits that hold across the whole plan are checked here, and any refusal is reported as a
    // usage error with status 2.
    options.plan.check();
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  // Decided only now, by the name alone, after every argument is read.
  options.is_layout = names_a_layout(options.target);

  std::ifstream file;
  // With no --script the probe reads no lines, yet begin and end still run, so the sweep starts
  // from the freshly loaded target.
  std::istringstream nothing;
  std::istream* in = &nothing;
  if (script) {
    in = open_script(*script, file, "panel sweep");
    // open_script has already written its own message to standard error.
    if (in == nullptr) return 2;
  }
  SweepRun run(std::move(options));
  // The probe's exit status is returned as it stands; a throw from begin or end stops the run with
  // status 1.
  return run_probe_script(*in, module_dir, &run);
}

}  // namespace panel
