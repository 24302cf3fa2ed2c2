// The program as a whole: its command line, runs that repeat tick for tick (scripts,
// recordings, traces, screenshots), its exit status, and the real program end to end,
// headless and in a real window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/options.h"
#include "app/session.h"
#include "support/error_message.h"
#include "support/headless_game.h"
#include "support/json.h"
#include "support/program_runs.h"
#include "support/virtual_screen.h"

namespace brizolan::testing {
namespace {

namespace fs = std::filesystem;

// --- The command line --------------------------------------------------------------------

TEST(CommandLine, EveryOptionIsReadAndListedInTheHelp) {
    const Options o =
        ParseOptions({"--seed", "42", "--headless", "--script", "in.txt", "--record", "rec.txt",
                      "--trace", "-", "--screenshot", "end.png", "--max-ticks", "300", "--data-dir",
                      "data", "--tick-rate", "50"});
    EXPECT_EQ(o.Seed, 42u);
    EXPECT_TRUE(o.Headless);
    EXPECT_EQ(o.Script, "in.txt");
    EXPECT_EQ(o.Record, "rec.txt");
    EXPECT_EQ(o.Trace, "-");
    EXPECT_EQ(o.Screenshot, "end.png");
    EXPECT_EQ(o.MaxTicks, 300);
    EXPECT_EQ(o.DataDir, "data");
    EXPECT_EQ(o.TickRate, 50);
    EXPECT_TRUE(ParseOptions({"--help"}).Help);
    EXPECT_TRUE(ParseOptions({"--version"}).Version);
    // With none the program is the game: the clock as seed, a window, no outputs.
    const Options none = ParseOptions({});
    EXPECT_FALSE(none.Seed);
    EXPECT_FALSE(none.Headless);
    EXPECT_FALSE(none.MaxTicks);

    const std::string help = HelpText();
    for (const char* option :
         {"--seed N", "--headless", "--script FILE", "--record FILE", "--trace FILE",
          "--screenshot FILE", "--max-ticks N", "--data-dir DIR", "--tick-rate", "--help",
          "--version", "--windowed", "seed N", "tick N [lag MS] [hold Up,Down,Left,Right]",
          "key NAME", "focus lost|gained", "shot FILE", "Exit status"})
        EXPECT_NE(help.find(option), std::string::npos) << option;

    const ProgramOutput shown = RunInProcess({"--help"});
    EXPECT_EQ(shown.Status, 0);
    EXPECT_EQ(shown.Out, help);
    const ProgramOutput version = RunInProcess({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, std::string("brizolan ") + BRIZOLAN_VERSION + "\n");
}

// Every usage error, the window's options among them: status 2, the problem named on
// standard error with the pointer to the help, nothing on standard output.
TEST(CommandLine, AUsageErrorNamesTheProblem) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "x"}, "--seed takes a whole number from 0 to 4294967295, not 'x'"},
        {{"--seed", "-1"}, "--seed takes a whole number from 0 to 4294967295, not '-1'"},
        {{"--max-ticks", "-5"},
         "--max-ticks takes a whole number from 0 to 1000000000000, not '-5'"},
        {{"--max-ticks", "10abc"},
         "--max-ticks takes a whole number from 0 to 1000000000000, not '10abc'"},
        {{"--headless"}, "--headless needs --script or --max-ticks, or it would run forever"},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "0"}, "--scale takes a whole number from 1 to 8, not '0'"},
        {{"--scale", "9"}, "--scale takes a whole number from 1 to 8, not '9'"},
        {{"--scale", "-2"}, "--scale takes a whole number from 1 to 8, not '-2'"},
        {{"--scale", "1.5"}, "--scale takes a whole number from 1 to 8, not '1.5'"},
        {{"--scale", "2x"}, "--scale takes a whole number from 1 to 8, not '2x'"},
        {{"--scale", ""}, "--scale needs a value, not an empty one"},
        {{"--scale", "2", "--scale", "4"}, "--scale is given more than once"},
        {{"--filter", "linear", "--windowed", "--filter", "nearest"},
         "--filter is given more than once"},
        {{"--filter"}, "--filter needs a value"},
        {{"--filter", "cubic"}, "--filter takes nearest or linear, not 'cubic'"},
        {{"--filter", "Linear"}, "--filter takes nearest or linear, not 'Linear'"},
        {{"--windowed", "--filter"}, "--filter needs a value"},
        {{"--vsync"}, "--vsync needs a value"},
        {{"--vsync", "1"}, "--vsync takes on or off, not '1'"},
        {{"--renderer", "opengl"}, "--renderer takes auto, gpu or software, not 'opengl'"},
        {{"--integer-scale", "2"}, "unknown option '2'"},  // a switch takes no value
        {{"--windowed=yes"}, "unknown option '--windowed=yes'"},
        {{"--scale=2"}, "unknown option '--scale=2'"},
        {{"--windowed", "--fullscreen"}, "--windowed and --fullscreen cannot both be given"},
        {{"--volume", "101"}, "--volume takes a whole number from 0 to 100, not '101'"},
        {{"--speed", "49"}, "--speed takes a whole number from 50 to 100, not '49'"},
        {{"--part", "6"}, "--part takes a whole number from 1 to 5, not '6'"},
        {{"--part", "2", "--continue"}, "--part and --continue cannot both be given"},
        {{"--settings", "a.ini", "--no-settings"},
         "--settings and --no-settings cannot both be given"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(ErrorMessage<UsageError>([&] { ParseOptions(args); }), message);
        const ProgramOutput o = RunInProcess(args);
        EXPECT_EQ(o.Status, 2);
        EXPECT_EQ(o.Err, "brizolan: " + message + "\nTry 'brizolan --help'.\n");
        EXPECT_EQ(o.Out, "");
    }
    // A script that cannot be read ends the same way, with the file's problem.
    const ProgramOutput o = RunInProcess({"--script", "/no/such/script.txt"});
    EXPECT_EQ(o.Status, 2);
    EXPECT_EQ(o.Err, "brizolan: Cannot open file /no/such/script.txt: No such file or directory\n");
    EXPECT_EQ(o.Out, "");
}

