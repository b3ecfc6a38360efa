#!/usr/bin/env bash
# Checks that every C and C++ source of the repository follows .clang-format
# (tables laid out by hand sit between "clang-format off" and "on" comments).
# Names each file that differs; `clang-format -i FILE` lays it out.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
differ=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  printf 'not laid out as .clang-format says: %s\n' "${differ[@]}" >&2
  echo "tools/check-layout.sh: ${#differ[@]} of ${#files[@]} files differ (clang-format -i FILE lays one out)" >&2
  exit 1
fi
echo "tools/check-layout.sh: all ${#files[@]} files follow .clang-format"
