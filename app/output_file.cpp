#include "app/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/signals.h"
#include "platform/error.h"
#include "platform/port.h"

namespace brizolan {

namespace {

namespace fs = std::filesystem;

// Writes are handed to the system in pieces of about this size.
constexpr std::size_t kBufferBytes = 64 * 1024;

bool StandardOutputOpen() {
    return StandardStreamOpen(1);
}

}  // namespace

// The file a name stands for, its links followed, so that an output written through a link
// replaces the file it points to and the link stays. A link that points nowhere is replaced
// by the file: there is no file of the link's to keep.
fs::path OutputTarget(const std::string& path) {
    std::error_code ec;
    fs::path at = fs::absolute(PathFromUtf8(path), ec);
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
    FileStatus st;
    if (StatusOf(PathToUtf8(target), st)) {
        if (st.Kind == FileKind::Folder) throw GameError(CannotWrite(path, EISDIR));
        if (st.Kind == FileKind::Other) {
            if (const int error = WritableError(PathToUtf8(target), false))
                throw GameError(CannotWrite(path, error));
            return;
        }
    }
    const std::string folder = PathToUtf8(target.parent_path());
    if (!StatusOf(folder, st)) throw GameError(CannotWrite(path, errno));
    if (st.Kind != FileKind::Folder) throw GameError(CannotWrite(path, ENOTDIR));
    if (const int error = WritableError(folder, true)) throw GameError(CannotWrite(path, error));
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
    target_ = PathToUtf8(OutputTarget(path));
    FileStatus st;
    const bool exists = StatusOf(target_, st);
    if (exists && st.Kind == FileKind::Folder) Fail(EISDIR);
    if (exists && st.Kind == FileKind::Other) {
        // A device or a pipe takes the bytes as they come; it cannot be replaced.
        fd_ = OpenForWritingAsItIs(target_);
        if (fd_ < 0) Fail(errno);
        ownsFd_ = true;
        return;
    }
    fd_ = MakeTemporaryBeside(target_, temporary_);
    if (fd_ < 0) Fail(errno);
    ownsFd_ = true;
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
        const std::ptrdiff_t n = WriteSome(fd_, buffer_.data() + done, buffer_.size() - done);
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
    if (!temporary_.empty())
        if (const int error = SyncFile(fd_)) Fail(error);
    if (ownsFd_) {
        const int fd = fd_;
        fd_ = -1;
        // Some file systems report a failed write only when the file is closed.
        if (CloseFile(fd) != 0 && errno != EINTR) {
            fd_ = -1;
            const int error = errno;
            Abandon();
            throw GameError(CannotWrite(path_, error));
        }
    }
    fd_ = -1;
    if (!temporary_.empty()) {
        if (const std::string why = ReplaceFileWith(temporary_, target_); !why.empty()) {
            Abandon();
            throw GameError("Cannot write file " + path_ + ": " + why);
        }
        temporary_.clear();
    }
}

void OutputFile::Abandon() noexcept {
    if (fd_ >= 0 && ownsFd_) CloseFile(fd_);
    fd_ = -1;
    std::error_code ec;
    if (!temporary_.empty()) fs::remove(PathFromUtf8(temporary_), ec);
    temporary_.clear();
    buffer_.clear();
}

void OutputFile::Fail(int error) {
    Abandon();
    throw GameError(CannotWrite(path_, error));
}

}  // namespace brizolan
