# The real window's tests share this: a virtual X server of the test's own, the program
# started in it, its window found, the focus moved away and back, shots of the window, and
# the headless render of a recorded run to hold them against. Sourced by the tests, which
# are run as
#   TEST.sh PROGRAM DATA_DIR WORK_DIR
# A test that cannot run here (no X server, a tool missing) exits 77, which CTest reports
# as skipped, with a line saying why. Every wait has a limit, and everything started here is
# ended by its process id when the test ends.
set -u
program=$(realpath "$1") data=$(realpath "$2") work=$(realpath -m "$3")
rm -rf "$work"
mkdir -p "$work"
# Nothing of the machine's own settings or pictures is read or written by a test.
export XDG_CONFIG_HOME=$work/config XDG_PICTURES_DIR=$work/pictures
failed=0
started=()  # process ids to end when the test ends

fail() {
    echo "FAIL: $*" >&2
    failed=1
}

skip() {
    echo "SKIP: $*"
    exit 77
}

finish() {
    local pid
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
}
trap finish EXIT

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed; the real window is not tested"
    done
}

# A virtual screen of WIDTHxHEIGHT (24-bit colour) on a display number of its own, so that
# tests can run side by side. Sets DISPLAY. -noreset: a server resets itself when its last
# client leaves, and refuses a client that comes meanwhile ("Can't open display"), which on
# a busy machine made the second window or the game's own fail now and then.
start_x() {
    need Xvfb xdotool timeout
    local number=$work/display
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$number" 2>"$work/xvfb.log" &
    started+=($!)
    local _
    for _ in $(seq 100); do
        if [ -s "$number" ] && [ "$(tail -c 1 "$number")" = "" ]; then
            export DISPLAY=:$(head -n 1 "$number")
            return 0
        fi
        kill -0 "${started[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    skip "no X server could be started: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')"
}

# A small window manager, for what only one can do (full screen, moving the window).
# Answers false where none is installed.
start_window_manager() {
    command -v evilwm >/dev/null || return 1
    evilwm >"$work/wm.log" 2>&1 &
    started+=($!)
    sleep 0.5
}

# A second small window on the screen, to take the focus from the game: 10 x 10 pixels in
# the top left-hand corner, where the game's window, made later, lies over it if anything.
start_other_window() {
    need xlogo
    xlogo -geometry 10x10+0+0 >/dev/null 2>&1 &
    started+=($!)
    other=
    local _
    for _ in $(seq 100); do
        other=$(xdotool search --onlyvisible --class xlogo 2>/dev/null | tail -n 1)
        [ -n "$other" ] && return 0
        sleep 0.1
    done
    fail "the second window did not appear"
    exit 1
}

# Starts the program with the options given, recording its input and tracing every tick
# to $work/NAME.record and NAME.trace, and waits for its window ($window). The trace goes
# by standard output, which the program writes as it goes (a trace file of its own would
# take its name only at the end), so that the test can follow the game's state. The ticks' cap
# and the time limit only end a run whose keys went astray. The run reads no settings.
start_game() {
    local name=$1
    shift
    start_program "$name" --max-ticks 6000 --record "$work/$name.record" --trace - \
        --no-settings "$@"
}

# Starts the program with only the options given (a player's run: it reads and writes the
# settings under $XDG_CONFIG_HOME and plays again after a crash), and waits for its window.
start_program() {
    local name=$1
    shift
    record=$work/$name.record trace=$work/$name.trace
    # Under AddressSanitizer: the window's system libraries (X11, D-Bus, the GL driver) keep
    # memory to the end, which a leak check would count against the game; the game's own
    # memory is checked by the headless runs, here too.
    ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0" \
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 120 "$program" --data-dir "$data" \
        "$@" >"$trace" 2>"$work/$name.out" &
    game=$!
    started+=($game)
    # SDL may make its window twice (once more for the renderer): wait for one to be shown,
    # give the program a moment to settle, and take the last one shown.
    window=
    local _
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^Brizolan$' 2>/dev/null | tail -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        fail "no window appeared: $(cat "$work/$name.out")"
        exit 1
    fi
    sleep 1
    window=$(xdotool search --onlyvisible --name '^Brizolan$' | tail -n 1)
    xdotool windowfocus --sync "$window"
    sleep 0.3
}

# Waits for the game to end by itself, which it must do by its menus and with status 0.
end_game() {
    local status
    wait "$game"
    status=$?
    [ "$status" -eq 0 ] || fail "exit status $status: $(cat "$work/$(basename "$record" .record).out")"
    tail -n 1 "$trace" | grep -q '"closed":true' ||
        fail "the game did not end by its menus: $(tail -n 1 "$trace" | cut -c1-200)"
}

# The last state the trace has reached, as '"Screen":S,"LevelPhase":P'. The trace is
# written in blocks, a few ticks behind.
trace_state() {
    tail -c 30000 "$trace" 2>/dev/null | grep -o '"Screen":[0-9]*,"LevelPhase":[0-9]*' | tail -n 1
}

# Waits until the trace reaches the state; fails after SECONDS (10).
wait_for_state() {
    local want=$1 limit=$((${2:-10} * 10)) _
    for _ in $(seq "$limit"); do
        [ "$(trace_state)" = "$want" ] && return 0
        sleep 0.1
    done
    fail "the game did not reach $want (it is at $(trace_state))"
    return 1
}

