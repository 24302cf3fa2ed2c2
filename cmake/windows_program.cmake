# The Windows program (included by the top CMakeLists.txt on WIN32, docs/windows.md): the
# backend on the Windows API (platform/win32/, the only files that include <windows.h>) and
# the door, a thin main on the shared program.
enable_language(RC)

# The backend, with the plain C++ pieces it shares with the SDL one: the mixer (without
# libsamplerate: the device runs at the mixer's rate), the gamepad scaling, the letterbox.
brizolan_backend(brizolan_win32 SOURCES platform/win32/console.cpp
  platform/win32/win32_application.cpp platform/win32/win32_audio.cpp
  platform/win32/win32_display.cpp platform/win32/win32_input.cpp
  platform/sdl/gamepad.cpp platform/sdl/mixer.cpp platform/sdl/scaling.cpp
  HEADERS platform/win32 platform/sdl/gamepad.h platform/sdl/mixer.h platform/sdl/scaling.h)
target_include_directories(brizolan_win32 SYSTEM PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/no_samplerate)
target_link_libraries(brizolan_win32 PRIVATE brizolan_utf16 winmm gdi32 user32)

# The icon (an .ico the build script packs from the asset build's plane pictures), the
# version information and the manifest: per-monitor DPI awareness, UTF-8 as the code page.
set(BRIZOLAN_WINDOWS_ICON "" CACHE FILEPATH "The program's .ico file (scripts/windows.sh makes it)")
set(BRIZOLAN_MANIFEST ${CMAKE_CURRENT_SOURCE_DIR}/platform/win32/brizolan.manifest)
if(BRIZOLAN_WINDOWS_ICON AND EXISTS ${BRIZOLAN_WINDOWS_ICON})
  set(BRIZOLAN_ICON_LINE "1 ICON \"${BRIZOLAN_WINDOWS_ICON}\"")
else()
  set(BRIZOLAN_ICON_LINE "// no icon: BRIZOLAN_WINDOWS_ICON names no file")
endif()
configure_file(platform/win32/brizolan.rc.in ${CMAKE_BINARY_DIR}/brizolan.rc @ONLY)

# The door. A program of the window subsystem, so that starting it from the Explorer opens
# no console; its standard streams still reach a console or a file that it is started with.
add_executable(brizolan WIN32 app/win32_main.cpp ${CMAKE_BINARY_DIR}/brizolan.rc)
target_link_libraries(brizolan PRIVATE brizolan_app brizolan_win32)
set_target_properties(brizolan PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
