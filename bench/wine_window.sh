#!/usr/bin/env bash
# The windowed game's cost, native and the Windows build under Wine, on the X server
# $DISPLAY (an Xvfb with a window manager, whose process id is $XPID), the program pinned to
# the cores $CORES (0,1): docs/performance.md, "The Windows build under Wine".
#   share PROGRAM menu|flight   the share of a core of the program, the X server and Wine's
#                               server over 8 s at 100 ticks a second; for a flight, three
#                               Enters from the menu, measured from 2.5 s after them
#   unpaced PROGRAM             the landing (3,639 ticks) in a window unpaced, wall and CPU,
#                               less a run of one tick (the start)
# PROGRAM is build/brizolan or a brizolan.exe, run through wine; no sound device either way.
# The Windows runs use $WINEPREFIX, which the first one makes.
set -u
cd "$(dirname "$0")/.."
what=$1 program=$2
cores=${CORES:-0,1}
data=build/data
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=none
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winepulse.drv=;winealsa.drv="
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
# Wine's server of the prefix: its working folder is the prefix's server folder.
wine_server() {
  local name pid
  name=server-$(printf %x "$(stat -c %d "$WINEPREFIX")")-$(printf %x "$(stat -c %i "$WINEPREFIX")")
  for pid in $(pgrep -x wineserver64); do
    [ "$(basename "$(readlink "/proc/$pid/cwd")")" = "$name" ] && echo "$pid"
  done
}

if [ "$what" = share ]; then
  scene=$3
  record=$(mktemp)
  options=(--windowed --seed 1 --no-settings --mute --max-ticks 2200 --data-dir $data
    --record "$record")
  # Started here, not in a function's subshell, so that $! is the program (taskset and wine
  # become it).
  case $program in
    *.exe) taskset -c "$cores" wine "$program" "${options[@]}" >/dev/null 2>&1 & ;;
    *) taskset -c "$cores" "$program" "${options[@]}" >/dev/null 2>&1 & ;;
  esac
  pid=$!
  sleep 2
  window=$(xdotool search --onlyvisible --name '^Brizolan$' 2>/dev/null | tail -n 1)
  xdotool mousemove --window "$window" 400 300 click 1
  sleep 1
  [ "$scene" = flight ] && xdotool key --delay 300 Return Return Return
  sleep 2.5
  server=""
  case $program in *.exe) server=$(wine_server) ;; esac
  p0=$(ticks $pid) x0=$(ticks "$XPID") w0=0
  [ -n "$server" ] && w0=$(ticks "$server")
  sleep 8
  p1=$(ticks $pid) x1=$(ticks "$XPID") w1=0
  [ -n "$server" ] && w1=$(ticks "$server")
  wait $pid
  keys=$(grep -c '^key' "$record")
  rm -f "$record"
  awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v w=$((w1 - w0)) -v hz="$(getconf CLK_TCK)" \
    -v s="$scene" -v k="$keys" -v l="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
      printf "%s: program %.2f %%, X server %.2f %%, Wine'"'"'s server %.2f %% (%d keys, load %s)\n",
        s, p / hz / 8 * 100, x / hz / 8 * 100, w / hz / 8 * 100, k, l }'
else
  one=$(mktemp)
  head -n 5 tests/fixtures/part5_landing.txt >"$one"
  echo "tick 1 lag 10" >>"$one"
  times=$(mktemp)
  run() {
    local start end
    start=$(date +%s.%N)
    launch --windowed --scale 1 --tick-rate 0 --no-settings --mute --script "$1" \
      --data-dir $data >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$start $end $(awk '{ print $1 + $2 }' "$times")"
  }
  # /usr/bin/time around the program alone: CPU of it and its children, not of the servers.
  launch() {
    case $program in
      *.exe) taskset -c "$cores" /usr/bin/time -o "$times" -f "%U %S" wine "$program" "$@" ;;
      *) taskset -c "$cores" /usr/bin/time -o "$times" -f "%U %S" "$program" "$@" ;;
    esac
  }
  read -r s0 e0 c0 <<<"$(run tests/fixtures/part5_landing.txt)"
  read -r s1 e1 c1 <<<"$(run "$one")"
  rm -f "$one" "$times"
  awk -v w="$(echo "$e0 - $s0" | bc)" -v c="$c0" -v sw="$(echo "$e1 - $s1" | bc)" -v sc="$c1" 'BEGIN {
    printf "unpaced: %.2f s (CPU %.2f s), the start %.2f s (%.2f s): %.0f us a tick, %.0f us of CPU\n",
      w, c, sw, sc, (w - sw) / 3638 * 1e6, (c - sc) / 3638 * 1e6 }'
fi
