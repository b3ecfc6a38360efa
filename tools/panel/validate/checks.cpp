// The checks of panel validate, in the order they run and rising with the
// strictness that first runs them. Each one loads the module afresh into a
// host of its own; none trusts anything a check before it found.
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "validate.h"
#include "vortane/host/element_kinds.h"
#include "vortane/host/panel_host.h"
#include "vortane/simulator.h"

namespace panel::validate {
namespace {

using vortane::ElementKind;
using vortane::host::EventType;
using vortane::host::GaugeModule;
using vortane::host::LoadedGauge;
using vortane::host::PanelHost;

// Upper-case hexadecimal with a 0x prefix. The 24 bytes hold the 18 characters of the largest
// 64-bit value plus the terminator.
std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%" PRIX64, value);
  return text;
}

// A value as a message shows it: the shortest text that reads back, and the
// non-finite ones by name.
std::string shown(double value) {
  // NaN, the infinities and the two zeros are named outright. The C standard leaves part of the %g
  // spelling of non-finite values to the library, and %g would drop the sign that tells -0 from 0.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", value);
  // Tries 1 to 16 significant digits and returns the first text that strtod reads back to the same
  // double. For example, 0.1 stops at one digit, and 2.5 fails at "2" but passes at "2.5". A value
  // that needs all 17 digits falls through to the full text.
  for (int digits = 1; digits < 17; ++digits) {
    char shorter[32];
    std::snprintf(shorter, sizeof shorter, "%.*g", digits, value);
    if (std::strtod(shorter, nullptr) == value) return shorter;
  }
  return text;
}

// "1 state", "2 states".
std::string counted(size_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// Names an element by its place in the chain and its kind's name, as "element 3 (" followed by the
// kind and ")". Used in every message about an element.
std::string element_name(const GaugeModule& module, size_t index) {
  return "element " + std::to_string(index) + " (" +
         vortane::host::element_kind_name(module.elements()[index].element->kind) + ")";
}

// Every random choice of a check: splitmix64, the same on every platform.
class Random {
 public:
  // Each check seeds its own Random from CheckRun::seed, so its draws depend only on that seed and
  // the order of its calls.
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // below(n) is next() modulo n, so it lies in 0 to n-1. An n of 0 gives 0 instead of a division
  // by zero.
  size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }
  // Keeps the top 53 bits of next(), which gives a value in [0, 1) on a grid of 2^-53.
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  // chance(30) is true for 30 of the 100 values that below(100) can give.
  bool chance(unsigned percent) { return below(100) < percent; }

 private:
  uint64_t state_;
};

// A module loaded into a host of its own, initialised unless asked not to be.
// One host at a time: the platform hooks reach the one that lives.
struct Session {
  PanelHost host;
  LoadedGauge* gauge = nullptr;

  // Sound availability is set before the load, so the gauge meets the library present or absent
  // from its first call.
  explicit Session(const CheckRun& run, bool initialise = true, bool sound = true) {
    host.set_sound_available(sound);
    try {
      gauge = &host.load(run.module);
    } catch (const vortane::host::LoadError& e) {
      // A load that fails here fails the running check, with the loader's reason in the message.
      throw CheckFailed(std::string("the module no longer loads: ") + e.what());
    }
    // Checks that read only records, or that drive the lifecycle themselves, pass initialise =
    // false.
    if (initialise) host.initialise(*gauge);
  }
  GaugeModule& module() { return *gauge->module; }
};

// What a gauge reads, as the host saw it after one update: the header
// variables it looked up, the source variables of its elements (token 0 is
// none) and the named variables it bound.
struct Inputs {
  std::vector<uint32_t> tokens;
  std::vector<std::string> named;
};

// Tokens keep the order in which they were first met: header variables before element sources,
// with duplicates and token 0 dropped. The set only tests membership.
Inputs inputs_of(Session& s) {
  Inputs in;
  std::set<uint32_t> seen;
  auto add = [&](uint32_t token) {
    if (token != 0 && seen.insert(token).second) in.tokens.push_back(token);
  };
  if (s.gauge->header)
    for (const uint32_t token : *s.gauge->header) add(token);
  for (const auto& state : s.module().elements()) {
    const vortane::KindLayout& layout = vortane::kind_layout(state.element->kind);
    for (uint32_t i = 0; i < layout.source_count; ++i) add(vortane::source_slot(state.element, layout, i).token);
  }
  in.named = s.gauge->named;
  return in;
}

// The string elements' texts in buffers of the validator's own, each followed
// by a guard of known bytes: a gauge that writes past its text writes into the
// guard, where it shows, and not into the host's memory.
class GuardedTexts {
 public:
  // Each guarded text gets a buffer of kTextCapacity bytes, followed by a kGuard-byte guard filled
  // with kCanary.
  static constexpr size_t kGuard = 4096;
  static constexpr unsigned char kCanary = 0xA5;

  // For each element that has a host text buffer, the host's current text is copied into a buffer
  // of this object's own, the guard is filled, and the element's text pointer is redirected to the
  // copy.
  explicit GuardedTexts(GaugeModule& module) : module_(module) {
    size_t index = 0;
    for (auto& state : module.elements()) {
      if (state.text) {
        auto* string = reinterpret_cast<vortane::StringElement*>(state.element);
        Guarded g{index, string, state.text.get(), std::make_unique<char[]>(vortane::kTextCapacity + kGuard)};
        std::memcpy(g.buffer.get(), g.host_text, vortane::kTextCapacity);
        std::memset(g.buffer.get() + vortane::kTextCapacity, kCanary, kGuard);
        string->text = g.buffer.get();
        guarded_.push_back(std::move(g));
      }
      ++index;
    }
  }
  // Points each element back at its host buffer, so the host never keeps a pointer into buffers
  // this object frees.
  ~GuardedTexts() {
    for (Guarded& g : guarded_) g.string->text = g.host_text;
  }
  GuardedTexts(const GuardedTexts&) = delete;
  GuardedTexts& operator=(const GuardedTexts&) = delete;

