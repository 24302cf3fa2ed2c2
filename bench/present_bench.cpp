// Presenting: the frame widened from RGB565 to the window's 32-bit colour, ours beside SDL's
// SDL_ConvertPixels; and, where an X display can be reached (DISPLAY is set), the whole
// present into a real window at scale 1 on each path, with the old path (a renderer's
// texture, cleared and copied) in the same run. Window presents are timed on the wall
// clock and on the CPU time of the whole process (the X library's and OpenGL's threads too).
#include "present_bench.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_data.h"
#include "platform/frame_convert.h"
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
    Surface frame = MenuFrame();
    for (auto _ : state) {
        window.display.Present(frame);  // takes frame's pixels, gives back the last ones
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
}

}  // namespace brizolan::bench
