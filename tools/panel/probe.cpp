// panel probe: drives gauge modules from a script, one command a line, and
// prints what they show and do as JSON lines. The tests of the gauges talk to
// the host through it, so its commands and output are a stable interface.
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "json.h"
#include "subcommands.h"
#include "vortane/host/panel_host.h"
#include "vortane/host/printable.h"
#include "vortane/simulator.h"

namespace panel {
namespace {

namespace fs = std::filesystem;
using vortane::host::LoadedGauge;

// Printed unchanged by --help. The command list here is written separately from kCommands, so the
// two must be kept in step when a command changes.
constexpr const char* kHelp = R"(usage: panel probe [--modules DIR] SCRIPT

Runs SCRIPT (a file, or - for standard input) against gauge modules loaded
from DIR (default: the build's module directory) and prints JSON lines.
One command a line, at most 8192 bytes; blank lines and # comments are
ignored. The script is read a line at a time, so it may be a stream of any
length. Integers are decimal or 0x hex; values also take nan, inf and -inf,
and a value too small for any double reads as the nearest one (a subnormal,
or zero of its sign).

  load NAME              load DIR/NAME.so (NAME.gau on Windows) and initialise it (service 4)
  sound absent|present   whether later loads of the sound library succeed
  set TOKEN VALUE        simulator variable, double form (integer form follows)
  setint TOKEN VALUE     simulator variable, integer form (double form follows)
  named NAME VALUE       named variable, as a 32-bit integer
  cycle [N]              N cycles of every live gauge (update, elements, pre-draw)
  tick [N]               N times: token 1 plus 1, then a cycle
  click NAME AREA        the handler of child mouse area AREA (1-based), at its middle
  clickat NAME X Y       the first child area in list order whose box holds (X, Y)
  service NAME ID        the gauge callback with service ID
  init NAME, kill NAME   services 4 and 12; a killed gauge sits out the cycles
                         and takes no clicks until it is initialised again
  dump NAME              one JSON line: the gauge's elements, named variables, mouse areas
  describe NAME          one JSON line: what the gauge is made of (size, header variables,
                         bitmaps, each element's parameters, mouse areas); the header
                         variables are null until the gauge's first update
  events                 one JSON line: what happened since the last events; clears the log
                         (it holds 100000 events; "dropped" counts any beyond)

A module file (ELF) may have at most 64 MiB, its bitmap section at most
32 MiB; a larger one is refused, as is one cut short.

A bad line stops the run with 'line N: what is wrong' and exit status 2.
)";

// What the numbers of `set`, `setint` and `events` name: every token the
// gauges read and every key event they send.
void print_simulator_codes() {
  // Lists both tables in their own order, tokens first, then key events.
  std::fputs("\nTokens the gauges read (set, setint) and key events they send (events: \"key EVENT 0\"):\n", stdout);
  for (const vortane::SimulatorCode& row : vortane::tokens::kTable)
    std::printf("  token %5" PRIu32 "    %-28s %s\n", row.number, row.name, row.meaning);
  for (const vortane::SimulatorCode& row : vortane::keys::kTable)
    std::printf("  key   %5" PRIu32 "  %-30s %s\n", row.number, row.name, row.meaning);
}

// A runtime_error with the same constructors. run_probe_script reports it as "line N: message"
// with exit status 2.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A script's word as a message quotes it: a NUL or a newline in it shows.
std::string quoted(const std::string& word) { return "'" + vortane::host::printable(word) + "'"; }

// Reads an optional sign, an optional 0x or 0X prefix, then digits. For example, "-0x10" gives
// -16. The isxdigit check rejects an empty string and a second sign before from_chars sees them. A
// bare "0x" is read as decimal and fails on the 'x'.
std::optional<int64_t> parse_integer(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // The magnitude must fit in 2^62, so it converts to int64_t and negates without overflow. A
  // partly read text such as "12abc" is refused.
  if (error != std::errc() || end != text.data() + text.size() || magnitude > (uint64_t{1} << 62)) return std::nullopt;
  const auto value = static_cast<int64_t>(magnitude);
  return negative ? -value : value;
}

// Whether a decimal literal that no double holds is too small rather than too
// large: the place of its first non-zero digit plus its exponent is negative.
// Only asked of literals that from_chars found out of range, which lie far from 1.
bool is_below_every_double(std::string_view literal) {
  // A sign changes nothing about the magnitude, so it is dropped.
  if (!literal.empty() && literal[0] == '-') literal.remove_prefix(1);
  const size_t exponent_at = literal.find_first_of("eE");
  const std::string_view significand = literal.substr(0, exponent_at);
  // Without a '.', the point is taken to follow the last digit.
  const size_t point = std::min(significand.find('.'), significand.size());
  const size_t first = significand.find_first_not_of("0.");
  // No non-zero digit means the literal is zero, which counts as small.
  if (first == std::string_view::npos) return true;  // zero
  // place is the power of ten of the first non-zero digit. For "0.000123", the point is at 1 and
  // the '1' at 5, giving place -4; for "123.0", place is 2.
  int64_t place = first < point ? static_cast<int64_t>(point - first) - 1 : -static_cast<int64_t>(first - point);
  if (exponent_at != std::string_view::npos) {
    std::string_view exponent = literal.substr(exponent_at + 1);
    const bool negative = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) exponent.remove_prefix(1);
    int64_t magnitude = 0;
    // The exponent's digits are capped at 2^40, so an absurdly long exponent cannot overflow.
    // from_chars accepted the literal, so they are all digits. Example: "0.000123e-320" gives -4 -
    // 320 = -324, which is below zero, so the literal counts as small.
    for (char c : exponent) magnitude = std::min<int64_t>(magnitude * 10 + (c - '0'), int64_t{1} << 40);
    place += negative ? -magnitude : magnitude;
  }
  return place < 0;
}

// Checks in order: the three spelled-out words in any case, then any text holding an 'x' as a hex
// integer, then a decimal literal. "0x1.8" fails, because the hex path takes only integers.
std::optional<double> parse_double(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "nan" || lower == "+nan" || lower == "-nan") return std::numeric_limits<double>::quiet_NaN();
  if (lower == "inf" || lower == "+inf") return std::numeric_limits<double>::infinity();
  if (lower == "-inf") return -std::numeric_limits<double>::infinity();
  if (lower.find('x') != std::string::npos) {
    const auto whole = parse_integer(text);
    if (!whole) return std::nullopt;
    return static_cast<double>(*whole);
  }
  std::string_view digits = text;
  // The leading '+' is removed because from_chars does not accept it.
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Leftover characters make the whole value bad, as with "1.5v".
  if (digits.empty() || end != digits.data() + digits.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range && is_below_every_double(digits)) {
    // Nearer to zero than to the least subnormal (from_chars gives those that
    // round to a subnormal): the nearest double is zero, of the literal's sign.
    value = digits[0] == '-' ? -0.0 : 0.0;
  } else if (error != std::errc()) {
    // Out of range but not small, such as "1e400", is refused rather than turned into infinity.
    return std::nullopt;
  }
  // from_chars takes these spellings too; only the lower-case three above are numbers here.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// Returns an empty path when the executable's own path cannot be found.
fs::path own_file() {
#if defined(_WIN32)
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  // A result of MAX_PATH means the name was cut, so it is treated as unknown.
  if (length == 0 || length == MAX_PATH) return {};
  return fs::path(self);
#else
  char self[4096];
  // readlink does not add a terminating NUL, so one byte is kept free for it.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  self[length] = '\0';
  return fs::path(self);
#endif
}

// The module file of NAME: the platform's own kind first, the other kind if
// only that one is there (it then fails to load with the loader's reason).
fs::path module_file(const fs::path& dir, const std::string& name) {
#if defined(_WIN32)
  const char* kinds[] = {".gau", ".so"};
#else
  // When neither file exists, the platform's own kind is returned, so the load error names the
  // file expected.
  const char* kinds[] = {".so", ".gau"};
#endif
  std::error_code ignored;
  for (const char* kind : kinds)
    if (fs::exists(dir / (name + kind), ignored)) return dir / (name + kind);
  return dir / (name + kinds[0]);
}

}  // namespace

// Looks two directories up from the executable: for PREFIX/bin/panel this gives
// PREFIX/share/panels. The result is empty when that directory does not exist or the executable
// cannot be located.
fs::path installed_panel_pictures() {
  const fs::path self = own_file();
  if (self.empty()) return {};
  const fs::path beside = self.parent_path().parent_path() / "share" / "panels";
  std::error_code ignored;
  return fs::is_directory(beside, ignored) ? beside : fs::path();
}

namespace {

// Prefers a modules directory beside the installed tree, found in the same way as the pictures,
// and otherwise falls back to the directory fixed at build time.
fs::path default_module_dir() {
  const fs::path self = own_file();
  if (!self.empty()) {
    const fs::path beside = self.parent_path().parent_path() / "modules";
    std::error_code ignored;
    if (fs::is_directory(beside, ignored)) return beside;
  }
  return VORTANE_MODULE_DIR;
}

// One script session around a PanelHost. Each script line arrives as words in run, where the
// extension, if any, gets first refusal. The built-in commands then act on host_ and write their
// JSON through output_, which by default is print_line, so a failed write throws.
class Probe final : public ProbeSession {
 public:
  Probe(fs::path module_dir, ProbeExtension* extension, Output output = print_line)
      : module_dir_(std::move(module_dir)), extension_(extension), output_(std::move(output)) {}
  void run(const std::vector<std::string>& words) override;
  vortane::host::PanelHost& host() override { return host_; }

