#!/usr/bin/env bash
# The long stress runs; the tests run each briefly (ctest -R stress).
#
#   tools/stress.sh hostile [ARGS...]      hostile values into every gauge, in the
#                                          sanitizer build; ARGS for hostile_values:
#                                          --seeds N (default 20), --seed S (one seed,
#                                          to replay), --sets N, --gauge NAME
#   tools/stress.sh sweep [ARGS...]        cut and corrupt modules, nonsense records,
#                                          adversarial scripts, layouts and output
#                                          paths, in the sanitizer build; ARGS for
#                                          hostile_sweep: --count N (default 30),
#                                          --seed S, --kind KIND, --case ID
#   tools/stress.sh load-cycles [ROUNDS] [--seed S]
#                                          every module loaded, cycled, clicked,
#                                          killed and unloaded ROUNDS times (default
#                                          10000) in the release build, with
#                                          refused files, an absent sound library
#                                          and hostile values among them
#   tools/stress.sh preview [--seconds N]  panel serve under every hostile client
#                                          at once for N seconds (default 60), in
#                                          the release build: its memory, the time
#                                          its normal requests take, and SIGTERM
#   tools/stress.sh caches [ARGS...]       the cache differential: long random
#                                          scripts through the release build and
#                                          its reference without caches; ARGS for
#                                          cache_differential: --seeds N (default
#                                          20), --seed S, --steps N
#
# Every seeded run prints its seed; give it back with --seed to replay.
set -euo pipefail
cd "$(dirname "$0")/.."

command="${1:-}"
[ $# -gt 0 ] && shift

build() {
  tools/install-deps.sh
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" --target "${@:2}"
}

# The sanitizer settings of the tests, with leak checking on.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

case "$command" in
  hostile)
    build sanitize hostile_values
    args=("$@")
    case " ${args[*]-} " in *" --seed "* | *" --seeds "*) ;; *) args+=(--seeds 20) ;; esac
    exec build-sanitize/bin/hostile_values "${args[@]}"
    ;;
  sweep)
    build sanitize hostile_sweep
    args=("$@")
    case " ${args[*]-} " in *" --count "*) ;; *) args+=(--count 30) ;; esac
    exec build-sanitize/bin/hostile_sweep "${args[@]}"
    ;;
  load-cycles)
    build default load_cycles
    rounds=10000
    case "${1:-}" in '' | -*) ;; *) rounds="$1"; shift ;; esac
    exec build/bin/load_cycles --rounds "$rounds" "$@"
    ;;
  preview)
    # The panel command and the modules of the gauge list.
    build default panel $(sed -e 's/#.*//' gauges/gauges.txt | awk 'NF { print $1 }')
    exec node tests/preview/stress.mjs --panel build/bin/panel --modules build/modules \
      --layout panels/default.layout "$@"
    ;;
  caches)
    build default cache_differential
    args=("$@")
    case " ${args[*]-} " in *" --seed "* | *" --seeds "*) ;; *) args+=(--seeds 20) ;; esac
    exec build/bin/cache_differential "${args[@]}"
    ;;
  *)
    sed -n '2,29p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
    ;;
esac
