// The real program on a machine that lacks a device: no sound device (it runs silent and
// says nothing), no display (the display-mode message and a failure status, at once), and a
// window that loses the focus (the game stands still and then goes on).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/fixture_data.h"
#include "support/program_runs.h"

namespace brizolan::testing {

namespace {

namespace fs = std::filesystem;

// Into the endless game's flight, where the engine sound starts, and on for a while.
constexpr const char* kIntoFlight =
    "seed 3\ntick 20\nkey Enter\nkey Down\nkey Enter\nkey Enter\ntick 300 hold Left\n";

// No display and no sound device for any run here unless a case gives one.
constexpr const char* kNoDevices = "-u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=no-such-driver";

}  // namespace

TEST(MissingDevices, WithoutASoundDeviceTheGameRunsSilentAndReportsNothing) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::string dir = TempDir("no-sound-device");
    WriteGameData(dir);
    std::ofstream(dir + "/input.txt") << kIntoFlight;
    // A window on SDL's dummy video driver; once with a sound device that cannot be opened,
    // once with SDL's dummy sound device, which opens.
    std::vector<std::string> traces;
    for (const char* audio : {"SDL_AUDIODRIVER=no-such-driver", "SDL_AUDIODRIVER=dummy"}) {
        SCOPED_TRACE(audio);
        const ProgramOutput r =
            RunReal(dir,
                    {"--windowed", "--no-settings", "--tick-rate", "0", "--script", "input.txt",
                     "--trace", "trace.jsonl"},
                    std::string(kNoDevices) + " SDL_VIDEODRIVER=dummy " + audio);
        EXPECT_EQ(r.Status, 0);
        EXPECT_EQ(r.Err, "");
        traces.push_back(ReadText(dir + "/trace.jsonl"));
    }
    // The game asked for its sounds all the same, and played the same game.
    EXPECT_NE(traces[0].find("[\"play\",\"motor\"]"), std::string::npos);
    EXPECT_EQ(traces[0], traces[1]);
}

TEST(MissingDevices, WithoutADisplayTheProgramEndsAtOnceWithTheDisplayModeMessage) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::string dir = TempDir("no-display");
    WriteGameData(dir);
    // X11 asked for by name with no X server, and whatever SDL finds on its own (it falls
    // back to a driver that shows nothing, which the game does not take for a display); and
    // a DISPLAY that names no server, with a terminal control in it, shown escaped.
    const std::pair<std::string, std::string> cases[] = {
        {"SDL_VIDEODRIVER=x11", "DISPLAY is not set ("},
        {"", "DISPLAY is not set ("},
        {"SDL_VIDEODRIVER=x11 'DISPLAY=\x1b[2J:99'", "DISPLAY is '\\x1b[2J:99' ("},
    };
    for (const auto& [video, display] : cases) {
        SCOPED_TRACE(video);
        const ProgramOutput r =
            RunReal(dir, {"--max-ticks", "100"}, std::string(kNoDevices) + " " + video);
        EXPECT_EQ(r.Status, 1);  // not killed by the time limit
        EXPECT_NE(r.Err.find("brizolan: no display could be opened: " + display), std::string::npos)
            << r.Err;
        EXPECT_NE(r.Err.find("brizolan: Display mode cannot be changed (800x600 16bit)"),
                  std::string::npos)
            << r.Err;
        EXPECT_EQ(r.Err.find('\x1b'), std::string::npos) << r.Err;
    }
}

// The window's module (brizolan-sdl.so) missing: the program says so and ends; its runs
// without a window do not need it.
TEST(MissingDevices, WithoutTheWindowsModuleAWindowedRunEndsWithTheReason) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::string dir = TempDir("no-module");
    WriteGameData(dir);
    const std::string alone = dir + "/alone/brizolan";  // no module beside it
    std::filesystem::create_directories(dir + "/alone");
    std::filesystem::copy_file(ProgramPath(), alone);
    const ProgramOutput windowed = RunBinary(alone, dir, {"--max-ticks", "3"}, kNoDevices);
    EXPECT_EQ(windowed.Status, 1);
    EXPECT_EQ(windowed.Err, "brizolan: the window could not be made: " + dir +
                                "/alone/brizolan-sdl.so was not found\n");
    EXPECT_EQ(RunBinary(alone, dir, {"--headless", "--max-ticks", "3"}).Status, 0);
}

TEST(MissingDevices, WhileTheFocusIsLostTheGameStandsStillAndThenGoesOn) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::string dir = TempDir("focus");
    WriteGameData(dir);
    // The same input with and without a stretch out of focus, in the middle of the flight
    // and on a menu; the ticks meanwhile do not run, so the two runs are the same run.
    std::ofstream(dir + "/plain.txt")
        << kIntoFlight << "tick 300 hold Right\nkey Escape\ntick 50\n";
    std::ofstream(dir + "/focus.txt") << kIntoFlight
                                      << "focus lost\ntick 500 hold Up\nfocus gained\n"
                                         "tick 300 hold Right\nkey Escape\n"
                                         "focus lost\ntick 200\nfocus gained\ntick 50\n";
    for (const char* mode : {"--headless", "--windowed"}) {
        SCOPED_TRACE(mode);
        std::vector<std::string> traces;
        for (const char* script : {"plain.txt", "focus.txt"}) {
            const ProgramOutput r = RunReal(dir,
                                            {mode, "--no-settings", "--tick-rate", "0", "--script",
                                             script, "--trace", "trace.jsonl"},
                                            std::string(kNoDevices) + " SDL_VIDEODRIVER=dummy");
            EXPECT_EQ(r.Status, 0);
            EXPECT_EQ(r.Err, "");
            traces.push_back(ReadText(dir + "/trace.jsonl"));
        }
        EXPECT_NE(traces[0], "");
        EXPECT_EQ(traces[0], traces[1]);
    }
}

// Not a device, but the same kind of fault from outside: the working folder removed before
// the start. The run ends with a message and a failure status, not an abort.
TEST(MissingDevices, ARemovedWorkingFolderEndsTheRunWithAMessage) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::string dir = TempDir("removed-folder");
    const std::string command =
        "cd '" + dir + "' && mkdir gone && cd gone && rmdir ../gone && timeout -s KILL 60 '" +
        ProgramPath() + "' --headless --max-ticks 5 2>'" + dir + "/stderr.txt'";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    EXPECT_NE(ReadText(dir + "/stderr.txt").find("brizolan: "), std::string::npos);
}

}  // namespace brizolan::testing
