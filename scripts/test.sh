#!/usr/bin/env bash
# Sets up and builds everything (installing what is missing), then runs every test: the
# unit and end-to-end tests, the same tests under AddressSanitizer and UndefinedBehavior-
# Sanitizer, a short fuzzing run and a short soak. Needs no display. Every build treats a
# compiler warning as an error, and a source file that differs from .clang-format fails.
#   test.sh [--quick]
# --quick is the edit loop: the format check, the build, and the tests labelled unit and
# program (ctest -L), in well under a minute on a built tree.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
case "${1:-}" in
  --quick) quick=1 ;;
  "") ;;
  *) echo "usage: bash scripts/test.sh [--quick]" >&2; exit 2 ;;
esac

BRIZOLAN_TEST_PACKAGES=1 bash scripts/setup.sh -DBRIZOLAN_WERROR=ON
jobs=$(nproc 2>/dev/null || echo 2)

echo "== format (.clang-format)"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

if [ $quick = 1 ]; then
  echo "== tests: unit, program"
  ctest --test-dir build --output-on-failure -j"$jobs" -L 'unit|program'
  exit 0
fi

echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== the browser build and its test in headless Chromium"
bash tests/web/run.sh

# The reliability stages (docs/reliability.md).
echo "== sanitizer build and tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIZOLAN_SANITIZE=ON -DBRIZOLAN_BENCH=OFF \
  -DBRIZOLAN_WERROR=ON
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# Leaks that are not ours: libdbus keeps a buffer of its connection to the end; and Mesa's GL
# driver, which SDL unloads before the leak check, would leave what it holds looking leaked,
# so SDL draws with its software renderer here and never loads it.
printf 'leak:libdbus-1.so\n' >build-asan/lsan.supp
export LSAN_OPTIONS=suppressions=$PWD/build-asan/lsan.supp
SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== fuzzing the data files (30 s)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIZOLAN_FUZZ=ON \
  -DBRIZOLAN_TESTS=OFF -DBRIZOLAN_BENCH=OFF -DBRIZOLAN_WERROR=ON
cmake --build build-fuzz -j"$jobs" --target fuzz_data_file fuzz_seeds
rm -rf build-fuzz/seeds
build-fuzz/fuzz/fuzz_seeds build-fuzz/seeds 65536 build/data/Data.orv build/data/Sound.orv
mkdir -p build-fuzz/corpus
# New inputs go to build-fuzz/corpus; the committed regression inputs, the broken files of
# the tests and the real data's items are the seeds. A crash leaves its input in build-fuzz/.
build-fuzz/fuzz/fuzz_data_file -max_total_time=30 -rss_limit_mb=2048 -max_len=65536 \
  -dict=fuzz/data_file.dict -artifact_prefix=build-fuzz/ -print_final_stats=1 \
  build-fuzz/corpus fuzz/corpus tests/fixtures/broken build-fuzz/seeds

echo "== fuzzing the script reader (10 s) and whole runs of scripts (15 s)"
cmake --build build-fuzz -j"$jobs" --target fuzz_script fuzz_run
mkdir -p build-fuzz/corpus-script build-fuzz/corpus-run
# Reading, writing back and reading again must give the same commands.
build-fuzz/fuzz/fuzz_script -max_total_time=10 -rss_limit_mb=2048 -max_len=4096 \
  -dict=fuzz/script.dict -artifact_prefix=build-fuzz/ -print_final_stats=1 \
  build-fuzz/corpus-script fuzz/scripts
# Every script, played on the small data files of the tests, ends well within the timeout.
build-fuzz/fuzz/fuzz_run -max_total_time=15 -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -dict=fuzz/script.dict -artifact_prefix=build-fuzz/ -print_final_stats=1 \
  build-fuzz/corpus-run fuzz/scripts

echo "== soak (100 000 ticks of seeded random input on the sanitizer build)"
cmake --build build -j"$jobs" --target brizolan_soak
build/brizolan_soak --program build-asan/brizolan --data-dir build/data --ticks 100000 \
  --work build-asan/soak --rss-at 0
