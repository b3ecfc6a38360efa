// The panel that `panel serve` shows: the layout's gauges in a panel host of
// their own, run at the simulator's cycle rate on a thread of their own, with
// the simulator model answering their key events, the scripted flight, and
// the recording of a session as a probe script.
//
// Every change to the panel is a probe line run through a probe session, so
// that a recording replays through `panel probe` line for line. Only the
// cycle thread touches the host (the modules rely on one thread calling
// them); requests hand their work to it and wait for the answer. What the
// page reads (the panel's description, its bitmaps, each cycle's frame) is
// published as immutable snapshots that any thread may hold.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "sim_model.h"

namespace panel::preview {

// A request that cannot be carried out as asked; nothing was changed.
struct BadRequest : std::runtime_error {
  BadRequest(int status_code, const std::string& message) : std::runtime_error(message), status(status_code) {}
  int status;
};

// A gauge's bitmaps as PNG files, with the colour rules applied; a window
// bitmap also as its two parts.
struct GaugeBitmaps {
  std::map<uint32_t, std::vector<uint8_t>> pictures;
  std::map<uint32_t, std::vector<uint8_t>> window_masks;     // opaque white where the picture shows
  std::map<uint32_t, std::vector<uint8_t>> window_overlays;  // the window's own colours
};

// What does not change while a panel is loaded.
struct PanelInfo {
  uint64_t session = 0;             // counts the loads of the panel
  std::string json;                 // the page's description of the panel (layout, gauges, mouse areas, fonts)
  std::vector<std::string> gauges;  // module names, in layout order
  std::map<std::string, GaugeBitmaps> bitmaps;
};

// One cycle as the page sees it. Each part keeps the number of the frame in
// which it last changed, so that a page is sent only what changed.
struct Frame {
  uint64_t number = 0;
  uint64_t session = 0;
  std::string status;  // JSON object
  struct Part {
    std::string json;
    uint64_t changed = 0;
  };
  std::vector<std::string> names;  // the gauges' modules, in layout order
  std::vector<Part> gauges;        // each gauge's draw list, in layout order
  Part variables;
  Part areas;  // what each mouse area sent at its latest click
  // The sounds played lately, numbered in the order played.
  std::vector<std::pair<uint64_t, std::string>> sounds;
};

// A sweep to play on the panel: one variable (a token, in its double or
// integer form, or a named variable) stepped a cycle at a time, one gauge drawn
// and measured at every step.
struct SweepRequest {
  std::string gauge;
  uint32_t token = 0;
  bool integer = false;
  std::string named;  // instead of a token
  double from = 0, to = 0;
  uint32_t steps = 1;
};

struct LiveOptions {
  std::filesystem::path layout;
  std::filesystem::path module_dir;  // empty: the build's module directory
};

class LivePanel {
 public:
  // Loads the panel and starts its cycles; throws std::runtime_error saying
  // what is wrong with the layout or a module.
  explicit LivePanel(LiveOptions options);
  ~LivePanel();
  LivePanel(const LivePanel&) = delete;
  LivePanel& operator=(const LivePanel&) = delete;

  std::shared_ptr<const PanelInfo> info() const;
  std::shared_ptr<const Frame> frame() const;
  // The first frame after `after`, waiting at most `wait`; the latest one if none came.
  std::shared_ptr<const Frame> frame_after(uint64_t after, std::chrono::milliseconds wait) const;

  // Requests. Each is carried out between two cycles; each throws BadRequest
  // for a request it refuses, having changed nothing.

  // A click at a point of the panel (panel pixels): the gauge on top there
  // gets it at the matching point of its face, its mouse areas hit-tested by
  // the host. Answers a JSON object: gauge, point, area (null for none) and
  // what the click sent.
  std::string click(double x, double y);
  // The same, at a point of one gauge's face (face pixels), whatever lies
  // over it on the panel: a page that shows that gauge alone.
  std::string click_face(const std::string& gauge, double x, double y);
  void set_token(uint32_t token, double value);
  void set_token_integer(uint32_t token, int32_t value);
  void set_named(const std::string& name, int32_t value);
  void control(const std::string& name, bool on);
  void fly(bool on);
  void run(bool running);
  // Starting a recording loads the panel afresh, so that the script starts
  // where the panel starts; stopping it ends the script with a `dump` of
  // every gauge.
  void record(bool on);
  // The script of the latest recording (the one running, or the last one
  // stopped); BadRequest 404 when nothing was recorded.
  std::string recording() const;
  // The `dump` lines of every gauge when the latest recording stopped.
  std::string recording_dumps() const;
  // `dump` of every gauge, now, one JSON line each.
  std::string dump() const;
  // Starts a sweep, in place of any that plays; it plays while the panel runs.
  void sweep(const SweepRequest& request);
  // The latest finished sweep's contact sheet (PNG) and motion report (JSON
  // lines); BadRequest 404 until one has finished.
  std::vector<uint8_t> sweep_sheet() const;
  std::string sweep_report() const;

 private:
  struct Cycler;

  // Runs `work` on the cycle thread and returns what it returns, once the
  // frame that shows what it did is out: a client that reads the frame after
  // the answer finds its change there.
  template <class Work>
  auto on_cycle_thread(Work work) const -> decltype(work());
  // A task runs on the cycle thread and gives back its answer, which is
  // delivered after the next frame is published.
  using Answer = std::function<void()>;
  using Task = std::function<Answer()>;
  void post(Task task) const;
  void loop();
  // The cycle thread's snapshots, for any thread to read.
  void publish_info(std::shared_ptr<const PanelInfo> info);
  void publish_frame(std::shared_ptr<const Frame> frame);

  std::unique_ptr<Cycler> cycler_;  // state of the cycle thread
  mutable std::mutex mutex_;
  mutable std::condition_variable work_ready_;
  mutable std::condition_variable frame_ready_;
  mutable std::deque<Task> work_;
  bool stopping_ = false;
  std::shared_ptr<const PanelInfo> info_;
  std::shared_ptr<const Frame> frame_;
  std::thread thread_;
};

template <class Work>
auto LivePanel::on_cycle_thread(Work work) const -> decltype(work()) {
  using Result = decltype(work());
  auto promise = std::make_shared<std::promise<Result>>();
  std::future<Result> result = promise->get_future();
  post([promise, work = std::move(work)]() mutable -> Answer {
    try {
      if constexpr (std::is_void_v<Result>) {
        work();
        return [promise] { promise->set_value(); };
      } else {
        auto value = std::make_shared<Result>(work());
        return [promise, value] { promise->set_value(std::move(*value)); };
      }
    } catch (...) {
      return [promise, error = std::current_exception()] { promise->set_exception(error); };
    }
  });
  // A panel that takes this long to come round is stuck; the request gives up.
  if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
    throw BadRequest(503, "the panel did not answer in time");
  try {
    return result.get();
  } catch (const std::future_error&) {
    throw BadRequest(503, "the panel is shutting down");
  }
}

}  // namespace panel::preview