// --- Runs that repeat -------------------------------------------------------------------

// Some of everything: menus, the endless game, steering, a lag, a lost focus.
const std::string kPlay =
    "key Enter\nkey Down\nkey Enter\nkey Enter\n"
    "tick 210\n"
    "tick 30 hold Left,Up\n"
    "tick 1 lag 45\n"
    "focus lost\ntick 20\nfocus gained\n"
    "tick 25 hold Right\n"
    "key Escape\ntick 3\nkey Enter\ntick 10\n";

TEST(Runs, TheSameScriptAndSeedGiveTheSameTraceAndPictures) {
    std::vector<std::string> traces, shots, ends;
    for (int i = 0; i < 2; ++i) {
        const std::string dir = TempDir("same-run-out-" + std::to_string(i));
        const ScriptRun run = RunScript("same-run-" + std::to_string(i),
                                        "seed 77\n" + kPlay + "shot mid.png\ntick 5\n",
                                        {"--screenshot", dir + "/end.png", "--shots", dir});
        ASSERT_EQ(run.Status, 0);
        std::string all;
        for (const std::string& line : run.Trace) all += line + "\n";
        traces.push_back(all);
        shots.push_back(ReadText(dir + "/mid.png"));
        ends.push_back(ReadText(dir + "/end.png"));
    }
    EXPECT_FALSE(shots[0].empty());
    EXPECT_NE(shots[0], ends[0]);
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_EQ(shots[0], shots[1]);
    EXPECT_EQ(ends[0], ends[1]);
}

// A recording played as a script gives the run again, tick for tick, with the seed the
// first run took from the clock.
TEST(Runs, ARecordingPlaysTheRunAgain) {
    const std::string rec = TempDir("recording") + "/rec.txt";
    const ScriptRun first = RunScript("recorded", kPlay, {"--record", rec});
    ASSERT_EQ(first.Status, 0);
    const std::string recording = ReadText(rec);
    EXPECT_EQ(recording.rfind("# recorded input; play it again with --script\nseed ", 0), 0u)
        << recording;
    // Equal ticks are written as one line, with their lag and held states.
    EXPECT_NE(recording.find("\ntick 30 lag 10 hold Up,Left\n"), std::string::npos) << recording;
    EXPECT_NE(
        recording.find("\ntick 1 lag 45\nfocus lost\nfocus gained\ntick 25 lag 10 hold Right\n"),
        std::string::npos)
        << recording;
    const ScriptRun again = RunScript("replayed", recording);
    ASSERT_EQ(again.Status, 0);
    EXPECT_EQ(first.Trace, again.Trace);
    // And the replay records the same input.
    const std::string rec2 = TempDir("recording-again") + "/rec.txt";
    RunScript("replayed-recording", recording, {"--record", rec2});
    EXPECT_EQ(ReadText(rec2), recording);
}

