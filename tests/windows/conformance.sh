#!/usr/bin/env bash
# conformance.sh NATIVE_BUILD WINDOWS_BUILD PANEL_EXE [ELF_ONLY_FIXTURE...]
#
# Replays every probe script of the native test suite with the Windows host
# under Wine, on the .gau files, and compares with the native host on the .so
# files: exit status and standard output byte for byte, standard error after
# mapping Windows paths to POSIX ones (\ to /, .gau to .so).
#
# The scripts are collected by running the native tests with
# VORTANE_SAVE_PROBE_SCRIPTS. A script runs against the fixture modules when
# it loads one of them, otherwise against the gauge modules, in both builds.
# The Windows host is built without the renderer (no FreeType or libpng for
# mingw here): 'render' and 'lighting' lines, which only draw from what the
# last cycle left, are taken out of the script for both runs; a script with
# 'layout' (which loads modules as it reads the layout) is listed as not
# replayed. So is a script that loads one of the ELF_ONLY_FIXTURE modules,
# whose fault no Windows module file can have.
set -uo pipefail

native=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
panel_exe=$3
shift 3
elf_only=" $* "

work=$(mktemp -d "${TMPDIR:-/tmp}/vortane-conformance-XXXXXX")
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

for needed in "$native/bin/panel" "$windows/bin/$panel_exe" "$windows/bin/GaugeSound.dll"; do
  [ -e "$needed" ] || { echo "conformance: $needed is missing; build both first" >&2; exit 1; }
done
command -v wine >/dev/null || { echo "conformance: wine is not installed (tools/install-deps.sh windows)" >&2; exit 1; }

echo "Collecting the probe scripts of the native tests ($native)"
# The preview's tests, the stress runs and the fuzz replays run no script
# through the probe harness, only the panel program itself: they are left
# out, and with them the slowest tests of the native run.
VORTANE_SAVE_PROBE_SCRIPTS=$work/scripts ctest --test-dir "$native" -j2 -E '^(Preview|stress|fuzz)\.' \
  >"$work/native-tests.log" 2>&1 ||
  echo "  (some native tests fail; the default step reports them)"
shopt -s nullglob
scripts=("$work"/scripts/*.probe)
if [ ${#scripts[@]} -eq 0 ]; then
  echo "conformance: the native tests saved no probe scripts" >&2
  exit 1
fi

echo "Starting Wine in $WINEPREFIX"
wineboot -i >/dev/null 2>&1 || { echo "conformance: wineboot failed" >&2; exit 1; }
wineserver -p  # keep one server for all the runs below

# Wine's server kills a process with SIGKILL when its exit takes longer than
# the server allows, which on a busy machine now and then happens to a
# process whose work is done (all its output written, nothing on standard
# error); now and then, too, the Linux loader under Wine stops the process at
# its very end with status 127 and one line of its own on standard error
# ("Inconsistency detected by ld.so: dl-fini.c ..."). Such a run says nothing
# about the host: it is run again, at most twice, and counted (a line in
# KILLS). A crash still shows: Wine reports it on standard error and the
# status is the exception's.
wine_exit_fault() { # wine_exit_fault STATUS ERR
  { [ "$1" -eq 137 ] && [ ! -s "$2" ]; } ||
    { [ "$1" -eq 127 ] && [ "$(wc -l <"$2")" -eq 1 ] && grep -q '^Inconsistency detected by ld.so: dl-fini.c' "$2"; }
}
run_windows() { # run_windows MODULES SCRIPT OUT ERR KILLS
  local status try
  for try in 1 2 3; do
    (cd "$windows" && wine "bin/$panel_exe" probe --modules "$1" - <"$2" >"$3" 2>"$4")
    status=$?
    wine_exit_fault $status "$4" && [ $try -lt 3 ] || return $status
    echo killed >>"$5"
  done
}

fixture_names=" "
for so in "$native"/fixtures/*.so; do fixture_names+="$(basename "$so" .so) "; done

# replay NAME: one script through both hosts, in a directory of its own. Its
# verdict is the first line of $work/results/NAME: same, same-without-drawing,
# differs (then what differs), or not-replayed (then why).
replay() {
  local name=$1 script=$work/scripts/$1.probe run=$work/runs/$1 verdict=$work/results/$1
  if grep -aEq '^[[:space:]]*layout([[:space:]]|$)' "$script"; then
    printf "not-replayed\nuses 'layout', which needs the renderer\n" >"$verdict"
    return
  fi
  mkdir -p "$run"
  local replay=$run/replay.probe
  grep -aEv '^[[:space:]]*(render|lighting)([[:space:]]|$)' "$script" >"$replay"

  local modules=modules elf_fixture= loaded
  for loaded in $(sed -nE 's/^[[:space:]]*load[[:space:]]+([^[:space:]#]+).*/\1/p' "$replay"); do
    [[ "$fixture_names" == *" $loaded "* ]] && modules=fixtures
    [[ "$elf_only" == *" $loaded "* ]] && elf_fixture=$loaded
  done
  if [ -n "$elf_fixture" ]; then
    printf 'not-replayed\nloads %s, an ELF-only fault\n' "$elf_fixture" >"$verdict"
    return
  fi
  local same=same
  cmp -s "$script" "$replay" || same=same-without-drawing

  (cd "$native" && bin/panel probe --modules "$modules" - <"$replay" >"$run/n.out" 2>"$run/n.err")
  local n_status=$?
  run_windows "$modules" "$replay" "$run/w.out" "$run/w.err" "$work/kills"
  local w_status=$?
  sed -e 's|\\|/|g' -e 's|\.gau\b|.so|g' "$run/w.err" >"$run/w.err.posix"

  if [ $n_status -eq $w_status ] && cmp -s "$run/n.out" "$run/w.out" && cmp -s "$run/n.err" "$run/w.err.posix"; then
    echo "$same" >"$verdict"
  else
    {
      echo differs
      echo "DIFFERS: $name ($modules; exit status native $n_status, Windows $w_status)"
      diff -u "$run/n.out" "$run/w.out" | head -20
      diff -u "$run/n.err" "$run/w.err.posix" | head -10
    } >"$verdict"
  fi
  rm -rf "$run"
}

