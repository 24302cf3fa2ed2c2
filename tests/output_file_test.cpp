// The one writer of every output and of the settings: the new text takes the name only when
// whole, through a link into the link's file, with the old file's permissions, and a write
// that cannot be made leaves the old file and nothing beside it.
#include "app/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "app/settings.h"
#include "support/fixture_data.h"

namespace brizolan {
namespace {

using testing::ReadText;
using testing::TempDir;
namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::set<std::string> Names(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

mode_t UsualMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes in a child that may not write the folder however it runs (root writes any folder,
// so the child takes another user's rights); true when the write failed with a message.
bool FailsWithoutRights(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0) _exit(4);
        try {
            WriteFileAtomically(path, "new\n");
        } catch (const std::exception&) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 3;
}

TEST(OutputWriter, ReplacesTheFileALinkNamesKeepsItsModeAndLeavesNothingBeside) {
    struct Case {
        const char* Name;
        // Makes the folder's files and gives the name written to.
        std::function<std::string(const std::string& dir)> Make;
        std::string Written;            // the file that then holds the new text
        mode_t Mode;                    // its permissions
        std::string Link;               // a name that is still a link to it; empty: none
        std::set<std::string> Entries;  // the folder's names afterwards
    };
    const Case cases[] = {
        {"a new file",
         [](const std::string& dir) { return dir + "/out.txt"; },
         "out.txt",
         UsualMode(),
         "",
         {"out.txt"}},
        {"a plain file",
         [](const std::string& dir) {
             std::ofstream(dir + "/out.txt") << "old\n";
             fs::permissions(dir + "/out.txt", fs::perms(0640));
             return dir + "/out.txt";
         },
         "out.txt",
         0640,
         "",
         {"out.txt"}},
        {"a link",
         [](const std::string& dir) {
             std::ofstream(dir + "/target.ini") << "old\n";
             fs::permissions(dir + "/target.ini", fs::perms(0600));
             fs::create_symlink("target.ini", dir + "/link.ini");
             return dir + "/link.ini";
         },
         "target.ini",
         0600,
         "link.ini",
         {"link.ini", "target.ini"}},
        // A link to a file not made yet: the file is made where the link points, as a
        // shell's redirection does, and the link stays.
        {"a dangling link",
         [](const std::string& dir) {
             fs::create_symlink("gone.ini", dir + "/link.ini");
             return dir + "/link.ini";
         },
         "gone.ini",
         UsualMode(),
         "link.ini",
         {"gone.ini", "link.ini"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = TempDir("writer");
        const std::string path = c.Make(dir);
        WriteFileAtomically(path, "new\n");
        EXPECT_EQ(ReadText(dir + "/" + c.Written), "new\n");
        EXPECT_EQ(ModeOf(dir + "/" + c.Written), c.Mode);
        EXPECT_FALSE(fs::is_symlink(dir + "/" + c.Written));
        EXPECT_TRUE(c.Link.empty() || fs::is_symlink(dir + "/" + c.Link));
        EXPECT_EQ(Names(dir), c.Entries);
    }

    // A folder that may not be written: an error, and the old file alone.
    const std::string dir = TempDir("writer-read-only");
    std::ofstream(dir + "/out.txt") << "old\n";
    fs::permissions(dir, fs::perms(0555));
    EXPECT_TRUE(FailsWithoutRights(dir + "/out.txt"));
    fs::permissions(dir, fs::perms(0755));
    EXPECT_EQ(ReadText(dir + "/out.txt"), "old\n");
    EXPECT_EQ(Names(dir), std::set<std::string>{"out.txt"});
}

}  // namespace
}  // namespace brizolan
