#!/bin/bash
# The window's options in the real window, on a virtual screen of 1920 x 1200: --scale N
# makes the window N x 800 x 600 (lowered to what fits the screen); at a whole scale every
# pixel becomes an even block (nearest), at other scales the pixels are blended (linear),
# unless --filter says otherwise; --integer-scale draws at the largest whole scale that
# fits, centred in black; a resized window keeps the picture's 4 : 3 and centres it, also
# while the game stands still without the focus. Each shot is held against the headless
# render of the same moment of the run.
#   display_test.sh PROGRAM DATA_DIR WORK_DIR
. "$(dirname "$0")/lib.sh"
need import convert compare identify xlogo
start_x 1920x1200
start_other_window

# Every case: a run to the game-type menu, a pause, shots of the window at its sizes.
# resize W H: the window resized while the game stands still.
run_case() {
    name=$1
    shift
    start_game "$name" --windowed --seed 5 "$@"
    size=$(window_size)
    xdotool key Return
    sleep 1.5
    lose_focus
    shoot_window "$work/$name.window.png"
}
resize() {
    # At the top left-hand corner, so that all of the window is on the screen.
    xdotool windowmove --sync "$window" 0 0
    xdotool windowsize --sync "$window" "$1" "$2"
    sleep 0.5
    [ "$(window_size)" = "$1x$2" ] || fail "$name: the window was not resized to $1x$2 but $(window_size)"
    shoot_window "$work/$name.window-$1x$2.png"
}
end_case() {
    regain_focus
    xdotool key --delay 150 Escape Up Return  # back to the main menu, "Konec"
    end_game
    render_recording "$name"
    headless=$work/$name.headless-1.png
}

# How many colours the part GEOMETRY of a picture has. Scaled by nearest, the picture has
# the frame's colours and no others; blended, it has many more.
colours() {
    convert "$1" -crop "$2" +repage png:- | identify -format '%k' -
}
expect_blended() {
    local count frame
    count=$(colours "$1" "$2") frame=$(colours "$headless" 800x600+0+0)
    if [ "$3" = blended ]; then
        [ "$count" -gt $((frame * 3)) ] || fail "$(basename "$1"): $count colours for the frame's $frame; not blended"
    else
        [ "$count" -le "$frame" ] || fail "$(basename "$1"): $count colours for the frame's $frame; blended"
    fi
}

# --scale 2: 1600 x 1200, each pixel a block of 2 x 2; resized to 1800 x 1000 the picture is
# 1333 x 1000 in the middle, scaled smoothly.
run_case scale2 --scale 2
[ "$size" = 1600x1200 ] || fail "--scale 2: the window is $size"
resize 1800 1000
end_case
expect_picture "$work/scale2.window.png" 1600x1200+0+0 "$headless" exact
expect_picture "$work/scale2.window-1800x1000.png" 1333x1000+233+0 "$headless" close
expect_blended "$work/scale2.window-1800x1000.png" 1333x1000+233+0 blended

# --filter nearest keeps the blocks at an uneven scale too.
run_case nearest --scale 2 --filter nearest
resize 1800 1000
end_case
expect_picture "$work/nearest.window-1800x1000.png" 1333x1000+233+0 "$headless" close
expect_blended "$work/nearest.window-1800x1000.png" 1333x1000+233+0 blocks

# --scale 3 does not fit the screen: lowered to 2. --filter linear blends the blocks, so
# that taking a pixel of each block no longer gives the frame; resizing gives it back.
run_case linear --scale 3 --filter linear
[ "$size" = 1600x1200 ] || fail "--scale 3 on 1920 x 1200: the window is $size"
end_case
expect_picture "$work/linear.window.png" 1600x1200+0+0 "$headless" close
picture_part "$work/linear.window.png" 1600x1200+0+0 "$work/part.png"
blended=$(pixels_apart "$work/part.png" "$headless" 3)
[ "$blended" -gt 20000 ] || fail "--filter linear: only $blended pixels blended"
expect_blended "$work/linear.window.png" 1600x1200+0+0 blended

# --integer-scale: the window is resized around a picture of a whole scale, centred.
run_case integer --integer-scale
[ "$size" = 800x600 ] || fail "--integer-scale: the window is $size"
resize 1800 1000  # once fits: 800 x 600 in the middle
resize 1700 1200  # twice fits: 1600 x 1200
end_case
expect_picture "$work/integer.window.png" 800x600+0+0 "$headless" exact
expect_picture "$work/integer.window-1800x1000.png" 800x600+500+200 "$headless" exact
expect_picture "$work/integer.window-1700x1200.png" 1600x1200+50+0 "$headless" exact

[ $failed = 0 ] && echo "scale, filter, whole-number scaling and resizing show the frame as they should"
exit $failed
