#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (only what is missing), then configures and
# builds into build/. Used by play.sh and test.sh; usable on its own.
#   setup.sh [--game] [CMAKE_OPTION...]
# With --game only the game and its data files are built, and nothing is installed for the
# tests; otherwise everything is (the tests and benchmarks too). BRIZOLAN_TEST_PACKAGES=1
# also installs the tools the test script uses. CMake options go to the configuration.
set -euo pipefail
cd "$(dirname "$0")/.."

game_only=0
if [ "${1:-}" = --game ]; then
  game_only=1
  shift
fi

packages=(build-essential cmake pkg-config libsdl2-dev libsamplerate0-dev libpng-dev libdeflate-dev
          libcairo2-dev libpango1.0-dev fonts-dejavu-core)
if [ $game_only = 0 ]; then
  packages+=(libgtest-dev libbenchmark-dev nlohmann-json3-dev)
fi
if [ "${BRIZOLAN_TEST_PACKAGES:-0}" = 1 ]; then
  # The format check, the fuzzer and the sanitizer runtime, the real-window test's X server
  # and tools, the package tools and checker, and the browser build with the browser that
  # tests it.
  # gettext's tools check the translations' catalogues (po/README.md).
  packages+=(clang-format clang libclang-rt-14-dev xvfb xdotool x11-apps imagemagick evilwm gettext
             desktop-file-utils dpkg-dev lintian emscripten libstb-dev node-acorn chromium)
  # npm for the browser test's driver, unless the machine's Node.js already brings its own
  # (a Node.js package from outside Debian includes npm and refuses Debian's beside it).
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

bash scripts/install_packages.sh "${packages[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
if [ $game_only = 1 ]; then
  # A build folder made for the tests keeps them; a new one leaves them out.
  options=()
  [ -f build/CMakeCache.txt ] || options=(-DBRIZOLAN_TESTS=OFF -DBRIZOLAN_BENCH=OFF)
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" "$@"
  cmake --build build -j"$jobs" --target brizolan data_files
else
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIZOLAN_TESTS=ON -DBRIZOLAN_BENCH=ON "$@"
  cmake --build build -j"$jobs"
fi
