/*
 * Works out the program's data and module folders from where its file lies: ProgramDir's answer
 * goes to FoldersOf, where the build's constants and a marker on disk choose the layout.
 */
#include "app/program_folders.h"

#include "platform/port.h"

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
    const std::string folder = ProgramFolder();
    // An empty path joined with "data" would give plain "data", looked up in the working
    // directory.
    if (folder.empty()) return std::nullopt;
    return PathFromUtf8(folder);
}

OwnFolders FoldersOf(const std::filesystem::path& programDir) {
    std::error_code ec;
    // The null test comes first, as a path cannot be joined with a null pointer; with ec, a marker
    // that cannot be examined counts as absent instead of throwing.
    if (kInstalledMarker && std::filesystem::is_regular_file(programDir / kInstalledMarker, ec))
        return {(programDir / kDataFromProgram).lexically_normal(),
                (programDir / kModulesFromProgram).lexically_normal()};
    return {programDir / "data", programDir};
}

const char* OwnDataFolderWording() {
    return kInstalledMarker ? "share/brizolan beside its bin folder" : "data beside the program";
}

}  // namespace brizolan
