// The real program's own files under faults and hostile input: scripts that would hang it,
// outputs that cannot be written, runs that end abnormally (signals the test sends to its
// child, an X server the test stops), outputs that would destroy other files, and scripts
// passed around as recordings. Each case holds the status, the message with its reason and
// the files left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/session.h"
#include "app/signals.h"
#include "support/fixture_data.h"
#include "support/program_runs.h"
#include "support/virtual_screen.h"

namespace brizolan::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Stdout { File, Closed, BrokenPipe, Full, AppendToDataFile };

struct Child {
    Child(std::vector<std::string> args, std::vector<std::string> env = {},
          Stdout out = Stdout::File, std::string in = {}, rlim_t fileLimit = RLIM_INFINITY)
        : Args(std::move(args)),
          Env(std::move(env)),
          Out(out),
          In(std::move(in)),
          FileLimit(fileLimit) {}
    std::vector<std::string> Args;  // "@name" is the file name in the case's folder
    std::vector<std::string> Env;   // added to the test's own
    Stdout Out;
    std::string In;  // standard input
    rlim_t FileLimit;
};

struct Ran {
    int Status = -1;  // 128 + N for the signal N
    std::string Out, Err;
};

std::string Expand(const std::string& dir, const std::string& arg) {
    return !arg.empty() && arg[0] == '@' ? dir + "/" + arg.substr(1) : arg;
}

// Runs the program in the folder; while it runs, during() may act on its process id. A run
// that does not end within a minute is killed and fails the test.
Ran RunChild(const std::string& dir, const Child& c,
             const std::function<void(pid_t)>& during = {}) {
    WriteText(dir + "/stdin.txt", c.In);
    int pipeFds[2] = {-1, -1};
    if (c.Out == Stdout::BrokenPipe && ::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const int in = ::open("stdin.txt", O_RDONLY);
        ::dup2(in, 0);
        const int err = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 2);
        switch (c.Out) {
            case Stdout::File:
                ::dup2(::open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
                break;
            case Stdout::Closed:
                ::close(1);
                break;
            case Stdout::BrokenPipe:
                ::close(pipeFds[0]);  // nobody reads
                ::dup2(pipeFds[1], 1);
                break;
            case Stdout::Full:
                ::dup2(::open("/dev/full", O_WRONLY), 1);
                break;
            case Stdout::AppendToDataFile:  // as a shell's ">> Data.orv"
                ::dup2(::open("Data.orv", O_WRONLY | O_APPEND), 1);
                break;
        }
        const rlimit limit{c.FileLimit, c.FileLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        for (const std::string& e : c.Env) ::putenv(const_cast<char*>(e.c_str()));
        ::signal(SIGPIPE, SIG_DFL);
        std::vector<std::string> args = {ProgramPath()};
        for (const std::string& a : c.Args) args.push_back(Expand(dir, a));
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pipeFds[0] >= 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
    }
    if (during) during(pid);
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (::waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            ADD_FAILURE() << "the program did not end within a minute";
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    Ran r;
    r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.Out = ReadText(dir + "/stdout.txt");
    r.Err = ReadText(dir + "/stderr.txt");
    return r;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(text.substr(at, end - at));
    return lines;
}

// The temporary files the program left in the folder (none may stay after any end but a
// kill).
std::vector<std::string> Leftovers(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 7 && name[0] == '.' && name[name.size() - 7] == '.')
            names.push_back(name);
    }
    return names;
}

// The size of the temporary file of an output that is being written, or 0.
std::uintmax_t Growing(const std::string& dir, const std::string& output) {
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("." + output + ".", 0) == 0) {
            std::error_code ec;
            const auto size = fs::file_size(e.path(), ec);
            return ec ? 0 : size;
        }
    return 0;
}

