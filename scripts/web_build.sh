#!/usr/bin/env bash
# Builds the game for the browser into build-web/site/: our page, the compiled program
# (brizolan.js and brizolan.wasm), the two data files, which the native build makes, the
# icon, the web app manifest and the service worker that keeps the site for offline play
# (platform/web/make_site.mjs gives each file a name with the hash of its content).
# Installs what is missing first. Used by web.sh and the browser test; usable on its own.
# Arguments go to the CMake configuration (the test passes -DBRIZOLAN_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten libstb-dev node-acorn)
bash scripts/install_packages.sh "${packages[@]}"

# The data files come from the native build's asset tools: only the game and its data are
# built for them, not the native tests and benchmarks.
if [ ! -f build/data/Data.orv ] || [ ! -f build/data/Sound.orv ]; then
  bash scripts/setup.sh --game
fi

# Emscripten's JavaScript tools find Debian's acorn only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=${BRIZOLAN_JOBS:-$(nproc 2>/dev/null || echo 2)}
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build build-web -j"$jobs"

web=platform/web
node $web/make_site.mjs build-web/site index.html=$web/index.html sw.js=$web/sw.js \
  manifest.webmanifest=$web/manifest.webmanifest icon.svg=packaging/brizolan.svg \
  brizolan.js=build-web/brizolan.js brizolan.wasm=build-web/brizolan.wasm \
  Data.orv=build/data/Data.orv Sound.orv=build/data/Sound.orv