  // What is wrong with the first faulty text, if one is: written past its
  // end, left without its end, or holding a byte that does not print. The
  // host's own buffers are given the texts, so that pictures show them.
  std::optional<std::string> check() {
    for (Guarded& g : guarded_) {
      const unsigned char* guard = reinterpret_cast<unsigned char*>(g.buffer.get()) + vortane::kTextCapacity;
      // Scans the guard from its far end for the last byte that no longer holds kCanary; past is
      // that byte's offset plus one. One changed byte right after the text gives 1. A changed
      // final guard byte gives kGuard, which is reported as "at least", since the write may have
      // gone further.
      size_t past = kGuard;
      while (past > 0 && guard[past - 1] == kCanary) --past;
      const std::string who = element_name(module_, g.element);
      if (past > 0)
        return who + " wrote " + (past == kGuard ? "at least " : "") + std::to_string(past) +
               " bytes past the end of its " + std::to_string(vortane::kTextCapacity) + "-byte text";
      const char* text = g.buffer.get();
      const size_t length = strnlen(text, vortane::kTextCapacity);
      // A text that fills all kTextCapacity bytes without a zero byte has no end.
      if (length == vortane::kTextCapacity)
        return who + " left its text without an end within its " + std::to_string(vortane::kTextCapacity) + " bytes";
      for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Only 0x20 to 0x7E pass, so a tab, a newline or any byte from 0x80 up fails.
        if (c < 0x20 || c > 0x7E)
          return who + " wrote byte " + hex(c) + ", which does not print, at column " + std::to_string(i) +
                 " of its text";
      }
      // A text is copied to the host only after it has passed. The first faulty text returns
      // before its own copy and before any later text is looked at.
      std::memcpy(g.host_text, text, vortane::kTextCapacity);
    }
    return std::nullopt;
  }

 private:
  // element is the chain index, used only in messages. host_text is the host's buffer, refreshed
  // by check() and restored by the destructor.
  struct Guarded {
    size_t element;
    vortane::StringElement* string;
    char* host_text;
    std::unique_ptr<char[]> buffer;
  };
  GaugeModule& module_;
  std::vector<Guarded> guarded_;
};

// What a gauge shows and shares after a cycle, one line per element and one
// for its named variables, so that two states compare line by line.
std::vector<std::string> state_of(Session& s) {
  // The joined lines also serve as the state key in walk_clicks, so anything added to a line
  // splits states that were equal before.
  std::vector<std::string> lines;
  size_t index = 0;
  for (const auto& state : s.module().elements()) {
    const vortane::Element& e = *state.element;
    std::string line = element_name(s.module(), index++) + ":";
    const vortane::host::ElementKindRow& row = vortane::host::kind_row(e.kind);
    for (uint32_t axis = 0; axis < row.layout->axis_count; ++axis)
      line += std::string(" ") + row.value_names[axis] + " " + (state.called ? shown(state.values[axis]) : "none");
    line += " flags " + hex(e.flags);
    if (state.text)
      line += " text '" + std::string(state.text.get(), strnlen(state.text.get(), vortane::kTextCapacity)) + "'";
    lines.push_back(std::move(line));
  }
  std::string named = "named:";
  for (const std::string& name : s.gauge->named)
    named += " " + name + " " + std::to_string(s.host.named().value(name).value_or(0));
  lines.push_back(std::move(named));
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  // Each line ends in a newline, so first_difference can split the joined text again.
  for (const std::string& line : lines) all += line + '\n';
  return all;
}

std::string event_line(const vortane::host::Event& e) {
  std::string line = std::string(vortane::host::event_type_name(e.type)) + " " + e.module;
  // Each event kind adds the fields that tell two events of that kind apart. The determinism check
  // compares these lines, so a field left out here cannot make two runs differ.
  switch (e.type) {
    case EventType::key: line += " " + std::to_string(e.key_event) + " " + std::to_string(e.number); break;
    case EventType::gaugesound_play: line += " '" + e.text + "' '" + e.arg2 + "' " + std::to_string(e.number); break;
    case EventType::playsound: line += " '" + e.text + "' " + hex(e.flags); break;
    case EventType::library_load:
    case EventType::library_find:
    case EventType::library_free: line += " '" + e.text + "' " + (e.ok ? "ok" : "failed"); break;
    case EventType::gaugesound_stop:
    case EventType::gaugesound_terminate: break;
  }
  return line;
}

// The checks that guard their texts cycle through here, so a text fault is reported right after
// the cycle that made it, while the last report->at message still names the step.
void cycle_checked(Session& s, GuardedTexts* texts) {
  s.host.cycle();
  if (texts != nullptr)
    if (const auto fault = texts->check()) throw CheckFailed(*fault);
}

// ---------------------------------------------------------------------------
// The bitmaps the chain names: each element's own, its window, an icon's
// every image.
struct NamedBitmap {
  // element is the chain index and role says which of its bitmaps this is, for messages.
  size_t element;
  std::string role;
  uint32_t id;
};

// An icon with more images than this names ids no module carries.
constexpr uint32_t kMaxIconImages = 256;
// The largest side of a bitmap: far past any panel.
constexpr int32_t kMaxBitmapSide = 4096;

// nullopt when the module has no bitmap source, has no bitmap of this id, or has one whose header
// cannot be read.
std::optional<std::pair<int32_t, int32_t>> bitmap_size(const GaugeModule& m, uint32_t id) {
  const vortane::host::BitmapSource* source = m.bitmaps();
  const auto dib = source != nullptr ? source->dib(id) : std::nullopt;
  if (!dib) return std::nullopt;
  try {
    const vortane::host::DibInfo info = vortane::host::read_dib_info(*dib);
    return std::make_pair(info.width, info.height);
  } catch (const vortane::host::BitmapError&) {
    return std::nullopt;
  }
}

// An icon may declare more images than the module carries, as long as its
// value never picks one: its further images are judged where they are there.
std::vector<NamedBitmap> bitmaps_named(const GaugeModule& m) {
  // An icon's images take consecutive ids, so image i + 1 of count is resource_id + i. The first
  // image is always named, so a missing one fails; the later ones are named only when the module
  // has them. A window, for kinds that have one, is resource_id + 1.
  std::vector<NamedBitmap> named;
  size_t index = 0;
  for (const auto& state : m.elements()) {
    const vortane::Element& e = *state.element;
    const vortane::host::BitmapNeeds& needs = vortane::host::kind_row(e.kind).bitmaps;
    if (needs.images) {
      const uint32_t count = reinterpret_cast<const vortane::IconElement*>(&e)->image_count;
      // Checked before the ids are walked, so an image_count of up to 2^32 cannot make the loop
      // below run that often.
      if (count > kMaxIconImages)
        throw CheckFailed(element_name(m, index) + " has " + std::to_string(count) + " images (at most " +
                          std::to_string(kMaxIconImages) + ")");
      named.push_back({index, "image 1 of " + std::to_string(count), e.resource_id});
      for (uint32_t i = 1; i < count; ++i)
        if (m.bitmaps() != nullptr && m.bitmaps()->dib(e.resource_id + i))
          named.push_back(
              {index, "image " + std::to_string(i + 1) + " of " + std::to_string(count), e.resource_id + i});
    } else if (needs.own != nullptr) {
      named.push_back({index, needs.own, e.resource_id});
    }
    if (needs.window) named.push_back({index, "window", e.resource_id + 1});
    ++index;
  }
  return named;
}

