#!/usr/bin/env bash
# The Windows program under Wine, against the native one, in a fresh Wine prefix of its own:
#  - it imports only Windows' own libraries;
#  - headless runs of scripts that reach the steering ducks give the native trace byte for
#    byte: into a file, on standard output (no CR LF), from a data folder and into a trace
#    named with accents, over a trace that is already there (the replace Windows' rename
#    refuses); a usage error and a missing data file end with the native statuses;
#  - started from a console without standard streams (as cmd.exe starts it), the version,
#    the help (naming the Windows folders) and a usage error reach the console;
#  - in the Windows window on a virtual X server, real key presses go through the menus into
#    a flight, and what the window shows while it has no focus is, pixel for pixel, the
#    native headless render of the recorded run at that moment; real keys also start the
#    endless game and steer it;
#  - a gamepad alone (a stand-in XInput library beside the program) goes through the menus
#    into the mission and the endless game and steers; the window, at scale 2, is the
#    native frame colour for colour;
#  - the sound, caught by Wine's ALSA in a file, is heard and within the limiter's ceiling;
#  - the zip, unpacked into a folder named with a space and Czech letters, plays from
#    another working folder, starts full screen with the picture letterboxed, and writes
#    the player's settings to %APPDATA%\Brizolan.
# Skips, with a message, where mingw-w64 or Wine cannot be installed. Leaves nothing behind:
# its folder (the prefix, the X server's files) is removed and Wine's server ended.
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

