#!/usr/bin/env bash
# Makes po/brizolan.pot again from the sources and merges it into every catalogue: run it
# after adding or changing a Czech text, then translate what msgmerge marks new or fuzzy.
# The Czech texts are the msgids; xgettext finds them as the second argument of the calls
# Translate(language, czech[, context]) and Text(language, czech[, context]).
#   bash po/update.sh [OUT.pot]   (OUT.pot: write the template there and merge nothing)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-po/brizolan.pot}
xgettext --from-code=UTF-8 --language=C++ --keyword= \
  --keyword=Translate:2,2t --keyword=Translate:2,3c,3t \
  --keyword=Text:2,2t --keyword=Text:2,3c,3t \
  --package-name=brizolan --msgid-bugs-address= --sort-by-file --add-location=file \
  -o "$out.tmp" \
  game/text_lines.cpp app/notices.h app/window_run.cpp tools/assets/screens.cpp 2>/dev/null
# The header xgettext would date each time: a fixed one keeps the template's bytes steady.
{
  printf '%s\n' '# The Czech texts of Brizolan, the msgids of every catalogue. Made by po/update.sh.' \
    'msgid ""' 'msgstr ""' '"Project-Id-Version: brizolan\n"' \
    '"MIME-Version: 1.0\n"' '"Content-Type: text/plain; charset=UTF-8\n"' \
    '"Content-Transfer-Encoding: 8bit\n"' ''
  sed '1,/^$/d' "$out.tmp"
} >"$out"
rm -f "$out.tmp"
[[ $# -gt 0 ]] && exit 0
for po in po/*.po; do msgmerge --quiet --update --backup=none --add-location=file "$po" "$out"; done
