// A check in a process of its own, on Windows: there is no fork, so panel.exe
// starts itself again with a hidden argument that names the check, and the
// new process reports line by line through a pipe it inherits. A crash ends
// that process with its exception code, which names what went wrong.
// clang-format off
#include <windows.h>
#include <winternl.h>
// clang-format on

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "protocol.h"
#include "validate.h"

namespace panel::validate {
namespace {

class PipeReporter final : public LineReporter {
 public:
  explicit PipeReporter(HANDLE pipe) : pipe_(pipe) {}

 protected:
  void write_line(const std::string& line) override {
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(left, 1u << 16));
      if (!::WriteFile(pipe_, data, chunk, &written, nullptr) || written == 0)
        ::ExitProcess(4);  // the run is gone: nobody to report to
      data += written;
      left -= written;
    }
  }

 private:
  HANDLE pipe_;
};

// One argument as the C runtime of the started process splits its command
// line: quoted, a quote escaped, the backslashes before a quote doubled.
std::string quoted(const std::string& arg) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (const char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + '"';
}

std::string system_error(const char* what) {
  return std::string(what) + " (error " + std::to_string(::GetLastError()) + ")";
}

// What a process that ended with an exception's code died of.
const char* exception_name(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_INT_OVERFLOW: return "integer overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_IN_PAGE_ERROR: return "page not readable";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "array bounds exceeded";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case EXCEPTION_BREAKPOINT: return "breakpoint";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK: return "floating-point exception";
    case 0xC0000374: return "heap corruption";
    case 0xC0000409: return "stack buffer overrun or fast fail";
    case 0xE06D7363: return "C++ exception not caught";
    default: return "exception";
  }
}

constexpr int kStartAttempts = 3;

bool is_exception_code(DWORD code) { return code >= 0x80000000u; }

std::string hex32(DWORD code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
  return text;
}

}  // namespace

Outcome run_isolated(const Check& check, const CheckRun& run, double timeout_s) {
  auto failed = [](const std::string& why) { return Outcome{Verdict::fail, why, {}, {}}; };
  char exe[MAX_PATH * 4];
  const DWORD exe_length = ::GetModuleFileNameA(nullptr, exe, sizeof exe);
  if (exe_length == 0 || exe_length >= sizeof exe) return failed(system_error("cannot find panel.exe's own file"));

  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr, write_end = nullptr;
  if (!::CreatePipe(&read_end, &write_end, &inheritable, 0)) return failed(system_error("cannot make a pipe"));
  ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  // Whatever a module prints goes to the run's standard error, off the report.
  HANDLE child_output = nullptr;
  const HANDLE own_error = ::GetStdHandle(STD_ERROR_HANDLE);
  if (own_error != nullptr && own_error != INVALID_HANDLE_VALUE)
    ::DuplicateHandle(::GetCurrentProcess(), own_error, ::GetCurrentProcess(), &child_output, 0, TRUE,
                      DUPLICATE_SAME_ACCESS);
  HANDLE child_input =
      ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr);
  if (child_input == INVALID_HANDLE_VALUE) child_input = nullptr;

  char number[32];
  std::string command = quoted(exe) + " validate " + std::string(kCheckProcessArgument);
  std::snprintf(number, sizeof number, " %" PRIuPTR, reinterpret_cast<uintptr_t>(write_end));
  command += number;
  for (const std::string& arg : {std::string(check.name), run.module.string()}) command.append(" ").append(quoted(arg));
  std::snprintf(number, sizeof number, " %" PRIu64 " %d ", run.seed, run.strictness);
  command += number;
  std::snprintf(number, sizeof number, "%.17g", run.cycle_budget_us);
  command += number;
  if (run.report_dir)
    for (const std::string& arg : {run.report_dir->string(), run.picture_prefix})
      command.append(" ").append(quoted(arg));

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_input;
  startup.hStdOutput = child_output;
  startup.hStdError = child_output;
  PROCESS_INFORMATION process{};
  std::fflush(stdout);
  std::fflush(stderr);
  // Under Wine a busy server now and then refuses to start a process with
  // an internal error that the next attempt does not meet; that is no fault
  // of the module, so a start is tried a few times before the check fails.
  BOOL started = FALSE;
  std::string start_error;
  for (int attempt = 1; attempt <= kStartAttempts && !started; ++attempt) {
    started = ::CreateProcessA(exe, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    if (!started) {
      start_error = system_error("cannot start a process");
      if (attempt < kStartAttempts) ::Sleep(200 * attempt);
    }
  }
  if (!started) start_error += " in " + std::to_string(kStartAttempts) + " attempts";
  // The child holds its own copies now; the pipe ends when its last writer does.
  ::CloseHandle(write_end);
  if (child_output != nullptr) ::CloseHandle(child_output);
  if (child_input != nullptr) ::CloseHandle(child_input);
  if (!started) {
    ::CloseHandle(read_end);
    return failed(start_error);
  }
  ::CloseHandle(process.hThread);

  OutcomeReader reader;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
  bool timed_out = false, ended = false;
  char buffer[4096];
  while (true) {
    DWORD available = 0;
    if (!::PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr)) break;  // every writer is gone
    if (available > 0) {
      DWORD n = 0;
      if (!::ReadFile(read_end, buffer, std::min<DWORD>(available, sizeof buffer), &n, nullptr) || n == 0) break;
      reader.feed(std::string_view(buffer, n));
      continue;
    }
    // Nothing to read: the check is still working, or its process has ended
    // with everything it wrote already read.
    if (ended) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      timed_out = true;
      break;
    }
    ended = ::WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0;
  }
  ::CloseHandle(read_end);
  if (timed_out) ::TerminateProcess(process.hProcess, 1);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hProcess);

  if (timed_out) return reader.died("did not finish within " + std::to_string(static_cast<int64_t>(timeout_s)) + " s");
  if (is_exception_code(code)) {
    const std::string crash = "crashed with exception " + hex32(code) + " (" + exception_name(code) + ")";
    if (!reader.has_verdict()) return reader.died(crash);
    return {Verdict::fail, crash + " after its verdict: " + reader.outcome().reason, {}, {}};
  }
  if (!reader.has_verdict())
    return reader.died("ended with exit status " + std::to_string(code) + " and no verdict" +
                       (code == 3 ? " (abort() ends a process so)" : ""));
  return reader.outcome();
}