work=$(mktemp -d "${TMPDIR:-/tmp}/brizolan-windows.XXXXXX")
started=()
cleanup() {
  # Wine's server of the prefix and its desktop process, before their X server.
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if ! bash scripts/windows.sh -DBRIZOLAN_WERROR=ON >"$work/build.log" 2>&1; then
  command -v wine >/dev/null 2>&1 || skip "mingw-w64 and Wine could not be installed: $(tail -n 3 "$work/build.log")"
  cat "$work/build.log" >&2
  echo "FAILED: the Windows build" >&2
  exit 1
fi
[ -x build/brizolan ] || bash scripts/setup.sh --game >/dev/null
program=build-windows/brizolan.exe
version=$(sed -n 's/^project(brizolan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=build-windows/brizolan-$version-windows-x64.zip

failures=0
ok() { echo "ok: $*"; }
failed() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
same() {  # what, native file, Windows file
  if cmp -s "$2" "$3"; then ok "$1"; else failed "$1: $2 and $3 differ"; fi
}

# Only the system's own libraries: the C++ runtime is linked in, SDL is not used.
imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
foreign=$(grep -vxE 'kernel32\.dll|user32\.dll|gdi32\.dll|winmm\.dll|shell32\.dll|ole32\.dll|msvcrt\.dll' \
  <<<"$imports" || true)
if [ -z "$foreign" ]; then ok "imports only Windows' own libraries"; else failed "imports $foreign"; fi

# The X server for the window, started first: Wine's desktop process, which every later run
# of the prefix shares, takes the display it was started with. A free display number,
# chosen by the server itself.
display=""
if command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 &&
   command -v import >/dev/null 2>&1 && command -v xlogo >/dev/null 2>&1 &&
   command -v evilwm >/dev/null 2>&1; then
  Xvfb -displayfd 3 -screen 0 1920x1280x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  started+=($!)
  for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  display=:$(head -n 1 "$work/display")
fi
export DISPLAY=$display

# Wine's files stay in the test's folder: its prefix, its temporary files, and a home of its
# own for what Wine and ALSA read there (the sound's file sink below).
mkdir -p "$work/home" "$work/tmp"
export HOME=$work/home TMPDIR=$work/tmp WINEPREFIX=$work/prefix WINEDEBUG=-all
# No Mono or Gecko is asked for, and the sound goes by ALSA, not by PulseAudio.
export WINEDLLOVERRIDES="mscoree,mshtml=;winepulse.drv="
cat >"$HOME/.asoundrc" <<ALSA
pcm.!default {
  type file
  slave.pcm "null"
  file "$work/sound.raw"
  format "raw"
}
ALSA
wineboot -i >/dev/null 2>&1 || skip "Wine cannot make a prefix here"

# Runs the Windows program; the status is kept in $status. Bounded: a failure in the
# window waits in a message box for a player nobody is.
windows() {
  status=0
  timeout 120 wine "$@" 2> >(grep -v '^ALSA lib' >&2) || status=$?
}

# Headless runs: the same trace.
data=build/data
for script in tests/fixtures/part5_landing.txt tests/web/mission-level-3.txt; do
  name=$(basename "$script" .txt)
  build/brizolan --headless --script "$script" --trace "$work/$name.native" --data-dir $data
  windows $program --headless --script "$script" --trace "$work/$name.windows" --data-dir $data
  same "$name" "$work/$name.native" "$work/$name.windows"
done
landing=tests/fixtures/part5_landing.txt
windows $program --headless --script "$landing" --trace - --data-dir $data >"$work/stdout.windows"
same "a trace on standard output" "$work/part5_landing.native" "$work/stdout.windows"

accented="$work/data žluté"
mkdir -p "$accented"
cp $data/Data.orv $data/Sound.orv "$accented/"
echo "an old trace" >"$work/trace přistání.txt"
windows $program --headless --script "$landing" --trace "$work/trace přistání.txt" --data-dir "$accented"
same "accented names, over an old trace" "$work/part5_landing.native" "$work/trace přistání.txt"

# The exit statuses: a usage error, a missing data file, an output over an input.
mkdir -p "$work/empty"
for args in "--bogus" "--headless --script $landing --data-dir $work/empty" "--headless --script $landing --trace $landing"; do
  native=0
  # shellcheck disable=SC2086
  build/brizolan $args >/dev/null 2>&1 || native=$?
  # shellcheck disable=SC2086
  windows $program $args >/dev/null 2>&1
  if [ "$status" = "$native" ]; then ok "status $native for $args"; else failed "status $status, natively $native, for $args"; fi
done

if [ -z "$display" ]; then
  echo "skipped: the window, the sound and the unpacked zip (no Xvfb, xdotool, ImageMagick, xlogo or evilwm)"
  [ $failures = 0 ] || exit 1
  exit 0
fi

# A small window manager, through which Wine's window learns that it lost the focus, and a
# second small window to take the focus.
start_wm() {
  evilwm >/dev/null 2>&1 &
  wm=$!
  started+=($wm)
}
start_wm
start_other() {
  xlogo -geometry 10x10+0+0 >/dev/null 2>&1 &
  started+=($!)
  other=""
  for _ in $(seq 100); do
    other=$(xdotool search --onlyvisible --class xlogo 2>/dev/null | tail -n 1 || true)
    [ -n "$other" ] && break
    sleep 0.1
  done
  [ -n "$other" ] || { echo "FAILED: the second window did not appear"; exit 1; }
}
start_other

# Starts the Windows program in its window (the options given), tracing every tick on
# standard output into $trace, and waits for the window ($window): a new one, not that of a
# run just ended, which can still be there for a moment.
start_window() {
  trace=$1
  shift
  local before
  before=$(xdotool search --name '^Brizolan$' 2>/dev/null || true)
  timeout 120 wine "$@" >"$trace" 2>"$trace.err" &
  game=$!
  started+=($game)
  window=""
  for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Brizolan$' 2>/dev/null |
      grep -vxF "${before:-none}" | tail -n 1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { failed "no window: $(grep -v '^ALSA lib' "$trace.err")"; return 1; }
  sleep 1
  give_focus
}
# The focus goes to the other window by the window manager, and back by a click, which Wine
# takes as the window's activation; its keys reach it a moment later.
give_focus() {
  xdotool mousemove --window "$window" 400 300 click 1
  sleep 1.5
}
# The game window's pixels into a PNG. The X server can refuse a window's image for a
# moment while the window manager and Wine are at it after a change of focus ("Resource
# temporarily unavailable"): it is asked again, and a lasting refusal is a failure.
shoot() {  # window, file
  for _ in 1 2 3 4 5; do
    import -window "$1" "$2" 2>/dev/null && return 0
    sleep 0.5
  done
  import -window "$1" "$2"
}
# The second window is made again where it went with the end of an earlier game's window.
take_focus() {
  # The window manager too, should it have gone: without it the focus never moves.
  kill -0 "$wm" 2>/dev/null || { echo "note: the window manager had gone, started again"; start_wm; sleep 0.5; }
  xdotool getwindowname "$other" >/dev/null 2>&1 || start_other
  xdotool windowactivate --sync "$other"
  sleep 0.7
}
state() {
  tail -c 30000 "$trace" 2>/dev/null | grep -o '"Screen":[0-9]*,"LevelPhase":[0-9]*' | tail -n 1
}
plane_x() {
  tail -c 30000 "$trace" | grep -o '"PlaneX":[0-9.-]*' | tail -n 1 | cut -d: -f2
}
less_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 < b + 0) }'; }
# In the endless game's flight: right held by one command and let go by the next, the game
# ended by the last; it must have been the endless game, and the plane must have gone right.
steer_endless_right() {  # what, hold, let go, quit
  local start_x moved_x
  wait_for '"Screen":0,"LevelPhase":1'
  start_x=$(plane_x)
  $2
  sleep 0.3
  $3
  sleep 0.2
  moved_x=$(plane_x)
  $4
  if grep -q '"GameMode":2' "$trace" && less_than "$start_x" "$moved_x"; then
    ok "$1 (x $start_x to $moved_x)"
  else
    failed "$1: x $start_x, then $moved_x"
  fi
}
wait_for() {
  for _ in $(seq 200); do
    [ "$(state)" = "$1" ] && return 0
    sleep 0.1
  done
  failed "the game did not reach $1 (it is at $(state))"
  return 1
}
# Ends the game by its quit question and waits for it. Under evilwm the first key after
# the click that gives the focus back can go to Wine (it ends what the click began) and not
# to the game: Escape goes again until the game has had it.
quit_game() {
  local escapes
  escapes=$(grep -c '"event":"key".*"key":27,' "$trace" || true)
  for _ in 1 2 3; do
    xdotool key Escape
    sleep 1
    [ "$(grep -c '"event":"key".*"key":27,' "$trace" || true)" -gt "$escapes" ] && break
  done
  xdotool key --delay 300 Up Return
  wait "$game" || failed "the window's run ended with status $?"
  tail -n 1 "$trace" | grep -q '"closed":true' || failed "the game did not end by its menus"
}

