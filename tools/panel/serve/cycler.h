// What the cycle thread of a live panel keeps: the panel's probe session and
// what plays on it (the flight, a sweep, a recording), and what the page was
// last shown. Only the cycle thread touches it.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../subcommands.h"
#include "flight.h"
#include "frame_json.h"
#include "journal.h"
#include "live_panel.h"
#include "sim_model.h"
#include "sweep_play.h"
#include "vortane/host/events.h"
#include "vortane/host/panel_host.h"
#include "vortane/host/render/fonts.h"
#include "vortane/host/render/layout.h"

namespace panel::preview {

struct LivePanel::Cycler {
  using Clock = std::chrono::steady_clock;
  using Recording = Status::Recording;

  // Reads the layout; throws std::runtime_error saying what is wrong with it.
  Cycler(LivePanel& owner, LiveOptions opts);
  ~Cycler() { close(); }

  LivePanel& panel;
  LiveOptions options;
  vortane::host::render::PanelLayout layout;
  std::unique_ptr<ProbeSession> session;
  vortane::host::render::Fonts fonts;
  vortane::host::render::Lighting lighting = vortane::host::render::Lighting::day;
  bool running = true;
  std::optional<Flight> flight;
  Recording recording = Recording::none;
  std::optional<Journal> journal;
  std::string final_dumps;
  std::vector<std::string>* capture = nullptr;  // where the probe's JSON lines go, while a dump runs
  uint64_t session_number = 0;
  uint64_t frame_number = 0;
  std::shared_ptr<const PanelInfo> info;  // as last published
  std::vector<Frame::Part> gauge_parts;
  Frame::Part variables, areas;
  AreaEvents area_events;
  std::deque<std::pair<uint64_t, std::string>> sounds;
  uint64_t sounds_played = 0;
  std::deque<Clock::time_point> recent_cycles;
  std::vector<std::pair<int32_t, int32_t>> faces;  // each gauge's face, in layout order
  std::string error;
  std::unique_ptr<SweepPlay> sweep, swept;  // the sweep that plays, the latest finished

  vortane::host::PanelHost& host() { return session->host(); }
  // Throws BadRequest 503 when no panel is loaded (a reload failed).
  void need_panel() const;
  double token(uint32_t t) { return host().variables().number(t); }
  TokenReader reader() {
    return [this](uint32_t t) { return token(t); };
  }
  bool recording_on() const { return recording == Recording::on && journal && !journal->full(); }

  // Loading, cycles and recording (cycler.cpp).

  // One line on the panel, recorded when a recording runs; the key events it
  // sent are answered by the simulator model. Returns what it sent.
  std::vector<vortane::host::Event> run(const Line& words);
  // A fresh panel: the layout's modules loaded and initialised, the aircraft
  // set up, one tick, the owner's named variables written.
  void load();
  // The panel closes as the simulator closes one: its live gauges killed,
  // then the modules unloaded (before a new host may exist).
  void close();
  // One cycle: the flight's and the sweep's settings, the tick, the sweep's step.
  void cycle();
  // `dump` of every gauge, one JSON line each.
  std::string dump_all();
  void record(bool on);

  // What the page reads (cycler.cpp).
  void publish_info();
  void publish();
  Status status();

  // Clicks (clicks.cpp): a click at a point of the panel or of one gauge's
  // face; each answers what LivePanel::click does.
  std::string click(double x, double y);
  std::string click_face(const std::string& name, double x, double y);

 private:
  struct Hit {
    const vortane::host::render::LayoutGauge* gauge;
    int32_t x, y;
  };
  std::optional<Hit> hit(double x, double y) const;
  std::string press(const std::string& name, int32_t x, int32_t y);
};

}  // namespace panel::preview
