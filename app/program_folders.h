#pragma once
// Where the program finds what it was installed or built with: its data files and the
// module of its window.
#include <filesystem>
#include <optional>

namespace brizolan {

// The folder the program file is in; none where it cannot be named.
std::optional<std::filesystem::path> ProgramDir();

// The program's own folders for its data files and its window's module. An installed
// program (the install step leaves a marker beside it) has only its install's: share/brizolan
// and lib/games/brizolan, named from its bin folder so that any prefix works, also a tree
// staged with DESTDIR and moved. Any other program, a build's or one copied alone, has only
// its own folder: data/ and the module beside it. So nothing planted around a build tree
// (/tmp/lib/games/brizolan for a build in /tmp/build) is ever looked at.
struct OwnFolders {
    std::filesystem::path Data, Modules;
};
OwnFolders FoldersOf(const std::filesystem::path& programDir);
// The program's own data folder as the help names it: the install's, or data/ beside it.
const char* OwnDataFolderWording();

}  // namespace brizolan