# Real keys through the menus into a flight, the window shot while it has no focus and
# the game holds still; the recorded run then rendered natively, with a shot at that moment.
if start_window "$work/window.trace" $program --windowed --scale 1 --no-settings --seed 9 \
  --data-dir $data --record "$work/window.record" --trace - --max-ticks 6000; then
  wait_for '"Screen":1,"LevelPhase":0'
  sleep 1
  xdotool key --delay 250 Return Return Return
  wait_for '"Screen":0,"LevelPhase":1'
  xdotool keydown Left
  sleep 0.3
  xdotool keyup Left
  take_focus
  shoot "$window" "$work/window.png"
  give_focus
  quit_game
  grep -q '"event":"key".*"key":13,"Screen":8' "$work/window.trace" ||
    failed "the keys did not reach the story picture"
  awk '/^focus lost$/ && !n++ { print "shot flight.png" } { print }' "$work/window.record" \
    >"$work/window.replay"
  build/brizolan --headless --data-dir $data --script "$work/window.replay" --shots "$work" \
    --trace "$work/window.replay-trace" >/dev/null
  # The window is 800 x 600 at scale 1: its pixels are the frame's, every one.
  apart=$(compare -metric AE "$work/window.png" "$work/flight.png" null: 2>&1 || true)
  if [ "$apart" = 0 ]; then ok "the window's pixels are the native frame's"; else
    failed "the window's pixels: $apart differ from the native frame ($work/window.png)"
  fi
fi

# Real keys into the endless game: Enter, Down, Enter and Enter, then Right held steers.
if start_window "$work/keys-endless.trace" $program --windowed --scale 1 --no-settings --seed 9 \
  --data-dir $data --trace - --max-ticks 6000; then
  wait_for '"Screen":1,"LevelPhase":0'
  sleep 1
  xdotool key Return
  wait_for '"Screen":5,"LevelPhase":0'
  xdotool key --delay 300 Down Return
  wait_for '"Screen":6,"LevelPhase":0'
  xdotool key Return
  steer_endless_right "the keys' endless game, steered by Right" "xdotool keydown Right" \
    "xdotool keyup Right" quit_game
fi

# Started from a console without standard streams, as cmd.exe starts a program of the
# window subsystem (tests/windows/console_parent.c reads the console's screen back): the
# version, the help naming the Windows folders, and a usage error with its status.
x86_64-w64-mingw32-gcc -municode -std=c11 -O2 -Wall -Wextra -Werror -o "$work/console_parent.exe" \
  tests/windows/console_parent.c
in_console() {  # output file, program's arguments
  local out=$1
  shift
  status=0
  timeout 60 wine "$work/console_parent.exe" "$(winepath -w "$program")" "$@" >"$out" 2>/dev/null ||
    status=$?
}
in_console "$work/console.version" --version
build/brizolan --version >"$work/native.version"
same "--version in a console" "$work/native.version" "$work/console.version"
in_console "$work/console.help" --help
windows $program --help >"$work/windows.help"
same "--help in a console" "$work/windows.help" "$work/console.help"
if grep -qF 'Settings: %APPDATA%\Brizolan\settings.ini,' "$work/console.help" &&
   grep -qF 'screenshot in Pictures\Brizolan.' "$work/console.help" &&
   ! grep -qE 'XDG|~/|share/brizolan' "$work/console.help"; then
  ok "--help names the Windows folders"
