// The POSIX side of platform/port.h.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/port.h"

namespace brizolan {

namespace {

// An absolute folder from the variable, else underHome below $HOME.
std::string FolderFromEnvironment(const char* variable, const char* underHome) {
    const char* folder = std::getenv(variable);
    if (folder && folder[0] == '/') return folder;
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/" + underHome;
    return {};
}

}  // namespace

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(utf8);
}

std::string PathToUtf8(const std::filesystem::path& path) {
    return path.string();
}

int OpenForReading(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

void CloseFile(int fd) {
    ::close(fd);
}

std::string ReplaceFileWith(const std::string& from, const std::string& to) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return {};
    return std::strerror(errno);
}

std::string ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : program.parent_path().string();
}

std::string UserFolderPath(UserFolderKind kind) {
    return kind == UserFolderKind::Settings ? FolderFromEnvironment("XDG_CONFIG_HOME", ".config")
                                            : FolderFromEnvironment("XDG_PICTURES_DIR", "Pictures");
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

void UseBinaryStandardStreams() {}

}  // namespace brizolan
