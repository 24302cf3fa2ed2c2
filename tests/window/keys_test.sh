#!/bin/bash
# The real window on a virtual X server: keys pressed on the keyboard reach the game with
# the codes it knows, the full-screen switches never reach it, and the game can be ended
# from the keyboard alone.
#   keys_test.sh PROGRAM DATA_DIR WORK_DIR
. "$(dirname "$0")/lib.sh"
start_x 1280x1024
start_game keys

# F11 and Alt+Enter switch full screen and are not the game's (only the Alt key itself
# is). On the main menu, whose cursor starts on its first line: Down to the second, K
# (no menu key), the keypad's 8 without Num Lock (KP_Up) is Up, back to the first, Up wraps to
# the third ("Konec"), and the keypad's Enter chooses it, which ends the program.
xdotool key --delay 80 F11 alt+Return Down k KP_Up Up KP_Enter

end_game

expected=$'key 18\nkey Down\nkey K\nkey Up\nkey Up\nkey Enter'
got=$(grep '^key ' "$record")
if [ "$got" != "$expected" ]; then
    fail "keys the game got:"$'\n'"$got"$'\n'"expected:"$'\n'"$expected"
fi
[ $failed = 0 ] && echo "the keys reached the game with their codes"
exit $failed
