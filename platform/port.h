#pragma once
// The few system calls that differ between POSIX systems and Windows, in one place: the
// POSIX side is platform/port_posix.cpp, the Windows side platform/win32/port_win32.cpp.
// Paths are UTF-8 text on both; on Windows they are converted to the UTF-16 its calls take,
// so that a folder named with accents works whatever the system's code page.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brizolan {

// The path that UTF-8 text names, for file streams and std::filesystem.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

// Opens the file for reading its bytes as they are (never as text); -1 when it cannot be
// opened. The descriptor is closed with CloseFile and not inherited by child processes.
int OpenForReading(const std::string& path);
void CloseFile(int fd);

// Puts the file from in place of the file to in one step: a reader sees the old file or the
// new one, never neither, also where to already exists. Answers the reason of a failure,
// empty on success.
std::string ReplaceFileWith(const std::string& from, const std::string& to);

// The folder the running program's file is in; empty when the system does not tell.
std::string ProgramFolder();

// The player's folders: settings go below Settings (POSIX: $XDG_CONFIG_HOME, else
// ~/.config; Windows: the roaming application data folder), screenshots below Pictures
// (POSIX: $XDG_PICTURES_DIR, else ~/Pictures; Windows: the Pictures folder). Empty when
// the system names none.
enum class UserFolderKind { Settings, Pictures };
std::string UserFolderPath(UserFolderKind kind);

// The command line's arguments after the program's name, as UTF-8 (on Windows read anew
// from the system's UTF-16 command line, since argv holds them in the code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard input and output carry bytes as they are: on Windows they would otherwise turn
// each line end of a trace into CR LF. Called once, before anything is written.
void UseBinaryStandardStreams();

}  // namespace brizolan
