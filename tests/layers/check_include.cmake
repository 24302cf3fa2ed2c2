# Run by the layer tests (tests/layers/CMakeLists.txt), in one of two ways:
#   -DCOMPILER= -DCXX_FLAGS= -DFLAGS=<library's flags> -DHEADER= -DEXPECTED=ok|fail -DPROBE=
#     compiles "#include HEADER" with the library's flags: it must compile (ok) or fail
#     with an error naming the header (fail), not for another reason.
#   -DSOURCE_DIR=
#     fails on a quoted include in a layer's file that is found beside that file ("sdl/x.h"
#     in platform/, "../app/y.h" in game/): only an include spelled from the root leaves
#     the choice to the include roots.
cmake_minimum_required(VERSION 3.25)

if(DEFINED SOURCE_DIR)
  file(GLOB_RECURSE files ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.h
    ${SOURCE_DIR}/game/*.cpp ${SOURCE_DIR}/game/*.h ${SOURCE_DIR}/sprites/*.cpp
    ${SOURCE_DIR}/sprites/*.h ${SOURCE_DIR}/app/*.cpp ${SOURCE_DIR}/app/*.h)
  set(found "")
  foreach(file IN LISTS files)
    get_filename_component(dir ${file} DIRECTORY)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" path "${line}")
      if(EXISTS ${dir}/${path})
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
        string(APPEND found "  ${shown}: \"${path}\"\n")
      endif()
    endforeach()
  endforeach()
  if(found)
    message(FATAL_ERROR "Quoted includes found beside their file, to spell from the root:\n${found}")
  endif()
  return()
endif()

include(${FLAGS})
if(HEADER MATCHES "^<")
  file(WRITE ${PROBE} "#include ${HEADER}\n")
else()
  file(WRITE ${PROBE} "#include \"${HEADER}\"\n")
endif()
string(REGEX REPLACE "^<|>$" "" name "${HEADER}")
set(args "")
foreach(dir IN LISTS INCLUDES)
  list(APPEND args -I${dir})
endforeach()
foreach(definition IN LISTS DEFINITIONS)
  list(APPEND args -D${definition})
endforeach()
separate_arguments(cxxFlags UNIX_COMMAND "${CXX_FLAGS}")
execute_process(COMMAND ${COMPILER} ${cxxFlags} -std=c++${STANDARD} ${OPTIONS} ${args}
                        -fsyntax-only ${PROBE}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECTED STREQUAL "ok" AND NOT result EQUAL 0)
  message(FATAL_ERROR "${HEADER} should compile with these flags, and does not:\n${output}")
elseif(EXPECTED STREQUAL "fail")
  if(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should not compile with these flags, and does")
  endif()
  string(FIND "${output}" "${name}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${HEADER} did not compile, but not for itself:\n${output}")
  endif()
endif()
message(STATUS "${HEADER}: ${EXPECTED}")
