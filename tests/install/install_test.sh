#!/bin/bash
# Installing: `cmake --install` into a fresh prefix gives the program in bin/ with the marker
# that says it is installed, the two data files in share/brizolan/, the window's module in
# lib/games/brizolan/, a desktop entry that starts the program in that folder, the icon in
# the hicolor theme, the manual page in section 6 and the licence, all naming the prefix;
# and the installed program started from any folder finds its data and its window's module,
# the install's and not any beside it, also in a tree staged with DESTDIR and moved.
#   install_test.sh CMAKE BUILD_DIR WORK_DIR
set -u
cmake=$1 build=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
# The runs need no sound; a sound server's client would leave a runtime folder in $TMPDIR.
export SDL_AUDIODRIVER=dummy

if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    fail "cmake --install failed"
    exit 1
fi

data=$prefix/share/brizolan
desktop=$prefix/share/applications/brizolan.desktop
man=$prefix/share/man/man6/brizolan.6.gz
expected="bin/brizolan
bin/brizolan.installed
lib/games/brizolan/brizolan-sdl.so
share/applications/brizolan.desktop
share/brizolan/Data.orv
share/brizolan/Sound.orv
share/doc/brizolan/LICENSE
share/icons/hicolor/16x16/apps/brizolan.png
share/icons/hicolor/24x24/apps/brizolan.png
share/icons/hicolor/256x256/apps/brizolan.png
share/icons/hicolor/32x32/apps/brizolan.png
share/icons/hicolor/48x48/apps/brizolan.png
share/icons/hicolor/scalable/apps/brizolan.svg
share/man/man6/brizolan.6.gz"
got=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
[ "$got" = "$expected" ] || fail "installed files:"$'\n'"$got"$'\n'"expected:"$'\n'"$expected"
[ -x "$prefix/bin/brizolan" ] || fail "bin/brizolan is not executable"
for f in Data.orv Sound.orv; do
    cmp -s "$build/data/$f" "$data/$f" || fail "$f differs from the built one"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/brizolan.svg" || fail "the icon is no SVG"
cmp -s "$(dirname "$0")/../../LICENSE" "$prefix/share/doc/brizolan/LICENSE" || fail "the licence is not the LICENSE file"

# The desktop entry starts the installed program in its data folder.
grep -qx "Exec=$prefix/bin/brizolan" "$desktop" || fail "Exec= is not the installed program: $(grep Exec= "$desktop")"
grep -qx "Path=$data" "$desktop" || fail "Path= is not the data folder: $(grep Path= "$desktop")"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
    echo "desktop-file-validate is not installed (desktop-file-utils): the entry is not validated"
fi

# The manual page: section 6, the installed data folder filled in, and roff that formats
# without a warning.
page=$(gzip -dc "$man")
grep -q '^\.TH BRIZOLAN 6 ' <<<"$page" || fail "the manual page is not in section 6"
grep -q '@' <<<"$page" && fail "a placeholder is left in the manual page: $(grep -m1 '@' <<<"$page")"
grep -qF "$data/Data.orv" <<<"$page" || fail "the manual page does not name $data/Data.orv"
if command -v man >/dev/null; then
    # A long prefix may leave a line of the FILES section unjustified; that is no fault.
    warnings=$(man --warnings -l "$man" 2>&1 >/dev/null | grep -v -E 'cannot (adjust|break) line')
    [ -z "$warnings" ] || fail "the manual page formats with warnings: $warnings"
fi

# Started from a folder without the data files and without --data-dir, the program uses the
# installed ones; a Data.orv in the working directory comes first, and --data-dir before
# both.
run() {  # FOLDER ARGS...: the program's status, its stderr in $work/err
    local folder=$1
    shift
    (cd "$folder" && timeout 60 "$prefix/bin/brizolan" --headless --max-ticks 3 "$@" </dev/null >/dev/null 2>"$work/err")
}
mkdir -p "$work/elsewhere" "$work/own" "$work/empty"
if ! run "$work/elsewhere" --trace "$work/elsewhere.jsonl"; then
    fail "started elsewhere, the program did not find its data: $(cat "$work/err")"
elif ! tail -n 1 "$work/elsewhere.jsonl" | grep -q '"event":"end","ticks":3'; then
    fail "started elsewhere, the run did not go its three ticks"
fi
echo "not a data file" >"$work/own/Data.orv"
run "$work/own" && fail "a Data.orv of the working directory was passed over"
grep -q 'Invalid stream format' "$work/err" || fail "the working directory's Data.orv: $(cat "$work/err")"
run "$work/elsewhere" --data-dir "$work/empty" && fail "--data-dir was passed over"
grep -q 'Cannot open file Data.orv' "$work/err" || fail "--data-dir of an empty folder: $(cat "$work/err")"

# A run with a window opens the installed module: without a display, SDL's own answer. A
# module and data files beside the program are not the install's, and are never opened.
echo "not a library" >"$prefix/bin/brizolan-sdl.so"
mkdir -p "$prefix/bin/data" && echo "not a data file" >"$prefix/bin/data/Data.orv"
(cd "$work/elsewhere" && timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/brizolan" \
    --windowed --max-ticks 3 </dev/null >/dev/null 2>"$work/err")
grep -q 'Display mode cannot be changed' "$work/err" && ! grep -q 'brizolan-sdl' "$work/err" ||
    fail "the installed program did not open its window's module: $(cat "$work/err")"

rm -rf "$prefix/bin/brizolan-sdl.so" "$prefix/bin/data"

# A tree staged with DESTDIR and moved elsewhere is an install of its own, at its new place:
# its program opens the data and the module under the new prefix.
if ! DESTDIR=$work/staged "$cmake" --install "$build" --prefix /opt/brizolan >"$work/staged.log" 2>&1; then
    cat "$work/staged.log" >&2
    fail "cmake --install with DESTDIR failed"
else
    mv "$work/staged/opt/brizolan" "$work/moved"
    (cd "$work/elsewhere" && timeout 60 "$work/moved/bin/brizolan" --headless --max-ticks 3 </dev/null >/dev/null 2>"$work/err") ||
        fail "the moved tree's program did not find its data: $(cat "$work/err")"
    (cd "$work/elsewhere" && timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY "$work/moved/bin/brizolan" \
        --windowed --max-ticks 3 </dev/null >/dev/null 2>"$work/err")
    grep -q 'Display mode cannot be changed' "$work/err" && ! grep -q 'brizolan-sdl' "$work/err" ||
        fail "the moved tree's program did not open its window's module: $(cat "$work/err")"
fi

[ $failed = 0 ] && echo "the installed tree under $prefix is complete"
exit $failed
