// The POSIX side of platform/port.h.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <system_error>

#include "platform/port.h"

namespace brizolan {

namespace {

// The folder below the absolute folder the variable names, else below underHome in an
// absolute $HOME.
std::string FolderFromEnvironment(const char* variable, const char* underHome, const char* name) {
    // An empty variable fails the test for a leading slash as an unset one does, and falls through
    // to HOME.
    const char* folder = std::getenv(variable);
    if (folder && folder[0] == '/') return std::string(folder) + "/" + name;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + underHome + "/" + name;
    return {};
}

FileStatus StatusFrom(const struct stat& st) {
    FileStatus status;
    status.Kind = S_ISREG(st.st_mode)   ? FileKind::Regular
                  : S_ISDIR(st.st_mode) ? FileKind::Folder
                                        : FileKind::Other;
    status.Volume = static_cast<std::uint64_t>(st.st_dev);
    status.Index = static_cast<std::uint64_t>(st.st_ino);
    // st_size is signed, and a negative one would turn into a huge unsigned size.
    status.Size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return status;
}

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
// The actions CatchEndSignals replaced, in the order of the two lists: slots 0 to 2 for the end
// signals, 3 and 4 for the ignored ones. StopEndSignals must walk them in the same order.
struct sigaction previous[std::size(kEndSignals) + std::size(kIgnoredSignals)];

}  // namespace

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(utf8);
}

std::string PathToUtf8(const std::filesystem::path& path) {
    return path.string();
}

int OpenForReading(const std::string& path) {
    // O_NOCTTY keeps a terminal opened by its path from becoming the process's controlling
    // terminal.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

int OpenForReadingAtOnce(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

int OpenForWritingAsItIs(const std::string& path) {
    // With O_NONBLOCK, opening a pipe that has no reader fails with ENXIO instead of waiting.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // Open, the writes wait for the reader again.
    if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int MakeTemporaryBeside(const std::string& target, std::string& name) {
    const std::filesystem::path path(target);
    // For data/a.png the pattern is data/.a.png.XXXXXX. Staying in the target's folder lets a
    // later rename replace it within one file system. mkostemp writes the chosen name over the
    // X's, so the string must be modifiable.
    std::string pattern =
        (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return fd;
    name = pattern;
    // The new file gets the old one's permissions, or those of a file made the usual way.
    struct stat st {};
    // mkostemp makes the file readable and writable by its owner alone, so the mode has to be set
    // explicitly.
    mode_t mode = 0;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so the next call puts it straight back. A mask
        // of 022 gives 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    return fd;
}

std::ptrdiff_t ReadSome(int fd, char* bytes, std::size_t size) {
    // One call may give fewer bytes than asked for, and gives 0 at the end of the file; a caller
    // that needs them all has to loop.
    return ::read(fd, bytes, size);
}

std::ptrdiff_t WriteSome(int fd, const char* bytes, std::size_t size) {
    return ::write(fd, bytes, size);
}

int SyncFile(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

int CloseFile(int fd) {
    return ::close(fd);
}

bool StandardStreamOpen(int fd) {
    // Asking for the descriptor's flags fails on a closed number and changes nothing on an open
    // one.
    return ::fcntl(fd, F_GETFD) != -1;
}

void FillClosedStandardStreams() {
    // open gives the lowest free number, so going upwards lands the null device on fd itself once
    // the lower ones are filled. A descriptor that lands elsewhere is closed again.
    for (int fd = 0; fd <= 2; ++fd)
        if (!StandardStreamOpen(fd)) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0 && null != fd) ::close(null);
        }
}

bool StatusOf(const std::string& path, FileStatus& status) {
    struct stat st {};
    // stat follows symbolic links, so a link reports the identity of the file it leads to. On
    // failure status keeps its old value.
    if (::stat(path.c_str(), &st) != 0) return false;
    status = StatusFrom(st);
    return true;
}

bool StatusOf(int fd, FileStatus& status) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    status = StatusFrom(st);
    return true;
}

int WritableError(const std::string& path, bool folder) {
    // Making a file in a folder takes search permission as well as write permission.
    return ::access(path.c_str(), folder ? W_OK | X_OK : W_OK) == 0 ? 0 : errno;
}

std::string ReplaceFileWith(const std::string& from, const std::string& to) {
    // rename replaces an existing target atomically, but only within one file system; across two
    // it fails and the reason is returned.
    if (std::rename(from.c_str(), to.c_str()) == 0) return {};
    return std::strerror(errno);
}

int LockFolder(const std::string& folder, const std::function<bool()>& giveUp) {
    // flock works on a descriptor opened for reading, so the folder itself need not be writable.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR && !giveUp()) {
        }
    }
    return fd;
}

void UnlockFolder(int lock) {
    // Closing the descriptor gives up the flock held through it; a -1 from LockFolder is accepted
    // and does nothing.
    if (lock >= 0) ::close(lock);
}

std::tm LocalTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return local;
}

void CatchEndSignals(void (*onEnd)(int signal)) {
    int i = 0;
    struct sigaction catcher {};
    // sa_flags stays zero, without SA_RESTART, so a signal makes a waiting flock return EINTR and
    // LockFolder gets to ask giveUp. onEnd runs as a signal handler and may call only
    // async-signal-safe functions.
    catcher.sa_handler = onEnd;
    sigemptyset(&catcher.sa_mask);
    // Saves the action being replaced. A second call before StopEndSignals would save these
    // handlers over the original ones.
    for (int s : kEndSignals) ::sigaction(s, &catcher, &previous[i++]);
    struct sigaction ignore {};
    // With SIGPIPE ignored, a write to a pipe without a reader fails with EPIPE instead of ending
    // the process; SIGXFSZ likewise becomes EFBIG.
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int s : kIgnoredSignals) ::sigaction(s, &ignore, &previous[i++]);
}

void StopEndSignals() {
    int i = 0;
    for (int s : kEndSignals) ::sigaction(s, &previous[i++], nullptr);
    for (int s : kIgnoredSignals) ::sigaction(s, &previous[i++], nullptr);
}

// _exit may be called from a signal handler; exit would run atexit handlers and flush stdio
// buffers, which is not allowed there.
void EndProcessNow(int status) {
    ::_exit(status);
}

std::string ProgramFolder() {
    std::error_code ec;
    // Linux keeps a link to the running executable here; where it cannot be read, ec is set and
    // the answer is empty.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : program.parent_path().string();
}

std::string UserFolderPath(UserFolderKind kind) {
    return kind == UserFolderKind::Settings
               ? FolderFromEnvironment("XDG_CONFIG_HOME", ".config", "brizolan")
               : FolderFromEnvironment("XDG_PICTURES_DIR", "Pictures", "Brizolan");
}

std::string UserFolderWording(UserFolderKind kind, std::string_view file) {
    if (kind == UserFolderKind::Pictures) return "~/Pictures/Brizolan";
    const std::string name = file.empty() ? std::string() : "/" + std::string(file);
    return "$XDG_CONFIG_HOME/brizolan" + name + " (~/.config/brizolan" + name + ")";
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // argc may be 0, and then argv + 1 would lie past the end of the range.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

// POSIX streams make no difference between text and binary, so there is nothing to switch.
void UseBinaryStandardStreams() {}

}  // namespace brizolan
