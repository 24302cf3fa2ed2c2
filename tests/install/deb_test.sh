#!/bin/bash
# The Debian package: CPack builds it, its contents list holds the program in /usr/games with
# the marker that says it is installed, the window's module in /usr/lib/games/brizolan, the
# data files, the desktop entry, the icon, the manual page, the copyright file, the changelog
# and the marker's lintian override under /usr and nothing else, its fields name the game's
# section, the maintainer and SDL among the dependencies, its desktop entry passes
# desktop-file-validate, lintian finds no error in it, and the program unpacked from it
# finds its data and its module from any folder.
#   deb_test.sh CPACK BUILD_DIR WORK_DIR
# Exits 77 (skipped) where Debian's package tools are missing. A build without a maintainer
# (BRIZOLAN_MAINTAINER) makes no package, so the test gives one of its own there.
set -u
cpack=$1 build=$2 work=$3
for tool in dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (dpkg-dev): the Debian package is not built"
        exit 77
    fi
done
rm -rf "$work"
mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
# The runs need no sound; a sound server's client would leave a runtime folder in $TMPDIR.
export SDL_AUDIODRIVER=dummy

config=$build/CPackConfig.cmake
maintainer=$(sed -n 's/^set(CPACK_PACKAGE_CONTACT "\(.*\)")$/\1/p' "$config")
if [ -z "$maintainer" ]; then
    maintainer="Brizolan tests <brizolan-tests@example.org>"
    printf 'include("%s")\nset(CPACK_PACKAGE_CONTACT "%s")\n' "$config" "$maintainer" >"$work/config.cmake"
    config=$work/config.cmake
fi
if ! "$cpack" --config "$config" -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack did not build the package" >&2
    exit 1
fi
debs=("$work"/brizolan_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single package in $work" >&2; exit 1; }
deb=${debs[0]}

expected="./usr/games/brizolan
./usr/games/brizolan.installed
./usr/lib/games/brizolan/brizolan-sdl.so
./usr/share/applications/brizolan.desktop
./usr/share/brizolan/Data.orv
./usr/share/brizolan/Sound.orv
./usr/share/doc/brizolan/changelog.gz
./usr/share/doc/brizolan/copyright
./usr/share/icons/hicolor/16x16/apps/brizolan.png
./usr/share/icons/hicolor/24x24/apps/brizolan.png
./usr/share/icons/hicolor/256x256/apps/brizolan.png
./usr/share/icons/hicolor/32x32/apps/brizolan.png
./usr/share/icons/hicolor/48x48/apps/brizolan.png
./usr/share/icons/hicolor/scalable/apps/brizolan.svg
./usr/share/lintian/overrides/brizolan
./usr/share/man/man6/brizolan.6.gz"
# The contents list: the files (the rest are their folders), owned by root, the program
# executable by all.
listing=$(dpkg-deb -c "$deb")
got=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sort)
[ "$got" = "$expected" ] || fail "the package's files:"$'\n'"$got"$'\n'"expected:"$'\n'"$expected"
awk '$2 != "root/root" {bad=1} END {exit bad}' <<<"$listing" || fail "files not owned by root:"$'\n'"$listing"
grep -q '^-rwxr-xr-x .* \./usr/games/brizolan$' <<<"$listing" || fail "the program is not executable by all"
awk '$1 !~ /^d/ && $6 != "./usr/games/brizolan" && $1 != "-rw-r--r--" {bad=1} END {exit bad}' <<<"$listing" ||
    fail "a data file is not plain read-only"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = brizolan ] || fail "Package: $(field Package)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer: $(field Maintainer), not $maintainer"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
grep -q 'libsdl2' <<<"$(field Depends)" || fail "Depends names no SDL: $(field Depends)"
grep -q 'libpng' <<<"$(field Depends)" || fail "Depends names no libpng: $(field Depends)"

root=$work/root
dpkg-deb -x "$deb" "$root"
desktop=$root/usr/share/applications/brizolan.desktop
grep -qx 'Exec=/usr/games/brizolan' "$desktop" || fail "Exec=: $(grep Exec= "$desktop")"
grep -qx 'Path=/usr/share/brizolan' "$desktop" || fail "Path=: $(grep Path= "$desktop")"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
else
    echo "desktop-file-validate is not installed (desktop-file-utils): the entry is not validated"
fi
gzip -dc "$root/usr/share/man/man6/brizolan.6.gz" | grep -qF '/usr/share/brizolan/Data.orv' ||
    fail "the manual page does not name /usr/share/brizolan/Data.orv"
cmp -s "$build/data/Data.orv" "$root/usr/share/brizolan/Data.orv" || fail "Data.orv differs from the built one"

# The copyright file carries the licence whole; the changelog is Debian's format, for this
# version, signed by the maintainer.
doc=$root/usr/share/doc/brizolan
licence=$(dirname "$0")/../../LICENSE
tail -c "$(wc -c <"$licence")" "$doc/copyright" | cmp -s - "$licence" ||
    fail "the copyright file does not end with the licence"
gzip -dc "$doc/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)" = "$(field Version)" ] ||
    fail "the changelog's version: $(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Maintainer 2>&1)" = "$maintainer" ] ||
    fail "the changelog is not signed by the maintainer: $(dpkg-parsechangelog -l "$work/changelog" -S Maintainer 2>&1)"

if command -v lintian >/dev/null; then
    # Lintian leaves folders in its temporary folder: it gets one of its own, removed at the end.
    lintian_tmp=$(mktemp -d "${TMPDIR:-/tmp}/brizolan-lintian.XXXXXX")
    trap 'rm -rf "$lintian_tmp"' EXIT
    TMPDIR=$lintian_tmp lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1
    grep '^E: ' "$work/lintian.txt" >&2 && fail "lintian finds errors (all of it in $work/lintian.txt)"
    cat "$work/lintian.txt"
else
    echo "lintian is not installed: the package is not checked against Debian's policy"
fi

# The packaged program, unpacked anywhere, reads the data beside it.
mkdir -p "$work/elsewhere"
if ! (cd "$work/elsewhere" && timeout 60 "$root/usr/games/brizolan" --headless --max-ticks 3 \
        </dev/null >/dev/null 2>"$work/err"); then
    fail "the packaged program did not find its data: $(cat "$work/err")"
fi
(cd "$work/elsewhere" && timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/games/brizolan" \
    --windowed --max-ticks 3 </dev/null >/dev/null 2>"$work/err")
grep -q 'Display mode cannot be changed' "$work/err" && ! grep -q 'brizolan-sdl' "$work/err" ||
    fail "the packaged program did not open its window's module: $(cat "$work/err")"

[ $failed = 0 ] && echo "$(basename "$deb") is complete"
exit $failed
