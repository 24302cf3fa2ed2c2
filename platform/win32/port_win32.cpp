// The Windows side of platform/port.h.
#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <shellapi.h>
#include <shlobj.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/port.h"
#include "platform/win32/utf16.h"

namespace brizolan {

std::wstring Utf16FromUtf8(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8FromUtf16(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

namespace {

std::string LastErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text ? text : L"", length);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return message.empty() ? "error " + std::to_string(error) : Utf8FromUtf16(message);
}

// The C library's reason for a failed Windows call, for the callers' errno.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        default:
            return EIO;
    }
}

bool StatusOfHandle(HANDLE handle, FileStatus& status) {
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD type = GetFileType(handle);
    if (type != FILE_TYPE_DISK) {
        // A console, the null device or a pipe: no identity to compare, each its own.
        if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
            errno = ErrnoOf(GetLastError());
            return false;
        }
        status = FileStatus{};
        status.Kind = FileKind::Other;
        status.Index = reinterpret_cast<std::uintptr_t>(handle);
        return true;
    }
    if (!GetFileInformationByHandle(handle, &info)) {
        errno = ErrnoOf(GetLastError());
        return false;
    }
    status.Kind =
        info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? FileKind::Folder : FileKind::Regular;
    status.Volume = info.dwVolumeSerialNumber;
    status.Index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    status.Size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    return true;
}

// The end signal of a console event: Ctrl+C and Ctrl+Break as SIGINT, the console closed,
// the user logging off or the system shutting down as SIGTERM.
void (*onEndSignal)(int) = nullptr;
BOOL WINAPI OnConsoleEvent(DWORD event) {
    if (!onEndSignal) return FALSE;
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    onEndSignal(interrupt ? SIGINT : SIGTERM);
    // Windows ends the process once this returns from a close, log-off or shutdown: the
    // run gets the few seconds Windows allows to finish its outputs, and ends itself.
    if (!interrupt) Sleep(4000);
    return TRUE;
}

}  // namespace

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(Utf16FromUtf8(utf8));
}

std::string PathToUtf8(const std::filesystem::path& path) {
    return Utf8FromUtf16(path.native());
}

int OpenForReading(const std::string& path) {
    return _wopen(Utf16FromUtf8(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int OpenForReadingAtOnce(const std::string& path) {
    return OpenForReading(path);  // opening a pipe by its name waits for nobody here
}

int OpenForWritingAsItIs(const std::string& path) {
    return _wopen(Utf16FromUtf8(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
}

int MakeTemporaryBeside(const std::string& target, std::string& name) {
    const std::filesystem::path path = PathFromUtf8(target);
    const std::wstring stem = (path.parent_path() / (L"." + path.filename().native())).native();
    // A name no file has: the process and a counter, tried until one is free.
    static std::atomic<unsigned> counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring candidate = stem + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                       std::to_wstring(counter++);
        int fd = -1;
        const errno_t error = _wsopen_s(&fd, candidate.c_str(),
                                        _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                        _SH_DENYNO, _S_IREAD | _S_IWRITE);
        if (error == 0) {
            name = Utf8FromUtf16(candidate);
            return fd;
        }
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

std::ptrdiff_t ReadSome(int fd, char* bytes, std::size_t size) {
    return _read(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 30)));
}

std::ptrdiff_t WriteSome(int fd, const char* bytes, std::size_t size) {
    return _write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 30)));
}

int SyncFile(int fd) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) return EBADF;
    return FlushFileBuffers(handle) ? 0 : ErrnoOf(GetLastError());
}

int CloseFile(int fd) {
    return _close(fd);
}

bool StandardStreamOpen(int fd) {
    // A program of the window subsystem started without streams has them as -2.
    const intptr_t handle = _get_osfhandle(fd);
    return handle != -1 && handle != -2 && handle != 0;
}

void FillClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd)
        if (!StandardStreamOpen(fd)) {
            const int null = _wopen(L"NUL", _O_RDWR | _O_BINARY | _O_NOINHERIT);
            if (null >= 0 && null != fd) {
                _dup2(null, fd);
                _close(null);
            }
        }
}

bool StatusOf(const std::string& path, FileStatus& status) {
    // No access asked for: the name is looked at, not opened for reading or writing; the
    // backup flag opens a folder too.
    const HANDLE handle = CreateFileW(Utf16FromUtf8(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(GetLastError());
        return false;
    }
    const bool known = StatusOfHandle(handle, status);
    CloseHandle(handle);
    return known;
}

bool StatusOf(int fd, FileStatus& status) {
    const intptr_t handle = _get_osfhandle(fd);
    if (handle == -1 || handle == -2) {
        errno = EBADF;
        return false;
    }
    return StatusOfHandle(reinterpret_cast<HANDLE>(handle), status);
}

int WritableError(const std::string& path, bool folder) {
    // A folder's read-only attribute does not keep files out of it.
    if (folder) return 0;
    return _waccess(Utf16FromUtf8(path).c_str(), 2) == 0 ? 0 : errno;
}

std::string ReplaceFileWith(const std::string& from, const std::string& to) {
    // MoveFileEx with REPLACE_EXISTING swaps the name in one step on the same volume, as
    // rename does on POSIX; a plain rename refuses an existing target on Windows.
    if (MoveFileExW(Utf16FromUtf8(from).c_str(), Utf16FromUtf8(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return LastErrorText(GetLastError());
}

int LockFolder(const std::string& folder, const std::function<bool()>&) {
    const HANDLE handle =
        CreateFileW((PathFromUtf8(folder) / L".lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    OVERLAPPED whole{};
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(handle);
        return -1;
    }
    // Closed with its descriptor, the handle gives the lock back.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR);
    if (fd < 0) CloseHandle(handle);
    return fd;
}

void UnlockFolder(int lock) {
    if (lock >= 0) _close(lock);
}

std::tm LocalTime(std::time_t when) {
    std::tm local{};
    localtime_s(&local, &when);
    return local;
}

void CatchEndSignals(void (*onEnd)(int signal)) {
    onEndSignal = onEnd;
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

void StopEndSignals() {
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    onEndSignal = nullptr;
}

void EndProcessNow(int status) {
    std::_Exit(status);
}

std::string ProgramFolder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);  // cut off: a longer path than MAX_PATH
    }
    return PathToUtf8(std::filesystem::path(buffer).parent_path());
}

std::string UserFolderPath(UserFolderKind kind) {
    const KNOWNFOLDERID& id =
        kind == UserFolderKind::Settings ? FOLDERID_RoamingAppData : FOLDERID_Pictures;
    wchar_t* folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder);
    const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(folder, CoTaskMemFree);
    if (FAILED(result) || !folder) return {};
    return PathToUtf8(std::filesystem::path(folder) / L"Brizolan");
}

std::string UserFolderWording(UserFolderKind kind, std::string_view file) {
    const std::string folder =
        kind == UserFolderKind::Settings ? "%APPDATA%\\Brizolan" : "Pictures\\Brizolan";
    return file.empty() ? folder : folder + "\\" + std::string(file);
}

std::vector<std::string> ProgramArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return {};
    const std::unique_ptr<wchar_t*, decltype(&LocalFree)> owned(wide, LocalFree);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8FromUtf16(wide[i]));
    return args;
}

void UseBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace brizolan
