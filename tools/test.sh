#!/usr/bin/env bash
# Builds everything and runs every test, step by step:
#   layout     every C and C++ file laid out as .clang-format says
#   default    the plain build and its tests
#   sanitize   the same tests under AddressSanitizer and UndefinedBehaviorSanitizer
#   windows    the Windows cross builds: static checks of both architectures,
#              and the 64-bit build's conformance with the native one under Wine
# With no arguments all four run; name steps to run only those
# (tools/test.sh windows). A step that fails does not stop the ones after
# it; at the end a summary gives each part's time and the tests run, passed,
# failed and skipped in it, and the script fails if anything did.
set -uo pipefail
cd "$(dirname "$0")/.."

steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(layout default sanitize windows)
for step in "${steps[@]}"; do
  case "$step" in
    layout | default | sanitize | windows) ;;
    *)
      echo "tools/test.sh: unknown step '$step' (layout, default, sanitize, windows)" >&2
      exit 2
      ;;
  esac
done

tools/install-deps.sh || exit 1
# Here the browser test must run, not skip for want of chromium or playwright.
export VORTANE_REQUIRE_BROWSER=1

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
began=$SECONDS
rows=()     # one per part: name, part, seconds, run, passed, failed, skipped, outcome
failed=()

# build NAME COMMAND...: runs a build and keeps its time and outcome.
build() {
  local name=$1 start=$SECONDS status
  shift
  echo "== ${name}: build"
  "$@"
  status=$?
  rows+=("$name build $((SECONDS - start)) - - - - $([ $status -eq 0 ] && echo ok || echo FAILED)")
  [ $status -eq 0 ] || failed+=("$name build")
  return $status
}

# count ATTRIBUTE ELEMENT: an attribute's number in an XML start tag (0 if absent).
count() {
  local n
  n=$(sed -nE "s/.* $1=\"([0-9]+)\".*/\1/p" <<<"$2")
  echo "${n:-0}"
}

# tests NAME PRESET [CTEST ARGS...]: runs ctest and keeps its time and its
# counts, read from its JUnit report (absent if ctest could not start).
tests() {
  local name=$1 preset=$2 start=$SECONDS status junit=$results/$1.xml
  shift 2
  echo "== ${name}: tests"
  ctest --preset "$preset" --output-junit "$junit" "$@"
  status=$?
  local run=? passed=? failures=? skipped=? suite
  suite=$(tr '\n\t' '  ' <"$junit" 2>/dev/null | grep -o '<testsuite [^>]*>' | head -1)
  if [ -n "$suite" ]; then
    run=$(count tests "$suite")
    failures=$(count failures "$suite")
    skipped=$(($(count skipped "$suite") + $(count disabled "$suite")))
    passed=$((run - failures - skipped))
  fi
  rows+=("$name tests $((SECONDS - start)) $run $passed $failures $skipped $([ $status -eq 0 ] && echo ok || echo FAILED)")
  [ $status -eq 0 ] || failed+=("$name tests")
  return $status
}

for step in "${steps[@]}"; do
  case "$step" in
    layout) build layout tools/check-layout.sh ;;
    default | sanitize)
      build "$step" bash -c "cmake --preset $step >/dev/null && cmake --build --preset $step" &&
        tests "$step" "$step"
      ;;
    windows)
      if build windows tools/windows-build.sh; then
        for preset in windows-i686 windows-x64; do tests "$preset" "$preset" -L windows; done
      fi
      ;;
  esac
done

echo
echo "== summary: $(uptime)"
printf '%-14s %-6s %7s %6s %7s %7s %8s  %s\n' step part time tests passed failed skipped outcome
for row in "${rows[@]}"; do
  read -r name part seconds run passed failures skipped outcome <<<"$row"
  [ "$part" = build ] && run='' passed='' failures='' skipped=''
  printf '%-14s %-6s %5s s %6s %7s %7s %8s  %s\n' "$name" "$part" "$seconds" "$run" "$passed" "$failures" \
    "$skipped" "$outcome"
done
printf '%-21s %5s s\n' all $((SECONDS - began))
if [ ${#failed[@]} -gt 0 ]; then
  printf -v list '%s, ' "${failed[@]}"
  echo "tools/test.sh: FAILED: ${list%, }"
  exit 1
fi
echo "tools/test.sh: everything passed"
