#include "live_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string_view>

#include "../json.h"
#include "../subcommands.h"
#include "flight.h"
#include "journal.h"
#include "sweep_play.h"
#include "vortane/element_kinds.h"
#include "vortane/host/bitmaps.h"
#include "vortane/host/element_kinds.h"
#include "vortane/host/panel_host.h"
#include "vortane/host/render/colour_rules.h"
#include "vortane/host/render/draw_list.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/layout.h"
#include "vortane/host/render/png.h"
#include "vortane/simulator.h"

namespace panel::preview {
namespace {

namespace render = vortane::host::render;
using vortane::host::Event;
using vortane::host::EventType;
using vortane::host::LoadedGauge;
using Clock = std::chrono::steady_clock;

constexpr auto kCyclePeriod = std::chrono::nanoseconds(static_cast<int64_t>(1e9 / kTicksPerSecond));
// The sounds a frame carries: more than a page can miss between two frames.
constexpr size_t kRecentSounds = 32;
// The names an owner control writes, shown in the inspector even before a
// gauge binds them.
constexpr const char* kOwnedNames[] = {"display", "rose", "adfvor", "apu", "apupower", "time4", "time5"};

std::string colour_text(uint32_t bbggrr) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF);
  return text;
}

void clip_json(JsonLine& j, const render::ClipRect& c) {
  j.begin_array().integer(c.x0).integer(c.y0).integer(c.x1).integer(c.y1).end_array();
}

// A sound's file as the page asks for it: the name after the last separator.
std::string sound_file(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::string describe_event(const Event& e) {
  switch (e.type) {
    case EventType::key: {
      std::string text = "key " + std::to_string(e.key_event);
      if (const auto name = key_event_name(e.key_event)) text += " (" + *name + ")";
      return text;
    }
    case EventType::gaugesound_play: return "sound " + e.text;
    case EventType::playsound: return "PlaySound " + e.text;
    default: return vortane::host::event_type_name(e.type);
  }
}

}  // namespace

struct LivePanel::Cycler {
  explicit Cycler(LivePanel& owner, LiveOptions opts) : panel(owner), options(std::move(opts)) {
    try {
      layout = render::read_layout(options.layout, panel_picture_dir());
    } catch (const render::RenderError& e) {
      throw std::runtime_error(e.what());
    }
  }

  ~Cycler() { close(); }

  LivePanel& panel;
  LiveOptions options;
  render::PanelLayout layout;
  std::unique_ptr<ProbeSession> session;
  render::Fonts fonts;
  render::Lighting lighting = render::Lighting::day;
  bool running = true;
  std::optional<Flight> flight;
  enum class Recording { none, on, stopped } recording = Recording::none;
  std::optional<Journal> journal;
  std::string final_dumps;
  std::vector<std::string>* capture = nullptr;
  uint64_t session_number = 0;
  uint64_t frame_number = 0;
  std::vector<Frame::Part> gauge_parts;
  Frame::Part variables, areas;
  std::map<std::string, std::map<size_t, std::vector<std::string>>> area_events;
  std::deque<std::pair<uint64_t, std::string>> sounds;
  uint64_t sounds_played = 0;
  std::deque<Clock::time_point> recent_cycles;
  std::vector<std::pair<int32_t, int32_t>> faces;  // each gauge's face, in layout order
  std::string error;
  std::unique_ptr<SweepPlay> sweep, swept;  // the sweep that plays, the latest finished

  vortane::host::PanelHost& host() { return session->host(); }
  void need_panel() const {
    if (!session) throw BadRequest(503, error.empty() ? "no panel is loaded" : error);
  }
  double token(uint32_t t) { return host().variables().number(t); }
  TokenReader reader() {
    return [this](uint32_t t) { return token(t); };
  }
  bool recording_on() const { return recording == Recording::on && journal && !journal->full(); }

  // One line on the panel, recorded when a recording runs; the key events it
  // sent are answered by the simulator model. Returns what it sent.
  std::vector<Event> run(const Line& words) {
    if (words[0] == "lighting") {
      lighting = words.at(1) == "night" ? render::Lighting::night : render::Lighting::day;
      if (recording_on()) journal->line(words);
      return {};
    }
    session->run(words);
    if (recording_on()) journal->line(words);
    std::vector<Event> sent;
    for (Event& e : host().take_events().events) {
      if (e.type == EventType::key) {
        for (const Line& answer : answer_key_event(e.key_event, reader())) run(answer);
      } else if (e.type == EventType::gaugesound_play || e.type == EventType::playsound) {
        sounds.emplace_back(++sounds_played, sound_file(e.text));
        if (sounds.size() > kRecentSounds) sounds.pop_front();
      } else {
        continue;  // the library look-ups of every update
      }
      sent.push_back(std::move(e));
    }
    return sent;
  }

