// panel validate runs each check in a process of its own; this build has no
// way to start one yet, so it says so rather than judge without the isolation.
#include <cstdio>

#include "subcommands.h"

namespace panel {

int validate_main(int, char**) {
  std::fputs("panel validate: not in this build (each check needs a process of its own, which this platform's "
             "build cannot start yet); run it on the Linux build\n",
             stderr);
  return 2;
}

}  // namespace panel
