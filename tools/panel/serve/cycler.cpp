/*
 * Runs a live panel on the cycle thread: it loads the layout's modules into a fresh probe session,
 * drives flights and sweeps through ticks, keeps a recording, and builds the frames the page
 * reads. Every line goes through run, including those from load, cycle and clicks, so the journal,
 * key-event answers and sound capture see them all. publish_info must follow each load, because
 * faces, gauge_parts and info are sized from the gauges it describes. A failing cycle stops the
 * panel and keeps its message in error, which status and need_panel report.
 */
#include "cycler.h"

#include <cctype>
#include <chrono>
#include <stdexcept>
#include <string>

#include "panel_info.h"
#include "vortane/host/variables.h"
#include "vortane/simulator.h"

namespace panel::preview {
namespace {

namespace render = vortane::host::render;
using vortane::host::Event;
using vortane::host::EventType;
using vortane::host::LoadedGauge;

// The sounds a frame carries: more than a page can miss between two frames.
constexpr size_t kRecentSounds = 32;

// A sound's file as the page asks for it: the name after the last separator.
std::string sound_file(const std::string& path) {
  // Both separators are tried so that either path style works, and the name is upper-cased, so
  // "sounds\click.wav" becomes "CLICK.WAV".
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// A part's changed stamp moves only when its JSON differs, so a gauge that draws the same in
// frames 7 and 8 keeps changed = 7 and the page can skip it.
void update(Frame::Part& part, std::string json, uint64_t frame) {
  if (part.json == json) return;
  part.json = std::move(json);
  part.changed = frame;
}

}  // namespace

// A RenderError from the layout is rethrown as std::runtime_error with the same message.
LivePanel::Cycler::Cycler(LivePanel& owner, LiveOptions opts) : panel(owner), options(std::move(opts)) {
  try {
    layout = render::read_layout(options.layout);
  } catch (const render::RenderError& e) {
    throw std::runtime_error(e.what());
  }
}

void LivePanel::Cycler::need_panel() const {
  // When a reload failed, the 503 carries that failure's message instead of the generic one.
  if (!session) throw BadRequest(503, error.empty() ? "no panel is loaded" : error);
}

std::vector<Event> LivePanel::Cycler::run(const Line& words) {
  // Lighting never reaches the session: any word but "night" means day. It is still journaled, so
  // a replay sees the same change.
  if (words[0] == "lighting") {
    lighting = words.at(1) == "night" ? render::Lighting::night : render::Lighting::day;
    if (recording_on()) journal->line(words);
    return {};
  }
  // The journal line comes after the session ran it, so a line that throws is not recorded.
  session->run(words);
  if (recording_on()) journal->line(words);
  std::vector<Event> sent;
  // Key events are answered by running the model's answer lines, which may send events of their
  // own. Sounds get a running number, and only the newest 32 are kept: after 40 sounds the deque
  // holds numbers 9 to 40. Any other event is left out of the returned list.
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

void LivePanel::Cycler::close() {
  // With no session this returns at once, so the destructor may call it after load already did.
  // Gauges are killed before the session, and with it the modules, goes away.
  if (!session) return;
  for (LoadedGauge& g : host().gauges())
    if (g.live) host().kill(g);
  session.reset();
}

void LivePanel::Cycler::load() {
  // Flight, sweep and area events belong to the old modules and are dropped. session_number grows
  // so frames tell sessions apart. The capture lambda writes only while dump_all points capture at
  // its list.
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
      // A module that fails to load is reported with the layout's path and that gauge's line.
      run({"load", g.module});
    } catch (const std::exception& e) {
      throw std::runtime_error(options.layout.string() + ":" + std::to_string(g.line) + ": " + e.what());
    }
  }
  // Integer-typed tokens go through setint with an int32 cast, the rest through set. Named
  // variables come after the first tick, and night lighting, which outlives a reload, is applied
  // last.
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

// The order is the flight's lines, the sweep's setting, the tick, then the sweep records the step,
// so each step sees its setting after a tick. A finished sweep moves to swept.
void LivePanel::Cycler::cycle() {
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
    // The flight and the playing sweep are dropped, but swept stays, so the last finished sweep
    // can still be shown.
    running = false;
    flight.reset();
    sweep.reset();
  }
}

std::string LivePanel::Cycler::dump_all() {
  std::vector<std::string> lines;
  // capture is reset on both paths, so the lambda never writes into this local list after it is
  // gone. The dumps call session->run directly, so they are neither journaled nor scanned for
  // events.
  capture = &lines;
  try {
    for (const std::string& name : info->gauges) session->run({"dump", name});
  } catch (...) {
    capture = nullptr;
    throw;
  }
  capture = nullptr;
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

void LivePanel::Cycler::record(bool on) {
  if (on) {
    recording = Recording::on;
    // Starting a recording means a fresh journal and a full reload, so the journal opens with the
    // comment and every line from the load onward.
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
  // Stopping captures the final dumps and appends one dump line per gauge. The journal is kept,
  // and the state becomes stopped.
  if (recording != Recording::on) throw BadRequest(409, "no recording is running");
  need_panel();
  final_dumps = dump_all();
  // The replay ends as the recording did: with a dump of every gauge.
  for (const std::string& name : info->gauges) journal->line({"dump", name});
  recording = Recording::stopped;
}

void LivePanel::Cycler::publish_info() {
  PanelDescription described = describe_panel(session_number, options.layout, layout, host(), fonts);
  faces = std::move(described.faces);
  // gauge_parts is emptied, so the next publish stamps every gauge as changed in its frame.
  gauge_parts.assign(described.info->gauges.size(), {});
  info = described.info;
  panel.publish_info(info);
}

Status LivePanel::Cycler::status() {
  Status s;
  // The tick count is read only while a session exists; otherwise it is 0.
  s.tick = session ? token(vortane::tokens::tick_count) : 0;
  s.night = lighting == render::Lighting::night;
  s.running = running;
  // Measured over the cycles of the last two seconds.
  const auto now = Clock::now();
  while (!recent_cycles.empty() && now - recent_cycles.front() > std::chrono::seconds(2)) recent_cycles.pop_front();
  // The rate is the cycles minus one over the span they cover: 37 cycles spread over 2.0 s give 36
  // / 2 = 18 per second. With fewer than two cycles, the rate keeps its default.
  const auto span = recent_cycles.size() > 1 ? recent_cycles.back() - recent_cycles.front() : Clock::duration{};
  if (span.count() > 0)
    s.cycles_per_second = static_cast<double>(recent_cycles.size() - 1) / std::chrono::duration<double>(span).count();
  if (flight) s.flight_seconds = flight->seconds();
  s.recording = recording;
  s.recorded_lines = journal ? journal->lines() : 0;
  s.recording_full = journal && journal->full();
  // The playing sweep is shown if there is one, otherwise the latest finished sweep; the first
  // field tells which.
  if (const SweepPlay* shown = sweep ? sweep.get() : swept.get())
    s.sweep = Status::Sweep{sweep != nullptr, shown->gauge(), shown->steps_recorded(), shown->frames()};
  s.error = error;
  return s;
}

void LivePanel::Cycler::publish() {
  auto frame = std::make_shared<Frame>();
  frame->number = ++frame_number;
  frame->session = session_number;
  // Without a session the parts keep their last JSON and stamps, while the status is still built
  // fresh.
  if (session) {
    for (size_t i = 0; i < info->gauges.size(); ++i) {
      const LoadedGauge& g = *host().find(info->gauges[i]);
      update(gauge_parts[i], draw_list_json(render::place_gauge(*g.module, lighting), fonts), frame->number);
    }
    update(variables, variables_json(host()), frame->number);
    update(areas, areas_json(area_events), frame->number);
  }
  frame->status = status_json(status());
  frame->names = info->gauges;
  frame->gauges = gauge_parts;
  frame->variables = variables;
  frame->areas = areas;
  // The whole recent-sound deque goes into each frame, so a page that missed a frame can still
  // catch up by sound number.
  frame->sounds.assign(sounds.begin(), sounds.end());
  panel.publish_frame(std::move(frame));
}

}  // namespace panel::preview
