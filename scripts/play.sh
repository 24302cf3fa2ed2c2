#!/usr/bin/env bash
# Sets up, builds and starts the game (extra arguments go to the game, e.g. --windowed).
# Only the game and its data files are built; build/brizolan finds them in build/data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --game
exec build/brizolan "$@"
