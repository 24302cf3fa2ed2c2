#pragma once
// The few system calls that differ between POSIX systems and Windows, in one place: the
// POSIX side is platform/port_posix.cpp, the Windows side platform/win32/port_win32.cpp.
// Paths are UTF-8 text on both; on Windows they are converted to the UTF-16 its calls take,
// so that a folder named with accents works whatever the system's code page.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brizolan {

// The path that UTF-8 text names, for file streams and std::filesystem.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

// Files are numbers as the C library has them; a failed call answers -1 and leaves its
// reason in errno, as POSIX does.

// Opens the file for reading its bytes as they are (never as text); -1 when it cannot be
// opened. The descriptor is closed with CloseFile and not inherited by child processes.
int OpenForReading(const std::string& path);
// The same, but a named pipe opens at once instead of waiting for a writer: for a file that
// is refused unless it is regular.
int OpenForReadingAtOnce(const std::string& path);
// Opens what is not a regular file (a device, a pipe) for writing; a pipe nobody reads
// fails at once instead of blocking the run. -1 when it cannot be opened.
int OpenForWritingAsItIs(const std::string& path);
// Makes a new file beside the target for the bytes that are to replace it, under a name no
// file has ("DIR/.NAME.XXXXXX"), with the target's permissions where it exists; answers
// the name, or an empty one (and errno) on failure.
int MakeTemporaryBeside(const std::string& target, std::string& name);
std::ptrdiff_t ReadSome(int fd, char* bytes, std::size_t size);
std::ptrdiff_t WriteSome(int fd, const char* bytes, std::size_t size);
// The file's bytes handed to the disk, not only to the system: 0, else errno.
int SyncFile(int fd);
// 0, or -1 where the system reports a failed write only at the close.
int CloseFile(int fd);
// Whether a standard stream (0, 1, 2) is open; where one is closed, FillClosedStandardStreams
// opens the null device in its place, so that no file opened later takes its number and
// gets a message meant for the terminal.
bool StandardStreamOpen(int fd);
void FillClosedStandardStreams();

// What a name or an open file is. The identity tells one file under two names (a hard
// link, a link, another spelling of the path): POSIX's device and inode, Windows' volume
// serial number and file index.
enum class FileKind { Regular, Folder, Other };
struct FileStatus {
    FileKind Kind = FileKind::Other;
    std::uint64_t Volume = 0, Index = 0;
    std::uint64_t Size = 0;  // of a regular file
    bool SameFileAs(const FileStatus& o) const { return Volume == o.Volume && Index == o.Index; }
};
// False (with errno) where the name or the descriptor names nothing that can be looked at.
bool StatusOf(const std::string& path, FileStatus& status);
bool StatusOf(int fd, FileStatus& status);
// 0 where a file there may be written (a folder: files made in it), else errno.
int WritableError(const std::string& path, bool folder);

// Puts the file from in place of the file to in one step: a reader sees the old file or the
// new one, never neither, also where to already exists. Answers the reason of a failure,
// empty on success.
std::string ReplaceFileWith(const std::string& from, const std::string& to);

// An exclusive lock on a folder among the programs that lock it the same way, waited for
// until it is had or giveUp answers true (asked again after each interruption); -1 where
// none can be had. POSIX locks the folder itself; Windows, which locks no folder, its file
// ".lock". UnlockFolder gives it back.
int LockFolder(const std::string& folder, const std::function<bool()>& giveUp);
void UnlockFolder(int lock);

// The local time of the moment, as localtime would give it, without its shared buffer.
std::tm LocalTime(std::time_t when);

// The end signals: Ctrl+C, a request to end (kill; Windows: the console closed, the user
// logging off) and a closed terminal call onEnd with their number (SIGINT 2, SIGTERM 15,
// SIGHUP 1), from a signal handler or, on Windows, a thread of the system's; what breaks
// a run silently (SIGPIPE, SIGXFSZ) is ignored. StopEndSignals gives back what there was.
void CatchEndSignals(void (*onEnd)(int signal));
void StopEndSignals();
// Ends the process at once with the status, running nothing more (for a signal's handler).
[[noreturn]] void EndProcessNow(int status);

// The folder the running program's file is in; empty when the system does not tell.
std::string ProgramFolder();

// The player's folders of this program: its settings (POSIX: $XDG_CONFIG_HOME/brizolan,
// else ~/.config/brizolan; Windows: Brizolan in the roaming application data folder) and
// its screenshots (POSIX: $XDG_PICTURES_DIR/Brizolan, else ~/Pictures/Brizolan; Windows:
// Brizolan in the Pictures folder). A relative variable is ignored, and a relative HOME
// names nothing fixed (after the program enters its data folder it would put the player's
// files among the data). Empty when the system names none.
enum class UserFolderKind { Settings, Pictures };
std::string UserFolderPath(UserFolderKind kind);
// The folder as the help names it to a player of this system, with the file given in it
// (none: the folder alone): POSIX "$XDG_CONFIG_HOME/brizolan/FILE
// (~/.config/brizolan/FILE)" and "~/Pictures/Brizolan", Windows "%APPDATA%\Brizolan\FILE"
// and "Pictures\Brizolan".
std::string UserFolderWording(UserFolderKind kind, std::string_view file = {});

// The command line's arguments after the program's name, as UTF-8 (on Windows read anew
// from the system's UTF-16 command line, since argv holds them in the code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard input and output carry bytes as they are: on Windows they would otherwise turn
// each line end of a trace into CR LF. Called once, before anything is written.
void UseBinaryStandardStreams();

}  // namespace brizolan