TEST(Runs, MaxTicksEndsTheRun) {
    const ScriptRun scripted = RunScript("max-ticks", "tick 100\nkey Down\n", {"--max-ticks", "7"});
    EXPECT_EQ(scripted.Status, 0);
    ASSERT_EQ(scripted.Trace.size(), 8u);
    EXPECT_EQ(scripted.Trace.back(), R"({"event":"end","ticks":7,"closed":false})");

    // Without a script: empty ticks of the default lag.
    const std::string dir = TempDir("max-ticks-only");
    WriteGameData(dir);
    const ProgramOutput o =
        RunInProcess({"--headless", "--max-ticks", "3", "--trace", "-", "--data-dir", dir});
    EXPECT_EQ(o.Status, 0);
    std::istringstream lines(o.Out);
    std::vector<std::string> trace;
    for (std::string line; std::getline(lines, line);) trace.push_back(line);
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(ParseJson(trace[2])["lag"].Int(), 10);
    EXPECT_EQ(trace[3], R"({"event":"end","ticks":3,"closed":false})");
}

TEST(Runs, EndsWithStatusZeroWhenTheGameClosesItself) {
    // "Konec" on the main menu closes the window; the rest of the script is not played.
    const ScriptRun run =
        RunScript("closes", "tick 2\nkey Down\nkey Down\nkey Enter\ntick 10\nkey Up\n");
    EXPECT_EQ(run.Status, 0);
    ASSERT_EQ(run.Trace.size(), 6u);
    EXPECT_EQ(ParseJson(run.Trace[4])["event"].Text(), "key");
    EXPECT_EQ(run.Trace[5], R"({"event":"end","ticks":2,"closed":true})");
}

// A screenshot asked for when no frame was ever presented is an error; the trace and the
// recording are written all the same.
TEST(Runs, AScreenshotWithoutAFrameFailsButKeepsTheTrace) {
    const std::string out = TempDir("no-frame-out");
    ::testing::internal::CaptureStderr();
    const ScriptRun run = RunScript("no-frame", "key Down\nkey Down\nkey Enter\n",
                                    {"--screenshot", out + "/x.png", "--record", out + "/r.txt"});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(run.Status, 0);
    EXPECT_NE(err.find("x.png"), std::string::npos) << err;
    ASSERT_FALSE(run.Trace.empty());
    EXPECT_EQ(run.Trace.back(), R"({"event":"end","ticks":0,"closed":true})");
    EXPECT_NE(ReadText(out + "/r.txt").find("key Enter"), std::string::npos);
    EXPECT_FALSE(fs::exists(out + "/x.png"));
}

// --- The real program ---------------------------------------------------------------------

TEST(RealProgram, AStartWithoutGoodDataFilesFailsWithTheMessage) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::pair<const char*, const char*> cases[] = {
        {"none", "brizolan: Cannot open file Data.orv"},
        {"no-sounds", "brizolan: Cannot open file Sound.orv"},
        {"junk", "brizolan: Invalid stream format"},
    };
    for (const auto& [what, message] : cases) {
        SCOPED_TRACE(what);
        const std::string dir = TempDir(std::string("real-bad-start-") + what);
        if (std::string(what) != "none") WriteGameData(dir);
        if (std::string(what) == "no-sounds") fs::remove(dir + "/Sound.orv");
        if (std::string(what) == "junk") WriteText(dir + "/Data.orv", "ORV? no, just text");
        const ProgramOutput o = RunReal(dir, {"--headless", "--max-ticks", "5", "--data-dir", dir,
                                              "--trace", dir + "/t.jsonl"});
        EXPECT_NE(o.Status, 0);
        EXPECT_NE(o.Err.find(message), std::string::npos) << o.Err;
        EXPECT_EQ(ReadText(dir + "/t.jsonl"), "");
    }
}

