#!/bin/bash
# The two ways a frame reaches the window, each held against the headless frame colour for
# colour: through the renderer (here llvmpipe's OpenGL, --renderer gpu) with vsync on, and
# widened straight into the window's pixels (--renderer software). Under Xvfb there is no
# display to wait for, but Mesa's OpenGL waits for a refresh of its own about 64 times a
# second: had each tick waited for it, the game would tick at that rate. It must keep its
# 100 ticks a second, which the LagCounts of the recorded ticks tell (their mean is the
# milliseconds from one tick to the next).
#   present_test.sh PROGRAM DATA_DIR WORK_DIR
. "$(dirname "$0")/lib.sh"
need import convert compare identify xlogo
start_x 1280x1024
start_other_window

# The mean LagCount of the ticks recorded in FILE after the first key (the window has
# settled by then), two decimals.
mean_lag() {
    awk '$1 == "key" { keyed = 1 } keyed && $1 == "tick" { n += $2; ms += $2 * $4 }
         END { if (n) printf "%.2f\n", ms / n; else print 999 }' "$1"
}

# The software way first: it never waits for a refresh, so its ticks show what the machine
# keeps up with (a loaded machine, or a sanitizer's build, falls behind 10 ms by itself).
declare -A lags
for how in software gpu; do
    start_game "$how" --windowed --seed 5 --renderer "$how" --vsync on
    xdotool key Return
    sleep 2
    lose_focus
    shoot_window "$work/$how.window.png"
    regain_focus
    xdotool key --delay 150 Escape Up Return  # back to the main menu, "Konec"
    end_game
    render_recording "$how"
    expect_picture "$work/$how.window.png" 800x600+0+0 "$work/$how.headless-1.png" exact
    lags[$how]=$(mean_lag "$record")
done
# With vsync the ticks come 10 ms apart, or no further apart than where nothing waits.
awk -v gpu="${lags[gpu]}" -v free="${lags[software]}" \
    'BEGIN { exit !(gpu >= 9.5 && (gpu <= 10.5 || gpu <= free * 1.1)) }' ||
    fail "--renderer gpu --vsync on: the ticks came ${lags[gpu]} ms apart on average, not 10 (${lags[software]} without vsync)"

[ $failed = 0 ] && echo "both ways show the frame exactly, and with vsync the game keeps 100 ticks a second"
exit $failed
