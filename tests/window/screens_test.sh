#!/bin/bash
# The real window on a virtual X server, driven by real key presses: the screens change as
# the keys say (the main menu, the authors, the game-type menu, the story picture, the
# flight, the quit question), the steering keys are read while they are held, and what the
# window shows is the frame the game drew: each shot of the window, taken while the game has
# lost the focus, is the headless render of the recorded run at that moment. Without the
# focus no tick runs; coming back, the game goes on where it stood.
#   screens_test.sh PROGRAM DATA_DIR WORK_DIR
. "$(dirname "$0")/lib.sh"
need import compare identify xlogo
start_x 1024x768
start_other_window
# Scale 1: the window is 800 x 600, every pixel of the picture one pixel of the window.
start_game screens --windowed --scale 1 --seed 9
[ "$(window_size)" = 800x600 ] || fail "the window is $(window_size), not 800x600"

# Each pause's length in milliseconds, from the moment the focus has gone (and the game had
# half a second to see it) to the moment it is given back; on a loaded machine the shots in
# between take longer, and so does this.
shots=() paused_ms=()
shoot() {
    shots+=("$1")
    lose_focus
    local from
    from=$(date +%s%3N)
    shoot_window "$work/screens.window-${#shots[@]}.png"
    paused_ms+=($(($(date +%s%3N) - from)))
    regain_focus
}

wait_for_state '"Screen":1,"LevelPhase":0'
sleep 2  # the menu's lines slide in
shoot "the main menu"
xdotool key --delay 150 Down Return
shoot "the authors"
xdotool key --delay 150 Escape Return
shoot "the game-type menu"
xdotool key Return
shoot "the story picture"
xdotool key Return
wait_for_state '"Screen":0,"LevelPhase":1' 20  # the start picture has slid away
# The steering keys of each direction: an arrow, a letter, the numeric pad.
for key in Left j KP_Right k; do
    xdotool keydown "$key"
    sleep 0.3
    xdotool keyup "$key"
done
shoot "the flight"
# The quit question, "Ano" and Enter end the program.
xdotool key --delay 150 Escape Up Return
end_game

# The screens, from the trace's key presses: after each menu key, the screen and the menu
# cursor (the steering keys' presses are left out).
got=$(grep '"event":"key"' "$trace" | grep -E '"key":(13|27|38|40),' |
    sed -E 's/.*"key":([0-9]+),"Screen":([0-9]+),.*"MenuCursor":([0-9]+),.*/\1 \2 \3/')
# key screen cursor: Down to "Autoři", Enter shows them, Escape back to the menu, Enter
# "Nová Hra", Enter "Smrtonosná mise" (the story), Enter flies, Escape asks whether to
# quit, Up to "Ano", Enter ends.
expected="40 1 2
13 2 0
27 1 1
13 5 1
13 8 0
13 0 0
27 3 3
38 3 2
13 3 2"
if [ "$got" != "$expected" ]; then
    fail "the screens after the keys (key screen cursor):"$'\n'"$got"$'\n'"expected:"$'\n'"$expected"
fi
grep -q '"event":"tick".*"Screen":4,' "$trace" && fail "the plane crashed; the seed or the steering wants a change"

# Every direction was held for some ticks.
for state in Left Down Right Up; do
    grep -Eq "^tick .* hold (.*,)?$state(,|$)" "$record" || fail "holding the key for $state was not read"
done

# While the focus was away no tick ran, and the first tick after it counted only the time
# since the focus came back, not the whole pause: had the timer gone on counting from the
# last tick before the pause, that tick's LagCount would be at least the pause itself. (The
# timer's own rule, that the first tick after an activation counts from it, is pinned down
# on the virtual clock in the timer's tests; here the window has to start it.)
pauses=$(grep -c '^focus lost$' "$record")
[ "$pauses" = "${#shots[@]}" ] || fail "$pauses lost focuses recorded for ${#shots[@]} pauses"
awk -v paused="${paused_ms[*]}" '
     BEGIN { split(paused, ms, " ") }
     /^focus lost$/ { lost = 1; next }
     lost && /^focus gained$/ { lost = 0; gained = 1; ++n; next }
     lost && /^tick/ { print "a tick without the focus: " $0; bad = 1 }
     gained && /^tick/ {
         gained = 0
         if ($4 >= ms[n]) { print "the first tick after a pause of " ms[n] " ms: " $0; bad = 1 }
     }
     END { exit bad }' "$record" >&2 || fail "the ticks around the lost focus"

# What the window showed in each pause is the headless frame at that point of the run,
# pixel for pixel and colour for colour; and the shots differ from one
# another, so the comparison can tell.
render_recording screens
for i in "${!shots[@]}"; do
    n=$((i + 1))
    shot=$work/screens.window-$n.png headless=$work/screens.headless-$n.png
    [ "$(identify -format %wx%h "$shot")" = 800x600 ] || fail "the shot of ${shots[$i]} is not 800x600"
    apart=$(pixels_apart "$shot" "$headless" 0)
    [ "$apart" = 0 ] || fail "${shots[$i]}: $apart pixels differ from the headless frame (see $shot)"
    if [ "$n" -gt 1 ]; then
        [ "$(pixels_apart "$shot" "$work/screens.window-$((n - 1)).png")" -gt 10000 ] ||
            fail "${shots[$i]} looks like ${shots[$((i - 1))]}"
    fi
done

[ $failed = 0 ] && echo "the screens followed the keys; ${#shots[@]} frames of the window match the headless ones"
exit $failed
