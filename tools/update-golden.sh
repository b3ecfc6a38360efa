#!/usr/bin/env bash
# Rewrites the golden images (tests/golden/<gauge>/<state>.png) from the
# current build: builds the default preset, then draws every case of the
# registry in tests/golden/golden_test.cpp through the real `panel` program.
#   tools/update-golden.sh                 every case
#   tools/update-golden.sh 'Gauges/Golden.*/combi_*'   a gtest filter
# Look at every picture that changed (git status tests/golden) before you
# commit it: a golden of a broken picture is worse than none.
set -euo pipefail
cd "$(dirname "$0")/.."

filter=${1:-*}
cmake --preset default >/dev/null
cmake --build --preset default --target golden_tests
VORTANE_UPDATE_GOLDEN=1 build/bin/golden_tests --gtest_filter="$filter" --gtest_brief=1
git status --short -- tests/golden
