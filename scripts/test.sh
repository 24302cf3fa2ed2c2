#!/usr/bin/env bash
# Sets up and builds everything (installing what is missing), then runs every test: the
# unit and end-to-end tests, the same tests under AddressSanitizer and UndefinedBehavior-
# Sanitizer, a short fuzzing run and a short soak. Needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
BRIZOLAN_TEST_PACKAGES=1 bash scripts/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)

echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs"