std::optional<std::string> bitmap_fault(const GaugeModule& m, uint32_t id) {
  const vortane::host::BitmapSource* source = m.bitmaps();
  const auto dib = source != nullptr ? source->dib(id) : std::nullopt;
  // Faults are tested in this order: missing, unreadable header, a bad palette for 8-bit pictures,
  // then a side outside 1 to kMaxBitmapSide.
  if (!dib) return "is missing from the module's bitmaps";
  vortane::host::DibInfo info;
  try {
    info = vortane::host::read_dib_info(*dib);
  } catch (const vortane::host::BitmapError& e) {
    return std::string("cannot be read: ") + e.what();
  }
  // Only 8-bit pictures are held to a palette, of 1 to 256 colours.
  if (info.bits_per_pixel == 8 && (info.palette_size == 0 || info.palette_size > 256))
    return "has a palette of " + std::to_string(info.palette_size) + " colours (1 to 256)";
  if (info.width < 1 || info.height < 1 || info.width > kMaxBitmapSide || info.height > kMaxBitmapSide)
    return "is " + std::to_string(info.width) + " x " + std::to_string(info.height) + " pixels (1 to " +
           std::to_string(kMaxBitmapSide) + " a side)";
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// A walk over the states that clicks reach: from each state it comes to, it
// clicks the areas not yet clicked there, and when none is left it clicks at
// random until it stands in a state that has one. `visit` sees each state the
// first time it is reached.
struct WalkResult {
  size_t states = 0;
  size_t clicks = 0;
  size_t pairs_left = 0;  // (state, area) pairs found and never clicked
};

// A gauge whose clicks reach more states than this (a counter, a clock in
// its state) is walked this far.
constexpr size_t kMaxWalkStates = 256;

template <typename Visit>
WalkResult walk_clicks(Session& s, Random& random, size_t budget, const CheckRun& run, GuardedTexts* texts,
                       Visit&& visit) {
  const size_t areas = s.module().mouse_areas().size();
  // tried maps each state's text (the joined state_of lines) to the areas clicked in it. untried
  // counts the unclicked (state, area) pairs over every state found.
  std::map<std::string, std::vector<bool>> tried;
  WalkResult result;
  size_t untried = 0;
  cycle_checked(s, texts);
  std::string key = joined(state_of(s));
  // A state seen for the first time adds all its areas to untried, and visit is called with the
  // new count of states, so the first state is number 1.
  auto arrive = [&] {
    if (tried.emplace(key, std::vector<bool>(areas, false)).second) {
      untried += areas;
      visit(tried.size());
    }
  };
  arrive();
  // The walk stops when there are no areas, no pair is left, the click budget is spent or
  // kMaxWalkStates states are known. For example, with 2 areas: from A, area 1 leads to a new
  // state B (1 + 2 = 3 pairs left); in B, area 1 leads back to A (2 left); area 2 keeps A (1
  // left); A is done, so random clicks follow until the walk stands in B, whose area 2 is then
  // clicked.
  while (areas > 0 && untried > 0 && result.clicks < budget && tried.size() < kMaxWalkStates) {
    std::vector<bool>& here = tried[key];
    size_t area = 0;
    while (area < areas && here[area]) ++area;
    // With every area of this state clicked, a random area moves the walk on, without marking
    // anything.
    if (area == areas) area = random.below(areas);
    if (!here[area]) {
      here[area] = true;
      --untried;
    }
    // Areas are counted from 0 here but numbered from 1 in click_area and in messages.
    run.report->at("clicking mouse area " + std::to_string(area + 1) + " in state " + std::to_string(tried.size()));
    s.host.click_area(*s.gauge, area + 1);
    cycle_checked(s, texts);
    ++result.clicks;
    key = joined(state_of(s));
    arrive();
  }
  result.states = tried.size();
  result.pairs_left = untried;
  return result;
}

// 200 clicks per strictness level, e.g. 1000 at the default 5.
size_t click_budget(int strictness) { return 200 * static_cast<size_t>(strictness); }

// ---------------------------------------------------------------------------
// load: the module's records load and pass every loader check.
std::string check_load(const CheckRun& run) {
  // A bare PanelHost rather than a Session, so a failed load is reported with the loader's own
  // message and no init call is made.
  PanelHost host;
  try {
    LoadedGauge& g = host.load(run.module);
    const GaugeModule& m = *g.module;
    const size_t bitmaps = m.bitmaps() != nullptr ? m.bitmaps()->ids().size() : 0;
    return counted(m.elements().size(), "element") + ", " + counted(m.mouse_areas().size(), "mouse area") + ", " +
           counted(bitmaps, "bitmap");
  } catch (const vortane::host::LoadError& e) {
    throw CheckFailed(e.what());
  }
}

// structure: the gauge's name, its chain (a face first, then what is drawn
// on it) and its mouse areas, which must lie on the face where a click can
// reach them.
std::string check_structure(const CheckRun& run) {
  // Uninitialised: only the records are judged, and no gauge code past the load runs.
  Session s(run, false);
  GaugeModule& m = s.module();
  const std::string name = m.descriptor().name;
  if (name.empty()) throw CheckFailed("the gauge's name is empty");
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // 0x21 to 0x7E: control bytes, the space and bytes from 0x80 up all fail, at the first
    // offending byte.
    if (c <= 0x20 || c > 0x7E)
      throw CheckFailed("the gauge's name has byte " + hex(c) + " at " + std::to_string(i) +
                        " (a name is printable text without blanks, which a panel configuration names it by)");
  }
  const vortane::Element& first = *m.elements()[0].element;
  // Mouse areas are judged against the face, so the first element must be the static image whose
  // bitmap gives the face's size.
  if (first.kind != ElementKind::static_image)
    throw CheckFailed("the chain starts with " + element_name(m, 0) +
                      "; it starts with the face, a static image, which everything else is drawn on");
  const auto face = bitmap_size(m, first.resource_id);
  if (!face) throw CheckFailed("the face bitmap " + hex(first.resource_id) + " cannot be read");
  const int64_t width = face->first, height = face->second;
  const std::string face_text = std::to_string(width) + " x " + std::to_string(height);
  size_t index = 0;
  for (const auto& state : m.elements()) {
    const vortane::Element& e = *state.element;
    if (e.kind == ElementKind::string) {
      const auto* string = reinterpret_cast<const vortane::StringElement*>(&e);
      if (string->box_width <= 0 || string->box_height <= 0)
        throw CheckFailed(element_name(m, index) + " has a text box of " + std::to_string(string->box_width) + " x " +
                          std::to_string(string->box_height) + ", which shows nothing");
    }
    ++index;
  }
  const auto areas = m.mouse_areas();
  for (size_t i = 0; i < areas.size(); ++i) {
    const vortane::PixelBox& b = areas[i]->box;
    const std::string who = "mouse area " + std::to_string(i + 1);
    // Widened to 64 bits, so x + w and y + h cannot overflow when compared with the face's size.
    // For example, on a 200 x 100 face, an area at (150, 0) of 60 x 20 ends at x 210 and fails.
    const int64_t x = b.x, y = b.y, w = b.width, h = b.height;
    if (w <= 0 || h <= 0)
      throw CheckFailed(who + " has a box of " + std::to_string(w) + " x " + std::to_string(h) +
                        ", which no click lands in");
    if (x < 0 || y < 0 || x + w > width || y + h > height)
      throw CheckFailed(who + " (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + " x " +
                        std::to_string(h) + ") does not lie on the face (" + face_text + ")");
    // Each area is tested against every earlier one. For example, area 2 at (10, 10) of 20 x 20
    // under area 1 at (0, 0) of 100 x 100 fails, since area 1 takes every click in it. Partial
    // overlap passes.
    for (size_t j = 0; j < i; ++j) {
      const vortane::PixelBox& a = areas[j]->box;
      if (a.x <= x && a.y <= y && int64_t{a.x} + a.width >= x + w && int64_t{a.y} + a.height >= y + h)
        throw CheckFailed(who + " lies wholly under mouse area " + std::to_string(j + 1) +
                          ", which takes every click first");
    }
  }
  return "gauge '" + name + "', face " + face_text + ", " + counted(m.elements().size(), "element") + ", " +
         counted(areas.size(), "mouse area") + " on it";
}

