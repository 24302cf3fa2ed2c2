# Turns a gettext catalogue into a C++ table the program compiles in, so that every door
# (the native program, the browser, Windows) has its translations without a gettext
# library at run time:
#   cmake -DPO=po/en.po -DOUT=catalogue_en.cpp -DFUNCTION=EnglishCatalogue -P po/catalogue.cmake
# The entries kept are those msgfmt would compile: translated, not fuzzy, not obsolete, not
# the header. A po string's escapes are C's, so its quoted pieces are copied into the table
# as they stand.
cmake_minimum_required(VERSION 3.25)
foreach(var PO OUT FUNCTION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "catalogue.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ ${PO} text)
# CMake's lists split at ';' and stop splitting inside brackets: both are set aside while
# the text is cut into lines, and put back in the output.
string(REPLACE ";" "@SEMICOLON@" text "${text}")
string(REPLACE "[" "@OPEN@" text "${text}")
string(REPLACE "]" "@CLOSE@" text "${text}")
string(REPLACE "\r" "" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
list(APPEND lines "")  # a blank line ends the last entry

set(entries "")
set(kept 0)
set(field "")
set(fuzzy FALSE)
set(msgctxt "")
set(msgid "")
set(msgstr "")
macro(end_entry)
  # An entry with no msgid yet (comments alone) is no entry.
  if(NOT field STREQUAL "")
    if(NOT msgid STREQUAL "\"\"" AND NOT msgstr STREQUAL "\"\"" AND NOT fuzzy)
      if(msgctxt STREQUAL "")
        set(msgctxt "\"\"")
      endif()
      string(APPEND entries "    {${msgctxt}, ${msgid}, ${msgstr}},\n")
      math(EXPR kept "${kept} + 1")
    endif()
  endif()
  set(field "")
  set(fuzzy FALSE)
  set(msgctxt "")
  set(msgid "")
  set(msgstr "")
endmacro()

foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    end_entry()
  elseif(line MATCHES "^#,.*fuzzy")
    set(fuzzy TRUE)
  elseif(line MATCHES "^#")
    # A comment; an obsolete entry (#~) is one too.
  elseif(line MATCHES "^(msgctxt|msgid|msgstr) (\".*\")$")
    set(keyword ${CMAKE_MATCH_1})
    set(piece "${CMAKE_MATCH_2}")
    # A msgctxt or msgid after a msgstr starts the next entry even without a blank line.
    if(NOT keyword STREQUAL "msgstr" AND field STREQUAL "msgstr")
      end_entry()
    endif()
    set(field ${keyword})
    set(${field} "${piece}")
  elseif(line MATCHES "^\".*\"$" AND NOT field STREQUAL "")
    string(APPEND ${field} " ${line}")
  else()
    message(FATAL_ERROR "${PO}: a line this script does not read: ${line}")
  endif()
endforeach()
# Joined pieces: an empty piece beside another adds nothing, so "" "text" is not empty.
string(REGEX REPLACE "\"\" \"" "\"" entries "${entries}")

string(REPLACE "@SEMICOLON@" ";" entries "${entries}")
string(REPLACE "@OPEN@" "[" entries "${entries}")
string(REPLACE "@CLOSE@" "]" entries "${entries}")
get_filename_component(po_name ${PO} NAME)
set(source "// Made from po/${po_name} by po/catalogue.cmake at build time: edit the catalogue.
#include \"game/language.h\"

namespace brizolan {
namespace {
constexpr CatalogueEntry kEntries[] = {
${entries}};
}  // namespace

std::span<const CatalogueEntry> ${FUNCTION}() {
    return kEntries;
}

}  // namespace brizolan
")
if(kept EQUAL 0)
  # A table of no rows is no valid array: the span is then empty.
  string(REPLACE "constexpr CatalogueEntry kEntries[] = {\n};" "constexpr std::span<const CatalogueEntry> kEntries;" source "${source}")
endif()
# Written only when it changes, so that an unchanged catalogue compiles nothing again.
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL source)
  file(WRITE ${OUT} "${source}")
endif()