  // The panel closes as the simulator closes one: its live gauges killed,
  // then the modules unloaded (before a new host may exist).
  void close() {
    if (!session) return;
    for (LoadedGauge& g : host().gauges())
      if (g.live) host().kill(g);
    session.reset();
  }

  // A fresh panel: the layout's modules loaded and initialised, the aircraft
  // set up, one tick, the owner's named variables written.
  void load() {
    close();
    flight.reset();
    sweep.reset();  // it drew the modules just unloaded
    area_events.clear();
    session = make_probe_session(options.module_dir, nullptr, [this](std::string_view line) {
      if (capture != nullptr) capture->emplace_back(line);
    });
    ++session_number;
    if (recording_on()) {
      journal->comment("Recorded by panel serve from " + options.layout.string() + "; replay with panel probe" +
                       (options.module_dir.empty() ? "" : " --modules " + options.module_dir.string()) + ".");
    }
    for (const render::LayoutGauge& g : layout.gauges) {
      try {
        run({"load", g.module});
      } catch (const std::exception& e) {
        throw std::runtime_error(options.layout.string() + ":" + std::to_string(g.line) + ": " + e.what());
      }
    }
    for (const auto& [t, value] : initial_tokens()) {
      if (vortane::host::SimVariables::integer_typed(t))
        run({"setint", std::to_string(t), std::to_string(static_cast<int32_t>(value))});
      else
        run({"set", std::to_string(t), number_text(value)});
    }
    run({"tick"});
    for (const auto& [name, value] : initial_named()) run({"named", name, std::to_string(value)});
    if (lighting == render::Lighting::night) run({"lighting", "night"});
    publish_info();
  }