 private:
  using Args = std::span<const std::string>;
  // min_args and max_args count the arguments after the command word. run is the member function
  // that receives them.
  struct Command {
    const char* name;
    size_t min_args;
    size_t max_args;
    void (Probe::*run)(Args);
    const char* usage;
  };
  static const Command kCommands[];

  void load(Args a);
  void sound(Args a);
  void set(Args a);
  void setint(Args a);
  void named(Args a);
  void cycle(Args a);
  void tick(Args a);
  void click(Args a);
  void clickat(Args a);
  void service(Args a);
  // gauge() throws a ScriptError before the host is reached when the name is not loaded.
  void init(Args a) { host_.initialise(gauge(a[0])); }
  void kill(Args a) { host_.kill(gauge(a[0])); }
  void dump(Args a);
  void describe(Args a);
  void events(Args a);

  LoadedGauge& gauge(const std::string& name);
  static uint32_t token(const std::string& text);
  static int32_t int32(const std::string& text, const char* what);
  static double number(const std::string& text);
  static uint64_t count(Args a);
  // Each call emits exactly one JSON line.
  void print(const JsonLine& line) const { output_(line.text()); }
  static void mouse_areas(JsonLine& j, const vortane::host::GaugeModule& module);
  static void write(JsonLine& j, const vortane::host::Described& value);
  static std::optional<vortane::host::DibInfo> bitmap_info(const vortane::host::GaugeModule& module, uint32_t id);