// bitmaps: every bitmap the chain names is there, readable, of a sane size
// and, for a palette picture, with a sane palette.
std::string check_bitmaps(const CheckRun& run) {
  Session s(run, false);
  GaugeModule& m = s.module();
  const std::vector<NamedBitmap> named = bitmaps_named(m);
  for (const NamedBitmap& b : named) {
    const std::string who = element_name(m, b.element) + ": " + b.role + ", bitmap " + hex(b.id) + ",";
    if (const auto fault = bitmap_fault(m, b.id)) throw CheckFailed(who + " " + *fault);
  }
  // The face's size is read again only for the message, and shows as unknown when it cannot be
  // read.
  const auto face = bitmap_size(m, m.elements()[0].element->resource_id);
  return counted(named.size(), "bitmap") + " named by the chain, each readable and of a sane size and palette; face " +
         (face ? std::to_string(face->first) + " x " + std::to_string(face->second) : std::string("unknown"));
}

// lifecycle: the orders in which a simulator loads, starts, runs, stops and
// unloads a gauge, each from a fresh load.
std::string check_lifecycle(const CheckRun& run) {
  // One call a simulator may make after the load. id is used only by service.
  struct Step {
    const char* what;
    enum { initialise, cycle, kill, service } op;
    int32_t id = 0;
  };
  struct Order {
    const char* name;
    std::vector<Step> steps;  // after load; the order ends with the unload
  };
  // Some orders end without a kill, or without any init, so the unload meets a live gauge or one
  // never started.
  const std::vector<Order> orders = {
      {"load, init, update, draw, kill, unload",
       {{"init", Step::initialise}, {"cycle", Step::cycle}, {"cycle", Step::cycle}, {"kill", Step::kill}}},
      {"kill before any update", {{"init", Step::initialise}, {"kill", Step::kill}}},
      {"kill twice",
       {{"init", Step::initialise}, {"cycle", Step::cycle}, {"kill", Step::kill}, {"kill again", Step::kill}}},
      {"init after kill",
       {{"init", Step::initialise},
        {"cycle", Step::cycle},
        {"kill", Step::kill},
        {"init again", Step::initialise},
        {"cycle", Step::cycle},
        {"cycle", Step::cycle},
        {"kill", Step::kill}}},
      {"unload while live", {{"init", Step::initialise}, {"cycle", Step::cycle}}},
      {"unload without init", {}},
      {"services a simulator may send besides",
       {{"init", Step::initialise},
        {"service 0", Step::service, 0},
        {"service 1", Step::service, 1},
        {"service 2", Step::service, 2},
        {"service 3", Step::service, 3},
        {"service 5", Step::service, 5},
        {"service 7", Step::service, 7},
        {"service 8", Step::service, 8},
        {"service 9", Step::service, 9},
        {"service 11", Step::service, 11},
        {"service 13", Step::service, 13},
        {"service -1", Step::service, -1},
        {"service 2147483647", Step::service, INT32_MAX},
        {"service -2147483648", Step::service, INT32_MIN},
        {"cycle", Step::cycle},
        {"kill", Step::kill}}},
  };
  // Each order starts from a fresh, uninitialised session. The optional lets the unload,
  // s.reset(), which destroys the host and its loaded gauge, come after its own report line.
  for (const Order& order : orders) {
    // Each step is announced through run.report->at before it runs, so the last announcement names
    // the step under way.
    run.report->at("order '" + std::string(order.name) + "': load");
    std::optional<Session> s;
    s.emplace(run, false);
    for (const Step& step : order.steps) {
      run.report->at("order '" + std::string(order.name) + "': " + step.what);
      switch (step.op) {
        case Step::initialise: s->host.initialise(*s->gauge); break;
        case Step::cycle: s->host.cycle(); break;
        case Step::kill: s->host.kill(*s->gauge); break;
        case Step::service: s->host.service(*s->gauge, step.id); break;
      }
    }
    run.report->at("order '" + std::string(order.name) + "': unload");
    s.reset();
  }
  return std::to_string(orders.size()) + " orders, each from a fresh load";
}