  void publish_info() {
    auto info = std::make_shared<PanelInfo>();
    info->session = session_number;
    faces.clear();
    JsonLine j;
    j.begin_object().key("session").integer(static_cast<int64_t>(session_number));
    j.key("layout").string(options.layout.string());
    j.key("canvas").begin_object().key("width").integer(layout.width).key("height").integer(layout.height);
    j.key("colour");
    if (layout.colour.a == 0) {
      j.null();
    } else {
      char text[8];
      std::snprintf(text, sizeof text, "#%02x%02x%02x", layout.colour.r, layout.colour.g, layout.colour.b);
      j.string(text);
    }
    j.end_object();
    // The panel picture, drawn under the gauges in place of the colour.
    j.key("background");
    if (layout.background_picture.width == 0) {
      j.null();
    } else {
      info->background_day = render::encode_png(layout.background_picture);
      render::Image night(layout.width, layout.height);
      render::PanelLayout picture_only = layout;
      picture_only.gauges.clear();
      picture_only.colour = {0, 0, 0, 0};
      render::paint_panel_into(night, picture_only, nullptr, {.lighting = render::Lighting::night});
      info->background_night = render::encode_png(night);
      j.begin_object().key("day").string("/api/background/day.png");
      j.key("night").string("/api/background/night.png").end_object();
    }
    j.key("tones").begin_object().key("full").integer(render::kFullTone);
    j.key("night_unlit").integer(render::kNightUnlitTone).end_object();
    j.key("cycle_rate").number(kTicksPerSecond);
    j.key("flight_seconds").number(Flight::duration());
    j.key("gauges").begin_array();
    for (const render::LayoutGauge& placed : layout.gauges) {
      LoadedGauge& g = *host().find(placed.module);
      const render::DrawList list = render::place_gauge(*g.module, render::Lighting::day);
      info->gauges.push_back(placed.module);
      faces.emplace_back(list.width, list.height);
      j.begin_object().key("name").string(placed.module);
      j.key("x").integer(placed.x).key("y").integer(placed.y);
      j.key("width").integer(placed.width != 0 ? placed.width : list.width);
      j.key("height").integer(placed.height != 0 ? placed.height : list.height);
      j.key("face").begin_array().integer(list.width).integer(list.height).end_array();
      GaugeBitmaps& bitmaps = info->bitmaps[placed.module];
      const vortane::host::BitmapSource* source = g.module->bitmaps();
      std::vector<uint32_t> ids = source != nullptr ? source->ids() : std::vector<uint32_t>{};
      std::sort(ids.begin(), ids.end());
      j.key("bitmaps").begin_array();
      for (const uint32_t id : ids) {
        bitmaps.pictures[id] = render::encode_png(render::picture_from_dib(*source->dib(id)));
        j.integer(id);
      }
      j.end_array();
      // Window bitmaps: the one after the picture of every kind that draws through one.
      std::set<uint32_t> windows;
      for (const auto& state : g.module->elements()) {
        const vortane::Element& e = *state.element;
        if (vortane::host::kind_row(e.kind).bitmaps.window && bitmaps.pictures.count(e.resource_id + 1) != 0)
          windows.insert(e.resource_id + 1);
      }
      j.key("windows").begin_array();
      for (const uint32_t id : windows) {
        render::WindowParts parts = render::window_from_dib(*source->dib(id));
        render::Image mask(parts.overlay.width, parts.overlay.height);
        for (size_t i = 0; i < parts.shows.size(); ++i)
          if (parts.shows[i] != 0) std::fill_n(&mask.rgba[i * 4], 4, uint8_t{255});
        bitmaps.window_masks[id] = render::encode_png(mask);
        bitmaps.window_overlays[id] = render::encode_png(parts.overlay);
        j.integer(id);
      }
      j.end_array();
      j.key("areas").begin_array();
      size_t index = 1;
      for (const vortane::MouseArea* area : g.module->mouse_areas()) {
        j.begin_object().key("index").integer(static_cast<int64_t>(index++));
        j.key("box").begin_array().integer(area->box.x).integer(area->box.y);
        j.integer(area->box.width).integer(area->box.height).end_array();
        j.key("cursor").integer(area->cursor).key("flags").integer(area->event_flags).end_object();
      }
      j.end_array().end_object();
    }
    j.end_array();
    j.key("fonts").begin_array();
    std::set<std::string> files;
    for (const char* font : {"Arial", "Arial Narrow"})
      for (const uint32_t weight : {500u, 700u}) files.insert(fonts.file_for(font, weight).filename().string());
    for (const std::string& f : files) j.string(f);
    j.end_array();
    j.key("controls").begin_array();
    for (const OwnerControl& c : owner_controls())
      j.begin_object().key("name").string(c.name).key("what").string(c.what).end_object();
    j.end_array();
    j.end_object();
    info->json = j.text();
    gauge_parts.assign(info->gauges.size(), {});
    std::lock_guard lock(panel.mutex_);
    panel.info_ = std::move(info);
  }

  std::string gauge_json(const LoadedGauge& g) {
    const render::DrawList list = render::place_gauge(*g.module, lighting);
    JsonLine j;
    j.begin_array();
    for (const render::DrawItem& item : list.items) {
      j.begin_object();
      j.key("e").integer(static_cast<int64_t>(item.element)).key("t").integer(item.tone);
      j.key("c");
      clip_json(j, item.clip);
      if (item.kind == render::DrawItemKind::picture) {
        j.key("id").integer(item.resource_id);
        const render::Transform& m = item.transform;
        j.key("m").begin_array().number(m.a).number(m.b).number(m.c).number(m.d).number(m.e).number(m.f).end_array();
        if (item.window) {
          j.key("w").begin_array().integer(item.window->resource_id);
          j.integer(item.window->position.x).integer(item.window->position.y).end_array();
        }
      } else {
        const render::Fonts::Setting set =
            fonts.setting(item.text, item.box.width, item.box.height, item.font, item.weight);
        // Spaces at the end draw nothing (a label's padding up to the box's edge).
        size_t shown = set.visible;
        while (shown > 0 && item.text[shown - 1] == ' ') --shown;
        j.key("s").string(std::string_view(item.text).substr(0, shown));
        j.key("p").begin_array();
        for (size_t i = 0; i < shown; ++i) j.integer(set.pens[i]);
        j.end_array();
        j.key("f").string(set.file.filename().string()).key("em").number(set.em).key("a").integer(set.ascent);
        j.key("col").string(colour_text(item.colour));
        j.key("b").begin_array().integer(item.box.x).integer(item.box.y);
        j.integer(item.box.width).integer(item.box.height).end_array();
      }
      j.end_object();
    }
    j.end_array();
    return j.text();
  }

