// Presenting: the frame widened from RGB565 to the window's 32-bit colour, ours beside SDL's
// SDL_ConvertPixels; and, where an X display can be reached (DISPLAY is set), the present of
// a whole new frame into a real window at scale 1 on each path, with the old path (a renderer's
// texture, cleared and copied) in the same run; what the program pays in a window for a
// tick of a scene; and the wait between two ticks, the window's against the old one. Window
// benchmarks are timed on the wall clock and on the CPU time of the whole process (the X
// library's and OpenGL's threads too).
#include "present_bench.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "app/options.h"
#include "app/session.h"
#include "bench_data.h"
#include "platform/frame_convert.h"
#include "platform/sdl/sdl_application.h"
#include "platform/sdl/sdl_display.h"

namespace brizolan::bench {

namespace {

// A real frame: the menu's backdrop, as the game shows it.
Surface MenuFrame() {
    Surface frame(kSurfaceWidth, kSurfaceHeight);
    Pictures().FindPicture("pozadi_menu").DrawPattern(frame, 0, 0, 0);
    return frame;
}

void ExpandOurs(benchmark::State& state) {
    const Surface frame = MenuFrame();
    std::vector<std::uint32_t> out(frame.Pixels().size());
    for (auto _ : state) {
        ExpandFrame(frame, out.data(), frame.Width() * 4);
        benchmark::ClobberMemory();
    }
    state.SetLabel(ExpandUsesAvx2() ? "avx2" : "sse2");
}

void ExpandSdl(benchmark::State& state) {
    const Surface frame = MenuFrame();
    std::vector<std::uint32_t> out(frame.Pixels().size());
    for (auto _ : state) {
        SDL_ConvertPixels(frame.Width(), frame.Height(), SDL_PIXELFORMAT_RGB565, frame.Row(0),
                          frame.Width() * 2, SDL_PIXELFORMAT_RGB888, out.data(), frame.Width() * 4);
        benchmark::ClobberMemory();
    }
}

// A window of 800 x 600 on the display, shown on the path given, without vsync.
struct Window {
    explicit Window(PresentPath path) : display(Options(path), "Brizolan bench", true) {
        display.Open(kSurfaceWidth, kSurfaceHeight);
    }
    static DisplayOptions Options(PresentPath path) {
        DisplayOptions o;
        o.Windowed = true;
        o.Path = path;
        o.Vsync = false;
        return o;
    }
    SdlDisplay display;
};

void PresentWindow(benchmark::State& state, PresentPath path) {
    Window window(path);
    // Two frames that differ in every pixel, in turn: the window is sent only what changed,
    // and here each present is a whole new frame.
    Surface frames[2] = {MenuFrame(), MenuFrame()};
    for (Pixel& p : frames[1].Pixels()) p ^= 0x0821;
    int shown = 0;
    for (auto _ : state) {
        shown ^= 1;
        window.display.Present(frames[shown]);
        SDL_PumpEvents();
    }
    state.SetLabel(window.display.OnGpu() ? "renderer" : "window pixels");
}

// The present as it was: an OpenGL renderer (as SDL takes it, software or not), an RGB565
// texture, the window cleared and the texture copied into it.
void PresentWindowOld(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window(
        SDL_CreateWindow("Brizolan bench", 0, 0, kSurfaceWidth, kSurfaceHeight, 0),
        SDL_DestroyWindow);
    std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)> renderer(
        window ? SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED) : nullptr,
        SDL_DestroyRenderer);
    std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> texture(
        renderer ? SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB565,
                                     SDL_TEXTUREACCESS_STREAMING, kSurfaceWidth, kSurfaceHeight)
                 : nullptr,
        SDL_DestroyTexture);
    if (!texture) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    const Surface frame = MenuFrame();
    for (auto _ : state) {
        SDL_UpdateTexture(texture.get(), nullptr, frame.Row(0), frame.Width() * 2);
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer.get());
        SDL_RenderCopy(renderer.get(), texture.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer.get());
        SDL_PumpEvents();
    }
}

// The application as the program makes it, without a sound device: the benchmarks measure
// the window and the events, not the mixer's thread.
struct WindowApp {
    explicit WindowApp(PresentPath path) : app(Make(path)) {}
    ~WindowApp() {
        app.reset();
        // The application's end quits the whole of SDL; the other window benchmarks open
        // their windows on the video that the registration started.
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    static std::unique_ptr<SdlApplication> Make(PresentPath path) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "none");  // no such driver: the game runs silent
        auto made = std::make_unique<SdlApplication>(Window::Options(path), "Brizolan bench");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, nullptr);
        return made;
    }
    // One look at the events, as the program's loop takes one: every waiting event handed
    // out and nothing done with it.
    void Look() {
        AppEvent event;
        while (app->PollEvent(event)) {
        }
    }
    std::unique_ptr<SdlApplication> app;
};

constexpr int kLag = 10;         // milliseconds per tick at 100 ticks a second
constexpr int kWindowBatch = 8;  // ticks played on from the scene before it is put back

