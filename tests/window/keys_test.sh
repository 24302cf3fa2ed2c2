#!/bin/bash
# The real window on an X server: keys pressed on the keyboard reach the game with the codes
# it knows, the full-screen switches never reach it, and the game can be ended from the
# keyboard alone. Run inside an X server of its own:
#   xvfb-run -a tests/window/keys_test.sh PROGRAM DATA_DIR WORK_DIR
# Needs xdotool.
set -u
program=$1 data=$2 work=$3
mkdir -p "$work"
record=$work/keys.record trace=$work/keys.trace
rm -f "$record" "$trace"

# No sound card is needed; the ticks' cap only ends a run whose keys went astray.
SDL_AUDIODRIVER=dummy "$program" --data-dir "$data" --max-ticks 3000 \
    --record "$record" --trace "$trace" &
game=$!

# SDL may make its window twice (once more for the renderer): wait for one to be shown,
# give the program a moment to settle, and take the last one shown.
window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Brizolan$' 2>/dev/null | tail -1)
    [ -n "$window" ] && break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "no window appeared" >&2
    kill "$game" 2>/dev/null
    exit 1
fi
sleep 1
window=$(xdotool search --onlyvisible --name '^Brizolan$' | tail -1)
xdotool windowfocus --sync "$window"

# F11 and Alt+Enter switch full screen and are not the game's (only the Alt key itself
# is). On the main menu, whose cursor starts on its first line: Down to the second, K
# (no menu key), the keypad's 8 without Num Lock (KP_Up) is Up, back to the first, Up wraps to
# the third ("Konec"), and the keypad's Enter chooses it, which ends the program.
xdotool key --delay 80 F11 alt+Return Down k KP_Up Up KP_Enter

wait "$game"
status=$?

expected=$'key 18\nkey Down\nkey K\nkey Up\nkey Up\nkey Enter'
got=$(grep '^key ' "$record")
failed=0
if [ "$got" != "$expected" ]; then
    echo "keys the game got:" >&2
    echo "$got" >&2
    echo "expected:" >&2
    echo "$expected" >&2
    failed=1
fi
if ! tail -1 "$trace" | grep -q '"closed":true'; then
    echo "the game did not end by its menu: $(tail -1 "$trace" | cut -c1-200)" >&2
    failed=1
fi
if [ "$status" -ne 0 ]; then
    echo "exit status $status" >&2
    failed=1
fi
exit $failed
