#!/usr/bin/env bash
# Runs the cycle benchmark with repetitions and prints, for each gauge of the
# default layout, the median cost of one cycle without drawing (update, every
# element's callbacks, pre-draw), in wall time and in the thread's CPU time
# (the one to read on a busy machine).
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
    real = $3; cpu = $4; unit = $5; gsub(/"/, "", unit)
    scale = unit == "us" ? 1000 : unit == "ms" ? 1000000 : 1
    if (!header++) printf "%-12s %14s %14s\n", "", "wall (ns)", "CPU (ns)"
    printf "%-12s %14.0f %14.0f\n", name, real * scale, cpu * scale
  }'
