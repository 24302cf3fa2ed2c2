#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (only what is missing), then configures and
# builds into build/. Sourced by play.sh and test.sh; usable on its own.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config libsdl2-dev libsamplerate0-dev libpng-dev libcairo2-dev libpango1.0-dev
          fonts-dejavu-core libgtest-dev libbenchmark-dev)
if [ "${BRIZOLAN_TEST_PACKAGES:-0}" = 1 ]; then
  # The fuzzer and the sanitizer runtime, and the real-window test's X server and tools.
  packages+=(clang libclang-rt-14-dev xvfb xdotool x11-apps imagemagick evilwm desktop-file-utils dpkg-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
