#!/usr/bin/env bash
# Builds what the demo needs (the panel command, the gauge modules with their
# artwork, the sound library; not the tests or benchmarks), draws the default
# panel after the demo scenario to build/panel.png, then starts the live
# preview of the panel and prints its address: open it in a browser (Ctrl-C
# stops the preview). Arguments go to `panel serve` (tools/demo.sh --port 9000).
# The full build stays `cmake --build --preset default` (tools/test.sh runs it).
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target demo
build/bin/panel render panels/default.layout --script panels/demo.probe -o build/panel.png
echo "The panel as the demo scenario left it: $(pwd)/build/panel.png"
exec build/bin/panel serve panels/default.layout "$@"