  std::string variables_json() {
    std::set<uint32_t> tokens{vortane::tokens::tick_count};
    std::vector<std::string> names(std::begin(kOwnedNames), std::end(kOwnedNames));
    for (const LoadedGauge& g : host().gauges()) {
      if (g.header) tokens.insert(g.header->begin(), g.header->end());
      for (const auto& state : g.module->elements()) {
        const vortane::KindLayout& kind = vortane::kind_layout(state.element->kind);
        for (uint32_t i = 0; i < kind.source_count; ++i)
          tokens.insert(vortane::source_slot(state.element, kind, i).token);
      }
      for (const std::string& n : g.named)
        if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    tokens.erase(0);
    JsonLine j;
    j.begin_object().key("tokens").begin_array();
    for (const uint32_t t : tokens) {
      j.begin_array().integer(t).number(token(t));
      if (vortane::host::SimVariables::integer_typed(t))
        j.integer(host().variables().integer(t));
      else
        j.null();
      const auto name = token_name(t);
      if (name)
        j.string(*name);
      else
        j.null();
      j.end_array();
    }
    j.end_array().key("named").begin_array();
    for (const std::string& n : names)
      j.begin_array().string(n).integer(host().named().value(n).value_or(0)).end_array();
    j.end_array().end_object();
    return j.text();
  }

  std::string areas_json() {
    JsonLine j;
    j.begin_object();
    for (const auto& [gauge, by_area] : area_events) {
      j.key(gauge).begin_object();
      for (const auto& [area, events] : by_area) {
        j.key(std::to_string(area)).begin_array();
        for (const std::string& e : events) j.string(e);
        j.end_array();
      }
      j.end_object();
    }
    j.end_object();
    return j.text();
  }

  std::string status_json() {
    const auto now = Clock::now();
    const double tick = session ? token(vortane::tokens::tick_count) : 0;
    while (!recent_cycles.empty() && now - recent_cycles.front() > std::chrono::seconds(2)) recent_cycles.pop_front();
    JsonLine j;
    j.begin_object().key("tick").number(tick);
    j.key("lighting").string(lighting == render::Lighting::night ? "night" : "day");
    j.key("running").boolean(running);
    // Measured over the cycles of the last two seconds.
    const auto span = recent_cycles.size() > 1 ? recent_cycles.back() - recent_cycles.front() : Clock::duration{};
    const double rate =
        span.count() > 0 ? static_cast<double>(recent_cycles.size() - 1) / std::chrono::duration<double>(span).count()
                         : 0.0;
    j.key("cycles_per_second").number(std::round(rate * 10) / 10);
    j.key("flight").begin_object().key("on").boolean(flight.has_value());
    j.key("seconds").number(flight ? std::round(flight->seconds() * 10) / 10 : 0).end_object();
    j.key("recording").begin_object().key("state");
    j.string(recording == Recording::on ? "on" : recording == Recording::stopped ? "stopped" : "none");
    j.key("lines").integer(journal ? static_cast<int64_t>(journal->lines()) : 0);
    j.key("full").boolean(journal && journal->full()).end_object();
    j.key("sweep").begin_object();
    if (const SweepPlay* shown = sweep ? sweep.get() : swept.get()) {
      j.key("state").string(sweep ? "playing" : "done").key("gauge").string(shown->gauge());
      j.key("step").integer(static_cast<int64_t>(shown->steps_recorded()));
      j.key("frames").integer(static_cast<int64_t>(shown->frames()));
    } else {
      j.key("state").string("none");
    }
    j.end_object();
    j.key("error");
    if (error.empty())
      j.null();
    else
      j.string(error);
    j.end_object();
    return j.text();
  }

  static void update(Frame::Part& part, std::string json, uint64_t frame) {
    if (part.json == json) return;
    part.json = std::move(json);
    part.changed = frame;
  }

  void publish() {
    auto frame = std::make_shared<Frame>();
    frame->number = ++frame_number;
    frame->session = session_number;
    if (session) {
      const auto info = panel.info();
      for (size_t i = 0; i < info->gauges.size(); ++i)
        update(gauge_parts[i], gauge_json(*host().find(info->gauges[i])), frame->number);
      update(variables, variables_json(), frame->number);
      update(areas, areas_json(), frame->number);
    }
    frame->status = status_json();
    frame->names = panel.info()->gauges;
    frame->gauges = gauge_parts;
    frame->variables = variables;
    frame->areas = areas;
    frame->sounds.assign(sounds.begin(), sounds.end());
    {
      std::lock_guard lock(panel.mutex_);
      panel.frame_ = std::move(frame);
    }
    panel.frame_ready_.notify_all();
  }

  void cycle() {
    try {
      if (flight) {
        for (const Line& line : flight->step()) run(line);
        if (flight->over()) flight.reset();
      }
      if (sweep) run(sweep->next_setting());
      run({"tick"});
      if (sweep) {
        sweep->record_step(lighting);
        if (sweep->done()) swept = std::move(sweep);
      }
      recent_cycles.push_back(Clock::now());
    } catch (const std::exception& e) {
      // Nothing the model sends can fail; if it does, stop rather than repeat it 18 times a second.
      error = std::string("the panel stopped: ") + e.what();
      running = false;
      flight.reset();
      sweep.reset();
    }
  }

  // The gauge on top at a point of the panel, and the point on its face.
  struct Hit {
    const render::LayoutGauge* gauge;
    int32_t x, y;
  };
  std::optional<Hit> hit(double x, double y) {
    for (size_t i = layout.gauges.size(); i-- > 0;) {
      const render::LayoutGauge& g = layout.gauges[i];
      const auto [face_width, face_height] = faces.at(i);
      const double width = g.width != 0 ? g.width : face_width;
      const double height = g.height != 0 ? g.height : face_height;
      if (x < g.x || y < g.y || x >= g.x + width || y >= g.y + height) continue;
      return Hit{&g, static_cast<int32_t>(std::floor((x - g.x) * face_width / width)),
                 static_cast<int32_t>(std::floor((y - g.y) * face_height / height))};
    }
    return std::nullopt;
  }

  std::string click(double x, double y) {
    const std::optional<Hit> at = hit(x, y);
    if (!at) {
      char text[96];
      std::snprintf(text, sizeof text, "no gauge at (%g, %g) on the panel", x, y);
      throw BadRequest(422, text);
    }
    return press(at->gauge->module, at->x, at->y);
  }

  std::string click_face(const std::string& name, double x, double y) {
    const auto placed = std::find_if(layout.gauges.begin(), layout.gauges.end(),
                                     [&](const render::LayoutGauge& g) { return g.module == name; });
    if (placed == layout.gauges.end()) throw BadRequest(404, "no gauge '" + name + "' on this panel");
    const auto [face_width, face_height] = faces.at(static_cast<size_t>(placed - layout.gauges.begin()));
    if (!(x >= 0 && y >= 0 && x < face_width && y < face_height)) {
      char text[96];
      std::snprintf(text, sizeof text, "no point (%g, %g) on the face of ", x, y);
      throw BadRequest(422, text + name);
    }
    return press(name, static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)));
  }

  // A click at a pixel of a gauge's face; what `click` and `click_face` answer.
  std::string press(const std::string& name, int32_t x, int32_t y) {
    const auto area = vortane::host::PanelHost::area_at(*host().find(name), x, y);
    std::vector<Event> sent;
    if (area) {
      sent = run({"clickat", name, std::to_string(x), std::to_string(y)});
      std::vector<std::string>& last = area_events[name][*area];
      last.clear();
      for (const Event& e : sent) last.push_back(describe_event(e));
    }
    JsonLine j;
    j.begin_object().key("gauge").string(name).key("x").integer(x).key("y").integer(y).key("area");
    if (area)
      j.integer(static_cast<int64_t>(*area));
    else
      j.null();
    j.key("sent").begin_array();
    for (const Event& e : sent) j.string(describe_event(e));
    j.end_array().end_object();
    return j.text();
  }

  std::string dump_all() {
    std::vector<std::string> lines;
    capture = &lines;
    try {
      for (const std::string& name : panel.info()->gauges) session->run({"dump", name});
    } catch (...) {
      capture = nullptr;
      throw;
    }
    capture = nullptr;
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  }

  void record(bool on) {
    if (on) {
      recording = Recording::on;
      journal.emplace();
      final_dumps.clear();
      try {
        load();
      } catch (const std::exception& e) {
        // No panel is better than half of one: the page says why.
        close();
        running = false;
        error = std::string("the panel could not be loaded again: ") + e.what();
        throw;
      }
      return;
    }
    if (recording != Recording::on) throw BadRequest(409, "no recording is running");
    need_panel();
    final_dumps = dump_all();
    // The replay ends as the recording did: with a dump of every gauge.
    for (const std::string& name : panel.info()->gauges) journal->line({"dump", name});
    recording = Recording::stopped;
  }
};

