// panel serve, in a build of the panel command without the preview server
// (no cpp-httplib, or no renderer: a cross build).
#include <cstdio>

#include "../subcommands.h"

namespace panel {

int serve_main(int, char**) {
  std::fputs(
      "panel serve: this build of panel has no preview server; it needs cpp-httplib and the renderer "
      "(on Debian: apt-get install libcpp-httplib-dev libfreetype-dev libpng-dev, or tools/install-deps.sh)\n",
      stderr);
  return 1;
}

}  // namespace panel
