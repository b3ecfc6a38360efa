#!/usr/bin/env bash
# Writes dist/, what a panel builder installs: the .gau modules for 32-bit
# (dist/i686/) and 64-bit (dist/x64/) simulators, the two click sounds
# (dist/sound/) and dist/INSTALL.md. Builds what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/windows-build.sh

# The gauges, in panel order, and the gauge name each module carries, from
# the gauge list; each face's size (the size its panel configuration line
# gives it) from its background bitmap, the 0x100 row of its bitmap table.
gauges=()
declare -A gauge_name face
while read -r module name _; do
  case "$module" in '' | '#'*) continue ;; esac
  gauges+=("$module")
  gauge_name[$module]=$name
  face[$module]=$(awk '$1 == "0x100" { print $2, $3 }' "resources/$module/bitmaps.txt")
  if [ -z "${face[$module]}" ]; then
    echo "dist: resources/$module/bitmaps.txt has no background bitmap (0x100), the face size" >&2
    exit 1
  fi
done <gauges/gauges.txt

rm -rf dist
mkdir -p dist/i686 dist/x64 dist/sound
for gauge in "${gauges[@]}"; do
  for arch in i686 x64; do
    if [ ! -f "build-windows-$arch/modules/$gauge.gau" ]; then
      echo "dist: $gauge is in gauges/gauges.txt but build-windows-$arch has no $gauge.gau" >&2
      exit 1
    fi
    cp "build-windows-$arch/modules/$gauge.gau" "dist/$arch/"
  done
done

# The file version the modules were built with: project(VERSION), which the
# build keeps in its cache.
version=$(sed -n 's/^VORTANE_FILE_VERSION:INTERNAL=//p' build-windows-x64/CMakeCache.txt)
if [ -z "$version" ]; then
  echo "dist: build-windows-x64/CMakeCache.txt names no VORTANE_FILE_VERSION" >&2
  exit 1
fi

tools_dir=$(mktemp -d)
trap 'rm -rf "$tools_dir"' EXIT
c++ -std=c++20 -O2 -Wall -Wextra -o "$tools_dir/dist-sounds" tools/dist-sounds.cpp
"$tools_dir/dist-sounds" dist/sound

{
  cat <<'PAGE'
# Vortane gauges: installing

## The files

| file | where it goes |
|---|---|
| `i686/<gauge>.gau` | a 32-bit simulator: its `Gauges` folder (or the `panel` folder of the aircraft) |
| `x64/<gauge>.gau` | a 64-bit simulator: the same places |
| `sound/CLICK.WAV`, `sound/SWITCH.WAV` | the `sound` folder in the simulator's main folder |

Take the modules of one architecture only: the simulator loads the one whose
bitness matches its own and refuses the other. The gauges play their clicks
as `sound\CLICK.WAV` and `sound\SWITCH.WAV`, relative to the simulator's main
folder. Some clicks are played through the external sound library
`GaugeSound`, which is not part of this distribution; without it those clicks
are silent and everything else works.

PAGE
  printf 'Every module file carries its own bitmaps and has the file version %s.\n' "$version"
  cat <<'PAGE'

## The panel configuration

One line per gauge in a window section of the aircraft's panel
configuration, each at its face size in pixels; change `X, Y` to place it:

```
PAGE
  n=0
  for gauge in "${gauges[@]}"; do
    read -r width height <<<"${face[$gauge]}"
    printf 'gauge%02d=%s!%s, X, Y, %s, %s\n' "$n" "$gauge" "${gauge_name[$gauge]}" "$width" "$height"
    n=$((n + 1))
  done
  cat <<'PAGE'
```

Write the gauge name after `!` exactly as above: it is the name the gauge
carries inside its module, and the modules do not all spell it alike.
PAGE
} >dist/INSTALL.md

echo "dist/:"
(cd dist && find . -type f | sort | sed 's|^\./|  |')
