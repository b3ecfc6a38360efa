#!/usr/bin/env bash
# Builds and runs the benchmarks (Google Benchmark) with repetitions, prints
# their medians, then a summary line per figure with its ratios:
#   cycles: one cycle of each gauge without drawing, the event log emptied
#           every 100 cycles (target: at most 1.5 us), beside the same with
#           the log let grow to 10000 events and what the log costs a cycle
#   frames: each gauge, the whole panel (with its cycle) and 1, 4, 16 copies
#           of the panel, beside the memset and memcpy floors of the same
#           pixels and the peers composing the same frame from the same draw
#           lists (Cairo with windows as clips, Cairo with windows as masks
#           where windows move, pixman); and the same for a panel whose
#           sprites and needles all move every frame (moving) and a compass
#           whose card turns every frame (turning). Each figure is compared
#           with its fastest peer (target: at most 0.5 x); the moving panel
#           also with memcpy (at most 10 x), the turning compass too (at most
#           50 x, 40 x the goal)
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
  {
    split($1, part, "/"); cpu[part[1], part[2]] = $3
    if (part[1] == "cycle") order[++n] = part[2]
  }
  END {
    printf "%-12s %10s %10s %10s   %s\n", "cycle", "cpu", "with log", "log", "target cpu <= 1.5 us"
    for (i = 1; i <= n; ++i) {
      g = order[i]; t = cpu["cycle", g]
      printf "%-12s %10.3f %10.3f %10.3f   %s\n", g, t, cpu["log", g], cpu["log", g] - t, t <= 1.5 ? "met" : "NOT MET"
    }
  }'
echo
medians "$out/frame_bench.csv" | awk '
  {
    split($1, part, "/"); kind = part[1]; what = part[2]
    cpu[kind, what] = $3
    if (!(what in seen)) { seen[what] = 1; order[++n] = what }
  }
  function fastest(w,   best, k, i) {
    split("cairo cairo_mask pixman", k, " ")
    best = ""
    for (i = 1; i <= 3; ++i)
      if ((k[i], w) in cpu && (best == "" || cpu[k[i], w] < cpu[best, w])) best = k[i]
    return best
  }
  END {
    printf "%-11s %9s %9s %9s %9s %9s %8s %8s %8s   %s\n", "frame", "ours", "cairo", "cairo_mask", "pixman",
           "memcpy", "x memcpy", "x peer", "peer", "target"
    for (i = 1; i <= n; ++i) {
      w = order[i]; t = cpu["frame", w]; f = fastest(w); p = cpu[f, w]
      ok = t <= 0.5 * p; target = "<= 0.5 x peer"
      if (w == "moving") { ok = ok && t <= 10 * cpu["floor_memcpy", w]; target = target ", <= 10 x memcpy" }
      if (w == "turning") { ok = ok && t <= 50 * cpu["floor_memcpy", w]; target = target ", <= 50 x memcpy (goal 40)" }
      mask = ("cairo_mask", w) in cpu ? sprintf("%9.1f", cpu["cairo_mask", w]) : sprintf("%9s", "-")
      printf "%-11s %9.1f %9.1f %s %9.1f %9.2f %8.1f %8.2f %8s   %s (%s)\n", w, t, cpu["cairo", w], mask,
             cpu["pixman", w], cpu["floor_memcpy", w], t / cpu["floor_memcpy", w], t / p, f, ok ? "met" : "NOT MET",
             target
    }
    printf "\nscaling: per copy of the panel (drawing only)\n"
    for (c = 1; c <= 16; c *= 4) {
      w = "copies_" c; f = fastest(w)
      printf "%-11s %9.1f us a copy (ours), %9.1f us a copy (%s), %6.1f x memcpy\n", w, cpu["frame", w] / c,
             cpu[f, w] / c, f, cpu["frame", w] / cpu["floor_memcpy", w]
    }
  }'
