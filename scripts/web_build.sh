#!/usr/bin/env bash
# Builds the game for the browser into build-web/site/: our index.html, the compiled program
# (brizolan.js and brizolan.wasm) and the two data files, which the native build makes.
# Installs what is missing first. Used by web.sh and the browser test; usable on its own.
# Arguments go to the CMake configuration (the test passes -DBRIZOLAN_WERROR=ON).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten libstb-dev node-acorn)
bash scripts/install_packages.sh "${packages[@]}"

# The data files come from the native build's asset tools.
if [ ! -f build/data/Data.orv ] || [ ! -f build/data/Sound.orv ]; then
  bash scripts/setup.sh
fi

# Emscripten's JavaScript tools find Debian's acorn only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc 2>/dev/null || echo 2)
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build build-web -j"$jobs"

site=build-web/site
mkdir -p "$site"
cp platform/web/index.html build-web/brizolan.js build-web/brizolan.wasm \
   build/data/Data.orv build/data/Sound.orv "$site"/
echo "Built $site"
