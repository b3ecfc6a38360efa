#!/usr/bin/env bash
# validate.sh WINDOWS_BUILD PANEL_EXE GAUGE...
#
# Runs panel.exe validate under Wine at the highest strictness: every gauge
# module passes every check this build can run (the render check is skipped,
# as the Windows host draws nothing), and each misbehaving fixture fails the
# check made for it and no other. The timing check's budget is generous: a
# loaded machine under Wine must not fail it; its figure is still printed.
set -uo pipefail

windows=$(cd "$1" && pwd)
panel_exe=$2
shift 2
gauges=("$@")

work=$(mktemp -d "${TMPDIR:-/tmp}/vortane-validate-XXXXXX")
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

command -v wine >/dev/null || { echo "validate: wine is not installed (tools/install-deps.sh windows)" >&2; exit 1; }
wineboot -i >/dev/null 2>&1 || { echo "validate: wineboot failed" >&2; exit 1; }
wineserver -p

# Wine now and then ends a process whose work is done at its exit: its
# server kills it (status 137, nothing on standard error), or the Linux loader
# under it stops it (status 127, one line "Inconsistency detected by ld.so:
# dl-fini.c ..."). Such a run is made again.
validate() { # validate OUT MODULE...
  local out=$1 status try
  shift
  for try in 1 2 3; do
    (cd "$windows" && wine "bin/$panel_exe" validate --strictness 10 --seed 23 --cycle-budget 100000 "$@" \
      >"$out" 2>"$work/err")
    status=$?
    { { [ $status -eq 137 ] && [ ! -s "$work/err" ]; } ||
      { [ $status -eq 127 ] && [ "$(wc -l <"$work/err")" -eq 1 ] &&
        grep -q '^Inconsistency detected by ld.so: dl-fini.c' "$work/err"; }; } && [ $try -lt 3 ] || return $status
  done
}

# One line per check: module, result, check, reason.
checks_of() {
  awk '{sub(/\r$/, "")}
       /^panel validate: |^summary: / {next}
       /^[^ ]/ {module = $0; sub(/.*\//, "", module); sub(/\.gau$/, "", module); next}
       /^  (pass|fail|skip)  / {result = $1; check = $2; reason = $0
                                sub(/^  [a-z]+  [^ ]+ +/, "", reason); print module "\t" result "\t" check "\t" reason}' "$1"
}

failures=0
fault() {
  echo "FAULT: $*"
  failures=$((failures + 1))
}

echo "== the gauges at strictness 10"
modules=()
for gauge in "${gauges[@]}"; do modules+=("modules/$gauge.gau"); done
validate "$work/gauges.out" "${modules[@]}"
status=$?
cat "$work/gauges.out"
[ $status -eq 0 ] || fault "the gauges: exit status $status (expected 0)"
[ "$(checks_of "$work/gauges.out" | wc -l)" -eq $((${#gauges[@]} * 11)) ] || fault "the gauges: not every check reported"
while IFS=$'\t' read -r module result check reason; do
  case "$result:$check:$reason" in
    pass:*) ;;
    "skip:render:this build of panel draws nothing") ;;
    *) fault "$module: $result $check: $reason" ;;
  esac
done < <(checks_of "$work/gauges.out")

echo "== the misbehaving fixtures"
# fixture, check it fails, the start of the reason. A fixture with no row
# passes every check; a fixture with two rows fails both.
table=$(cat <<'EOF'
behaved
bad_module_id	load	module bad_module_id: Linkage module id is 0x14, expected 0x13
edge_areas	structure	mouse area 1 (2147483647, 2147483647, 2 x 2) does not lie on the face (40 x 40)
writes_past_text	hostile	element 2 (string) wrote 116 bytes past the end of its 512-byte text
crashes_on_nan	hostile	ended with exit status 3 and no verdict (abort() ends a process so) while token 20 = nan
leaks_sound_library	sound	with the sound library present: still holds 1 reference to the sound library after its kill
not_deterministic	determinism	the same script gave another result at step 1
not_deterministic	load-cycles	the private memory grew by
EOF
)
# The last row is the module's, not the host's: the only fixture that reads a
# clock keeps some 70 KiB a load under Wine (the others keep none).
fixtures=()
for name in $(cut -f1 <<<"$table" | uniq); do fixtures+=("fixtures/$name.gau"); done
validate "$work/fixtures.out" "${fixtures[@]}"
status=$?
[ $status -eq 1 ] || fault "the fixtures: exit status $status (expected 1)"
checks_of "$work/fixtures.out" >"$work/fixtures.tsv"
while IFS=$'\t' read -r module result check reason; do
  expected=$(awk -F'\t' -v m="$module" -v c="$check" '$1 == m && $2 == c {print $3}' <<<"$table")
  if [ -n "$expected" ]; then
    [ "$result" = fail ] && [[ "$reason" == "$expected"* ]] || fault "$module: $result $check: $reason (expected: fail $expected)"
    echo "  $module	fail $check	$reason"
  elif [ "$result" = skip ]; then
    case "$check:$reason" in
      "render:this build of panel draws nothing") ;;
      *":the module did not load") [ "$module" = bad_module_id ] || fault "$module: skip $check: $reason" ;;
      *) fault "$module: skip $check: $reason" ;;
    esac
  else
    [ "$result" = pass ] || fault "$module: $result $check: $reason"
  fi
done <"$work/fixtures.tsv"
rows=$(awk -F'\t' 'NF == 3' <<<"$table" | wc -l)
[ "$(awk -F'\t' '$2 == "fail"' "$work/fixtures.tsv" | wc -l)" -eq "$rows" ] || fault "the fixtures: not $rows failures"
tail -1 "$work/fixtures.out"

[ $failures -eq 0 ] && echo "panel.exe validate under Wine: as expected" || echo "panel.exe validate under Wine: $failures faults"
[ $failures -eq 0 ]