# The runs go side by side, two a core: a Wine run spends most of its time
# waiting on the Wine server, the more so on a busy machine, and one at a
# time the replays would take the better part of an hour there.
mkdir -p "$work/results" "$work/runs"
touch "$work/kills"
export native windows panel_exe work fixture_names elf_only
export -f replay run_windows wine_exit_fault
for script in "${scripts[@]}"; do basename "$script" .probe; done |
  xargs -d '\n' -P "$(($(nproc) * 2))" -I{} bash -c 'replay "$1"' _ {}

same=0
differ=0
drawing_dropped=0
not_replayed=()
for script in "${scripts[@]}"; do
  name=$(basename "$script" .probe)
  verdict=$(head -1 "$work/results/$name" 2>/dev/null)
  case "$verdict" in
    same) same=$((same + 1)) ;;
    same-without-drawing) same=$((same + 1)) drawing_dropped=$((drawing_dropped + 1)) ;;
    not-replayed) not_replayed+=("$name ($(sed -n 2p "$work/results/$name"))") ;;
    differs)
      differ=$((differ + 1))
      tail -n +2 "$work/results/$name"
      ;;
    *)
      differ=$((differ + 1))
      echo "DIFFERS: $name (its replay left no verdict)"
      ;;
  esac
done

# A click sound still playing when the panel exits: the host stops it before
# it unloads the module whose memory the sound thread may still read.
exits=0
printf 'load mechanics\nclick mechanics 1\n' >"$work/exit.probe"
for _ in $(seq 20); do
  run_windows fixtures "$work/exit.probe" /dev/null "$work/exit.err" "$work/kills"
  [ $? -eq 0 ] && [ ! -s "$work/exit.err" ] && exits=$((exits + 1))
done
echo "Exits with a click sound playing: $exits of 20 clean"
[ $exits -eq 20 ] || { head -5 "$work/exit.err"; differ=$((differ + 1)); }

total=${#scripts[@]}
echo "Probe scripts: $total; identical on Windows: $same (of them $drawing_dropped without their drawing lines);" \
  "different: $differ; not replayed: ${#not_replayed[@]}"
for name in "${not_replayed[@]}"; do echo "  not replayed: $name"; done
wine_kills=$(wc -l <"$work/kills")
[ "$wine_kills" -eq 0 ] || echo "Runs ended by Wine at their exit (killed by its server, or stopped by its loader) and run again: $wine_kills"
[ $differ -eq 0 ]
