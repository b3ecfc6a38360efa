// A check in a process of its own, on POSIX: forked before anything of the
// module is loaded, reporting line by line through a pipe, so that what it
// was doing when it died is known.
#include <dirent.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "protocol.h"
#include "validate.h"

namespace panel::validate {
namespace {

class PipeReporter final : public LineReporter {
 public:
  explicit PipeReporter(int fd) : fd_(fd) {}

 protected:
  // Writes until the whole line is out, retrying on EINTR. With SIGPIPE ignored in the child, a
  // closed read end shows up as a failed write here, and the child ends with status 3 instead of
  // being killed by the signal.
  void write_line(const std::string& line) override {
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
      const ssize_t n = ::write(fd_, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(3);  // the parent is gone: nobody to report to
      data += n;
      left -= static_cast<size_t>(n);
    }
  }

 private:
  int fd_;
};

}  // namespace

Outcome run_isolated(const Check& check, const CheckRun& run, double timeout_s) {
  int fds[2];
  if (::pipe(fds) != 0) return {Verdict::fail, std::string("cannot make a pipe: ") + std::strerror(errno), {}, {}};
  // Flushed before fork so that output buffered here is not written a second time by the child's
  // copy of the buffers.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return {Verdict::fail, std::string("cannot start a process: ") + std::strerror(errno), {}, {}};
  }
  // The child runs the check with a copy of the run whose reporter writes to the pipe; _exit skips
  // the exit handlers and static destructors of state copied from the parent.
  if (pid == 0) {
    ::close(fds[0]);
    // Whatever a module prints stays off the report on standard output.
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    ::signal(SIGPIPE, SIG_IGN);
    PipeReporter reporter(fds[1]);
    CheckRun here = run;
    here.report = &reporter;
    reporter.verdict(run_here(check, here));
    std::fflush(nullptr);
    _exit(0);
  }
  ::close(fds[1]);
  OutcomeReader reader;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
  bool timed_out = false;
  char buffer[4096];
  while (true) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // Waits at most a second at a time, so the deadline is checked again even while the child
    // writes nothing.
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reader.feed(std::string_view(buffer, static_cast<size_t>(n)));
  }
  ::close(fds[0]);
  if (timed_out) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A timeout is judged first, then death by a signal, even when a verdict arrived before it; a
  // normal end without a verdict line also fails.
  if (timed_out) return reader.died("did not finish within " + std::to_string(static_cast<int64_t>(timeout_s)) + " s");
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    const char* name = strsignal(signal);
    return reader.died("crashed with signal " + std::to_string(signal) + " (" + (name != nullptr ? name : "?") + ")");
  }
  if (!reader.has_verdict())
    return reader.died("ended with exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                       " and no verdict");
  return reader.outcome();
}

ProcessUse process_use() {
  ProcessUse use;
  // Counts the entries of /proc/self/fd other than . and .., the descriptor of this listing itself
  // among them; without /proc the count stays 0.
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.') ++use.handles;
    ::closedir(dir);
  }
  const struct mallinfo2 heap = ::mallinfo2();
  // The bytes glibc's arenas have in use plus those in blocks it mapped separately.
  use.heap_bytes = static_cast<int64_t>(heap.uordblks + heap.hblkhd);
  return use;
}

bool module_mapped(const fs::path& module) {
  std::error_code error;
  const fs::path file = fs::weakly_canonical(module, error);
  std::ifstream maps("/proc/self/maps");
  // Compared by the canonical path, or by the path as given when that fails; the rest of a maps
  // line from its first '/' must equal it exactly.
  const std::string wanted = (error ? module : file).string();
  for (std::string line; std::getline(maps, line);) {
    const size_t at = line.find('/');
    if (at != std::string::npos && line.compare(at, std::string::npos, wanted) == 0) return true;
  }
  return false;
}

const char* memory_measured() { return "heap"; }

double cycle_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  // For example, 2 s and 500000000 ns read as 2.5 s.
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const char* cycle_clock_note() { return ""; }

}  // namespace panel::validate
