#!/usr/bin/env bash
# The Windows build under Wine, against the native program: the same script gives the same
# trace, byte for byte, in a fresh Wine prefix; through standard output (no CR LF); from a
# data folder and into a trace named with accents (UTF-8 arguments, files read as bytes);
# over a trace that is already there (the replace that Windows' rename refuses); and, where
# an X server can be had (Xvfb), in the Windows window itself.
# Skips, with a message, where mingw-w64 or Wine cannot be installed.
#   tests/windows/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

skip() {
  echo "tests/windows: skipped: $*"
  exit 0
}

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || ! command -v wine >/dev/null 2>&1; then
  if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
    skip "mingw-w64 and Wine are missing and cannot be installed here (no root)"
  fi
fi
bash scripts/windows.sh --check >/tmp/brizolan-windows-build.log 2>&1 ||
  skip "the Windows build could not be set up (see /tmp/brizolan-windows-build.log)"
[ -x build/brizolan ] || bash scripts/setup.sh --game >/dev/null

work=$(mktemp -d)
xvfb=""
cleanup() {
  # Wine's server of the prefix and its desktop process, before their X server.
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The X server for the window, started first: Wine's desktop process, which every later run
# of the prefix shares, takes the display it was started with.
display=""
if command -v Xvfb >/dev/null 2>&1; then
  # A free display number, chosen by the server itself.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  display=:$(cat "$work/display")
fi
export DISPLAY=$display

export WINEPREFIX="$work/prefix" WINEDEBUG=-all
wineboot -i >/dev/null 2>&1 || skip "Wine cannot make a prefix here"
check=build-windows/brizolan_check.exe
failures=0
# Runs the check program; a failed run is reported, and its trace then differs.
windows() {
  local status=0
  # Bounded: a failure in the window waits in a message box for a player nobody is.
  timeout 300 wine "$check" "$@" || status=$?
  [ $status = 0 ] || echo "the Windows run ended with status $status: $*"
}
same() {  # what, native trace, Windows trace
  if cmp -s "$2" "$3"; then
    echo "ok: $1"
  else
    echo "FAILED: $1: the traces differ ($2, $3)"
    failures=$((failures + 1))
  fi
}

for script in tests/fixtures/part5_landing.txt tests/web/mission-level-3.txt; do
  name=$(basename "$script" .txt)
  build/brizolan --headless --script "$script" --trace "$work/$name.native" --data-dir build/data
  windows --headless --script "$script" --trace "$work/$name.windows" --data-dir build/data
  same "$name" "$work/$name.native" "$work/$name.windows"
done

landing=tests/fixtures/part5_landing.txt
windows --headless --script "$landing" --trace - --data-dir build/data >"$work/stdout.windows"
same "a trace on standard output" "$work/part5_landing.native" "$work/stdout.windows"

accented="$work/data žluté"
mkdir -p "$accented"
cp build/data/Data.orv build/data/Sound.orv "$accented/"
echo "an old trace" >"$work/trace přistání.txt"
windows --headless --script "$landing" --trace "$work/trace přistání.txt" --data-dir "$accented"
same "accented names, over an old trace" "$work/part5_landing.native" "$work/trace přistání.txt"

# The folders as Windows names them, the program's asked from another working folder.
mapfile -t folders < <(cd "$work" && wine "$OLDPWD/$check" --print-folders)
expected=$(winepath -w build-windows)
if [ "${folders[0]:-}" = "$expected" ] && [[ "${folders[1]:-}" == *'\AppData\Roaming' ]] &&
   [ -n "${folders[2]:-}" ]; then
  echo "ok: the program's and the player's folders"
else
  echo "FAILED: the folders: ${folders[*]} (the program's should be $expected)"
  failures=$((failures + 1))
fi

if [ -n "$display" ]; then
  # Unpaced: the script's own ticks, as fast as the window takes the frames.
  build/brizolan --headless --tick-rate 0 --script "$landing" --trace "$work/unpaced.native" --data-dir build/data
  windows --windowed --tick-rate 0 --script "$landing" --trace "$work/window.windows" \
    --data-dir build/data 2> >(grep -v '^ALSA lib' >&2)
  same "the Windows window" "$work/unpaced.native" "$work/window.windows"
else
  echo "skipped: the Windows window (no Xvfb)"
fi

[ $failures = 0 ] || exit 1
echo "tests/windows: all traces the same"
