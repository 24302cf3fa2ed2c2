#!/usr/bin/env bash
# The game for Windows, cross-built on Debian with mingw-w64 (docs/windows.md): installs
# mingw-w64 and Wine when missing, builds into build-windows/ and packs
# build-windows/brizolan-VERSION-windows-x64.zip (the program, its data files, the licence
# and a read-me). The data files and the icon come from the native build's asset tools.
#   windows.sh [CMAKE_OPTION...]
set -euo pipefail
cd "$(dirname "$0")/.."

# Without the recommended packages: Wine's recommendations alone are some hundreds of MB.
packages=(g++-mingw-w64-x86-64-posix wine wine64 python3)
BRIZOLAN_NO_RECOMMENDS=1 bash scripts/install_packages.sh "${packages[@]}"

if [ ! -f build/data/Data.orv ] || [ ! -f build/data/Sound.orv ] ||
   [ ! -f build/assets/icons/brizolan-256.png ]; then
  bash scripts/setup.sh --game
fi

mkdir -p build-windows
# The icon: the asset build's plane at each of its sizes, each kept as the PNG it is (an
# icon file holds PNG images as they are since Windows Vista).
python3 - build-windows/brizolan.ico build/assets/icons/brizolan-{16,24,32,48,256}.png <<'PY'
import struct, sys
out, pictures = sys.argv[1], sys.argv[2:]
images = []
for name in pictures:
    data = open(name, "rb").read()
    width, height = struct.unpack(">II", data[16:24])  # the PNG's IHDR
    images.append((width, height, data))
offset = 6 + 16 * len(images)
head = struct.pack("<HHH", 0, 1, len(images))
for width, height, data in images:
    # 0 stands for 256 in the directory's one-byte sizes.
    head += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
with open(out, "wb") as f:
    f.write(head + b"".join(data for _, _, data in images))
PY

# CMake's own variable, where set, says how many jobs; else one per processor.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRIZOLAN_WINDOWS_ICON="$PWD/build-windows/brizolan.ico" \
  "$@" >/dev/null
cmake --build build-windows -j"$jobs" --target brizolan

version=$(sed -n 's/^project(brizolan VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
stage=build-windows/zip/brizolan-$version
rm -rf build-windows/zip
mkdir -p "$stage/data"
x86_64-w64-mingw32-strip -o "$stage/brizolan.exe" build-windows/brizolan.exe
cp build/data/Data.orv build/data/Sound.orv "$stage/data/"
cp LICENSE "$stage/LICENSE.txt"
# Line ends of CR LF, for any Windows editor.
sed 's/$/\r/' > "$stage/README.txt" <<TXT
Brizolan $version

A small arcade game: fly a propeller plane over the countryside, away from the
trees and the ducks. Start brizolan.exe (it finds its data files in the data
folder beside it). Windows 10 or later, 64-bit.

Keys: the arrow keys steer; Enter chooses, Escape goes back; Alt+Enter or F11
switches between full screen and a window; - and + set the volume, M mutes,
P pauses, F12 takes a screenshot. An Xbox-style gamepad steers with its left
stick or D-pad; A or Start is Enter, B or Back is Escape.

Options go after the program's name, e.g. brizolan.exe --windowed --scale 2;
brizolan.exe --help lists them.

Free software under the MIT licence (LICENSE.txt).
TXT
zip=build-windows/brizolan-$version-windows-x64.zip
rm -f "$zip"
(cd build-windows/zip && python3 -m zipfile -c "../$(basename "$zip")" "brizolan-$version")
echo "Built $zip"