LivePanel::LivePanel(LiveOptions options) {
  std::promise<void> loaded;
  std::future<void> result = loaded.get_future();
  thread_ = std::thread([this, options = std::move(options), &loaded]() mutable {
    try {
      cycler_ = std::make_unique<Cycler>(*this, std::move(options));
      cycler_->load();
      cycler_->publish();
    } catch (...) {
      cycler_.reset();
      loaded.set_exception(std::current_exception());
      return;
    }
    loaded.set_value();
    loop();
    cycler_.reset();  // the modules are unloaded on the thread that called them
  });
  try {
    result.get();
  } catch (...) {
    thread_.join();
    throw;
  }
}

LivePanel::~LivePanel() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  frame_ready_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void LivePanel::loop() {
  auto next = Clock::now() + kCyclePeriod;
  for (;;) {
    std::deque<Task> tasks;
    {
      std::unique_lock lock(mutex_);
      work_ready_.wait_until(lock, next, [this] { return stopping_ || !work_.empty(); });
      if (stopping_) {
        work_.clear();  // their requests learn that the panel is shutting down
        return;
      }
      tasks.swap(work_);
    }
    std::vector<Answer> answers;
    for (auto& task : tasks) answers.push_back(task());
    const auto now = Clock::now();
    const bool due = now >= next;
    if (due && cycler_->running && cycler_->session) cycler_->cycle();
    if (due || !tasks.empty()) cycler_->publish();
    for (auto& answer : answers) answer();
    if (due) {
      next += kCyclePeriod;
      // Behind by more than a few cycles (a slow machine, a debugger): start
      // again from now rather than run the missed cycles back to back.
      if (now - next > 4 * kCyclePeriod) next = now + kCyclePeriod;
    }
  }
}

