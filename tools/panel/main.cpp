// panel: the command line of the panel host.
#include <cstdio>
#include <cstring>
#include <string_view>

#include "subcommands.h"

namespace {

// A command row. name is matched against the first argument, summary is printed by usage, and run
// receives the arguments from the command word on.
struct Subcommand {
  const char* name;
  const char* summary;
  int (*run)(int argc, char** argv);
};

// Lookup and the usage listing both follow this order.
constexpr Subcommand kSubcommands[] = {
    {"probe", "run a scripted scenario against gauge modules and print JSON", panel::probe_main},
    {"render", "draw a panel layout or one gauge to a PNG file", panel::render_main},
    {"sweep", "step a variable and draw a contact sheet and a motion report", panel::sweep_main},
    {"serve", "show a panel layout live in the browser, with a simulator model", panel::serve_main},
    {"validate", "judge gauge modules by a fixed list of checks, each in a process of its own", panel::validate_main},
};

void usage(std::FILE* out) {
  std::fputs("usage: panel COMMAND [ARGS...]\n\ncommands:\n", out);
  // %-8s pads each name to eight columns, the length of "validate", so the summaries line up.
  for (const Subcommand& s : kSubcommands) std::fprintf(out, "  %-8s %s\n", s.name, s.summary);
  std::fputs("\n'panel COMMAND --help' describes a command.\n", out);
}

}  // namespace

int main(int argc, char** argv) {
  // Done before anything else, so closed standard streams are held before any command opens a
  // file.
  panel::hold_standard_streams();
  if (argc < 2) {
    std::fputs("panel: no command given\n", stderr);
    usage(stderr);
    return 2;
  }
  // Asking for help is a success (status 0); no command or an unknown one gives status 2.
  const std::string_view command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    usage(stdout);
    return 0;
  }
  for (const Subcommand& s : kSubcommands)
    if (command == s.name) return s.run(argc - 1, argv + 1);
  std::fprintf(stderr, "panel: unknown command '%s'\n", argv[1]);
  usage(stderr);
  return 2;
}
