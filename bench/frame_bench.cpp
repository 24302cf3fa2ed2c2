// Whole frame ticks on the busiest scenes of the game, the data files, and the start-up.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/session.h"
#include "bench_data.h"
#include "platform/input.h"
#include "platform/wave.h"

extern char** environ;

namespace brizolan::bench {

namespace {

constexpr int kLag = 10;  // milliseconds per tick at the default tick rate of 100
// Ticks timed one after another between two puttings back of the scene: the pause and
// resume of the timing around a putting back read the clock, about a microsecond, which
// once a tick would be a tenth of the menu's. Over these few ticks the scene moves on by a
// few pixels, as a real game does.
constexpr int kBatch = 8;

void FrameTick(benchmark::State& state, void (*scene)(GameRun&)) {
    GameRun run;
    run.Display.KeepFrames = false;  // as the headless program presents
    scene(run);
    run.Save();
    // One tick first, so that what is made once (a stretched cloud) is not counted.
    run.Formek.DXTimerTimer(kLag);
    std::uint64_t allocations = 0;
    while (state.KeepRunningBatch(kBatch)) {
        state.PauseTiming();
        if (!run.Restore()) {
            state.SkipWithError("a sprite was removed: the scene cannot be repeated");
            break;
        }
        state.ResumeTiming();
        const std::uint64_t before = Allocations();
        for (int i = 0; i < kBatch; ++i) run.Formek.DXTimerTimer(kLag);
        allocations += Allocations() - before;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["drawn"] = run.Formek.DXDraw.Presents() > 0;
    // The share of the surface's pixels the last tick painted: under 1 where it kept what
    // the surface showed.
    const Surface& surface = run.Formek.DXDraw.OffscreenSurface();
    state.counters["painted"] = static_cast<double>(run.Formek.FrameDraws().PaintedLast()) /
                                (static_cast<double>(surface.Width()) * surface.Height());
}

// The headless program's own path for one tick: the audio clock, Session::Tick (the frame
// tick run as the application runs a handler, the frame kept only for a run that takes
// screenshots) and the present, which only counts. old: the path as it was before, with the
// two copies of the frame that every tick made (one for screenshots nobody asked for, one in
// the headless present), measured in the same run.
void ProgramTick(benchmark::State& state, void (*scene)(GameRun&), bool old) {
    GameRun run;
    run.Display.KeepFrames = old;
    scene(run);
    run.Save();
    const Options options;
    Session session(run.Formek, options, old);
    session.Tick(kLag);
    std::optional<Surface> presentCopy;
    while (state.KeepRunningBatch(kBatch)) {
        state.PauseTiming();
        if (!run.Restore()) {
            state.SkipWithError("a sprite was removed: the scene cannot be repeated");
            break;
        }
        state.ResumeTiming();
        for (int i = 0; i < kBatch; ++i) {
            run.Audio.Advance(kLag * 1000);
            session.Tick(kLag);
            if (old) presentCopy = run.Formek.DXDraw.PresentedFrame();
            benchmark::ClobberMemory();
        }
    }
}

void LoadPictures(benchmark::State& state) {
    const std::string file = DataDir() + "/Data.orv";
    for (auto _ : state) {
        TDXImageList list;
        list.LoadDataFile(file);
        benchmark::DoNotOptimize(list.Count());
    }
}

void LoadSounds(benchmark::State& state) {
    const std::string file = DataDir() + "/Sound.orv";
    for (auto _ : state) {
        TDXWaveList list;
        list.LoadDataFile(file);
        benchmark::DoNotOptimize(list.Count());
    }
}

// In process: the creation handler with both data files, the first showing of the window,
// and the first tick, which presents the first frame. Timed on the clock on the wall, as the
// pictures are decoded on several threads (so is the data file above).
void StartUpInProcess(benchmark::State& state) {
    for (auto _ : state) {
        GameRun run;
        run.Tick(1);
        benchmark::DoNotOptimize(run.Display.Presents);
    }
}

// Starts a program with the arguments and waits for it; answers its exit status, or -1 when
// it could not be started or did not end normally. Its output goes nowhere.
int RunQuietly(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The program itself, from the start of its process to its end after the first presented
// frame. Its peak resident memory is taken once by /usr/bin/time: the kernel's own account of
// a child started from here would include this process's memory.
void StartUpProcess(benchmark::State& state) {
    const std::string program = BRIZOLAN_BINARY;
    if (program.empty() || !std::filesystem::exists(program)) {
        state.SkipWithError("the program has not been built");
        return;
    }
    const std::vector<std::string> run = {program, "--headless", "--max-ticks",
                                          "1",     "--data-dir", DataDir()};
    for (auto _ : state)
        if (RunQuietly(run) != 0) {
            state.SkipWithError("the program failed");
            return;
        }
    const std::string time = "/usr/bin/time";
    if (!std::filesystem::exists(time)) return;
    const std::string report =
        (std::filesystem::temp_directory_path() / "brizolan-bench-peak.txt").string();
    std::vector<std::string> measured = {time, "-f", "%M", "-o", report};
    measured.insert(measured.end(), run.begin(), run.end());
    if (RunQuietly(measured) != 0) return;
    std::ifstream in(report);
    double kilobytes = 0;
    if (in >> kilobytes) state.counters["peak_MB"] = kilobytes / 1024.0;
    std::filesystem::remove(report);
}

}  // namespace

BENCHMARK_CAPTURE(FrameTick, main_menu, MainMenu)
    ->Name("frame_tick/main_menu")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameTick, mission_1, MissionLevel1)
    ->Name("frame_tick/mission_1_flight")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameTick, mission_5, MissionLevel5)
    ->Name("frame_tick/mission_5_busiest")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FrameTick, crash, Crash)->Name("frame_tick/crash")->Unit(benchmark::kMicrosecond);
#define PROGRAM_TICK(scene, function)                           \
    BENCHMARK_CAPTURE(ProgramTick, scene, function, false)      \
        ->Name("program_tick/" #scene)                          \
        ->Unit(benchmark::kMicrosecond);                        \
    BENCHMARK_CAPTURE(ProgramTick, scene##_old, function, true) \
        ->Name("program_tick/" #scene "/old")                   \
        ->Unit(benchmark::kMicrosecond)
PROGRAM_TICK(main_menu, MainMenu);
PROGRAM_TICK(mission_1_flight, MissionLevel1);
PROGRAM_TICK(mission_5_busiest, MissionLevel5);
PROGRAM_TICK(crash, Crash);
BENCHMARK(LoadPictures)
    ->Name("load_data_file/Data.orv")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(LoadSounds)->Name("load_data_file/Sound.orv")->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpInProcess)
    ->Name("start_up/in_process")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(StartUpProcess)->Name("start_up/process")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace brizolan::bench
