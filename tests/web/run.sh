#!/usr/bin/env bash
# The browser test: builds build-web/site/, then drives it in Debian's headless Chromium
# against the native program of build/ (node web_test.mjs). Skips, saying why, only where
# Emscripten or Chromium is not installed and cannot be.
set -euo pipefail
cd "$(dirname "$0")/../.."

# Only what is missing: a Node.js from outside Debian brings an npm of its own, and Debian's
# npm cannot be installed beside it.
need=()
command -v chromium >/dev/null || need+=(chromium)
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${need[@]}" || true
fi
for tool in chromium npm; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: the browser test needs $tool, which cannot be installed here"
    exit 0
  fi
done
if ! bash scripts/web_build.sh -DBRIZOLAN_WERROR=ON; then
  if ! command -v emcc >/dev/null; then
    echo "SKIPPED: the browser test needs Emscripten, which cannot be installed here"
    exit 0
  fi
  exit 1
fi

bash tests/web/layers.sh build-web

# puppeteer-core alone: it drives the system's Chromium and downloads no browser.
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node tests/web/web_test.mjs build-web/site build/brizolan build/data build-web/test
