#!/usr/bin/env bash
# Runs the cycle benchmark with repetitions and prints, for each gauge of the
# gauge list, the median cost of one cycle without drawing: wall-clock time
# and the CPU time of the process (the fairer figure on a busy machine).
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
    unit = $5; gsub(/"/, "", unit)
    scale = unit == "ns" ? 0.001 : (unit == "ms" ? 1000 : 1)
    printf "%-12s %10.3f %10.3f\n", name, $3 * scale, $4 * scale
  }
  BEGIN { printf "%-12s %10s %10s\n", "", "wall (us)", "cpu (us)" }'