// What the program pays in a window for a tick of the scene: its look at the events (the one
// before the tick, which serves the wait after it too), the tick drawn into the surface, its
// changes widened into the window's pixels (or the texture) and sent to the X server. A
// player's run keeps no copy of the frame (the screenshot key takes the one the window
// keeps), so neither does this. The game plays on from the scene for a few ticks between
// puttings back, its sprites moving as in a game.
void WindowTickIn(benchmark::State& state, void (*scene)(GameRun&), PresentPath path) {
    WindowApp window(path);
    GameRun run(&window.app->Display());
    scene(run);
    run.Save();
    const Options options;
    Session session(run.Formek, options);
    session.Tick(kLag);
    while (state.KeepRunningBatch(kWindowBatch)) {
        state.PauseTiming();
        if (!run.Restore()) {
            state.SkipWithError("a sprite was removed: the scene cannot be repeated");
            break;
        }
        state.ResumeTiming();
        for (int i = 0; i < kWindowBatch; ++i) {
            window.Look();
            run.Audio.Advance(kLag * 1000);
            session.Tick(kLag);
        }
    }
    auto& display = static_cast<SdlDisplay&>(window.app->Display());
    state.SetLabel(display.OnGpu() ? "renderer" : "window pixels");
}

// One look at the events with none waiting: what reading the X connection and the devices
// costs the loop each time.
void LookAtEventsIn(benchmark::State& state) {
    WindowApp window(PresentPath::Software);
    window.app->Display().Open(kSurfaceWidth, kSurfaceHeight);
    Surface frame = MenuFrame();
    window.app->Display().Present(frame);
    window.Look();
    for (auto _ : state) window.Look();
}

// The old wait: SDL's event wait until 2 ms before the time, then a poll of the events and
// a yield of the processor until it.
void OldWaitUntil(SdlApplication& app, std::uint64_t us) {
    for (;;) {
        const std::uint64_t now = app.NowUs();
        if (now >= us) return;
        const std::uint64_t left = us - now;
        if (left > 2000) {
            if (SDL_WaitEventTimeout(nullptr, static_cast<int>((left - 1000) / 1000))) return;
            continue;
        }
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        std::this_thread::yield();
    }
}

// The wait between two ticks at 100 a second, with the window open and nothing arriving:
// how late the tick's time is met (the median, the 99th percentile and the worst, in
// microseconds), and the CPU the wait takes. ours: the program's wait; old: the one before;
// sdl: SDL's event wait alone, to the millisecond it counts in.
enum class Wait { Ours, Old, Sdl };
void WaitForTickIn(benchmark::State& state, Wait kind) {
    WindowApp window(PresentPath::Software);
    SdlApplication& app = *window.app;
    app.Display().Open(kSurfaceWidth, kSurfaceHeight);
    Surface frame = MenuFrame();
    app.Display().Present(frame);
    std::vector<double> late;
    for (auto _ : state) {
        const std::uint64_t due = app.NowUs() + kLag * 1000;
        // As the program's loop: an early end (an event) is a look at the events and the
        // wait again.
        while (app.NowUs() < due) {
            if (kind == Wait::Ours) app.WaitUntil(due);
            if (kind == Wait::Old) OldWaitUntil(app, due);
            if (kind == Wait::Sdl) {
                const std::uint64_t now = app.NowUs();
                if (now < due)
                    SDL_WaitEventTimeout(nullptr, static_cast<int>((due - now + 999) / 1000));
            }
            window.Look();
        }
        late.push_back(static_cast<double>(app.NowUs() - due));
    }
    std::sort(late.begin(), late.end());
    if (late.empty()) return;
    auto at = [&](double share) {
        return late[static_cast<std::size_t>(share * (late.size() - 1))];
    };
    state.counters["late_median_us"] = at(0.5);
    state.counters["late_p99_us"] = at(0.99);
    state.counters["late_max_us"] = late.back();
}

// A window that could not be had (the X server refused it) fails the benchmark, not the run.
template <typename... Args>
void InWindow(benchmark::State& state, void (*measure)(benchmark::State&, Args...), Args... args) {
    try {
        measure(state, args...);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}
void WindowTick(benchmark::State& state, void (*scene)(GameRun&), PresentPath path) {
    InWindow(state, WindowTickIn, scene, path);
}
void LookAtEvents(benchmark::State& state) {
    InWindow(state, LookAtEventsIn);
}
void WaitForTick(benchmark::State& state, Wait kind) {
    InWindow(state, WaitForTickIn, kind);
}

}  // namespace

BENCHMARK(ExpandOurs)->Name("expand_frame/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(ExpandSdl)->Name("expand_frame/sdl")->Unit(benchmark::kMicrosecond);

void RegisterWindowBenchmarks() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    for (auto [name, path] : {std::pair{"present_window/software", PresentPath::Software},
                              std::pair{"present_window/gpu", PresentPath::Gpu}})
        benchmark::RegisterBenchmark(name, PresentWindow, path)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("present_window/old", PresentWindowOld)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    for (auto [name, scene, path] :
         {std::tuple{"window_tick/main_menu", &MainMenu, PresentPath::Software},
          std::tuple{"window_tick/mission_1_flight", &MissionLevel1, PresentPath::Software},
          std::tuple{"window_tick/mission_5_busiest", &MissionLevel5, PresentPath::Software},
          std::tuple{"window_tick/mission_1_flight/gpu", &MissionLevel1, PresentPath::Gpu}})
        benchmark::RegisterBenchmark(name, WindowTick, scene, path)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime();
    benchmark::RegisterBenchmark("window_events/look", LookAtEvents)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
    for (auto [name, kind] :
         {std::pair{"wait_for_tick/ours", Wait::Ours}, std::pair{"wait_for_tick/old", Wait::Old},
          std::pair{"wait_for_tick/sdl", Wait::Sdl}})
        benchmark::RegisterBenchmark(name, WaitForTick, kind)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime()
            ->MeasureProcessCPUTime()
            ->Iterations(300);
}

}  // namespace brizolan::bench