// sound: the sound library there from the start, never there, and there only
// from a later update. By its kill a gauge has released every reference to
// the library it took, and a gauge that looks for the library binds it once
// it has appeared.
bool names_sound_library(const std::string& name) {
  // A case-blind substring test, so any library name containing gaugesound in any case counts as
  // the sound library.
  std::string lower;
  for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("gaugesound") != std::string::npos;
}

std::string check_sound(const CheckRun& run) {
  struct Scenario {
    const char* name;
    bool at_start;
    bool later;
  };
  // at_start sets availability for the load, the init and the first three cycles; later sets it
  // for the rest. Present is on throughout, absent off throughout, and appearing late off and then
  // on.
  const Scenario scenarios[] = {{"present", true, true}, {"absent", false, false}, {"appearing late", false, true}};
  size_t taken_in_all = 0;
  for (const Scenario& sc : scenarios) {
    const std::string where = "with the sound library " + std::string(sc.name);
    run.report->at(where + ": load and init");
    std::optional<Session> s;
    s.emplace(run, true, sc.at_start);
    for (int i = 0; i < 3; ++i) s->host.cycle();
    // The events up to here form the before batch. The rest, up to and including the kill, form
    // the after batch.
    const std::vector<vortane::host::Event> before = s->host.take_events().events;
    s->host.set_sound_available(sc.later);
    for (int i = 0; i < 3; ++i) s->host.cycle();
    for (size_t area = 1; area <= s->module().mouse_areas().size(); ++area) {
      run.report->at(where + ": clicking mouse area " + std::to_string(area));
      s->host.click_area(*s->gauge, area);
      s->host.cycle();
    }
    run.report->at(where + ": kill");
    s->host.kill(*s->gauge);
    const std::vector<vortane::host::Event> after = s->host.take_events().events;
    run.report->at(where + ": unload");
    // The events were taken before the unload, so a reference released only at unload still counts
    // as held.
    s.reset();

    // held rises with each successful library load and falls with each successful free; taken
    // counts the loads alone. Lookups by find take no reference.
    int64_t held = 0, taken = 0, released = 0;
    size_t looked_before = 0;
    bool bound_after = false;
    auto count = [&](const std::vector<vortane::host::Event>& events, bool is_after) {
      for (const auto& e : events) {
        const bool library =
            e.type == EventType::library_load || e.type == EventType::library_find || e.type == EventType::library_free;
        if (!library || !names_sound_library(e.text)) continue;
        // looked_before counts every load or find of the library in the first batch, successful or
        // not.
        if (!is_after && e.type != EventType::library_free) ++looked_before;
        if (is_after && e.ok && e.type != EventType::library_free) bound_after = true;
        if (e.type == EventType::library_load && e.ok) {
          ++held;
          ++taken;
        } else if (e.type == EventType::library_free && e.ok) {
          ++released;
          // held below zero means a successful free with no successful load before it in this
          // scenario.
          if (--held < 0) throw CheckFailed(where + ": released a reference to the sound library it did not hold");
        }
      }
    };
    count(before, false);
    count(after, true);
    if (held != 0)
      throw CheckFailed(where + ": still holds " + std::to_string(held) + " reference" + (held == 1 ? "" : "s") +
                        " to the sound library after its kill (took " + std::to_string(taken) + ", released " +
                        std::to_string(released) + ")");
    // Judged only when the library appears late: a gauge that looked for it while it was absent
    // must bind it, by a successful load or find, after it appeared.
    if (sc.later && !sc.at_start && looked_before > 0 && !bound_after)
      throw CheckFailed(where + ": looked for the library before it was there, and never bound it once it was");
    taken_in_all += static_cast<size_t>(taken);
  }
  if (taken_in_all == 0) return "present, absent and appearing late; the module takes no reference to the library";
  return "present, absent and appearing late; every reference taken (" + std::to_string(taken_in_all) +
         " in all) released by the kill";
}

// hostile: every variable the gauge reads fed the values a simulator may
// hand it, one at a time and then at random, with every text checked after
// every cycle.
constexpr double kHostileValues[] = {
    std::numeric_limits<double>::quiet_NaN(),
    std::numeric_limits<double>::infinity(),
    -std::numeric_limits<double>::infinity(),
    0.0,
    -0.0,
    std::numeric_limits<double>::max(),
    -std::numeric_limits<double>::max(),
    std::numeric_limits<double>::denorm_min(),
    -std::numeric_limits<double>::denorm_min(),
    2147483648.0,
    4294967296.0,
    -1.0,
    -2147483649.0,
    1e300,
};
// Named variables are 32-bit integers, so their hostile values are its edges, small values and a
// few larger ones.
constexpr int32_t kHostileNamed[] = {INT32_MIN, INT32_MAX, -1, 0, 1, 2, 3, 255, 65536};

// Four kinds of draw, each with chance 1 in 4: a hostile value, a whole number from 0 to 1000, a
// value in (-1e6, 1e6), or a value in (-1, 1) scaled by 10^k with k from -300 to 300.
double random_value(Random& random) {
  switch (random.below(4)) {
    case 0: return kHostileValues[random.below(std::size(kHostileValues))];
    case 1: return static_cast<double>(random.below(1001));
    case 2: return (random.unit() * 2 - 1) * 1e6;
    default: return (random.unit() * 2 - 1) * std::pow(10.0, static_cast<double>(random.below(601)) - 300);
  }
}