  // Fixed at construction; load looks up every module in it.
  fs::path module_dir_;
  // Not owned and may be null, in which case only the built-in commands exist.
  ProbeExtension* extension_;
  Output output_;
  // Holds every loaded gauge, the variables and the event log; everything the script does acts on
  // it.
  vortane::host::PanelHost host_;
};

// Searched in order by the first word. The usage string is repeated in argument-count errors.
const Probe::Command Probe::kCommands[] = {
    {"load", 1, 1, &Probe::load, "load NAME"},
    {"sound", 1, 1, &Probe::sound, "sound absent|present"},
    {"set", 2, 2, &Probe::set, "set TOKEN VALUE"},
    {"setint", 2, 2, &Probe::setint, "setint TOKEN VALUE"},
    {"named", 2, 2, &Probe::named, "named NAME VALUE"},
    {"cycle", 0, 1, &Probe::cycle, "cycle [N]"},
    {"tick", 0, 1, &Probe::tick, "tick [N]"},
    {"click", 2, 2, &Probe::click, "click NAME AREA"},
    {"clickat", 3, 3, &Probe::clickat, "clickat NAME X Y"},
    {"service", 2, 2, &Probe::service, "service NAME ID"},
    {"init", 1, 1, &Probe::init, "init NAME"},
    {"kill", 1, 1, &Probe::kill, "kill NAME"},
    {"dump", 1, 1, &Probe::dump, "dump NAME"},
    {"describe", 1, 1, &Probe::describe, "describe NAME"},
    {"events", 0, 0, &Probe::events, "events"},
};

// words must not be empty: callers skip empty lines. An extension that returns true consumes the
// line, so it can stand in front of a built-in command of the same name.
void Probe::run(const std::vector<std::string>& words) {
  if (extension_ != nullptr && extension_->run(host_, words)) return;
  for (const Command& command : kCommands) {
    if (words[0] != command.name) continue;
    const size_t given = words.size() - 1;
    // For example, "cycle 1 2" fails with "'cycle' takes 0 to 1 argument(s), 2 given (usage: cycle
    // [N])".
    if (given < command.min_args || given > command.max_args)
      throw ScriptError(quoted(words[0]) + " takes " +
                        (command.min_args == command.max_args
                             ? std::to_string(command.min_args)
                             : std::to_string(command.min_args) + " to " + std::to_string(command.max_args)) +
                        " argument(s), " + std::to_string(given) + " given (usage: " + command.usage + ")");
    (this->*command.run)(Args(words).subspan(1));
    return;
  }
  throw ScriptError("unknown command " + quoted(words[0]) + " (see panel probe --help)");
}

LoadedGauge& Probe::gauge(const std::string& name) {
  if (LoadedGauge* g = host_.find(name)) return *g;
  throw ScriptError("no module " + quoted(name) + " is loaded");
}

uint32_t Probe::token(const std::string& text) {
  const auto value = parse_integer(text);
  // The whole unsigned 32-bit range is accepted; "-1" and "0x100000000" are refused.
  if (!value || *value < 0 || *value > 0xFFFFFFFF)
    throw ScriptError("bad token " + quoted(text) + " (0 to 0xFFFFFFFF)");
  return static_cast<uint32_t>(*value);
}

// A 32-bit value: signed, or unsigned up to 0xFFFFFFFF, which is kept as its bits.
int32_t Probe::int32(const std::string& text, const char* what) {
  const auto value = parse_integer(text);
  // Accepts -2^31 to 2^32 - 1. Values above INT32_MAX keep their bits, so 0xFFFFFFFF becomes -1
  // and 0x80000000 becomes INT32_MIN.
  if (!value || *value < INT32_MIN || *value > int64_t{UINT32_MAX})
    throw ScriptError(std::string("bad ") + what + " " + quoted(text) + " (a 32-bit integer)");
  return static_cast<int32_t>(static_cast<uint32_t>(*value));
}

double Probe::number(const std::string& text) {
  const auto value = parse_double(text);
  if (!value) throw ScriptError("bad value " + quoted(text) + " (a number, nan, inf or -inf)");
  return *value;
}

uint64_t Probe::count(Args a) {
  // No argument means once. A count of 0 is allowed and runs nothing; the upper bound is
  // 100000000.
  if (a.empty()) return 1;
  const auto value = parse_integer(a[0]);
  if (!value || *value < 0 || *value > 100000000) throw ScriptError("bad count " + quoted(a[0]));
  return static_cast<uint64_t>(*value);
}

void Probe::load(Args a) {
  const std::string& name = a[0];
  // A name with a separator, or "." or "..", could reach a file outside the module directory, so
  // it is refused.
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
    throw ScriptError("bad module name " + quoted(name));
  try {
    // The module is loaded and then initialised straight away, so a loaded gauge is live for the
    // next cycle.
    LoadedGauge& loaded = host_.load(module_file(module_dir_, name));
    host_.initialise(loaded);
  } catch (const vortane::host::LoadError& e) {
    // Turned into a ScriptError so the loader's reason is reported with the script line.
    throw ScriptError(e.what());
  }
}

void Probe::sound(Args a) {
  if (a[0] == "absent")
    host_.set_sound_available(false);
  else if (a[0] == "present")
    host_.set_sound_available(true);
  else
    throw ScriptError("sound takes 'absent' or 'present', not " + quoted(a[0]));
}

void Probe::set(Args a) { host_.variables().set(token(a[0]), number(a[1])); }
void Probe::setint(Args a) { host_.variables().set_integer(token(a[0]), int32(a[1], "value")); }
void Probe::named(Args a) { host_.named().write(a[0], int32(a[1], "value")); }

void Probe::cycle(Args a) {
  for (uint64_t i = count(a); i > 0; --i) host_.cycle();
}

// Before each cycle, token tick_count is raised by 1 from its current value. From 10, "tick 3"
// sets 11, 12 and 13, with a cycle after each.
void Probe::tick(Args a) {
  for (uint64_t i = count(a); i > 0; --i) {
    auto& variables = host_.variables();
    variables.set(vortane::tokens::tick_count, variables.number(vortane::tokens::tick_count) + 1);
    host_.cycle();
  }
}

void Probe::click(Args a) {
  LoadedGauge& g = gauge(a[0]);
  const auto area = parse_integer(a[1]);
  const size_t areas = g.module->mouse_areas().size();
  // The number is checked against the gauge's current list of mouse areas and passed on still
  // 1-based.
  if (!area || *area < 1 || static_cast<uint64_t>(*area) > areas)
    throw ScriptError("module " + vortane::host::printable(a[0]) + " has no mouse area " + quoted(a[1]) + " (it has " +
                      std::to_string(areas) + ", numbered from 1)");
  host_.click_area(g, static_cast<size_t>(*area));
}

void Probe::clickat(Args a) {
  LoadedGauge& g = gauge(a[0]);
  // Both coordinates are 32-bit integers; which area, if any, holds the point is left to the host.
  host_.click_at(g, int32(a[1], "x"), int32(a[2], "y"));
}

// The id is read as a 32-bit value, so 0xFFFFFFFF reaches the gauge as -1.
void Probe::service(Args a) { host_.service(gauge(a[0]), int32(a[1], "service id")); }

void Probe::dump(Args a) {
  LoadedGauge& g = gauge(a[0]);
  auto& module = *g.module;
  JsonLine j;
  j.begin_object().key("module").string(module.name()).key("gauge").string(module.descriptor().name);
  j.key("named").begin_object();
  // Every name the gauge uses is listed; a name the host holds no value for shows as 0.
  for (const std::string& name : g.named) j.key(name).integer(host_.named().value(name).value_or(0));
  j.end_object();
  j.key("elements").begin_array();
  size_t index = 0;
  for (const auto& state : module.elements()) {
    const vortane::Element& e = *state.element;
    j.begin_object().key("index").integer(static_cast<int64_t>(index++));
    j.key("kind").string(vortane::host::element_kind_name(e.kind));
    j.key("resource").integer(e.resource_id);
    j.key("position").begin_array().integer(e.position.x).integer(e.position.y).end_array();
    j.key("flags").integer(e.flags);
    j.key("lit").boolean((e.flags & vortane::kFlagLit) != 0);
    j.key("hidden").boolean((e.flags & vortane::kFlagHidden) != 0);
    const vortane::host::ElementKindRow& row = vortane::host::kind_row(e.kind);
    // The kind's layout gives the number of values and their key names. The values stay null until
    // the element has been called once.
    for (uint32_t axis = 0; axis < row.layout->axis_count; ++axis) {
      j.key(row.value_names[axis]);
      if (state.called)
        j.number(state.values[axis]);
      else
        j.null();
    }
    if (row.text)
      j.key("text").string(std::string_view(state.text.get(), strnlen(state.text.get(), vortane::kTextCapacity)));
    j.end_object();
  }
  j.end_array();
  mouse_areas(j, module);
  j.end_object();
  print(j);
}

void Probe::describe(Args a) {
  LoadedGauge& g = gauge(a[0]);
  auto& module = *g.module;
  JsonLine j;
  j.begin_object().key("module").string(module.name()).key("gauge").string(module.descriptor().name);
  // The face: the first element's bitmap, as the host draws it.
  j.key("size");
  // The size is null when the module has no bitmap for the first element's resource id.
  if (const auto face = bitmap_info(module, module.elements()[0].element->resource_id))
    j.begin_array().integer(face->width).integer(face->height).end_array();
  else
    j.null();
  j.key("header");
  // The header stays null until the gauge's first update.
  if (g.header) {
    j.begin_array();
    for (const uint32_t token : *g.header) j.integer(token);
    j.end_array();
  } else {
    j.null();
  }
  j.key("bitmaps").begin_array();
  std::vector<uint32_t> ids = module.bitmaps() != nullptr ? module.bitmaps()->ids() : std::vector<uint32_t>{};
  // Sorted by id so the output does not depend on the source's order.
  std::sort(ids.begin(), ids.end());
  for (const uint32_t id : ids) {
    const auto info = bitmap_info(module, id);
    j.begin_object().key("id").integer(id);
    j.key("width").integer(info->width).key("height").integer(info->height);
    j.key("bits").integer(info->bits_per_pixel).end_object();
  }
  j.end_array();
  j.key("elements").begin_array();
  size_t index = 0;
  // Reused for every element and cleared before each.
  std::vector<vortane::host::DescribedField> fields;
  for (const auto& state : module.elements()) {
    const vortane::Element& e = *state.element;
    j.begin_object().key("index").integer(static_cast<int64_t>(index++));
    j.key("kind").string(vortane::host::element_kind_name(e.kind));
    j.key("resource").integer(e.resource_id);
    j.key("position").begin_array().integer(e.position.x).integer(e.position.y).end_array();
    j.key("offset").begin_array().integer(e.offset.x).integer(e.offset.y).end_array();
    fields.clear();
    // A kind without a describe function adds no fields beyond the common ones.
    if (const auto describe = vortane::host::kind_row(e.kind).describe) describe(e, fields);
    for (const auto& field : fields) {
      j.key(field.name);
      write(j, field.value);
    }
    j.end_object();
  }
  j.end_array();
  mouse_areas(j, module);
  j.end_object();
  print(j);
}

// As `dump` and `describe` show them: each child area with its 1-based number.
void Probe::mouse_areas(JsonLine& j, const vortane::host::GaugeModule& module) {
  j.key("mouse_areas").begin_array();
  size_t index = 1;
  for (const vortane::MouseArea* area : module.mouse_areas()) {
    j.begin_object().key("index").integer(static_cast<int64_t>(index++));
    j.key("box").begin_array();
    // The box is given as x, y, width, height.
    j.integer(area->box.x).integer(area->box.y).integer(area->box.width).integer(area->box.height);
    j.end_array();
    j.key("cursor").integer(area->cursor).key("flags").integer(area->event_flags).end_object();
  }
  j.end_array();
}

// Lists recurse, so nested lists become nested JSON arrays.
void Probe::write(JsonLine& j, const vortane::host::Described& value) {
  using Type = vortane::host::Described::Type;
  switch (value.type) {
    case Type::integer: j.integer(value.integer); return;
    case Type::number: j.number(value.number); return;
    case Type::text: j.string(value.text); return;
    case Type::list:
      j.begin_array();
      for (const auto& item : value.list) write(j, item);
      j.end_array();
      return;
  }
}

// What the header of bitmap `id` says; nothing when the module has no such
// bitmap. Every bitmap a module carries was checked whole at load.
std::optional<vortane::host::DibInfo> Probe::bitmap_info(const vortane::host::GaugeModule& module, uint32_t id) {
  const vortane::host::BitmapSource* source = module.bitmaps();
  const auto dib = source != nullptr ? source->dib(id) : std::nullopt;
  if (!dib) return std::nullopt;
  return vortane::host::read_dib_info(*dib);
}

void Probe::events(Args) {
  using vortane::host::EventType;
  JsonLine j;
  // Taking the batch empties the host's log, so the next "events" shows only later events.
  const vortane::host::EventBatch batch = host_.take_events();
  j.begin_object().key("events").begin_array();
  for (const auto& event : batch.events) {
    j.begin_object().key("module");
    // Events with no module name are written with a null module.
    if (event.module.empty())
      j.null();
    else
      j.string(event.module);
    j.key("type").string(vortane::host::event_type_name(event.type));
    switch (event.type) {
      case EventType::key: j.key("event").integer(event.key_event).key("value").integer(event.number); break;
      case EventType::gaugesound_play:
        j.key("path").string(event.text).key("arg2").string(event.arg2).key("arg3").integer(event.number);
        break;
      case EventType::gaugesound_stop:
      case EventType::gaugesound_terminate: break;
      case EventType::playsound: j.key("name").string(event.text).key("flags").integer(event.flags); break;
      case EventType::library_load:
      case EventType::library_find:
      case EventType::library_free: j.key("name").string(event.text).key("ok").boolean(event.ok); break;
    }
    j.end_object();
  }
  j.end_array();
  // Only when the log was full, so that a line without losses reads as before.
  if (batch.dropped > 0) j.key("dropped").integer(static_cast<int64_t>(batch.dropped));
  j.end_object();
  print(j);
}

// Unlike the layout parser, any '#' starts a comment here, even inside a word. "set 1 5 # start"
// gives three words.
std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

}  // namespace

// Parses options, opens the script and hands it to run_probe_script. Usage errors exit with status
// 2, and --help exits with 0 after printing the help, any picture commands' help and the code
// tables. A lone "-" is taken as the script, not as an option.
int probe_main(int argc, char** argv) {
#if defined(_WIN32)
  // Lines end in \n on every platform, so that outputs compare byte for byte.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::optional<fs::path> module_dir;
  std::optional<std::string> script;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      if (const auto pictures = make_picture_commands()) std::fputs(pictures->help(), stdout);
      print_simulator_codes();
      return 0;
    }
    if (arg == "--modules") {
      if (i + 1 == argc) {
        std::fputs("panel probe: --modules needs a directory\n", stderr);
        return 2;
      }
      // A later --modules replaces an earlier one.
      module_dir = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "panel probe: unknown option '%s' (see panel probe --help)\n", argv[i]);
      return 2;
    } else if (script) {
      std::fputs("panel probe: give one SCRIPT (see panel probe --help)\n", stderr);
      return 2;
    } else {
      script = argv[i];
    }
  }
  if (!script) {
    std::fputs("panel probe: no SCRIPT given; name a file, or - for standard input (see panel probe --help)\n", stderr);
    return 2;
  }

  std::ifstream file;
  // A null stream ends the run with status 2.
  std::istream* in = open_script(*script, file, "panel probe");
  if (in == nullptr) return 2;
  // May be null; it is passed on as the extension either way.
  const auto pictures = make_picture_commands();
  return run_probe_script(*in, module_dir.value_or(fs::path()), pictures.get());
}