TEST(RealProgram, AMissingNameDuringPlayIsReportedOnce) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::string dir = TempDir("real-missing-name");
    std::vector<PictureRecord> pictures;
    for (const PictureRecord& r : CachedGamePictures())
        if (r.Name != "Kour") pictures.push_back(r);
    WriteGameData(dir, pictures);
    const ProgramOutput o = RunReal(
        dir, {"--headless", "--max-ticks", "50", "--data-dir", dir, "--trace", dir + "/t.jsonl"});
    EXPECT_EQ(o.Status, 0);
    EXPECT_EQ(Count(o.Err, "Image 'Kour' not found"), 1u) << o.Err;
    // The game went on: fifty ticks, none presented.
    const std::string trace = ReadText(dir + "/t.jsonl");
    EXPECT_EQ(Count(trace, "\"event\":\"tick\""), 50u);
    EXPECT_EQ(Count(trace, "\"drawn\":false"), 50u);
}

// As built, the program needs no --data-dir: from a folder without data files it reads the
// ones the build made beside it, in build/data.
TEST(RealProgram, AsBuiltItFindsTheBuiltDataFromAnyFolder) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::string dir = TempDir("real-built-data");
    ProgramOutput o;
    {
        InFolder in(dir);
        o = RunReal(dir, {"--headless", "--max-ticks", "3", "--trace", dir + "/t.jsonl"});
    }
    ASSERT_EQ(o.Status, 0) << o.Err;
    EXPECT_EQ(Count(ReadText(dir + "/t.jsonl"), "\"event\":\"tick\""), 3u);
}

// A run without a window loads no SDL (the window's module opens it) and so none of the
// window systems' and sound servers' libraries: the data files' sounds are plain WAVs, read
// without SDL's loader.
TEST(RealProgram, AHeadlessRunLoadsNoSdl) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::string dir = TempDir("real-no-sdl");
    // The dynamic loader's list of what it loads, in ld.PID.
    const ProgramOutput o =
        RunReal(dir, {"--headless", "--data-dir", BRIZOLAN_DATA_DIR, "--max-ticks", "3"},
                "LD_DEBUG=libs LD_DEBUG_OUTPUT=" + Quote(dir + "/ld"));
    ASSERT_EQ(o.Status, 0) << o.Err;
    std::string loaded;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("ld.")) loaded += ReadText(entry.path());
    ASSERT_NE(loaded.find("libstdc++"), std::string::npos) << "no list of the loaded libraries";
    EXPECT_EQ(loaded.find("libSDL2"), std::string::npos);
    EXPECT_EQ(loaded.find("brizolan-sdl"), std::string::npos);
}

TEST(RealProgram, RunsOnTheBuiltDataTheSameTwice) {
    SKIP_WITHOUT_THE_PROGRAM();
    std::vector<std::string> traces, shots;
    for (int i = 0; i < 2; ++i) {
        const std::string dir = TempDir("real-twice-" + std::to_string(i));
        WriteText(dir + "/play.txt", "seed 2003\n" + kPlay);
        const ProgramOutput o = RunReal(
            dir, {"--headless", "--data-dir", BRIZOLAN_DATA_DIR, "--script", dir + "/play.txt",
                  "--trace", dir + "/t.jsonl", "--screenshot", dir + "/end.png"});
        ASSERT_EQ(o.Status, 0) << o.Err;
        EXPECT_EQ(o.Err, "");
        traces.push_back(ReadText(dir + "/t.jsonl"));
        shots.push_back(ReadText(dir + "/end.png"));
    }
    EXPECT_EQ(Count(traces[0], "\"event\":\"tick\""), 210u + 30 + 1 + 25 + 3 + 10);
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_FALSE(shots[0].empty());
    EXPECT_EQ(shots[0], shots[1]);
}

