// The program's own parts from the outside: where a copy of the real program looks for its
// data and its window's module (a build's beside itself, an installed one in its install's
// folders, never in the folders around a build, where another user may plant a module), and
// what it makes of a file in the module's place that is not this program's module: each is
// refused and named, none ends the program with a signal.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/fixture_data.h"
#include "support/program_runs.h"

namespace brizolan::testing {
namespace {

namespace fs = std::filesystem;

// No display and no sound for any run here: a module that opens says so with the display's
// message, one that does not with its own.
constexpr const char* kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy";
constexpr const char* kNoDisplayMessage = "Display mode cannot be changed";
const std::string kCannotBeMade = "brizolan: the window could not be made: ";

fs::path BuildDir() {
    return fs::path(ProgramPath()).parent_path();
}

// The marker the install step puts beside the program, and its folders of the install as it
// names them from there.
struct Marker {
    fs::path File;
    std::string Data, Modules;
};
Marker InstalledMarker() {
    Marker m{BuildDir() / "packaging" / "brizolan.installed", {}, {}};
    std::ifstream in(m.File);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("data = ", 0) == 0) m.Data = line.substr(7);
        if (line.rfind("modules = ", 0) == 0) m.Modules = line.substr(10);
    }
    return m;
}

void Copy(const fs::path& from, const fs::path& path) {
    const fs::path to = path.lexically_normal();
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void WriteJunk(const fs::path& path) {
    fs::create_directories(path.lexically_normal().parent_path());
    WriteText(path.lexically_normal().string(), "not what it is named\n");
}

// The tests' small data files in a folder made for them.
void WriteData(const fs::path& path) {
    const fs::path dir = path.lexically_normal();
    fs::create_directories(dir);
    WriteGameData(dir.string());
}

std::vector<char> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& path, const std::vector<char>& bytes, std::size_t size) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
}

}  // namespace