else
  failed "--help names other folders: $(grep -E 'Settings:|screenshot in|XDG|~/' "$work/console.help")"
fi
in_console "$work/console.usage" --bogus
if [ "$status" = 2 ] && grep -qx "brizolan: unknown option '--bogus'" "$work/console.usage"; then
  ok "a usage error in a console"
else
  failed "a usage error in a console: status $status, $(head -n 2 "$work/console.usage")"
fi

# The gamepad alone, through the XInput library the program loads first
# (tests/windows/xinput_pad.c, cross-built here, beside a copy of the program and chosen
# over Wine's own), which holds what the file $pad_file says: A through the menus into a
# flight of the mission, the stick to the left, the window shot while it has no focus and
# held against the native render of the recording; B, the D-pad's up and A quit. Then the
# endless game: A, the D-pad's down, A and A, the D-pad held to the right.
pad_dir=$work/pad
pad_file=$work/pad.state
mkdir -p "$pad_dir"
cp $program "$pad_dir/"
x86_64-w64-mingw32-gcc -std=c11 -O2 -Wall -Wextra -Werror -shared -o "$pad_dir/xinput1_4.dll" \
  tests/windows/xinput_pad.c
# The pad holds the words given; a new file goes into the old one's place at once.
pad() {
  printf '%s\n' "$*" >"$pad_file.new"
  mv "$pad_file.new" "$pad_file"
}
# A button pressed until the game reaches the state, then let go.
press() {
  pad "$1"
  wait_for "$2"
  pad
  sleep 0.2
}
start_pad() {
  pad
  BRIZOLAN_TEST_PAD=$(winepath -w "$pad_file") WINEDLLOVERRIDES="$WINEDLLOVERRIDES;xinput1_4=n" \
    start_window "$@"
}
pad_quit() {
  press B '"Screen":3,"LevelPhase":1'
  pad UP
  sleep 0.3
  pad A
  wait "$game" || failed "the pad's run ended with status $?"
  tail -n 1 "$trace" | grep -q '"closed":true' || failed "the pad did not end the game"
}
if start_pad "$work/pad.trace" "$pad_dir/brizolan.exe" --windowed --scale 2 --no-settings \
  --seed 9 --data-dir $data --record "$work/pad.record" --trace - --max-ticks 6000; then
  wait_for '"Screen":1,"LevelPhase":0'
  press A '"Screen":5,"LevelPhase":0'
  press A '"Screen":8,"LevelPhase":0'
  press A '"Screen":0,"LevelPhase":0'
  wait_for '"Screen":0,"LevelPhase":1'
  start_x=$(plane_x)
  pad x=-32768
  sleep 0.3
  pad
  sleep 0.2
  take_focus
  shoot "$window" "$work/pad.png"
  moved_x=$(plane_x)
  give_focus
  pad_quit
  if less_than "$moved_x" "$start_x"; then ok "the pad's stick steers (x $start_x to $moved_x)"; else
    failed "the pad's stick did not steer: x $start_x, then $moved_x"
  fi
  awk '/^focus lost$/ && !n++ { print "shot pad.png" } { print }' "$work/pad.record" \
    >"$work/pad.replay"
  mkdir -p "$work/pad-shots"
  build/brizolan --headless --data-dir $data --script "$work/pad.replay" --shots "$work/pad-shots" \
    --trace "$work/pad.replay-trace" >/dev/null
  # At scale 2 each of the frame's pixels is a block of 2 x 2, colour for colour.
  size=$(identify -format %wx%h "$work/pad.png")
  convert "$work/pad.png" -sample '800x600!' "$work/pad-sampled.png"
  apart=$(compare -metric AE "$work/pad-sampled.png" "$work/pad-shots/pad.png" null: 2>&1 || true)
  if [ "$size" = 1600x1200 ] && [ "$apart" = 0 ]; then
    ok "the pad's flight in the window at scale 2 is the native frame"
  else
    failed "the pad's flight: a window of $size, $apart pixels apart from the native frame"
  fi
