#!/usr/bin/env bash
# The preview page's figures (bench/preview.mjs), in Debian's chromium,
# headless, beside the host's: the frames the page draws a second and a
# cycle while the scripted flight moves the gauges (targets: at least 17 a
# second, the host running 18 cycles; at least 0.95 a cycle), and the whole
# panels a second it could draw (target: at least 18) beside the host's frame
# of the whole panel (frame_bench). Wall-clock figures: run it on a quiet
# machine, and read `uptime`, printed first.
#   bench/preview.sh [BUILD_DIR] [SECONDS]      (default: build 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
seconds="${2:-10}"
cmake --build "$build" --target demo frame_bench >/dev/null

echo "load: $(uptime)"
node bench/preview.mjs --panel "$build/bin/panel" --modules "$build/modules" --layout panels/default.layout \
  --frame-bench "$build/bin/frame_bench" --seconds "$seconds"