std::string check_hostile(const CheckRun& run) {
  Session s(run);
  GuardedTexts texts(s.module());
  run.report->at("the first cycle");
  cycle_checked(s, &texts);
  const Inputs in = inputs_of(s);
  auto& variables = s.host.variables();
  size_t cycles = 0;
  for (const uint32_t token : in.tokens) {
    for (const double value : kHostileValues) {
      // Each token takes every hostile value in turn, with two cycles at each value, and goes back
      // to 0 before the next token.
      run.report->at("token " + std::to_string(token) + " = " + shown(value) + ", every other variable 0");
      variables.set(token, value);
      for (int i = 0; i < 2; ++i, ++cycles) cycle_checked(s, &texts);
    }
    variables.set(token, 0);
  }
  for (const std::string& name : in.named) {
    for (const int32_t value : kHostileNamed) {
      run.report->at("named variable '" + name + "' = " + std::to_string(value) + ", every other variable 0");
      s.host.named().write(name, value);
      for (int i = 0; i < 2; ++i, ++cycles) cycle_checked(s, &texts);
    }
    s.host.named().write(name, 0);
  }
  Random random(run.seed);
  const size_t areas = s.module().mouse_areas().size();
  // 40 random cycles per strictness level, e.g. 200 at the default 5. Values set in earlier cycles
  // stay until drawn again.
  const size_t random_cycles = 40 * static_cast<size_t>(run.strictness);
  for (size_t c = 0; c < random_cycles; ++c, ++cycles) {
    std::string doing = "random cycle " + std::to_string(c + 1) + ":";
    for (const uint32_t token : in.tokens) {
      if (!random.chance(30)) continue;
      const double value = random_value(random);
      variables.set(token, value);
      doing += " token " + std::to_string(token) + " = " + shown(value) + ",";
    }
    for (const std::string& name : in.named) {
      if (!random.chance(30)) continue;
      // A full 32-bit random pattern read as signed, so both signs and both extremes can occur.
      const auto value = static_cast<int32_t>(static_cast<uint32_t>(random.next()));
      s.host.named().write(name, value);
      doing += " '" + name + "' = " + std::to_string(value) + ",";
    }
    const bool click = areas > 0 && random.chance(20);
    const size_t area = click ? random.below(areas) + 1 : 0;
    if (click) doing += " click on mouse area " + std::to_string(area) + ",";
    // Drops the trailing ',' or, when nothing was chosen, the ':'.
    doing.pop_back();
    run.report->at(doing + " (earlier values stand)");
    if (click) {
      s.host.click_area(*s.gauge, area);
      // A click can change texts before any cycle, so they are checked right after it as well.
      if (const auto fault = texts.check()) throw CheckFailed(*fault);
    }
    cycle_checked(s, &texts);
  }
  return counted(in.tokens.size(), "simulator variable") + " and " + counted(in.named.size(), "named variable") +
         ", each fed " + std::to_string(std::size(kHostileValues)) + " hostile values, then " +
         std::to_string(random_cycles) + " random cycles: " + std::to_string(cycles) +
         " cycles, every text inside its buffer and printable";
}

// clicks: every mouse area clicked in every state that clicks reach.
std::string check_clicks(const CheckRun& run) {
  Session s(run);
  GuardedTexts texts(s.module());
  const size_t areas = s.module().mouse_areas().size();
  // A gauge without mouse areas passes this check, with that said.
  if (areas == 0) return "the gauge has no mouse areas";
  Random random(run.seed);
  // Pictures are kept only when a report directory was asked for: one per newly reached state,
  // labelled with its number.
  std::unique_ptr<Drawing> drawing = run.report_dir ? make_drawing(s.module()) : nullptr;
  const WalkResult walk = walk_clicks(s, random, click_budget(run.strictness), run, &texts, [&](size_t state) {
    if (drawing) drawing->keep("click " + std::to_string(state));
  });
  if (drawing && drawing->write_sheet(*run.report_dir / (run.picture_prefix + "clicks.png")))
    run.report->picture(run.picture_prefix + "clicks.png");
  std::string covered =
      counted(areas, "mouse area") + " in " + counted(walk.states, "state") + ", " + counted(walk.clicks, "click");
  // A walk cut short by its budget or its state cap still passes; the message counts the pairs
  // left.
  if (walk.pairs_left > 0)
    return covered + "; " + counted(walk.pairs_left, "pair") + " of state and area left unclicked (the walk stops at " +
           std::to_string(click_budget(run.strictness)) + " clicks or " + std::to_string(kMaxWalkStates) + " states)";
  return covered + ": every area clicked in every state";
}

// determinism: one script run twice, each from a fresh load, gives the same
// states, events and pictures at every step.
struct ScriptStep {
  // One scripted action. Each op reads only its own fields: token and value, name and value, area,
  // or none for tick.
  enum Op { set, named, click, tick } op = set;
  uint32_t token = 0;
  std::string name;
  double value = 0;
  size_t area = 0;
  std::string text() const {
    switch (op) {
      case set: return "set token " + std::to_string(token) + " = " + shown(value);
      case named: return "named '" + name + "' = " + shown(value);
      case click: return "click on mouse area " + std::to_string(area);
      case tick: return "tick";
    }
    return {};
  }
};

// Each step applies its action, runs one cycle, then records the state lines and the events since
// the last step. A picture digest is added on every 8th step (steps 8, 16 and so on), when this
// build can draw.
std::vector<std::string> run_script(const CheckRun& run, const std::vector<ScriptStep>& script, const char* which) {
  std::vector<std::string> trace;
  Session s(run);
  std::unique_ptr<Drawing> drawing = make_drawing(s.module());
  for (size_t i = 0; i < script.size(); ++i) {
    const ScriptStep& step = script[i];
    run.report->at(std::string(which) + " run, step " + std::to_string(i + 1) + ": " + step.text());
    auto& variables = s.host.variables();
    switch (step.op) {
      case ScriptStep::set: variables.set(step.token, step.value); break;
      case ScriptStep::named: s.host.named().write(step.name, static_cast<int32_t>(step.value)); break;
      case ScriptStep::click: s.host.click_area(*s.gauge, step.area); break;
      case ScriptStep::tick:
        // A tick advances the tick_count variable by one from its current value.
        variables.set(vortane::tokens::tick_count, variables.number(vortane::tokens::tick_count) + 1);
        break;
    }
    s.host.cycle();
    std::string line = joined(state_of(s));
    for (const auto& e : s.host.take_events().events) line += event_line(e) + '\n';
    if (drawing && i % 8 == 7) line += "picture " + hex(drawing->digest()) + '\n';
    trace.push_back(std::move(line));
  }
  return trace;
}

// Compares the two traces line by line and reports the first lines that differ; an empty line
// shows as "nothing". It is called only for traces that differ, so the loop ends.
std::string first_difference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (true) {
    const size_t end_a = a.find('\n', at), end_b = b.find('\n', at);
    const std::string line_a = a.substr(at, end_a == std::string::npos ? std::string::npos : end_a - at);
    const std::string line_b = b.substr(at, end_b == std::string::npos ? std::string::npos : end_b - at);
    if (line_a != line_b)
      return "first run '" + (line_a.empty() ? std::string("nothing") : line_a) + "', second run '" +
             (line_b.empty() ? std::string("nothing") : line_b) + "'";
    if (end_a == std::string::npos || end_b == std::string::npos) return "the runs differ in length";
    at = end_a + 1;
  }
}