fi
if start_pad "$work/pad-endless.trace" "$pad_dir/brizolan.exe" --windowed --scale 1 --no-settings \
  --seed 9 --data-dir $data --trace - --max-ticks 6000; then
  wait_for '"Screen":1,"LevelPhase":0'
  press A '"Screen":5,"LevelPhase":0'
  pad DOWN
  sleep 0.3
  press A '"Screen":6,"LevelPhase":0'
  press A '"Screen":0,"LevelPhase":0'
  steer_endless_right "the pad's endless game, steered by the D-pad" "pad RIGHT" pad pad_quit
fi

# The sound of a short flight, caught by ALSA's file sink. Wine's mixer takes waveOut's
# 22,050 Hz to the device's own rate, so the samples are not the mixer's one for one
# (docs/windows.md): what holds is a sound that is heard and never beyond the limiter's
# ceiling, which Wine's resampling keeps below full scale.
rm -f "$work/sound.raw"
head -n 40 tests/fixtures/part5_landing.txt >"$work/short.txt"
windows $program --windowed --scale 1 --no-settings --script "$work/short.txt" --data-dir $data \
  --trace "$work/short.trace"
if python3 - "$work/sound.raw" <<'PY'; then ok "the sound"; else failed "the sound"; fi
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
peak = max(map(abs, samples), default=0)
print("sound: %d samples, peak %d" % (len(samples), peak))
assert 1000 < peak < 32767 * 0.99, "silent or clipped"
PY

# The zip in a folder named with a space and Czech letters, started from elsewhere: the
# data beside the program is found, the run is the native one, and the player's settings
# (muted with M at the window) go to %APPDATA%\Brizolan\settings.ini.
unpacked="$work/Hry/Brizolan ěščř"
mkdir -p "$unpacked"
python3 -m zipfile -e "$zip" "$unpacked"
game_dir="$unpacked/brizolan-$version"
(cd "$work" && timeout 120 wine "$game_dir/brizolan.exe" --headless --no-settings \
  --script "$OLDPWD/$landing" --trace "$work/unpacked.trace" 2>/dev/null) || true
same "the unpacked zip from another folder" "$work/part5_landing.native" "$work/unpacked.trace"
# The player's start is full screen: the window covers the screen, the picture scaled to
# its height (1707 x 1280 at 106, as the letterbox has it) between black bars, held against
# the native frame of the moment at a quarter of its size: within 2 % (RMSE), as the
# scaling's filter is Wine's (the frame moved by two of the small pixels is 14 % off).
if start_window "$work/settings.trace" "$game_dir/brizolan.exe" --trace - \
  --record "$work/settings.record"; then
  wait_for '"Screen":1,"LevelPhase":0'
  size=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
  take_focus
  shoot "$window" "$work/full.png"
  give_focus
  xdotool key m
  sleep 0.5
  quit_game
  appdata=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')" 2>/dev/null)
  if grep -qx 'mute = yes' "$appdata/Brizolan/settings.ini" 2>/dev/null; then
    ok "the settings in %APPDATA%\\Brizolan"
  else
    failed "no 'mute = yes' in $appdata/Brizolan/settings.ini"
  fi
  awk '/^focus lost$/ && !n++ { print "shot full.png" } { print }' "$work/settings.record" \
    >"$work/settings.replay"
  mkdir -p "$work/full-shots"
  build/brizolan --headless --data-dir $data --script "$work/settings.replay" \
    --shots "$work/full-shots" --trace "$work/settings.replay-trace" >/dev/null
  convert "$work/full.png" -crop 1707x1280+106+0 +repage -resize '200x150!' "$work/full-small.png"
  convert "$work/full-shots/full.png" -resize '200x150!' "$work/frame-small.png"
  error=$( (compare -metric RMSE "$work/full-small.png" "$work/frame-small.png" null: 2>&1 || true) |
    sed -nE 's/^[0-9.e+]+ \(([0-9.e+-]+)\)$/\1/p')
  # The bars, but for the corner the second window lies over.
  bars=$(convert "$work/full.png" \( -clone 0 -crop 106x1260+0+20 \) \( -clone 0 -crop 107x1280+1813+0 \) \
    -delete 0 -format '%[fx:maxima] ' info: || true)
  if [ "$size" = 1920x1280 ] && awk -v e="${error:-1}" 'BEGIN { exit !(e <= 0.02) }' &&
     [ "$bars" = "0 0 " ]; then
    ok "full screen: the screen covered, the picture letterboxed (RMSE $error)"
  else
    failed "full screen: a window of $size, the picture $error (RMSE) from the frame, bars $bars"
  fi
fi

[ $failures = 0 ] || exit 1
echo "tests/windows: all the same as natively"