void LivePanel::post(Task task) const {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;  // the task is dropped: its request hears so
    work_.push_back(std::move(task));
  }
  work_ready_.notify_one();
}

std::shared_ptr<const PanelInfo> LivePanel::info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

std::shared_ptr<const Frame> LivePanel::frame() const {
  std::lock_guard lock(mutex_);
  return frame_;
}

std::shared_ptr<const Frame> LivePanel::frame_after(uint64_t after, std::chrono::milliseconds wait) const {
  std::unique_lock lock(mutex_);
  frame_ready_.wait_for(lock, wait, [&] { return stopping_ || (frame_ && frame_->number > after); });
  return frame_;
}

std::string LivePanel::click(double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) throw BadRequest(400, "x and y must be finite numbers");
  return on_cycle_thread([this, x, y] {
    cycler_->need_panel();
    return cycler_->click(x, y);
  });
}

std::string LivePanel::click_face(const std::string& gauge, double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) throw BadRequest(400, "x and y must be finite numbers");
  return on_cycle_thread([this, gauge, x, y] {
    cycler_->need_panel();
    return cycler_->click_face(gauge, x, y);
  });
}

void LivePanel::set_token(uint32_t token, double value) {
  if (token == 0) throw BadRequest(400, "token 0 names no variable");
  on_cycle_thread([this, token, value] {
    cycler_->need_panel();
    cycler_->run({"set", std::to_string(token), number_text(value)});
  });
}

void LivePanel::set_token_integer(uint32_t token, int32_t value) {
  if (token == 0) throw BadRequest(400, "token 0 names no variable");
  on_cycle_thread([this, token, value] {
    cycler_->need_panel();
    cycler_->run({"setint", std::to_string(token), std::to_string(value)});
  });
}

