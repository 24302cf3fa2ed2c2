#include "app/program_folders.h"

#include <system_error>

namespace brizolan {

namespace {

#ifdef BRIZOLAN_INSTALLED_MARKER
constexpr const char* kInstalledMarker = BRIZOLAN_INSTALLED_MARKER;
constexpr const char* kDataFromProgram = BRIZOLAN_DATA_FROM_PROGRAM;
constexpr const char* kModulesFromProgram = BRIZOLAN_MODULES_FROM_PROGRAM;
#else
constexpr const char* kInstalledMarker = nullptr;  // a build that installs nothing
constexpr const char* kDataFromProgram = nullptr;
constexpr const char* kModulesFromProgram = nullptr;
#endif

}  // namespace

std::optional<std::filesystem::path> ProgramDir() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    return program.parent_path();
}

OwnFolders FoldersOf(const std::filesystem::path& programDir) {
    std::error_code ec;
    if (kInstalledMarker && std::filesystem::is_regular_file(programDir / kInstalledMarker, ec))
        return {(programDir / kDataFromProgram).lexically_normal(),
                (programDir / kModulesFromProgram).lexically_normal()};
    return {programDir / "data", programDir};
}

}  // namespace brizolan
