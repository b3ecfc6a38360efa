/*
 * Runs the loaded panel on a thread of its own. The constructor starts that thread, waits until
 * the cycler has loaded and published the panel, and rethrows any load failure after joining it.
 * The thread's loop waits for posted tasks or the next cycle's time, runs the tasks, cycles when
 * due, publishes, and only then hands each task its answer. Request methods check what they can on
 * the caller's thread and post the rest through on_cycle_thread. The info and frame snapshots pass
 * between threads under mutex_.
 */
#include "live_panel.h"

#include <algorithm>
#include <cmath>

#include "cycler.h"
#include "vortane/host/variables.h"
#include "vortane/simulator.h"

namespace panel::preview {
namespace {

using Clock = std::chrono::steady_clock;

// The period is worked out in double and truncated to whole nanoseconds: a rate of 30 would give
// 33333333 ns, the fraction dropped.
constexpr auto kCyclePeriod = std::chrono::nanoseconds(static_cast<int64_t>(1e9 / kTicksPerSecond));

}  // namespace

LivePanel::LivePanel(LiveOptions options) {
  std::promise<void> loaded;
  std::future<void> result = loaded.get_future();
  // `loaded` lives on the constructor's stack, but the thread touches it only before result.get()
  // returns or throws, so the reference is still valid when it is used.
  thread_ = std::thread([this, options = std::move(options), &loaded]() mutable {
    try {
      // Made and loaded on the cycle thread itself, so that this thread is the only one that calls
      // the modules, loading included.
      cycler_ = std::make_unique<Cycler>(*this, std::move(options));
      cycler_->load();
      cycler_->publish();
    } catch (...) {
      // Reset before the promise is set, so that the modules are unloaded on this thread before
      // the constructor goes on to join it.
      cycler_.reset();
      loaded.set_exception(std::current_exception());
      return;
    }
    loaded.set_value();
    loop();
    cycler_.reset();  // the modules are unloaded on the thread that called them
  });
  try {
    // Blocks until the load succeeds or fails; on failure the thread has already returned, so the
    // join below cannot hang, and the caller gets the exception with no LivePanel made.
    result.get();
  } catch (...) {
    thread_.join();
    throw;
  }
}

LivePanel::~LivePanel() {
  {
    // stopping_ is set under the lock so that neither wait can miss it; waking frame_ready_ too
    // lets waiting streams return at once instead of at the end of their wait.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
  frame_ready_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void LivePanel::loop() {
  // An absolute schedule: each due time is the last one plus a period, so a late wake does not
  // push later cycles back.
  auto next = Clock::now() + kCyclePeriod;
  for (;;) {
    std::deque<Task> tasks;
    {
      std::unique_lock lock(mutex_);
      // Wakes for new work or for the cycle's time, whichever comes first, so a posted task runs
      // at once rather than at the next tick.
      work_ready_.wait_until(lock, next, [this] { return stopping_ || !work_.empty(); });
      if (stopping_) {
        // Clearing destroys each task and, with it, its promise unset; the waiting request's get()
        // then throws future_error, which on_cycle_thread turns into a 503.
        work_.clear();  // their requests learn that the panel is shutting down
        return;
      }
      // Swapped out so that the tasks run without the lock; anything posted meanwhile waits for
      // the next round.
      tasks.swap(work_);
    }
    std::vector<Answer> answers;
    // A throwing work is caught inside its own task, so one refused request does not stop the
    // tasks after it.
    for (auto& task : tasks) answers.push_back(task());
    const auto now = Clock::now();
    const bool due = now >= next;
    if (due && cycler_->running && cycler_->session) cycler_->cycle();
    // Also publishes between cycles when tasks ran, so their changes are in a frame before any of
    // their answers is given.
    if (due || !tasks.empty()) cycler_->publish();
    for (auto& answer : answers) answer();
    if (due) {
      // With a 10 ms period and now 60 ms past the old due time, next moves on 10 ms and is still
      // 50 ms behind, which is more than 40 ms, so it restarts at now + 10 ms.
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
  // Notified after the lock is released, so the woken loop does not block on the mutex at once.
  work_ready_.notify_one();
}

void LivePanel::publish_info(std::shared_ptr<const PanelInfo> info) {
  std::lock_guard lock(mutex_);
  info_ = std::move(info);
}

void LivePanel::publish_frame(std::shared_ptr<const Frame> frame) {
  {
    std::lock_guard lock(mutex_);
    frame_ = std::move(frame);
  }
  // notify_all, because every streaming page waits on frame_ready_ for a frame number of its own.
  frame_ready_.notify_all();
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
  // Returns frame_ as it is when the wait ends for any reason, which may be no newer than `after`,
  // or null if nothing was published yet.
  frame_ready_.wait_for(lock, wait, [&] { return stopping_ || (frame_ && frame_->number > after); });
  return frame_;
}

std::string LivePanel::click(double x, double y) {
  // Refused here, on the caller's thread, so that a bad point never reaches the cycle thread.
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
    // The value goes in as the words of a `set` probe line, so a recording holds this change as a
    // line it can replay.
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
  // Looked up before posting, so an unknown control is refused without waiting on the cycle
  // thread.
  const OwnerControl* c = find_owner_control(name);
  if (c == nullptr) throw BadRequest(404, "no control '" + name + "' (see the panel's controls)");
  on_cycle_thread([this, c, on] {
    cycler_->need_panel();
    // The host's tick count, read as an integer on the cycle thread and narrowed to int32, is
    // handed to the control's lines.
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
    if (cycler_->recording != Status::Recording::stopped) throw BadRequest(404, "no recording has been stopped yet");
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
    // Unlike set_named, this check uses a fixed 64 bytes, and an empty name never reaches it,
    // because an empty `named` selects the token form.
    const bool word = request.named.size() <= 64 && std::all_of(request.named.begin(), request.named.end(),
                                                                [](char c) { return c > ' ' && c < 0x7f && c != '#'; });
    if (!word) throw BadRequest(400, "a named variable's name is 1 to 64 printable characters, no blank and no #");
    axis.variable.form = sweep::Variable::Form::named;
    axis.variable.name = request.named;
  }
  // The step count is bounded before anything is posted, so an oversized sweep is refused with
  // nothing changed.
  if (request.steps < 1 || request.steps > kMaxPlayedSteps)
    throw BadRequest(400, "'steps' must lie within 1 to " + std::to_string(kMaxPlayedSteps));
  axis.from = request.from;
  axis.to = request.to;
  axis.steps = request.steps;
  on_cycle_thread([this, axis, gauge = request.gauge] {
    cycler_->need_panel();
    // The gauge is checked against the published layout list before the result of find is
    // dereferenced.
    const auto& placed = info()->gauges;
    if (std::find(placed.begin(), placed.end(), gauge) == placed.end())
      throw BadRequest(404, "no gauge '" + gauge + "' on this panel");
    try {
      // The old sweep is replaced only once the new SweepPlay is built; a runtime_error thrown
      // while building it becomes a 400 and leaves the playing sweep in place.
      cycler_->sweep = std::make_unique<SweepPlay>(axis, *cycler_->host().find(gauge)->module, gauge, cycler_->fonts);
    } catch (const std::runtime_error& e) {
      throw BadRequest(400, e.what());
    }
  });
}

std::vector<uint8_t> LivePanel::sweep_sheet() const {
  return on_cycle_thread([this] {
    // swept belongs to the cycler, so even this read is done on the cycle thread.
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