// Waits until the output's temporary file holds some ticks.
bool WaitForTicks(const std::string& dir, const std::string& output) {
    for (int i = 0; i < 3000; ++i) {
        if (Growing(dir, output) > 100'000) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

constexpr const char* kOld = "the old file\n";

struct Case {
    const char* What;
    std::string Script;  // the folder's play.txt
    Child Run;
    int Status;
    std::string Message;  // on standard error; "" for none at all
    std::function<void(const std::string& dir, const Ran&)> Files = {};
};

const std::string kEnd = R"({"event":"end","ticks":)";

TEST(HostileRuns, EachFaultIsReportedWithItsReasonAndLeavesWholeFiles) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::string megabyte(1 << 20, 'A');
    const Case cases[] = {
        // A stretch while the focus is lost costs nothing, whatever its count.
        {"lost focus, endless tick",
         "seed 1\ntick 2\nfocus lost\ntick 9223372036854775807\nfocus gained\ntick 3\n",
         {{"--headless", "--script", "@play.txt", "--trace", "@t.jsonl"}},
         0,
         "",
         [](const std::string& dir, const Ran&) {
             const std::string trace = ReadText(dir + "/t.jsonl");
             EXPECT_EQ(Count(trace, "\"event\":\"tick\""), 5u);
             EXPECT_EQ(Lines(trace).back(), kEnd + "5,\"closed\":false}");
         }},
        {"lost focus, endless tick, in a window",
         "focus lost\ntick 9223372036854775807\nfocus gained\ntick 3\n",
         {{"--windowed", "--script", "@play.txt", "--trace", "@t.jsonl"},
          {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}},
         0,
         "",
         [](const std::string& dir, const Ran&) {
             EXPECT_EQ(Lines(ReadText(dir + "/t.jsonl")).back(), kEnd + "3,\"closed\":false}");
         }},
        // Writes that fail: the reason, status 1, and the old file where there was one.
        {"trace to a full device",
         "tick 5\n",
         {{"--headless", "--script", "@play.txt", "--trace", "/dev/full"}},
         1,
         "brizolan: Cannot write file /dev/full: No space left on device\n"},
        {"trace to a closed standard output",
         "tick 5\n",
         {{"--headless", "--script", "@play.txt", "--trace", "-"}, {}, Stdout::Closed},
         1,
         "brizolan: Cannot write to standard output: Bad file descriptor\n"},
        {"trace into a pipe nobody reads",
         "tick 50\n",
         {{"--headless", "--script", "@play.txt", "--trace", "-"}, {}, Stdout::BrokenPipe},
         1,
         "brizolan: Cannot write to standard output: Broken pipe\n"},
        {"trace beyond the file size limit (a full disk)",
         "tick 500\n",
         {{"--headless", "--script", "@play.txt", "--trace", "@t.jsonl", "--record", "@r.txt"},
          {},
          Stdout::File,
          "",
          200'000},
         1,
         "File too large",
         [](const std::string& dir, const Ran& r) {
             EXPECT_NE(r.Err.find("Cannot write file " + dir + "/t.jsonl: File too large"),
                       std::string::npos);
             EXPECT_EQ(ReadText(dir + "/t.jsonl"), kOld);
             // The recording is whole all the same: the ticks played until the failure.
             EXPECT_NE(ReadText(dir + "/r.txt").find("\ntick "), std::string::npos);
         }},
        // Outputs that cannot be made are reported before the start, and nothing runs.
        {"record into a missing folder",
         "tick 5\n",
         {{"--headless", "--script", "@play.txt", "--trace", "@t.jsonl", "--record",
           "@missing/r.txt"}},
         1,
         "No such file or directory",
         [](const std::string& dir, const Ran& r) {
             EXPECT_EQ(r.Err, "brizolan: Cannot write file " + dir +
                                  "/missing/r.txt: No such file or directory\n");
             EXPECT_EQ(ReadText(dir + "/t.jsonl"), kOld);
         }},
        {"screenshot under a file",
         "tick 5\n",
         {{"--headless", "--script", "@play.txt", "--screenshot", "@play.txt/end.png"}},
         1,
         "play.txt/end.png: Not a directory"},
        {"shots into a missing folder",
         "tick 1\nshot a.png\n",
         {{"--headless", "--script", "@play.txt", "--shots", "@nowhere"}},
         1,
         "nowhere: No such file or directory"},
        // A failing shot ends the run and keeps the recording and the trace's end line.
        {"shot before any frame",
         "key Enter\nshot a.png\ntick 5\n",
         {{"--headless", "--script", "@play.txt", "--shots", "@", "--trace", "@t.jsonl", "--record",
           "@r.txt"}},
         1,
         "No frame has been presented yet for",
         [](const std::string& dir, const Ran&) {
             EXPECT_EQ(Lines(ReadText(dir + "/t.jsonl")).back(), kEnd + "0,\"closed\":false}");
             EXPECT_NE(ReadText(dir + "/r.txt").find("\nkey Enter\n"), std::string::npos);
             EXPECT_FALSE(fs::exists(dir + "/a.png"));
         }},
        // A failed start leaves the old trace; outputs that would destroy other files are
        // refused before anything is opened.
        {"a failed start",
         "tick 5\n",
         {{"--headless", "--script", "@play.txt", "--data-dir", "@nodata", "--trace", "@t.jsonl"}},
         1,
         "Cannot open file Data.orv",
         [](const std::string& dir, const Ran&) { EXPECT_EQ(ReadText(dir + "/t.jsonl"), kOld); }},
        {"trace over the data file",
         "tick 5\n",
         {{"--headless", "--script", "@play.txt", "--trace", "Data.orv"}},
         2,
         "--trace names the data file Data.orv",
         [](const std::string& dir, const Ran&) {
             EXPECT_EQ(ParsePictureFile(ReadFileBytes(dir + "/Data.orv")).size(),
                       CachedGamePictures().size());
         }},
        {"record over the script",
         "tick 5\n",
         {{"--headless", "--script", "@play.txt", "--record", "@./play.txt"}},
         2,
         "--record names the script"},
        {"two outputs of one name",
         "tick 5\n",
         {{"--headless", "--script", "@play.txt", "--trace", "@t.jsonl", "--record", "@t.jsonl"}},
         2,
         "--record names the same file as --trace",
         [](const std::string& dir, const Ran&) { EXPECT_EQ(ReadText(dir + "/t.jsonl"), kOld); }},
        {"two new outputs of one name",
         "tick 5\n",
         {{"--headless", "--script", "@play.txt", "--trace", "@new.j", "--record", "@new.j"}},
         2,
         "--record names the same file as --trace",
         [](const std::string& dir, const Ran&) { EXPECT_FALSE(fs::exists(dir + "/new.j")); }},
        {"two outputs through a link not made yet",
         "tick 5\n",
         {{"--headless", "--script", "@play.txt", "--trace", "@dangling", "--record", "@made.j"}},
         2,
         "--record names the same file as --trace"},
        {"the settings file over a data file",
         "",
         {{"--settings", "@Data.orv", "--data-dir", "@"}},
         2,
         "the settings file names the data file Data.orv",
         [](const std::string& dir, const Ran&) {
             fs::create_directory(dir + "/copy");
             WriteGameData(dir + "/copy");
             EXPECT_EQ(ReadText(dir + "/Data.orv"), ReadText(dir + "/copy/Data.orv"));
         }},
        {"a trace over the settings file",
         "",
         {{"--settings", "@s.ini", "--trace", "@s.ini", "--data-dir", "@"}},
         2,
         "the settings file names the same file as --trace"},
        {"a recording over the script on standard input",
         "",
         {{"--headless", "--script", "-", "--record", "@stdin.txt"}, {}, Stdout::File, "tick 2\n"},
         2,
         "--record names the script (standard input)",
         [](const std::string& dir, const Ran&) {
             EXPECT_EQ(ReadText(dir + "/stdin.txt"), "tick 2\n");
         }},
        {"standard output appended to a data file",
         "",
         {{"--headless", "--max-ticks", "1", "--trace", "-", "--data-dir", "@"},
          {},
          Stdout::AppendToDataFile},
         2,
         "--trace names the data file Data.orv (standard output)"},
        {"a script that is a device",
         "",
         {{"--headless", "--script", "/dev/zero"}},
         2,
         "Cannot open file /dev/zero: not a regular file"},
        {"a shot into a folder",
         "tick 1\nshot nodata\n",
         {{"--headless", "--script", "@play.txt", "--shots", "@", "--trace", "@t.jsonl"}},
         2,
         "nodata: Is a directory",
         [](const std::string& dir, const Ran&) { EXPECT_EQ(ReadText(dir + "/t.jsonl"), kOld); }},
        // Scripts as hostile input: shots only into --shots, by a plain name; messages
        // show a script's bytes escaped and cut.
        {"a shot out of its folder",
         "tick 1\nshot ../escaped.png\n",
         {{"--headless", "--script", "@play.txt", "--shots", "@"}},
         2,
         "line 2: shot takes a plain file name without a folder, not '../escaped.png'"},
        {"a shot without --shots",
         "tick 1\nshot a.png\n",
         {{"--headless", "--script", "@play.txt"}},
         2,
         "line 2: shot writes only into the folder given with --shots DIR"},
        {"terminal controls in a script",
         "tick 1\n\x1b]0;owned\x07\x1b[2J\n",
         {{"--headless", "--script", "@play.txt"}},
         2,
         "line 2: unknown command '\\x1b]0;owned\\x07\\x1b[2J'",
         [](const std::string&, const Ran& r) {
             EXPECT_EQ(r.Err.find('\x1b'), std::string::npos);
         }},
        // Outside text in any message: an option's value, a file's name, a setting.
        {"terminal controls in an option's value",
         "",
         {{"--headless", "--max-ticks", "\x1b]0;owned\x07"}},
         2,
         "--max-ticks takes",
         [](const std::string&, const Ran& r) {
             EXPECT_EQ(r.Err.find('\x1b'), std::string::npos) << r.Err;
             EXPECT_NE(r.Err.find("\\x1b]0;owned\\x07"), std::string::npos) << r.Err;
         }},
        {"terminal controls in a file's name",
         "",
         {{"--headless", "--max-ticks", "1", "--trace", "@\x1b[2J/t.jsonl"}},
         1,
         "\\x1b[2J/t.jsonl: No such file or directory",
         [](const std::string&, const Ran& r) {
             EXPECT_EQ(r.Err.find('\x1b'), std::string::npos) << r.Err;
         }},
        {"terminal controls in the settings file",
         "",
         {{"--settings", "@s.ini", "--data-dir", "@nodata"}, {"DISPLAY="}},
         1,
         "s.ini:1: unknown setting '\\x1b]0;owned\\x07'",
         [](const std::string&, const Ran& r) {
             EXPECT_EQ(r.Err.find('\x1b'), std::string::npos) << r.Err;
         }},
        {"a megabyte word",
         "tick 1 hold " + megabyte + "\n",
         {{"--headless", "--script", "@play.txt"}},
         2,
         "line 1: unknown state 'AAAA",
         [](const std::string& dir, const Ran& r) {
             // The message names the script by its path: its folder's name aside.
             EXPECT_LT(r.Err.size(), dir.size() + 200u) << r.Err.size();
         }},
        // Small acceptances made plain.
        {"a script on standard input",
         "",
         {{"--headless", "--script", "-", "--trace", "@t.jsonl"}, {}, Stdout::File, "tick 4\n"},
         0,
         "",
         [](const std::string& dir, const Ran&) {
             EXPECT_EQ(Count(ReadText(dir + "/t.jsonl"), "\"event\":\"tick\""), 4u);
         }},
        {"a script from /dev/stdin",
         "",
         {{"--headless", "--script", "/dev/stdin", "--trace", "-"}, {}, Stdout::File, "tick 2\n"},
         0,
         "",
         [](const std::string&, const Ran& r) {
             EXPECT_EQ(Count(r.Out, "\"event\":\"tick\""), 2u);
         }},
        {"an empty value",
         "",
         {{"--headless", "--max-ticks", "1", "--trace", ""}},
         2,
         "--trace needs a value, not an empty one"},
        {"an option twice",
         "",
         {{"--headless", "--max-ticks", "1", "--seed", "1", "--seed", "2"}},
         2,
         "--seed is given more than once"},
        {"two seeds",
         "seed 1\nseed 2\ntick 1\n",
         {{"--headless", "--script", "@play.txt"}},
         2,
         "play.txt: line 2: a second seed (the first is on line 1)"},
        {"help into a full device",
         "",
         {{"--help"}, {}, Stdout::Full},
         1,
         "brizolan: Cannot write to standard output: No space left on device\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string dir = TempDir(std::string("hostile-") + c.What);
        WriteGameData(dir);
        fs::create_directory(dir + "/nodata");
        WriteText(dir + "/play.txt", c.Script);
        WriteText(dir + "/t.jsonl", kOld);
        fs::create_symlink("made.j", dir + "/dangling");
        WriteText(dir + "/s.ini", "\x1b]0;owned\x07 = 1\n");
        const Ran r = RunChild(dir, c.Run);
        EXPECT_EQ(r.Status, c.Status) << r.Err;
        if (c.Message.empty())
            EXPECT_EQ(r.Err, "");
        else if (c.Message.back() == '\n')
            EXPECT_EQ(r.Err, c.Message);
        else
            EXPECT_NE(r.Err.find(c.Message), std::string::npos) << r.Err;
        EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
        if (c.Files) c.Files(dir, r);
    }
}

// The recording and the trace of a run that ended abnormally: the recording replays, headless,
// to the trace as far as it went.
void ExpectReplaysTo(const std::string& dir, const std::string& trace) {
    const Ran replay =
        RunChild(dir, {{"--headless", "--script", "@r.txt", "--trace", "@replay.jsonl"}});
    ASSERT_EQ(replay.Status, 0) << replay.Err;
    const std::string again = ReadText(dir + "/replay.jsonl");
    EXPECT_GT(Count(again, "\"event\":\"tick\""), 10u);
    EXPECT_TRUE(again == trace) << "the replay differs; see " << dir;
}

// A trace into a pipe whose reader stopped reading blocks the run in a write; the usual
// signals still end it, at once, with the reason, and nothing is left behind.
TEST(HostileRuns, ASignalEndsARunBlockedOnAStalledReader) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::string dir = TempDir("stalled-reader");
    WriteGameData(dir);
    ASSERT_EQ(::mkfifo((dir + "/t.fifo").c_str(), 0600), 0);
    // The reader opens its end and never reads: the pipe fills and the writer waits.
    const int reader = ::open((dir + "/t.fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const auto start = std::chrono::steady_clock::now();
    const Ran r = RunChild(dir, {{"--headless", "--max-ticks", "100000000", "--trace", "@t.fifo"}},
                           [&](pid_t pid) {
                               std::this_thread::sleep_for(1s);
                               ::kill(pid, SIGTERM);
                           });
    ::close(reader);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("t.fifo: Interrupted system call"), std::string::npos) << r.Err;
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

// A signal that comes during the start (before the first tick) leaves the old outputs, as
// a failed start does, instead of a trace of no ticks over them.
TEST(HostileRuns, ASignalBeforeTheFirstTickLeavesTheOldOutputs) {
    const std::string dir = TempDir("signal-at-start");
    WriteGameData(dir);
    WriteText(dir + "/t.jsonl", kOld);
    WriteText(dir + "/r.txt", kOld);
    InFolder in(dir);
    EndSignals signals;
    ASSERT_EQ(::raise(SIGTERM), 0);
    HeadlessDisplay display;
    HeadlessInput input;
    TFormek formek(display, nullptr, input, TDXTimer::kDefaultTickRate);
    Options o;
    o.Trace = dir + "/t.jsonl";
    o.Record = dir + "/r.txt";
    Session session(formek, o);
    ASSERT_TRUE(session.Start([](const std::string& m) { ADD_FAILURE() << m; }));
    EXPECT_TRUE(session.Done());
    EXPECT_TRUE(session.Finish([](const std::string& m) { ADD_FAILURE() << m; }));
    EXPECT_EQ(ReadText(dir + "/t.jsonl"), kOld);
    EXPECT_EQ(ReadText(dir + "/r.txt"), kOld);
    EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
}

// The usual signals end a run the normal way: the outputs finished, status 128 + N.
TEST(HostileRuns, ASignalEndsTheRunWithItsOutputsFinished) {
    SKIP_WITHOUT_THE_PROGRAM();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string dir = TempDir("signal-" + std::to_string(signal));
        WriteGameData(dir);
        WriteText(dir + "/play.txt", "seed 4\ntick 2\nkey Enter\ntick 1000000000 hold Left\n");
        WriteText(dir + "/r.txt", kOld);
        const Ran r = RunChild(
            dir,
            {{"--headless", "--script", "@play.txt", "--trace", "@t.jsonl", "--record", "@r.txt"}},
            [&](pid_t pid) {
                EXPECT_TRUE(WaitForTicks(dir, "t.jsonl"));
                ::kill(pid, signal);
            });
        EXPECT_EQ(r.Status, 128 + signal);
        EXPECT_EQ(r.Err, "");
        EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
        const std::string trace = ReadText(dir + "/t.jsonl");
        ASSERT_EQ(Lines(trace).back().rfind(kEnd, 0), 0u) << Lines(trace).back();
        ExpectReplaysTo(dir, trace);
    }
}

// In a window: SIGHUP (the terminal closed) ends the run the normal way; the X server going
// away ends the program at once, with the recording finished and the trace kept without its
// end line, which the message says.
TEST(HostileRuns, AWindowsAbnormalEndsKeepTheRecording) {
    SKIP_WITHOUT_THE_PROGRAM();
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    for (const bool serverGone : {false, true}) {
        SCOPED_TRACE(serverGone ? "the X server gone" : "SIGHUP");
        const std::string dir = TempDir(std::string("window-end-") + (serverGone ? "x" : "hup"));
        VirtualScreen screen(dir);
        if (screen.Display().empty()) GTEST_SKIP() << ReadText(dir + "/xvfb.log");
        WriteGameData(dir);
        const Ran r = RunChild(dir,
                               {{"--windowed", "--seed", "8", "--trace", "@t.jsonl", "--record",
                                 "@r.txt", "--max-ticks", "100000"},
                                {"DISPLAY=" + screen.Display(), "SDL_VIDEODRIVER=x11",
                                 "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"}},
                               [&](pid_t pid) {
                                   EXPECT_TRUE(WaitForTicks(dir, "t.jsonl"));
                                   if (serverGone)
                                       screen.Stop();
                                   else
                                       ::kill(pid, SIGHUP);
                               });
        EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
        const std::string trace = ReadText(dir + "/t.jsonl");
        if (serverGone) {
            EXPECT_NE(r.Status, 0);
            EXPECT_NE(r.Err.find("ends without its end line"), std::string::npos) << r.Err;
            ASSERT_EQ(Lines(trace).back().find(kEnd), std::string::npos);
            // The replay adds the end line the cut run could not write.
            const Ran replay =
                RunChild(dir, {{"--headless", "--script", "@r.txt", "--trace", "@replay.jsonl"}});
            const std::string again = ReadText(dir + "/replay.jsonl");
            EXPECT_TRUE(again.substr(0, trace.size()) == trace) << "see " << dir;
        } else {
            EXPECT_EQ(r.Status, 128 + SIGHUP) << r.Err;
            ExpectReplaysTo(dir, trace);
        }
    }
}

// The processes whose parent is the process.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // "PID (NAME) STATE PPID ...": the name may hold blanks and parentheses.
        const std::string stat = ReadText(e.path().string() + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        if (rest >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
    }
    return children;
}

// Whether the process has ended: it is gone, or a zombie no one has reaped yet.
bool Ended(pid_t pid) {
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close == std::string::npos || stat.substr(close + 1, 3) == " Z ";
}

// An error box at the end of a windowed run waits for the player; a signal does not wait with
// it: the outputs are finished before the box, SIGTERM ends the program at once, and the box
// ends with the program, also when the program is killed (SDL's X11 box is a child process,
// which stayed on the screen).
TEST(HostileRuns, AnErrorBoxDoesNotKeepASignalWaiting) {
    SKIP_WITHOUT_THE_PROGRAM();
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    for (const int ending : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(ending);
        const std::string dir = TempDir("window-error-box");
        VirtualScreen screen(dir);
        if (screen.Display().empty()) GTEST_SKIP() << ReadText(dir + "/xvfb.log");
        WriteGameData(dir);
        // "Konec" closes the game before any frame: the screenshot cannot be made.
        WriteText(dir + "/play.txt", "key Down\nkey Down\nkey Enter\n");
        std::vector<pid_t> box;
        const Ran r = RunChild(
            dir,
            {{"--windowed", "--script", "@play.txt", "--trace", "@t.jsonl", "--record", "@r.txt",
              "--screenshot", "@end.png"},
             {"DISPLAY=" + screen.Display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
              "ASAN_OPTIONS=detect_leaks=0"}},
            [&](pid_t pid) {
                // The message goes to standard error just before the box.
                for (int i = 0; i < 3000; ++i) {
                    if (ReadText(dir + "/stderr.txt").find("No frame") != std::string::npos) break;
                    std::this_thread::sleep_for(10ms);
                }
                std::this_thread::sleep_for(500ms);
                box = ChildrenOf(pid);
                ::kill(pid, ending);
            });
        EXPECT_EQ(r.Status, 128 + ending) << r.Err;
        EXPECT_EQ(box.size(), 1u) << "the box's process";
        for (const pid_t p : box) {
            for (int i = 0; i < 500 && !Ended(p); ++i) std::this_thread::sleep_for(10ms);
            EXPECT_TRUE(Ended(p)) << "the box's process " << p << " outlived the game";
            if (!Ended(p)) ::kill(p, SIGKILL);
        }
        EXPECT_NE(r.Err.find("No frame has been presented yet for " + dir + "/end.png"),
                  std::string::npos)
            << r.Err;
        EXPECT_EQ(Lines(ReadText(dir + "/t.jsonl")).back(), kEnd + "0,\"closed\":true}");
        EXPECT_NE(ReadText(dir + "/r.txt").find("\nkey Enter\n"), std::string::npos);
        EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace brizolan::testing
