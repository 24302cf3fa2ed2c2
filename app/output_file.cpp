#include "app/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/signals.h"
#include "platform/error.h"

namespace brizolan {

namespace {

namespace fs = std::filesystem;

// Writes are handed to the system in pieces of about this size.
constexpr std::size_t kBufferBytes = 64 * 1024;

bool StandardOutputOpen() {
    return ::fcntl(1, F_GETFD) != -1;
}

// The file a name stands for, its links followed, so that an output written through a link
// replaces the file it points to and the link stays. A link that points nowhere is replaced
// by the file: there is no file of the link's to keep.
}  // namespace

fs::path OutputTarget(const std::string& path) {
    std::error_code ec;
    fs::path at = fs::absolute(path, ec);
    // Links are followed to their end, also where the last one names a file not made yet.
    for (int hops = 0; hops < 40 && fs::is_symlink(at, ec); ++hops) {
        const fs::path to = fs::read_symlink(at, ec);
        if (ec) break;
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    const fs::path target = fs::weakly_canonical(at, ec);
    return ec ? at.lexically_normal() : target;
}

std::string CannotWrite(const std::string& path, int error) {
    const std::string reason = std::strerror(error);
    if (path == "-") return "Cannot write to standard output: " + reason;
    return "Cannot write file " + path + ": " + reason;
}

void CheckOutputPath(const std::string& path) {
    if (path == "-") {
        if (!StandardOutputOpen()) throw GameError(CannotWrite(path, errno));
        return;
    }
    const fs::path target = OutputTarget(path);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw GameError(CannotWrite(path, EISDIR));
        if (!S_ISREG(st.st_mode)) {
            if (::access(target.c_str(), W_OK) != 0) throw GameError(CannotWrite(path, errno));
            return;
        }
    }
    const fs::path folder = target.parent_path();
    if (::stat(folder.c_str(), &st) != 0) throw GameError(CannotWrite(path, errno));
    if (!S_ISDIR(st.st_mode)) throw GameError(CannotWrite(path, ENOTDIR));
    if (::access(folder.c_str(), W_OK | X_OK) != 0) throw GameError(CannotWrite(path, errno));
}

OutputFile::~OutputFile() {
    Abandon();
}

void OutputFile::Open(const std::string& path) {
    Abandon();
    path_ = path;
    buffer_.clear();
    if (path == "-") {
        if (!StandardOutputOpen()) Fail(errno);
        fd_ = 1;
        ownsFd_ = false;
        return;
    }
    target_ = OutputTarget(path).string();
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) Fail(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe takes the bytes as they come; it cannot be replaced. A pipe
        // nobody reads fails at once instead of blocking the run.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) Fail(errno);
        ownsFd_ = true;
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        return;
    }
    const fs::path name = fs::path(target_);
    std::string pattern =
        (name.parent_path() / ("." + name.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) Fail(errno);
    ownsFd_ = true;
    temporary_ = pattern;
    // The new file gets the old one's permissions, or those of a file made the usual way.
    mode_t mode = 0;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd_, mode);
}

void OutputFile::Write(std::string_view text) {
    if (fd_ < 0) return;
    buffer_.append(text);
    if (buffer_.size() >= kBufferBytes) Flush();
}

void OutputFile::Flush() {
    if (fd_ < 0) return;
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        // A pipe whose reader stopped reading blocks the write; a signal that asks the run
        // to end gives up on it (interrupted, or cut short after part of the bytes), or only
        // SIGKILL would end the program.
        if (n < 0 && errno == EINTR && !EndSignal()) continue;
        if (n <= 0) Fail(n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
        if (done < buffer_.size() && EndSignal()) Fail(EINTR);
    }
    buffer_.clear();
}

void OutputFile::Commit() {
    if (fd_ < 0) return;
    Flush();
    // The bytes reach the disk before the name does, so that even a machine that stops at
    // once leaves the old file or the whole new one.
    if (!temporary_.empty() && ::fsync(fd_) != 0) Fail(errno);
    if (ownsFd_) {
        const int fd = fd_;
        fd_ = -1;
        // Some file systems report a failed write only when the file is closed.
        if (::close(fd) != 0 && errno != EINTR) {
            fd_ = -1;
            const int error = errno;
            Abandon();
            throw GameError(CannotWrite(path_, error));
        }
    }
    fd_ = -1;
    if (!temporary_.empty()) {
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno);
        temporary_.clear();
    }
}

void OutputFile::Abandon() noexcept {
    if (fd_ >= 0 && ownsFd_) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    buffer_.clear();
}

void OutputFile::Fail(int error) {
    Abandon();
    throw GameError(CannotWrite(path_, error));
}

}  // namespace brizolan