std::unique_ptr<ProbeSession> make_probe_session(const fs::path& module_dir, ProbeExtension* extension,
                                                 ProbeSession::Output output) {
  // An empty directory selects default_module_dir.
  return std::make_unique<Probe>(module_dir.empty() ? default_module_dir() : module_dir, extension, std::move(output));
}

// Exit statuses: 0 when every line ran; 1 when the extension's begin or end throws; 2 for a read
// failure, an overlong line or a failing command. Standard output is flushed before each message,
// so JSON already printed comes before the error in a combined stream.
int run_probe_script(std::istream& in, const fs::path& module_dir, ProbeExtension* extension) {
  Probe probe(module_dir.empty() ? default_module_dir() : module_dir, extension);
  // Lets the extension run probe commands through the same dispatcher a script line uses.
  const ProbeExtension::Command command = [&probe](const std::vector<std::string>& words) { probe.run(words); };
  // A missing extension counts as a successful step.
  auto whole_run = [&](void (ProbeExtension::*step)(const ProbeExtension::Command&)) {
    try {
      if (extension != nullptr) (extension->*step)(command);
      return true;
    } catch (const std::exception& e) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s\n", e.what());
      return false;
    }
  };
  if (!whole_run(&ProbeExtension::begin)) return 1;
  std::string line;
  // number counts every line read, blank and comment lines included, so errors name the script's
  // own line.
  for (uint64_t number = 1;; ++number) {
    ScriptLine read = ScriptLine::end;
    try {
      read = read_script_line(in, line);
    } catch (const std::exception& e) {
      std::fflush(stdout);
      std::fprintf(stderr, "line %" PRIu64 ": cannot read the script: %s\n", number, e.what());
      return 2;
    }
    if (read == ScriptLine::end) break;
    if (read == ScriptLine::too_long) {
      std::fflush(stdout);
      std::fprintf(stderr, "line %" PRIu64 ": longer than the %" PRIu64 " bytes a script line may have\n", number,
                   uint64_t{kMaxScriptLine});
      return 2;
    }
    const std::vector<std::string> words = split(line);
    // Lines that are blank or hold only a comment produce no words.
    if (words.empty()) continue;
    try {
      probe.run(words);
    } catch (const std::exception& e) {
      std::fflush(stdout);
      std::fprintf(stderr, "line %" PRIu64 ": %s\n", number, e.what());
      return 2;
    }
  }
  // The end step runs only after the whole script succeeded.
  return whole_run(&ProbeExtension::end) ? 0 : 1;
}

}  // namespace panel