std::string check_determinism(const CheckRun& run) {
  Inputs in;
  size_t areas = 0;
  {
    run.report->at("finding what the gauge reads");
    Session s(run);
    s.host.cycle();
    in = inputs_of(s);
    areas = s.module().mouse_areas().size();
  }
  Random random(run.seed);
  std::vector<ScriptStep> script;
  // 30 steps per strictness level. The whole script is drawn before either run, so both runs get
  // the same steps and the runs draw nothing from random.
  const size_t steps = 30 * static_cast<size_t>(run.strictness);
  for (size_t i = 0; i < steps; ++i) {
    ScriptStep step;
    // pick 0-4 sets a token, 5 writes a named variable, 6-7 clicks, 8-9 ticks. A kind the gauge
    // lacks falls through to the next test: with no tokens, pick 2 writes a named variable if
    // there is one, else clicks, else ticks.
    const size_t pick = random.below(10);
    if (pick < 5 && !in.tokens.empty()) {
      step.op = ScriptStep::set;
      step.token = in.tokens[random.below(in.tokens.size())];
      // Half the time 0, 1 or 2; otherwise a multiple of 0.01 in [-1000, 1000]. For example,
      // unit() = 0.75 gives 0.5 × 100000 = 50000, which becomes 500.
      step.value = random.chance(50) ? static_cast<double>(random.below(3))
                                     : std::round((random.unit() * 2 - 1) * 100000.0) / 100.0;
    } else if (pick < 6 && !in.named.empty()) {
      step.op = ScriptStep::named;
      step.name = in.named[random.below(in.named.size())];
      step.value = static_cast<double>(random.below(4));
    } else if (pick < 8 && areas > 0) {
      step.op = ScriptStep::click;
      step.area = random.below(areas) + 1;
    } else {
      step.op = ScriptStep::tick;
    }
    script.push_back(step);
  }
  const std::vector<std::string> first = run_script(run, script, "first");
  const std::vector<std::string> second = run_script(run, script, "second");
  for (size_t i = 0; i < script.size(); ++i)
    if (first[i] != second[i])
      throw CheckFailed("the same script gave another result at step " + std::to_string(i + 1) + " (" +
                        script[i].text() + "): " + first_difference(first[i], second[i]));
  return std::to_string(script.size()) + " steps run twice from fresh loads: the same states" +
         (make_drawing_available() ? ", events and pictures" : " and events") + " at every step";
}

// render: every state the clicks reach, and each variable alone at values
// across its working range, drawn without a hole or a spill. Where the gauge
// declares a range for a variable (a needle's calibration, a moving image's
// travel) its ends and middle are drawn; every variable is drawn at a few
// values about 0 besides.
constexpr double kRenderValues[] = {-10, -1, 1, 10};

// Every variable is drawn at -10, -1, 1 and 10. A needle that reads the token adds the first and
// last values of its table and their midpoint, and a moving image adds the ends and middle of each
// axis it drives. Ranges with a non-finite end are ignored, and the set sorts and merges repeats.
// For example, a needle table from 0 to 100 gives -10, -1, 0, 1, 10, 50, 100.
std::vector<double> render_values(const GaugeModule& m, uint32_t token) {
  std::set<double> values(std::begin(kRenderValues), std::end(kRenderValues));
  auto range = [&](double lo, double hi) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) return;
    values.insert({lo, (lo + hi) / 2, hi});
  };
  for (const auto& state : m.elements()) {
    const vortane::Element& e = *state.element;
    if (e.kind == ElementKind::needle) {
      const auto& needle = reinterpret_cast<const vortane::NeedleElement&>(e);
      if (needle.source.token == token && needle.point_count >= 2)
        range(needle.table[0].value, needle.table[needle.point_count - 1].value);
    } else if (e.kind == ElementKind::moving_image) {
      const auto& moving = reinterpret_cast<const vortane::MovingImageElement&>(e);
      if (moving.x_source.token == token) range(moving.x_min, moving.x_max);
      if (moving.y_source.token == token) range(moving.y_min, moving.y_max);
    }
  }
  return {values.begin(), values.end()};
}

std::string check_render(const CheckRun& run) {
  Session s(run);
  std::unique_ptr<Drawing> drawing = make_drawing(s.module());
  // Without drawing the check is skipped, not passed.
  if (!drawing) throw CheckSkipped("this build of panel draws nothing");
  size_t drawn = 0;
  // `label` names the state on the contact sheet, in the few characters a cell has.
  auto judge = [&](const std::string& state, const std::string& label) {
    run.report->at("drawing " + state);
    // Faults are read before the picture is kept. On the first fault the sheet so far, including
    // this picture, is written, and the check fails with that fault and the state.
    const std::vector<std::string> faults = drawing->holes_and_spills();
    drawing->keep(label);
    ++drawn;
    if (!faults.empty()) {
      if (run.report_dir && drawing->write_sheet(*run.report_dir / (run.picture_prefix + "render.png")))
        run.report->picture(run.picture_prefix + "render.png");
      throw CheckFailed(faults.front() + ", at " + state);
    }
  };
  s.host.cycle();
  judge("the first cycle", "start");
  const Inputs in = inputs_of(s);
  auto& variables = s.host.variables();
  for (const uint32_t token : in.tokens) {
    for (const double value : render_values(s.module(), token)) {
      variables.set(token, value);
      s.host.cycle();
      judge("token " + std::to_string(token) + " = " + shown(value), std::to_string(token) + "=" + shown(value));
    }
    // Each token goes back to 0 before the next, so every variable is drawn alone.
    variables.set(token, 0);
  }
  for (const std::string& name : in.named) {
    for (const int32_t value : {1, 2, 3}) {
      s.host.named().write(name, value);
      s.host.cycle();
      judge("named '" + name + "' = " + std::to_string(value), name + "=" + std::to_string(value));
    }
    s.host.named().write(name, 0);
  }
  Random random(run.seed);
  // The walk runs without a text guard, and each newly reached state is drawn and judged.
  const WalkResult walk = walk_clicks(s, random, click_budget(run.strictness), run, nullptr, [&](size_t state) {
    judge("click state " + std::to_string(state), "click " + std::to_string(state));
  });
  if (run.report_dir && drawing->write_sheet(*run.report_dir / (run.picture_prefix + "render.png")))
    run.report->picture(run.picture_prefix + "render.png");
  return counted(drawn, "picture") + " (" + counted(walk.states, "state") +
         " that clicks reach, each variable alone across its range): no hole, no spill";
}

