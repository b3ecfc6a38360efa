#!/usr/bin/env bash
# Runs the fuzz targets (fuzz/) with libFuzzer for a set time each, from a
# clang build in build-fuzz/ (AddressSanitizer and UndefinedBehaviorSanitizer,
# float-cast-overflow included, no recovery).
#
#   tools/fuzz.sh [--time SECONDS] [--runs N] [--jobs N] [TARGET...]
#
#   --time SECONDS   how long each target runs (default 60)
#   --runs N         stop a target after N executions, if that comes first
#   --jobs N         targets run at once (default 1; each is one process)
#   TARGET           dib_decoder, module_resources, layout_parser, probe_script
#                    (default: all four)
#
# Each target starts from its committed seeds (fuzz/corpus/<target>/) and the
# inputs earlier runs kept (build-fuzz/corpus/<target>/). A finding is written
# to build-fuzz/findings/<target>-crash-... and fails the run; replay it with
# build-fuzz/bin/fuzz_<target> FILE (or the gcc replay driver,
# build/bin/fuzz_replay_<target> FILE). At the end: executions, executions per
# second and findings per target.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
jobs=1
runs=-1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    -h | --help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "tools/fuzz.sh: unknown option '$1'" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
all=(dib_decoder module_resources layout_parser probe_script)
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
for t in "${targets[@]}"; do
  case " ${all[*]} " in *" $t "*) ;; *) echo "tools/fuzz.sh: no target '$t' (${all[*]})" >&2; exit 2 ;; esac
done

# The longest input each target is given: room for every header and table it
# reads (each target also refuses inputs beyond its own cap).
max_len() {
  case "$1" in
    module_resources) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

tools/install-deps.sh fuzz
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
  -DVORTANE_SANITIZE=ON -DVORTANE_FUZZ=ON -DVORTANE_WERROR=OFF >/dev/null
cmake --build "$build" -j 2 --target "${targets[@]/#/fuzz_}"

mkdir -p "$build/findings" "$build/logs"
run_one() {
  local t="$1"
  mkdir -p "$build/corpus/$t"
  "$build/bin/fuzz_$t" "$build/corpus/$t" "fuzz/corpus/$t" \
    -max_total_time="$seconds" -runs="$runs" -max_len="$(max_len "$t")" -timeout=10 -rss_limit_mb=2048 \
    -close_fd_mask=2 -print_final_stats=1 -artifact_prefix="$build/findings/$t-" \
    >"$build/logs/$t.log" 2>&1
}

status=0
running=0
for t in "${targets[@]}"; do
  echo "== fuzz $t: ${seconds} s"
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done

printf '%-18s %14s %10s %8s %9s\n' target executions 'per s' seconds findings
for t in "${targets[@]}"; do
  log="$build/logs/$t.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  found=$(find "$build/findings" -name "$t-*" | wc -l)
  printf '%-18s %14s %10s %8s %9s\n' "$t" "${runs:-?}" "${rate:-?}" "${took:-?}" "$found"
  if [ "$found" -gt 0 ] || [ -z "$runs" ]; then
    status=1
    echo "   see $log" >&2
  fi
done
exit $status
