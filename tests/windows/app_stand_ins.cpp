// What the headless check program takes in place of the parts of app/ that do not build for
// Windows yet (app/output_file.cpp, app/signals.cpp): an output written whole into a
// temporary file and put over its name in one step, and no end signals.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/output_file.h"
#include "app/signals.h"
#include "platform/error.h"
#include "platform/port.h"

namespace brizolan {

std::string CannotWrite(const std::string& path, int error) {
    const std::string reason = std::strerror(error);
    if (path == "-") return "Cannot write to standard output: " + reason;
    return "Cannot write file " + path + ": " + reason;
}

void CheckOutputPath(const std::string& path) {
    if (path == "-") return;
    std::error_code ec;
    const auto name = PathFromUtf8(path);
    if (std::filesystem::is_directory(name, ec)) throw GameError(CannotWrite(path, EISDIR));
    const auto folder = std::filesystem::absolute(name, ec).parent_path();
    if (!std::filesystem::is_directory(folder, ec)) throw GameError(CannotWrite(path, ENOENT));
}

OutputFile::~OutputFile() {
    Abandon();
}

void OutputFile::Open(const std::string& path) {
    Abandon();
    path_ = path;
    if (path == "-") {
        fd_ = 1;
        ownsFd_ = false;
        return;
    }
    target_ = path;
    temporary_ = path + ".part";
    std::FILE* file = _wfopen(PathFromUtf8(temporary_).c_str(), L"wb");
    if (!file) Fail(errno);
    std::fclose(file);
    fd_ = 0;  // open: the bytes are kept in the buffer until Commit
    ownsFd_ = true;
}

void OutputFile::Write(std::string_view text) {
    if (fd_ >= 0) buffer_.append(text);
}

void OutputFile::Flush() {
    if (fd_ != 1 || buffer_.empty()) return;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size()) Fail(EIO);
    std::fflush(stdout);
    buffer_.clear();
}

void OutputFile::Commit() {
    if (fd_ < 0) return;
    if (fd_ == 1) {
        Flush();
        fd_ = -1;
        return;
    }
    std::FILE* file = _wfopen(PathFromUtf8(temporary_).c_str(), L"wb");
    if (!file) Fail(errno);
    const bool written = std::fwrite(buffer_.data(), 1, buffer_.size(), file) == buffer_.size();
    if (std::fclose(file) != 0 || !written) Fail(EIO);
    fd_ = -1;
    const std::string failure = ReplaceFileWith(temporary_, target_);
    if (!failure.empty()) throw GameError("Cannot write file " + path_ + ": " + failure);
    temporary_.clear();
    buffer_.clear();
}

void OutputFile::Abandon() noexcept {
    fd_ = -1;
    if (!temporary_.empty()) {
        std::error_code ec;
        std::filesystem::remove(PathFromUtf8(temporary_), ec);
    }
    temporary_.clear();
    buffer_.clear();
}

void OutputFile::Fail(int error) {
    Abandon();
    throw GameError(CannotWrite(path_, error));
}

EndSignals::EndSignals() = default;
EndSignals::~EndSignals() = default;
int EndSignal() {
    return 0;
}

}  // namespace brizolan
