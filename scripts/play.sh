#!/usr/bin/env bash
# Sets up, builds and starts the game (extra arguments go to the game, e.g. --windowed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --game
exec build/brizolan --data-dir build/data "$@"
