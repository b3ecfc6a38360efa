/*
 * Runs the panel executable with a script on standard input and collects its exit status, standard
 * error and standard output, parsing each output line as JSON and reporting lines that are not
 * JSON as test failures. run_probe wraps run_panel with the probe command and, when an environment
 * variable names a directory, first saves the script there under the current test's name. The
 * other helpers pick elements, texts and dump lines out of the parsed output.
 */
#include "probe_harness.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

extern char** environ;

namespace vortane::testing {
namespace {

namespace fs = std::filesystem;

// A missing file gives an empty string.
std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Slashes and spaces, which parameterised test names can contain, become underscores so the name
// is a plain file name.
std::string current_test_name() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info == nullptr ? "no-test" : std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/' || c == ' ') c = '_';
  return name;
}

void save_script(std::string_view script) {
  const char* dir = std::getenv("VORTANE_SAVE_PROBE_SCRIPTS");
  if (dir == nullptr || *dir == '\0') return;
  // Counts the scripts of each test across calls, so the second script of Suite.Case is saved as
  // Suite.Case-2.probe.
  static std::map<std::string, int> counts;
  const std::string name = current_test_name();
  const fs::path file = fs::path(dir) / (name + "-" + std::to_string(++counts[name]) + ".probe");
  fs::create_directories(dir);
  std::ofstream(file, std::ios::binary) << script;
}

// A scratch directory for one run's script and output files.
struct Scratch {
  fs::path dir;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "vortane-probe-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch directory");
    dir = pattern;
  }
  // Removal errors are ignored so the destructor never throws.
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

}  // namespace

fs::path gauge_module_dir() { return VORTANE_MODULE_DIR; }
fs::path fixture_module_dir() { return VORTANE_FIXTURE_DIR; }

ProbeRun run_probe(std::string_view script, const fs::path& module_dir) {
  save_script(script);
  return run_panel({"probe", "--modules", module_dir.string(), "-"}, script);
}

// This waits with no time limit, retrying only on EINTR. A line that is not JSON adds a failure
// and is skipped, so `lines` holds only the parsed lines while `output` keeps the text as printed.
ProbeRun run_panel(const std::vector<std::string>& args, std::string_view input) {
  Scratch scratch;
  const fs::path in = scratch.dir / "script", out = scratch.dir / "stdout", err = scratch.dir / "stderr";
  std::ofstream(in, std::ios::binary) << input;

  // Files, not pipes: the probe can write as much as it likes without a
  // reader keeping pace.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // argv[0] is the executable's path, followed by the caller's words.
  std::string program = VORTANE_PANEL_EXECUTABLE;
  std::vector<std::string> words = args;
  std::vector<char*> argv{program.data()};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot run " + program);

  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0)
    if (errno != EINTR) throw std::runtime_error("lost the panel process");
  ProbeRun run;
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  run.errors = read_all(err);
  run.output = read_all(out);
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    auto value = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
      ADD_FAILURE() << "panel " << args.at(0) << " printed a line that is not JSON: " << line;
      continue;
    }
    run.lines.push_back(std::move(value));
  }
  return run;
}

// The bounds check comes first so a bad index throws with a message naming it.
const nlohmann::json& element(const nlohmann::json& dump, size_t index) {
  const auto& elements = dump.at("elements");
  if (index >= elements.size()) throw std::out_of_range("the dump has no element " + std::to_string(index));
  return elements.at(index);
}

// at() throws when the element lacks the field, and the conversion throws when the value is of
// another type.
std::string text(const nlohmann::json& dump, size_t index) { return element(dump, index).at("text"); }
bool hidden(const nlohmann::json& dump, size_t index) { return element(dump, index).at("hidden"); }

// Only lines with an "elements" key are kept; a failing run adds a failure but still returns what
// was printed.
std::vector<nlohmann::json> dumps_of(std::string_view script) {
  const ProbeRun run = run_probe(script);
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<nlohmann::json> out;
  for (const nlohmann::json& line : run.lines)
    if (line.contains("elements")) out.push_back(line);
  return out;
}

// The empty object lets the caller go on, though its own at() calls on it will then throw.
nlohmann::json only_dump(const std::vector<nlohmann::json>& dumps) {
  if (dumps.size() != 1) {
    ADD_FAILURE() << "expected one dump, got " << dumps.size();
    return nlohmann::json::object();
  }
  return dumps[0];
}

}  // namespace vortane::testing
