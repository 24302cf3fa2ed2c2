// The system calls that differ between POSIX and Windows (platform/port.h), on their POSIX
// side: the same contract holds on Windows, where tests/windows/run.sh runs the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/data_file.h"
#include "platform/port.h"

namespace brizolan::testing {

namespace {

namespace fs = std::filesystem;

// A fresh folder of its own for each test, gone afterwards.
class PortFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("brizolan-port-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string Path(const std::string& name) const {
        return PathToUtf8(folder_ / PathFromUtf8(name));
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(PathFromUtf8(path), std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        const auto bytes = ReadFileBytes(path);
        return {bytes.begin(), bytes.end()};
    }
    fs::path folder_;
};

// An environment variable set or unset for one scope, as it was afterwards.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

// Bytes that text mode would change (CR LF, a lone CR, ^Z, which ends a text file on
// Windows) come back as they are, also from a file named with accents.
TEST_F(PortFolder, FilesAreReadAsBytesUnderAnyName) {
    const std::string bytes("ORV\r\n\x1A\r\0end\n", 12);
    for (const std::string name : {"Data.orv", "letadlo \xC5\xBElut\xC3\xA9.orv"}) {
        const std::string path = Path(name);
        Write(path, bytes);
        EXPECT_EQ(Read(path), bytes) << name;
        EXPECT_TRUE(fs::exists(PathFromUtf8(path))) << name;
        EXPECT_EQ(PathToUtf8(PathFromUtf8(path)), path) << name;
    }
    EXPECT_LT(OpenForReading(Path("missing.orv")), 0);
}

// A replacement takes the place of an existing file (where Windows' own rename refuses);
// a failed one says why and leaves the old file.
TEST_F(PortFolder, ReplaceTakesTheNameOfAnExistingFile) {
    const std::string target = Path("settings.ini"), fresh = Path("settings.ini.new");
    Write(target, "old");
    Write(fresh, "new");
    EXPECT_EQ(ReplaceFileWith(fresh, target), "");
    EXPECT_EQ(Read(target), "new");
    EXPECT_FALSE(fs::exists(PathFromUtf8(fresh)));

    EXPECT_NE(ReplaceFileWith(Path("gone.new"), target), "");
    EXPECT_EQ(Read(target), "new");
}

TEST(Port, UserFoldersFollowTheBaseDirectoryRules) {
    struct Case {
        UserFolderKind Kind;
        std::optional<std::string> Variable, Home;
        std::string Expected;
    };
    const Case cases[] = {
        {UserFolderKind::Settings, "/xdg/config", "/home/p", "/xdg/config/brizolan"},
        {UserFolderKind::Settings, std::nullopt, "/home/p", "/home/p/.config/brizolan"},
        {UserFolderKind::Settings, "relative/config", "/home/p", "/home/p/.config/brizolan"},
        {UserFolderKind::Settings, std::nullopt, "relative/home", ""},
        {UserFolderKind::Pictures, "/xdg/pictures", "/home/p", "/xdg/pictures/Brizolan"},
        {UserFolderKind::Pictures, std::nullopt, "/home/p", "/home/p/Pictures/Brizolan"},
        {UserFolderKind::Pictures, std::nullopt, std::nullopt, ""},
        {UserFolderKind::Settings, "", "", ""},
    };
    for (const Case& c : cases) {
        const bool settings = c.Kind == UserFolderKind::Settings;
        ScopedVariable variable(settings ? "XDG_CONFIG_HOME" : "XDG_PICTURES_DIR", c.Variable);
        ScopedVariable home("HOME", c.Home);
        EXPECT_EQ(UserFolderPath(c.Kind), c.Expected)
            << (settings ? "settings" : "pictures") << " " << c.Variable.value_or("(unset)") << " "
            << c.Home.value_or("(unset)");
    }
}

TEST(Port, TheProgramKnowsItsFolderAndArguments) {
    // The folder holds the running program: this test's own.
    EXPECT_TRUE(fs::exists(fs::path(ProgramFolder()) / "brizolan_tests"));

    char program[] = "brizolan", first[] = "--data-dir", second[] = "/tmp/\xC5\xBElut\xC3\xA9";
    char* argv[] = {program, first, second, nullptr};
    EXPECT_EQ(ProgramArguments(3, argv),
              (std::vector<std::string>{"--data-dir", "/tmp/\xC5\xBElut\xC3\xA9"}));
    EXPECT_EQ(ProgramArguments(1, argv), std::vector<std::string>{});
}

}  // namespace brizolan::testing
