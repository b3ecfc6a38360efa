#!/usr/bin/env bash
# Builds and runs the benchmarks (Google Benchmark) with repetitions, prints
# their medians, then a summary line per figure with its ratios:
#   cycles: one cycle of each gauge without drawing (target: at most 1.5 us)
#   frames: each gauge, the whole panel (with its cycle) and 1, 4, 16 copies
#           of the panel, beside the memset and memcpy floors of the same
#           pixels and the Cairo peer composing the same frame
#           (targets: panel at most 0.25 x Cairo and 20 x memcpy; compass at
#           most 40 x memcpy); and the same for a panel whose sprites and
#           needles all move every frame (moving) and a compass whose card
#           turns every frame (turning)
# Ratios are taken within one run, from medians of CPU time: the machine may
# be shared, and CPU time counts only what this process spent.
#   bench/run.sh [BUILD_DIR] [REPETITIONS]      (default: build 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
repetitions="${2:-10}"
cmake --build "$build" --target cycle_bench frame_bench >/dev/null
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

echo "load: $(uptime)"
for bench in cycle_bench frame_bench; do
  "$build/bin/$bench" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$bench.csv" --benchmark_out_format=csv 2>/dev/null |
    grep -E '_median|^Load|^Run on' || true
done

# name,iterations,real_time,cpu_time,time_unit,... ; medians only, in microseconds.
medians() {
  awk -F, '/_median"?,/ {
    name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
    unit = $5; gsub(/"/, "", unit)
    scale = unit == "ns" ? 0.001 : (unit == "ms" ? 1000 : (unit == "s" ? 1000000 : 1))
    printf "%s %.4f %.4f\n", name, $3 * scale, $4 * scale
  }' "$@"
}

echo
echo "summary (medians of $repetitions repetitions; us; ratios of CPU times)"
medians "$out/cycle_bench.csv" | awk '
  BEGIN { printf "%-22s %10s %10s   %s\n", "cycle", "wall", "cpu", "target cpu <= 1.5 us" }
  { sub(/^cycle\//, "", $1); printf "%-22s %10.3f %10.3f   %s\n", $1, $2, $3, $3 <= 1.5 ? "met" : "NOT MET" }'
echo
medians "$out/frame_bench.csv" | awk '
  {
    split($1, part, "/"); kind = part[1]; what = part[2]
    wall[kind, what] = $2; cpu[kind, what] = $3
    if (!(what in seen)) { seen[what] = 1; order[++n] = what }
  }
  END {
    printf "%-12s %10s %10s %10s %10s %9s %9s %8s   %s\n", "frame", "ours", "cairo", "memset", "memcpy",
           "x memset", "x memcpy", "x cairo", "target"
    for (i = 1; i <= n; ++i) {
      w = order[i]; t = cpu["frame", w]
      target = ""
      if (w == "panel" || w == "moving")
        target = (t <= 20 * cpu["floor_memcpy", w] && t <= 0.25 * cpu["cairo", w]) ? "met (<= 20 x memcpy, <= 0.25 x cairo)" : "NOT MET (<= 20 x memcpy, <= 0.25 x cairo)"
      if (w == "compass" || w == "turning") target = t <= 40 * cpu["floor_memcpy", w] ? "met (<= 40 x memcpy)" : "NOT MET (<= 40 x memcpy)"
      printf "%-12s %10.1f %10.1f %10.2f %10.2f %9.1f %9.1f %8.2f   %s\n", w, t, cpu["cairo", w],
             cpu["floor_memset", w], cpu["floor_memcpy", w], t / cpu["floor_memset", w], t / cpu["floor_memcpy", w],
             t / cpu["cairo", w], target
    }
    printf "\nscaling: per copy of the panel (drawing only)\n"
    for (c = 1; c <= 16; c *= 4) {
      w = "copies_" c
      printf "%-12s %10.1f us a copy (ours), %10.1f us a copy (cairo), %6.1f x memcpy\n", w, cpu["frame", w] / c,
             cpu["cairo", w] / c, cpu["frame", w] / cpu["floor_memcpy", w]
    }
  }'
