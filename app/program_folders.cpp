#include "app/program_folders.h"

#include "platform/port.h"

namespace brizolan {

namespace {

#ifdef BRIZOLAN_DATA_FROM_PROGRAM
constexpr const char* kDataFromProgram = BRIZOLAN_DATA_FROM_PROGRAM;
constexpr const char* kModulesFromProgram = BRIZOLAN_MODULES_FROM_PROGRAM;
#else
constexpr const char* kDataFromProgram = nullptr;
constexpr const char* kModulesFromProgram = nullptr;
#endif

std::optional<std::filesystem::path> Installed(const std::filesystem::path& programDir,
                                               const char* fromProgram) {
    if (!fromProgram) return std::nullopt;
    return (programDir / fromProgram).lexically_normal();
}

}  // namespace

std::optional<std::filesystem::path> ProgramDir() {
    const std::string folder = ProgramFolder();
    if (folder.empty()) return std::nullopt;
    return PathFromUtf8(folder);
}

std::optional<std::filesystem::path> InstalledDataDir(const std::filesystem::path& programDir) {
    return Installed(programDir, kDataFromProgram);
}

std::optional<std::filesystem::path> InstalledModuleDir(const std::filesystem::path& programDir) {
    return Installed(programDir, kModulesFromProgram);
}

}  // namespace brizolan
