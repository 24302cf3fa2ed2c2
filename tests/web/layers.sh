#!/usr/bin/env bash
# The browser build's layers as em++ sees them: each case compiles one include line with the
# include folders and flags a library of build-web/ is compiled with, and expects it to
# compile or to fail on that header. Emscripten's headers lie on every file's path in this
# build, so this is where their refusal outside platform/web/ shows (the native layer test
# cannot: they are not on the host's path).
#   layers.sh BUILD_WEB_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
probe_dir=$(mktemp -d "${TMPDIR:-/tmp}/brizolan-web-layers.XXXXXX")
trap 'rm -rf "$probe_dir"' EXIT
cases=(
  # library          header                       compiles
  brizolan_platform  platform/surface.h           ok
  brizolan_platform  '<emscripten.h>'             fail
  brizolan_game      game/formek.h                ok
  brizolan_game      '<emscripten.h>'             fail
  brizolan_game      '<emscripten/html5.h>'       fail
  brizolan_app       app/window_run.h             ok
  brizolan_app       '<emscripten.h>'             fail
  brizolan_app       platform/web/web_application.h fail
  brizolan_web       platform/web/web_application.h ok
  brizolan_web       '<emscripten.h>'             ok
)
failed=0
for ((i = 0; i < ${#cases[@]}; i += 3)); do
  library=${cases[i]} header=${cases[i + 1]} expected=${cases[i + 2]}
  flags=$(sed -n 's/^CXX_FLAGS = //p' "$build/CMakeFiles/$library.dir/flags.make")
  defines=$(sed -n 's/^CXX_DEFINES = //p' "$build/CMakeFiles/$library.dir/flags.make")
  includes=$(tr '\n' ' ' <"$build/CMakeFiles/$library.dir/includes_CXX.rsp")
  [[ $header == "<"* ]] && line="#include $header" || line="#include \"$header\""
  echo "$line" >"$probe_dir/probe.cpp"
  # The flags as make hands them to the shell: quoted folders, escaped quotes.
  if (cd "$build" && eval "em++ $defines $includes $flags -fsyntax-only \"$probe_dir/probe.cpp\"") \
       >"$probe_dir/out.txt" 2>&1; then
    got=ok
  else
    got=fail
  fi
  # A refusal counts only when the compiler names the header: not a broken command line.
  name=${header#<}
  name=${name%>}
  if [[ $got == fail ]] && ! grep -qF "$name" "$probe_dir/out.txt"; then got="a failure not naming $name"; fi
  if [[ $got != "$expected" ]]; then
    echo "FAIL: $library: $line: expected $expected, got $got"
    sed 's/^/  /' "$probe_dir/out.txt" | head -5
    failed=1
  fi
done
[[ $failed == 0 ]] && echo "the browser build's layers: $(( ${#cases[@]} / 3 )) cases as expected"
exit $failed