// A build in a folder shared with other users (/tmp/build) looks only beside itself: a module
// and data files planted where an installed program's would be (/tmp/lib/games/brizolan,
// /tmp/share/brizolan) are never opened. An installed program (the marker beside it) looks
// only in its install's folders, whatever lies beside it, at any prefix.
TEST(HostileRuns, AProgramOpensOnlyItsOwnModuleAndData) {
    SKIP_WITHOUT_THE_PROGRAM();
    const Marker marker = InstalledMarker();
    ASSERT_FALSE(marker.Data.empty() || marker.Modules.empty()) << marker.File;
    const fs::path module = BuildDir() / "brizolan-sdl.so";
    const fs::path root = TempDir("own-folders");
    const fs::path installedModules = (root / "prefix" / "bin" / marker.Modules).lexically_normal();
    struct Case {
        const char* What;
        std::function<fs::path()> Lay;  // answers the program
        std::string Windowed;           // what standard error holds of a windowed run
    };
    const Case cases[] = {
        {"a build, a working module planted around it",
         [&] {
             const fs::path program = root / "build" / "brizolan";
             Copy(ProgramPath(), program);
             WriteData(root / "build" / "data");
             Copy(module, root / "build" / marker.Modules / "brizolan-sdl.so");
             WriteJunk(root / "build" / marker.Data / "Data.orv");
             return program;
         },
         "/build/brizolan-sdl.so was not found"},
        {"a build with its module",
         [&] {
             const fs::path program = root / "build" / "brizolan";
             Copy(ProgramPath(), program);
             Copy(module, root / "build" / "brizolan-sdl.so");
             WriteData(root / "build" / "data");
             WriteJunk(root / "build" / marker.Data / "Data.orv");
             return program;
         },
         kNoDisplayMessage},
        {"installed, junk beside the program",
         [&] {
             const fs::path bin = root / "prefix" / "bin";
             Copy(ProgramPath(), bin / "brizolan");
             Copy(marker.File, bin / "brizolan.installed");
             Copy(module, bin / marker.Modules / "brizolan-sdl.so");
             WriteData(bin / marker.Data);
             WriteJunk(bin / "brizolan-sdl.so");
             WriteJunk(bin / "data" / "Data.orv");
             return bin / "brizolan";
         },
         kNoDisplayMessage},
        {"installed, its module missing, one beside the program",
         [&] {
             const fs::path bin = root / "prefix" / "bin";
             Copy(ProgramPath(), bin / "brizolan");
             Copy(marker.File, bin / "brizolan.installed");
             Copy(module, bin / "brizolan-sdl.so");
             WriteData(bin / marker.Data);
             return bin / "brizolan";
         },
         (installedModules / "brizolan-sdl.so").string() + " was not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempDir("own-folders");  // empty again
        const fs::path program = c.Lay();
        const std::string elsewhere = (root / "elsewhere").string();
        fs::create_directories(elsewhere);
        // The data: a headless run from a folder without any finds the program's own.
        const ProgramOutput headless =
            RunBinary(program.string(), elsewhere, {"--headless", "--max-ticks", "3"});
        EXPECT_EQ(headless.Status, 0) << headless.Err;
        EXPECT_EQ(headless.Err, "");
        const ProgramOutput windowed =
            RunBinary(program.string(), elsewhere, {"--max-ticks", "3"}, kNoDisplay);
        EXPECT_EQ(windowed.Status, 1);
        EXPECT_NE(windowed.Err.find(c.Windowed), std::string::npos) << windowed.Err;
    }
}

// Whatever stands in the module's place and is not this program's module is refused with a
// message that names it, and the program ends with status 1: a file cut short (the loader
// would map beyond its end, and the program ended with SIGBUS), a file of another build
// (whose classes may be laid out otherwise: its picture came out smeared), a library that is
// no module, no library at all, a folder or a pipe (which used to be passed over without a
// word; a pipe would block).
TEST(HostileRuns, AModuleThatIsNotThisProgramsIsRefusedAndNamed) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::vector<char> real = Bytes(BuildDir() / "brizolan-sdl.so");
    ASSERT_GT(real.size(), 4096u);
    // The interface the module carries: the version and a word of 16 hexadecimal digits.
    const std::string text(real.begin(), real.end());
    const std::string version = std::string(BRIZOLAN_VERSION) + "-";
    std::string interface;
    for (auto at = text.find(version); at != std::string::npos && interface.empty();
         at = text.find(version, at + 1)) {
        const std::string word = text.substr(at, version.size() + 17);
        if (word.size() == version.size() + 17 && word.back() == '\0' &&
            word.find_first_not_of("0123456789abcdef", version.size()) == word.size() - 1)
            interface = word.substr(0, word.size() - 1);
    }
    ASSERT_FALSE(interface.empty());
    std::string other = text;
    other[text.find(interface + '\0') + interface.size() - 1] ^= 1;  // another hex digit
    const std::string otherInterface =
        interface.substr(0, interface.size() - 1) + static_cast<char>(interface.back() ^ 1);
    // A plain library that the test links: zlib's.
    Dl_info zlib{};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::zlibVersion), &zlib), 0);
    ASSERT_NE(std::string(zlib.dli_fname).find(".so"), std::string::npos) << zlib.dli_fname;

    struct Case {
        const char* What;
        std::function<void(const fs::path& module)> Lay;
        std::string Message;  // after the module's path
    };
    const auto cut = [&](std::size_t size) {
        return [&real, size](const fs::path& m) { WriteBytes(m, real, size); };
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, " was not found"},
        {"cut after its ELF header", cut(64), " is no library: it is cut short"},
        {"cut in half", cut(real.size() / 2), " is no library: it is cut short"},
        {"a byte short", cut(real.size() - 1), " is no library: it is cut short"},
        {"of another build",
         [&](const fs::path& m) {
             WriteBytes(m, {other.begin(), other.end()}, other.size());
         },
         " is of another build: its interface is " + otherInterface + ", the program's " +
             interface},
        {"a library, but no module", [&](const fs::path& m) { fs::copy_file(zlib.dli_fname, m); },
         " is no module of this program's window: it has no brizolan_sdl_interface"},
        {"a text", [](const fs::path& m) { WriteJunk(m); }, " is no library: it is no ELF file"},
        {"a folder", [](const fs::path& m) { fs::create_directory(m); },
         " is no library: it is not a regular file"},
        {"a pipe", [](const fs::path& m) { ASSERT_EQ(::mkfifo(m.c_str(), 0600), 0); },
         " is no library: it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string root = TempDir("foreign-module");
        WriteGameData(root);
        const fs::path program = fs::path(root) / "build" / "brizolan";
        Copy(ProgramPath(), program);
        c.Lay(program.parent_path() / "brizolan-sdl.so");
        const ProgramOutput o = RunBinary(program.string(), root, {"--max-ticks", "3"}, kNoDisplay);
        EXPECT_EQ(o.Status, 1);  // not 128 + SIGBUS
        EXPECT_EQ(o.Err, kCannotBeMade + program.parent_path().string() + "/brizolan-sdl.so" +
                             c.Message + "\n");
        // A run without a window needs no module.
        EXPECT_EQ(RunBinary(program.string(), root, {"--headless", "--max-ticks", "3"}).Status, 0);
    }
}

}  // namespace brizolan::testing
