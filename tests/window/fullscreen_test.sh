#!/bin/bash
# Full screen in the real window, with a window manager on a virtual screen of 1280 x 1024:
# the game starts full screen on the screen's own size, the picture scaled to fit with its
# 4 : 3 kept and black bars above and below; F11 and Alt+Enter switch to the 800 x 600 window
# and back, at any time, and never reach the game; with --integer-scale the full screen shows
# the picture once, centred. Each shot is held against the headless render of that moment.
#   fullscreen_test.sh PROGRAM DATA_DIR WORK_DIR
. "$(dirname "$0")/lib.sh"
need import convert compare identify xlogo
start_x 1280x1024
# Only a window manager puts a window on the full screen.
start_window_manager || skip "no window manager (evilwm) is installed; full screen is not tested"
start_other_window

expect_size() {
    [ "$(window_size)" = "$1" ] || fail "$2: the window is $(window_size), not $1"
}

# The game's own start: full screen. On the game-type menu, the switches both ways.
start_game full --seed 3
expect_size 1280x1024 "at the start"
xdotool key Return
sleep 1.5
shoot_paused "$work/full.window-1.png"
xdotool key F11
sleep 0.7
expect_size 800x600 "after F11"
shoot_paused "$work/full.window-2.png"
xdotool key alt+Return
sleep 0.7
expect_size 1280x1024 "after Alt+Enter"
xdotool key alt+KP_Enter
sleep 0.7
expect_size 800x600 "after Alt and the keypad's Enter"
xdotool key F11
sleep 0.7
expect_size 1280x1024 "after F11 again"
xdotool key --delay 150 Escape Up Return  # back to the main menu, "Konec"
end_game
# The switches gave the game nothing but the Alt key itself.
got=$(grep '^key ' "$record" | sort -u | tr '\n' ' ')
[ "$got" = "key 18 key Enter key Escape key Up " ] || fail "the keys the game got: $got"
render_recording full
expect_picture "$work/full.window-1.png" 1280x960+0+32 "$work/full.headless-1.png" close
expect_picture "$work/full.window-2.png" 800x600+0+0 "$work/full.headless-2.png" exact

# --integer-scale on the full screen: the picture once, in the middle.
start_game integer --integer-scale --seed 3
expect_size 1280x1024 "--integer-scale at the start"
xdotool key Return
sleep 1.5
shoot_paused "$work/integer.window-1.png"
xdotool key --delay 150 Escape Up Return
end_game
render_recording integer
expect_picture "$work/integer.window-1.png" 800x600+240+212 "$work/integer.headless-1.png" exact

[ $failed = 0 ] && echo "full screen and its switches show the frame as they should"
exit $failed