void LivePanel::set_named(const std::string& name, int32_t value) {
  using vortane::host::NamedVariables;
  // A probe line takes a name as one word.
  const bool word = !name.empty() && name.size() <= NamedVariables::kMaxNameBytes &&
                    std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7f && c != '#'; });
  if (!word)
    throw BadRequest(400, "a named variable's name is 1 to " + std::to_string(NamedVariables::kMaxNameBytes) +
                              " printable characters, no blank and no #");
  on_cycle_thread([this, name, value] {
    cycler_->need_panel();
    try {
      cycler_->run({"named", name, std::to_string(value)});
    } catch (const std::length_error& e) {
      throw BadRequest(422, e.what());  // the panel holds as many names as it may
    }
  });
}

void LivePanel::control(const std::string& name, bool on) {
  const OwnerControl* c = find_owner_control(name);
  if (c == nullptr) throw BadRequest(404, "no control '" + name + "' (see the panel's controls)");
  on_cycle_thread([this, c, on] {
    cycler_->need_panel();
    const auto tick = static_cast<int32_t>(cycler_->host().variables().integer(vortane::tokens::tick_count));
    for (const Line& line : c->lines(on, tick)) cycler_->run(line);
  });
}

void LivePanel::fly(bool on) {
  on_cycle_thread([this, on] {
    cycler_->need_panel();
    if (on)
      cycler_->flight.emplace(cycler_->reader());
    else
      cycler_->flight.reset();
  });
}

void LivePanel::run(bool running) {
  on_cycle_thread([this, running] {
    cycler_->running = running;
    cycler_->recent_cycles.clear();  // the rate is of cycles run, not of a pause
    if (running) cycler_->error.clear();
  });
}

void LivePanel::record(bool on) {
  on_cycle_thread([this, on] { cycler_->record(on); });
}

std::string LivePanel::recording() const {
  return on_cycle_thread([this] {
    if (!cycler_->journal) throw BadRequest(404, "nothing has been recorded yet");
    return cycler_->journal->text();
  });
}

std::string LivePanel::recording_dumps() const {
  return on_cycle_thread([this] {
    if (cycler_->recording != Cycler::Recording::stopped) throw BadRequest(404, "no recording has been stopped yet");
    return cycler_->final_dumps;
  });
}

std::string LivePanel::dump() const {
  return on_cycle_thread([this] {
    cycler_->need_panel();
    return cycler_->dump_all();
  });
}

void LivePanel::sweep(const SweepRequest& request) {
  sweep::Axis axis;
  if (request.named.empty()) {
    if (request.token == 0) throw BadRequest(400, "token 0 names no variable");
    axis.variable.form = request.integer ? sweep::Variable::Form::integer : sweep::Variable::Form::number;
    axis.variable.token = request.token;
  } else {
    const bool word = request.named.size() <= 64 && std::all_of(request.named.begin(), request.named.end(),
                                                                [](char c) { return c > ' ' && c < 0x7f && c != '#'; });
    if (!word) throw BadRequest(400, "a named variable's name is 1 to 64 printable characters, no blank and no #");
    axis.variable.form = sweep::Variable::Form::named;
    axis.variable.name = request.named;
  }
  if (request.steps < 1 || request.steps > kMaxPlayedSteps)
    throw BadRequest(400, "'steps' must lie within 1 to " + std::to_string(kMaxPlayedSteps));
  axis.from = request.from;
  axis.to = request.to;
  axis.steps = request.steps;
  on_cycle_thread([this, axis, gauge = request.gauge] {
    cycler_->need_panel();
    const auto& placed = info()->gauges;
    if (std::find(placed.begin(), placed.end(), gauge) == placed.end())
      throw BadRequest(404, "no gauge '" + gauge + "' on this panel");
    try {
      cycler_->sweep = std::make_unique<SweepPlay>(axis, *cycler_->host().find(gauge)->module, gauge, cycler_->fonts);
    } catch (const std::runtime_error& e) {
      throw BadRequest(400, e.what());
    }
  });
}

std::vector<uint8_t> LivePanel::sweep_sheet() const {
  return on_cycle_thread([this] {
    if (!cycler_->swept) throw BadRequest(404, "no sweep has finished yet");
    return cycler_->swept->sheet_png();
  });
}

std::string LivePanel::sweep_report() const {
  return on_cycle_thread([this] {
    if (!cycler_->swept) throw BadRequest(404, "no sweep has finished yet");
    return cycler_->swept->report();
  });
}

}  // namespace panel::preview
