#!/usr/bin/env bash
# Sets up and builds everything (installing what is missing), then runs every test: the
# unit and end-to-end tests, the same tests under AddressSanitizer and UndefinedBehavior-
# Sanitizer, a short fuzzing run and a short soak. Needs no display. Every build treats a
# compiler warning as an error, a source file that differs from .clang-format fails, and so
# does a run that leaves anything in the temporary folder (see below).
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

# Nothing is left in the temporary folder. The run gets one of its own, $TMPDIR for all it
# starts, which must be empty at its end; the folder it is made in ($TMPDIR as given, or /tmp)
# must hold nothing new; no process started by the run may still be running (each carries
# the run's TMPDIR); and the X servers of the window tests, whose lock files and sockets lie
# in /tmp whatever TMPDIR says, must have taken theirs away. Only these are checked in /tmp
# itself: everything else of the run honours TMPDIR, and others on the machine write in /tmp
# at the same time. A failed run keeps its folder for a look at what its tests left.
outer_tmp=${TMPDIR:-/tmp}
outer_before=$(ls -A "$outer_tmp")
x_files() {  # the X servers' lock files and sockets in /tmp
  (cd /tmp && ls -Ad .X*-lock .X11-unix/X* 2>/dev/null) || true
}
x_before=$(x_files)
run_tmp=$(mktemp -d "$outer_tmp/brizolan-test-run.XXXXXX")
export TMPDIR=$run_tmp
leftovers() {
  local left=0 entry display pid
  export -n TMPDIR  # the check's own commands are no processes of the run
  if [ -n "$(ls -A "$run_tmp")" ]; then
    echo "LEFT BEHIND in the run's temporary folder $run_tmp:" >&2
    ls -A "$run_tmp" | sed 's/^/  /' >&2
    left=1
  fi
  if [ "$outer_tmp" != /tmp ]; then
    for entry in $(comm -13 <(echo "$outer_before" | sort) <(ls -A "$outer_tmp" | sort)); do
      [ "$outer_tmp/$entry" = "$run_tmp" ] && continue
      echo "LEFT BEHIND in $outer_tmp: $entry" >&2
      left=1
    done
  fi
  for entry in $(comm -13 <(echo "$x_before" | sort) <(x_files | sort)); do
    # The lock file names its server: one still running is another's on this machine.
    display=${entry##*X}
    pid=$(tr -dc 0-9 <"/tmp/.X${display%-lock}-lock" 2>/dev/null || true)
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && continue
    echo "LEFT BEHIND by an X server that has ended: /tmp/$entry" >&2
    left=1
  done
  for entry in $(grep -lzxF "TMPDIR=$run_tmp" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${entry#/proc/}
    pid=${pid%/environ}
    echo "STILL RUNNING: $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
    left=1
  done
  return $left
}
finish() {
  local status=$?
  if [ $status = 0 ] && ! leftovers; then
    echo "FAIL: the run left the above behind" >&2
    status=1
  fi
  if [ $status = 0 ] || [ -z "$(ls -A "$run_tmp")" ]; then
    rm -rf "$run_tmp"
  else
    echo "the run's temporary folder is kept: $run_tmp" >&2
  fi
  exit $status
}
trap finish EXIT

BRIZOLAN_TEST_PACKAGES=1 bash scripts/setup.sh -DBRIZOLAN_WERROR=ON
jobs=$(nproc 2>/dev/null || echo 2)

echo "== format (.clang-format)"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

echo "== translations (po/)"
msgfmt --check -o /dev/null po/*.po
# The template holds every Czech text the sources ask for, and each catalogue translates
# all of it.
bash po/update.sh "$TMPDIR/sources.pot"
msgcmp --use-untranslated po/brizolan.pot "$TMPDIR/sources.pot"
msgcmp --use-untranslated "$TMPDIR/sources.pot" po/brizolan.pot
for po in po/*.po; do msgcmp "$po" po/brizolan.pot; done
rm -f "$TMPDIR/sources.pot"

if [ $quick = 1 ]; then
  echo "== tests: unit, program"
  ctest --test-dir build --output-on-failure -j"$jobs" -L 'unit|program'
  exit 0
fi

echo "== tests"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== the browser build and its test in headless Chromium"
bash tests/web/run.sh

echo "== the Windows build and its test under Wine"
bash tests/windows/run.sh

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

echo "== fuzzing the script reader (10 s), whole runs of scripts (15 s) and the settings (10 s)"
cmake --build build-fuzz -j"$jobs" --target fuzz_script fuzz_run fuzz_settings
mkdir -p build-fuzz/corpus-script build-fuzz/corpus-run build-fuzz/corpus-settings
# Reading, writing back and reading again must give the same commands.
build-fuzz/fuzz/fuzz_script -max_total_time=10 -rss_limit_mb=2048 -max_len=4096 \
  -dict=fuzz/script.dict -artifact_prefix=build-fuzz/ -print_final_stats=1 \
  build-fuzz/corpus-script fuzz/scripts
# Every script, played on the small data files of the tests, ends well within the timeout.
build-fuzz/fuzz/fuzz_run -max_total_time=15 -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -dict=fuzz/script.dict -artifact_prefix=build-fuzz/ -print_final_stats=1 \
  build-fuzz/corpus-run fuzz/scripts
# A settings text read, changed, written back and read again keeps its values and its lines.
build-fuzz/fuzz/fuzz_settings -max_total_time=10 -rss_limit_mb=2048 -max_len=4096 \
  -dict=fuzz/settings.dict -artifact_prefix=build-fuzz/ -print_final_stats=1 \
  build-fuzz/corpus-settings fuzz/settings

echo "== soak (100 000 ticks of seeded random input on the sanitizer build)"
cmake --build build -j"$jobs" --target brizolan_soak
build/brizolan_soak --program build-asan/brizolan --data-dir build/data --ticks 100000 \
  --work build-asan/soak --rss-at 0
