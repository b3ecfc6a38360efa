// The subcommands of `panel`, each a name, a one-line summary and an entry point.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vortane::host {
class PanelHost;
}

namespace panel {

// argv[0] is the subcommand's name; returns the exit status.
int probe_main(int argc, char** argv);
int render_main(int argc, char** argv);
int sweep_main(int argc, char** argv);
int serve_main(int argc, char** argv);
int validate_main(int argc, char** argv);

// More commands for a probe run. The probe hands every script line to the
// extension first, so an extension can add commands or take over some.
class ProbeExtension {
 public:
  using Command = std::function<void(const std::vector<std::string>& words)>;
  virtual ~ProbeExtension() = default;
  // Lines for the probe's help, after its own.
  virtual const char* help() const { return ""; }
  // Before the script's first line and after its last; `command` runs a line
  // as if the script held it. A throw stops the run (exit status 1).
  virtual void begin(const Command&) {}
  virtual void end(const Command&) {}
  // True when the extension ran the line; throws std::exception for a bad one.
  virtual bool run(vortane::host::PanelHost& host, const std::vector<std::string>& words) = 0;
};

// A probe on a panel of its own, driven a line at a time: what a program
// runs through it replays line for line through `panel probe`.
class ProbeSession {
 public:
  using Output = std::function<void(std::string_view line)>;
  virtual ~ProbeSession() = default;
  // One command line, split into words (at least one); throws std::exception
  // for a bad one, as `panel probe` stops on it.
  virtual void run(const std::vector<std::string>& words) = 0;
  virtual vortane::host::PanelHost& host() = 0;
};

// JSON lines (dump, describe, events) go to `output`. An empty module_dir
// means the build's module directory.
std::unique_ptr<ProbeSession> make_probe_session(const std::filesystem::path& module_dir, ProbeExtension* extension,
                                                 ProbeSession::Output output);

// The picture commands (render, lighting, layout); null when this build of
// the host draws nothing.
std::unique_ptr<ProbeExtension> make_picture_commands();

// One line on standard output, flushed at once; throws std::runtime_error
// ("cannot write standard output: why") when it cannot be written whole.
void print_line(std::string_view line);
// Whether `file` names the program's own standard output (/dev/stdout, say).
bool is_standard_output(const std::string& file);
// Before anything else: holds standard input, output and error open when the
// caller closed them (writes to them then fail, and are seen to fail).
void hold_standard_streams();
// Whether a command line's target names a panel layout file rather than a
// module: a name with a / or ending in .layout. Decided by the name alone,
// never by what the working directory holds.
bool names_a_layout(const std::string& target);

// Where a layout's panel pictures are read from: share/panels beside the
// program's own directory when there is one (a build or an installed tree),
// else the build's. installed_panel_pictures() is the first alone, or empty.
std::filesystem::path installed_panel_pictures();
std::filesystem::path panel_picture_dir();

// The longest script line: room for a command and a file name of PATH_MAX.
inline constexpr size_t kMaxScriptLine = 8192;

// The script named on a command line: standard input for "-", else `file`
// opened on it. Null, with "PROGRAM: cannot read script 'NAME': why" on
// standard error, when it cannot be read (a directory cannot).
std::istream* open_script(const std::string& name, std::ifstream& file, const char* program);

enum class ScriptLine { line, end, too_long };
// The next line, without its newline; `too_long` once a line passes
// kMaxScriptLine bytes, with the rest of it left unread.
ScriptLine read_script_line(std::istream& in, std::string& line);

// Runs a script through the probe: JSON lines on standard output, "line N:
// what is wrong" on standard error and exit status 2 for a bad line. An empty
// module_dir means the build's module directory.
int run_probe_script(std::istream& in, const std::filesystem::path& module_dir, ProbeExtension* extension);

}  // namespace panel
