#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, and the npm
# package the preview's browser test drives chromium with. Run as root (or
# with sudo available); does nothing slow when everything is there.
#   tools/install-deps.sh           the native build and its tests
#   tools/install-deps.sh windows   the Windows cross builds and Wine
#   tools/install-deps.sh fuzz      clang and libFuzzer, for tools/fuzz.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = fuzz ]; then
  # libFuzzer and the sanitizer runtimes of Debian's clang (tools/fuzz.sh).
  packages=(clang libclang-rt-14-dev libfuzzer-14-dev)
elif [ "${1:-}" = windows ]; then
  packages=(
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
    binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
    wine wine64
  )
else
  packages=(
    cmake g++ make pkg-config clang-format
    libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
    libfreetype-dev libpng-dev fonts-liberation
    libcpp-httplib-dev chromium
    libcairo2-dev libpixman-1-dev
  )
  # Node and npm for the preview's tests; a machine that has them already
  # (from another source) keeps its own.
  command -v npm >/dev/null || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# playwright-core, at the version the lock file pins, once per change of it.
if [ "${1:-}" != windows ]; then
  preview="$root/tests/preview"
  stamp="$preview/node_modules/.installed-lock.json"
  if ! cmp -s "$preview/package-lock.json" "$stamp"; then
    echo "Installing the preview test's npm packages (tests/preview)"
    (cd "$preview" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
    cp "$preview/package-lock.json" "$stamp"
  fi
fi
