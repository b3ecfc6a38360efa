#!/usr/bin/env bash
# Runs the cycle benchmark with repetitions and prints, for each gauge of the
# default layout, the median cost of one cycle without drawing (update, every
# element's callbacks, pre-draw).
#   bench/cycles.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
cmake --build "$build" --target cycle_bench >/dev/null
"$build/bin/cycle_bench" --benchmark_repetitions=15 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null |
awk -F, '
  /_median"?,/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name); sub(/^cycle\//, "", name)
    ns = $3; unit = $5; gsub(/"/, "", unit)
    if (unit == "us") ns *= 1000; else if (unit == "ms") ns *= 1000000
    printf "%-12s %10.0f ns a cycle\n", name, ns
  }'
