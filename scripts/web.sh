#!/usr/bin/env bash
# The game in a browser: builds build-web/site/ (installing what is missing) and serves it on
# http://127.0.0.1:8000/ until Ctrl+C. The folder works from any static web server as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web_build.sh
port=${BRIZOLAN_WEB_PORT:-8000}
echo "Serving the game on http://127.0.0.1:$port/ (Ctrl+C to stop)"
cd build-web/site
exec python3 -m http.server "$port" --bind 127.0.0.1
