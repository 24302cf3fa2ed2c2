#pragma once
// Where the program finds what it was installed or built with: its data files and the
// module of its window.
#include <filesystem>
#include <optional>

namespace brizolan {

// The folder the program file is in; none where it cannot be named.
std::optional<std::filesystem::path> ProgramDir();

// The installed data folder (share/brizolan) and module folder (lib/games/brizolan), named
// from the program's bin folder so that any prefix works; none where the program was not
// built for installing.
std::optional<std::filesystem::path> InstalledDataDir(const std::filesystem::path& programDir);
std::optional<std::filesystem::path> InstalledModuleDir(const std::filesystem::path& programDir);

}  // namespace brizolan