// The committed script found by the pilot (tools/pilot) flies part 5 from its story picture
// to the landing on the built data, then goes through both endings, which close the game:
// a change to the game's rules or the data's masks shows here as a flight that no longer
// lands.
TEST(RealProgram, TheLastPartsScriptReachesTheLanding) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::string dir = TempDir("real-landing");
    const ProgramOutput o =
        RunReal(dir, {"--headless", "--data-dir", BRIZOLAN_DATA_DIR, "--script",
                      std::string(BRIZOLAN_SOURCE_DIR) + "/tests/fixtures/part5_landing.txt",
                      "--trace", dir + "/t.jsonl"});
    ASSERT_EQ(o.Status, 0) << o.Err;
    const std::string trace = ReadText(dir + "/t.jsonl");
    EXPECT_EQ(Count(trace, "\"Health\":0"), 0u);
    for (int screen : {ScreenLanding, ScreenEnding1, ScreenEnding2})
        EXPECT_GT(Count(trace, "\"Screen\":" + std::to_string(screen) + ","), 0u) << screen;
    EXPECT_NE(trace.find("\"closed\":true"), std::string::npos);
}

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The window's real keyboard and clock: a recording of a windowed run, played headless,
// gives the windowed run's trace byte for byte.
TEST(RealProgram, AWindowedRecordingReplaysHeadlessToTheSameTrace) {
    SKIP_WITHOUT_THE_PROGRAM();
    for (const char* tool : {"Xvfb", "xdotool", "timeout"})
        if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    const std::string dir = TempDir("real-windowed");
    VirtualScreen screen(dir);
    if (screen.Display().empty())
        GTEST_SKIP() << "Xvfb did not start: " << ReadText(dir + "/xvfb.log");

    // The real window's system libraries (X11, D-Bus) keep memory to the end of the
    // process; under AddressSanitizer that is no leak of ours, so the windowed runs leave
    // the leak check out (the headless replay keeps it).
    const std::string env =
        "DISPLAY=" + screen.Display() +
        " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";
    std::string game = env + " timeout 120 " + Quote(ProgramPath());
    for (const std::string& a :
         {std::string("--windowed"), std::string("--no-settings"), std::string("--data-dir"),
          std::string(BRIZOLAN_DATA_DIR), std::string("--record"), dir + "/rec.txt",
          std::string("--trace"), dir + "/w.jsonl", std::string("--max-ticks"), std::string("400")})
        game += " " + Quote(a);
    const std::string x = "DISPLAY=" + screen.Display() + " timeout 20 xdotool";
    // Into the endless game by the menus, then the plane steered left for a while.
    const std::string session =
        "(" + game + " >" + Quote(dir + "/game.out") + " 2>&1; echo $? >" + Quote(dir + "/status") +
        ") &\n" + x + " search --sync --name Brizolan >" + Quote(dir + "/window") + "\n" + x +
        " windowfocus --sync $(head -n 1 " + Quote(dir + "/window") + ")\n" + x +
        " key --delay 120 Return Down Return Return\n"
        "sleep 2.5\n" +
        x + " keydown Left\nsleep 0.6\n" + x + " keyup Left\nwait\n";
    WriteText(dir + "/session.sh", session);
    std::system(("sh " + Quote(dir + "/session.sh") + " >" + Quote(dir + "/session.log") + " 2>&1")
                    .c_str());
    ASSERT_EQ(ReadText(dir + "/status"), "0\n")
        << ReadText(dir + "/game.out") << ReadText(dir + "/session.log");

    const std::string recording = ReadText(dir + "/rec.txt");
    ASSERT_GE(Count(recording, "key Enter"), 3u) << "the key presses did not reach the window:\n"
                                                 << recording;
    const ProgramOutput replay =
        RunReal(dir, {"--headless", "--data-dir", BRIZOLAN_DATA_DIR, "--script", dir + "/rec.txt",
                      "--trace", dir + "/h.jsonl"});
    ASSERT_EQ(replay.Status, 0) << replay.Err;
    const std::string windowed = ReadText(dir + "/w.jsonl"), headless = ReadText(dir + "/h.jsonl");
    EXPECT_EQ(Count(windowed, "\"event\":\"tick\""), 400u);
    EXPECT_TRUE(windowed == headless) << "the traces differ; see " << dir;

    // The recording played in the window, on its real clock, gives the same trace again.
    const ProgramOutput again =
        RunReal(dir,
                {"--windowed", "--no-settings", "--data-dir", BRIZOLAN_DATA_DIR, "--script",
                 dir + "/rec.txt", "--trace", dir + "/w2.jsonl"},
                env);
    ASSERT_EQ(again.Status, 0) << again.Err;
    EXPECT_TRUE(ReadText(dir + "/w2.jsonl") == windowed)
        << "the scripted window's trace differs; see " << dir;
}

}  // namespace
}  // namespace brizolan::testing