// timing: the time a cycle takes, against a budget; over it fails only at
// the highest strictness, since a shared machine's figure is a benchmark's.
std::string check_timing(const CheckRun& run) {
  Session s(run);
  s.host.cycle();
  const Inputs in = inputs_of(s);
  Random random(run.seed);
  // 20 untimed cycles come before the 500 timed ones. Before each timed cycle, each input token
  // gets a new whole value below 1000 with chance 20 in 100.
  for (int i = 0; i < 20; ++i) s.host.cycle();
  const size_t cycles = 500;
  std::vector<double> samples;
  for (size_t i = 0; i < cycles; ++i) {
    for (const uint32_t token : in.tokens)
      if (random.chance(20)) s.host.variables().set(token, static_cast<double>(random.below(1000)));
    run.report->at("timed cycle " + std::to_string(i + 1));
    const double start = cycle_seconds();
    s.host.cycle();
    samples.push_back((cycle_seconds() - start) * 1e6);
  }
  std::sort(samples.begin(), samples.end());
  // With 500 sorted samples, the median is sample 250 and the slowest 1% starts at sample 495.
  const double median = samples[samples.size() / 2];
  const double slow = samples[samples.size() * 99 / 100];
  run.report->figure("cycle_median_us", median);
  run.report->figure("cycle_p99_us", slow);
  char text[256];
  std::snprintf(text, sizeof text, "a cycle takes %.1f us (median of %zu; slowest 1%%: %.1f us), budget %.0f us%s%s",
                median, cycles, slow, run.cycle_budget_us, *cycle_clock_note() != '\0' ? "; " : "", cycle_clock_note());
  // Over budget fails only at kMaxStrictness. Below it, the check returns normally, with the
  // overage in its message.
  if (median > run.cycle_budget_us) {
    if (run.strictness >= kMaxStrictness) throw CheckFailed(std::string(text) + ": over budget");
    return std::string(text) + ": over budget, which fails at strictness " + std::to_string(kMaxStrictness);
  }
  return text;
}

// load cycles: a hundred loads, each run and unloaded, leave neither memory
// nor file handles behind, and the module leaves the process at its unload.
std::string check_load_cycles(const CheckRun& run) {
  // The first 10 loads are a warm-up and are not measured; growth is measured over the other 90.
  constexpr int kWarmUp = 10, kLoads = 100;
  auto one = [&](int n) {
    run.report->at("load cycle " + std::to_string(n));
    Session s(run);
    for (int i = 0; i < 3; ++i) s.host.cycle();
    for (size_t area = 1; area <= s.module().mouse_areas().size(); ++area) s.host.click_area(*s.gauge, area);
    s.host.cycle();
    s.host.kill(*s.gauge);
  };
  for (int n = 1; n <= kWarmUp; ++n) one(n);
  // Tested after the warm-up's last unload: a module still mapped here would keep its state into
  // the next load.
  if (module_mapped(run.module))
    throw CheckFailed(
        "the module stays in the process after its unload, so its next load starts from the state "
        "its last one left");
  const ProcessUse before = process_use();
  for (int n = kWarmUp + 1; n <= kLoads; ++n) one(n);
  const ProcessUse after = process_use();
  // A negative handle count means the system does not report handles; the handle test is then
  // skipped.
  const bool counted_handles = before.handles >= 0 && after.handles >= 0;
  const int64_t handles = counted_handles ? after.handles - before.handles : 0;
  const int64_t heap = after.heap_bytes - before.heap_bytes;
  if (counted_handles) run.report->figure("handles_grown", static_cast<double>(handles));
  run.report->figure("heap_grown_bytes", static_cast<double>(heap));
  const std::string over =
      " over the last " + std::to_string(kLoads - kWarmUp) + " of " + std::to_string(kLoads) + " load cycles";
  const std::string memory = memory_measured();
  if (handles > 0) throw CheckFailed(std::to_string(handles) + " more file handles open" + over);
  // Heap growth up to kHeapSlack passes. The message also gives a per-load figure, e.g. 90000
  // bytes over 90 loads is 1000 bytes a load.
  if (heap > kHeapSlack)
    throw CheckFailed("the " + memory + " grew by " + std::to_string(heap / 1024) + " KiB" + over + " (" +
                      std::to_string(heap / (kLoads - kWarmUp)) + " bytes a load)");
  return std::to_string(kLoads) + " load cycles: " +
         (counted_handles ? "no file handle and no memory kept ("
                          : "no memory kept; handles not counted, as this "
                            "system does not tell them (") +
         memory + " " + (heap >= 0 ? "+" : "") + std::to_string(heap) + " bytes" + over + ")";
}

}  // namespace

// These names appear in text lines, JSON records and the report page's CSS classes.
const char* verdict_name(Verdict verdict) {
  switch (verdict) {
    case Verdict::pass: return "pass";
    case Verdict::fail: return "fail";
    case Verdict::skip: return "skip";
  }
  return "?";
}

std::span<const Check> checks() {
  // The table's order is the run order. run treats entry 0 as the load check whose failure skips
  // the rest, so load must stay first.
  static const Check table[] = {
      {"load", 1, "the module's records load and pass every loader check", check_load},
      {"structure", 2, "the gauge name, the element chain and the mouse areas are well formed", check_structure},
      {"bitmaps", 3, "every bitmap the chain names is there and sane", check_bitmaps},
      {"lifecycle", 4, "load, init, update, kill and unload in the orders a simulator uses", check_lifecycle},
      {"sound", 5, "the sound library present, absent and appearing late; every reference released", check_sound},
      {"hostile", 6, "every variable read fed hostile and random values; every text inside its buffer and printable",
       check_hostile},
      {"clicks", 7, "every mouse area clicked in every state", check_clicks},
      {"determinism", 8, "the same script twice gives the same states, events and pictures", check_determinism},
      {"render", 9, "every state drawn without a hole or a spill", check_render},
      {"timing", 9, "the time a cycle takes, against the budget (fails only at strictness 10)", check_timing},
      {"load-cycles", 10, "no memory or file handle kept across 100 load cycles", check_load_cycles},
  };
  return table;
}

// The check's name, a newline and the module's file name are hashed byte by byte with a
// multiply-xor hash. The hash is xored with the run seed, and one splitmix64 step spreads the
// result. The newline keeps a check name and a module name from running together.
uint64_t check_seed(uint64_t run_seed, const std::string& check, const std::string& module) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (const char c : check + '\n' + module) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  Random mix(run_seed ^ h);
  return mix.next();
}

}  // namespace panel::validate
