#!/bin/bash
# The player's settings in the real window: the volume turned down and full screen switched
# on are remembered by the next start, which opens full screen and turns the volume down
# from where it was left; after a crash Enter plays again from the main menu.
#   settings_test.sh PROGRAM DATA_DIR WORK_DIR
. "$(dirname "$0")/lib.sh"
need import convert
start_x 1280x1024
# Only a window manager puts a window on the full screen.
start_window_manager || skip "no window manager (evilwm) is installed; full screen is not tested"
settings=$XDG_CONFIG_HOME/brizolan/settings.ini

# Waits for the program to end by itself (by its menus) with status 0.
end_program() {
    local status
    wait "$game"
    status=$?
    [ "$status" -eq 0 ] || fail "$1: exit status $status: $(cat "$work/$1.out")"
}

expect_setting() {
    grep -qx "$1" "$settings" 2>/dev/null || fail "$2: the settings have no '$1': $(cat "$settings" 2>&1)"
}

# The first start, in a window: the sound two steps down, full screen, "Konec".
start_program first --windowed --seed 3
xdotool key --delay 150 minus KP_Subtract F11
sleep 0.7
[ "$(window_size)" = 1280x1024 ] || fail "F11 did not switch to full screen: $(window_size)"
xdotool key --delay 150 Up Return
end_program first
expect_setting "volume = 80" "after the first run"
expect_setting "fullscreen = yes" "after the first run"

# The second start, with no options: full screen from the settings, and one step down
# from the remembered volume.
start_program second --seed 3
[ "$(window_size)" = 1280x1024 ] || fail "the second start is not full screen: $(window_size)"
xdotool key minus
sleep 0.3
import -window "$window" "$work/volume-notice.png"  # for a look at the notice
xdotool key --delay 150 Up Return
end_program second
expect_setting "volume = 70" "after the second run"
expect_setting "fullscreen = yes" "after the second run"

# Waits until the crash screen's notice is up: its dark panel stands at the top of the
# 800 x 600 picture, in its middle, 6 pixels down. Fails after 60 seconds.
wait_for_crash_notice() {
    local _
    for _ in $(seq 120); do
        import -window "$window" "$work/crash-notice.png"
        [[ "$(convert "$work/crash-notice.png" -crop 1x1+400+10 -format '%[hex:u]' info:)" =~ ^182[0-9A-F]10 ]] &&
            return 0
        sleep 0.5
    done
    fail "no crash notice appeared"
    return 1
}

# Into the endless game, unsteered, at three times the pace: the trees take the plane
# within seconds. Enter on the crash screen starts a new game on the main menu, where Up
# and Enter choose "Konec"; without the new game, the program would end at that Enter.
start_program again --windowed --seed 3 --tick-rate 300
xdotool key --delay 150 Return Down Return Return
wait_for_crash_notice
xdotool key Return
sleep 1
kill -0 "$game" 2>/dev/null || fail "the program ended after the crash instead of playing again"
xdotool key --delay 150 Up Return
end_program again

[ $failed = 0 ] && echo "the settings are remembered, and the game plays again after a crash"
exit $failed