int check_process_main(int argc, char** argv) {
  // argv: the hidden argument, the pipe, the check, the module, the seed, the
  // strictness, the budget, and the report directory and prefix if any.
  if (argc != 7 && argc != 9) {
    std::fputs("panel validate: a check's process was started with the wrong arguments\n", stderr);
    return 2;
  }
  // A crash ends this process with its code, for the run to read, instead of
  // a dialog or a debugger waiting for someone.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  const Check* check = nullptr;
  for (const Check& c : checks())
    if (std::strcmp(c.name, argv[2]) == 0) check = &c;
  if (check == nullptr) {
    std::fprintf(stderr, "panel validate: no check named '%s'\n", argv[2]);
    return 2;
  }
  PipeReporter reporter(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(argv[1], nullptr, 10))));
  CheckRun run;
  run.module = argv[3];
  run.seed = std::strtoull(argv[4], nullptr, 10);
  run.strictness = std::atoi(argv[5]);
  run.cycle_budget_us = std::strtod(argv[6], nullptr);
  if (argc == 9) {
    run.report_dir = fs::path(argv[7]);
    run.picture_prefix = argv[8];
  }
  run.report = &reporter;
  reporter.verdict(run_here(*check, run));
  std::fflush(nullptr);
  return 0;
}

namespace {

// The handles this process holds, from the system's table of every handle:
// for where the process's own count is not kept (it reads 0, which no live
// process has).
int64_t handles_in_system_table() {
  using Query = LONG(NTAPI*)(ULONG, void*, ULONG, ULONG*);
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (query == nullptr) return -1;
  struct Entry {
    ULONG process;
    UCHAR type;
    UCHAR flags;
    USHORT handle;
    void* object;
    ACCESS_MASK access;
  };
  constexpr ULONG kSystemHandleInformation = 16;
  constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
  std::vector<unsigned char> table(size_t{1} << 16);
  for (int tries = 0; tries < 12; ++tries) {
    ULONG needed = 0;
    const LONG status = query(kSystemHandleInformation, table.data(), static_cast<ULONG>(table.size()), &needed);
    if (status == kInfoLengthMismatch) {
      table.resize(table.size() * 2);
      continue;
    }
    if (status != 0) return -1;
    ULONG count = 0;
    std::memcpy(&count, table.data(), sizeof count);
    const size_t first = alignof(Entry) > sizeof(ULONG) ? alignof(Entry) : sizeof(ULONG);
    count = static_cast<ULONG>(std::min<size_t>(count, (table.size() - first) / sizeof(Entry)));
    const ULONG self = ::GetCurrentProcessId();
    int64_t mine = 0;
    for (ULONG i = 0; i < count; ++i) {
      Entry e;
      std::memcpy(&e, table.data() + first + i * sizeof(Entry), sizeof e);
      mine += (e.process & 0xFFFF) == (self & 0xFFFF);
    }
    return mine;
  }
  return -1;
}

}  // namespace

ProcessUse process_use() {
  ProcessUse use;
  DWORD handles = 0;
  if (::GetProcessHandleCount(::GetCurrentProcess(), &handles) && handles > 0)
    use.handles = handles;
  else
    use.handles = handles_in_system_table();
  // The process's private memory that is committed: what its heaps (every
  // runtime's, the module's and the loader's) have taken from the system. A
  // thread that plays a sound takes its stack for as long as it lives, so the
  // least of a few readings a little apart is what stays.
  int64_t committed = -1;
  for (int reading = 0; reading < 10; ++reading) {
    if (reading > 0) ::Sleep(20);
    int64_t sum = 0;
    MEMORY_BASIC_INFORMATION region;
    const char* at = nullptr;
    while (::VirtualQuery(at, &region, sizeof region) == sizeof region) {
      if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) sum += static_cast<int64_t>(region.RegionSize);
      const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
      if (next <= at) break;
      at = next;
    }
    if (committed < 0 || sum < committed) committed = sum;
  }
  use.heap_bytes = committed;
  return use;
}

const char* memory_measured() { return "private memory"; }

bool module_mapped(const fs::path& module) {
  std::error_code error;
  const fs::path full = fs::absolute(module, error).make_preferred();
  return ::GetModuleHandleW(full.c_str()) != nullptr;
}

double cycle_seconds() {
  LARGE_INTEGER now, frequency;
  ::QueryPerformanceCounter(&now);
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

const char* cycle_clock_note() {
  return "elapsed time: a thread's processor time is counted here in ticks of milliseconds";
}

}  // namespace panel::validate