# The window's size as WIDTHxHEIGHT.
window_size() {
    xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p'
}

# Takes the focus from the game: it stops ticking, and its window holds the frame of the
# last tick before. SDL reports a focus change a fifth of a second after X does.
lose_focus() {
    xdotool windowfocus --sync "$other"
    sleep 0.5
}

regain_focus() {
    xdotool windowfocus --sync "$window"
    sleep 0.5
}

# Shoots the window into FILE. While the game has no focus the window holds still: two
# shots a little apart must be the same.
shoot_window() {
    local file=$1 _
    import -window "$window" "$file"
    for _ in 1 2 3; do
        sleep 0.3
        import -window "$window" "$work/again.png"
        [ "$(pixels_apart "$file" "$work/again.png")" = 0 ] && return 0
        cp "$work/again.png" "$file"
    done
    fail "the window did not hold still without the focus ($file)"
}

# Takes the focus from the game for a while and shoots its window meanwhile, into FILE.
shoot_paused() {
    lose_focus
    shoot_window "$1"
    regain_focus
}

# Whether the part GEOMETRY (WxH+X+Y) of the picture is black all over.
black() {
    [ "$(convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:)" = 0 ]
}

# The part GEOMETRY (WxH+X+Y) of a picture drawn at a whole scale, brought back to
# 800 x 600 by taking one pixel of each block, into OUT.
picture_part() {
    convert "$1" -crop "$2" +repage -sample '800x600!' "$3"
}

# How many pixels of two pictures of one size differ by more than FUZZ (2 %) of the range;
# a picture of another size counts as wholly different.
pixels_apart() {
    local a=$1 b=$2 fuzz=${3:-2}
    if [ "$(identify -format %wx%h "$a")" != "$(identify -format %wx%h "$b")" ]; then
        echo 999999999
        return
    fi
    local count
    count=$(compare -fuzz "$fuzz%" -metric AE "$a" "$b" null: 2>&1)
    if [[ $count =~ ^[0-9.e+]+$ ]]; then
        awk -v n="$count" 'BEGIN { printf "%d\n", n }'
    else
        echo 999999999  # no pictures to compare
    fi
}

# The root mean square of the difference of two pictures of one size, 0 to 1.
rmse() {
    local error
    error=$(compare -metric RMSE "$1" "$2" null: 2>&1 | sed -nE 's/^[0-9.e+]+ \(([0-9.e+-]+)\)$/\1/p')
    echo "${error:-1}"
}

# The part GEOMETRY (WxH+X+Y) of the window's SHOT is the headless FRAME, and all around it
# is black. exact:
# a pixel of each block of a whole scale is the frame's pixel, colour for colour (the
# window widens RGB565 as the screenshot does, by bit replication); close: both brought down to 200 x 150, where the blending of a scale no
# longer shows, the picture is the frame (two frames that differ only in a menu's lines
# are ten times as far apart there).
expect_picture() {
    local shot=$1 geometry=$2 frame=$3 how=$4
    local w h x y W H name
    name=$(basename "$shot")  # for the messages
    IFS='x+' read -r w h x y <<<"$geometry"
    IFS='x' read -r W H <<<"$(identify -format %wx%h "$shot")"
    if [ "$how" = exact ]; then
        picture_part "$shot" "$geometry" "$work/part.png"
        local apart
        apart=$(pixels_apart "$work/part.png" "$frame" 0)
        [ "$apart" = 0 ] || fail "$name: the picture at $geometry is $apart pixels from the headless frame"
    else
        convert "$shot" -crop "$geometry" +repage -resize '200x150!' "$work/part.png"
        convert "$frame" -resize '200x150!' "$work/frame.png"
        local error
        error=$(rmse "$work/part.png" "$work/frame.png")
        awk -v e="$error" 'BEGIN { exit !(e <= 0.01) }' ||
            fail "$name: the picture at $geometry is $error (RMSE) from the headless frame"
    fi
    if [ "$x" -gt 0 ]; then
        black "$shot" "${x}x$H+0+0" || fail "$name: the bar left of $geometry is not black"
        black "$shot" "$((W - x - w))x$H+$((x + w))+0" || fail "$name: the bar right of $geometry is not black"
    fi
    if [ "$y" -gt 0 ]; then
        black "$shot" "${W}x$y+0+0" || fail "$name: the bar above $geometry is not black"
        black "$shot" "${W}x$((H - y - h))+0+$((y + h))" || fail "$name: the bar below $geometry is not black"
    fi
}

# Plays the recording headless with a shot of the frame at each lost focus, the frame the
# window showed while it had no focus: $work/NAME.headless-1.png and on.
render_recording() {
    local name=$1
    awk -v name="$name" \
        '/^focus lost$/ { n++; print "shot " name ".headless-" n ".png" } { print }' \
        "$work/$name.record" >"$work/$name.replay"
    (cd "$work" && "$program" --headless --data-dir "$data" --script "$work/$name.replay" --shots "$work" \
        >"$work/$name.replay.out" 2>&1) || fail "the headless replay failed: $(cat "$work/$name.replay.out")"
}
