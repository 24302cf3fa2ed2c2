#include "platform/sdl/sdl_display.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/sdl/scaling.h"

namespace brizolan {

namespace {

constexpr int kBits = 16;  // the picture's depth, named in the error the player sees

// A window scale that fits on the desktop: a scale of 3 on a laptop's screen would put
// most of the picture off screen.
int FittingScale(int scale, int width, int height) {
    scale = std::max(1, scale);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return scale;
    while (scale > 1 && (width * scale > usable.w || height * scale > usable.h)) --scale;
    return scale;
}

// The texture's pixel format: the surface's own (RGB565), which the graphics card converts
// for nothing. SDL's software renderer converts while it scales, pixel by pixel, which is
// several times slower than its scaling between equal formats; there the texture takes the
// window's format and the surface is converted once as it is copied in.
Uint32 TextureFormat(SDL_Renderer* renderer, SDL_Window* window) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE))
        return SDL_PIXELFORMAT_RGB565;
    const Uint32 format = SDL_GetWindowPixelFormat(window);
    return format == SDL_PIXELFORMAT_UNKNOWN ? Uint32{SDL_PIXELFORMAT_RGB565} : format;
}

}  // namespace

SdlDisplay::SdlDisplay(const DisplayOptions& options, std::string title, bool video)
    : options_(options), title_(std::move(title)), video_(video) {}

void SdlDisplay::Open(int width, int height) {
    if (window_) return;  // the screen is opened once
    const GameError failed(DisplayModeError(width, height, kBits));
    if (!video_) throw failed;
    // The window is made at its windowed size even when it starts full screen, so that
    // leaving full screen gives that window. Full screen is a borderless window on the
    // desktop's own mode: the monitor's mode is never switched.
    const int scale = FittingScale(options_.Scale, width, height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options_.Windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_.reset(SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width * scale, height * scale, flags));
    if (!window_) throw failed;
    // No vsync: the game paces its own ticks, and waiting for the retrace in Present would
    // take that time from them.
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
    if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (renderer_) textureFormat_ = TextureFormat(renderer_.get(), window_.get());
    if (!renderer_ || !MakeTexture(width, height)) {
        texture_.reset();
        renderer_.reset();
        window_.reset();
        throw failed;
    }
    // The game reads no text and no mouse.
    SDL_StopTextInput();
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderPresent(renderer_.get());
}

bool SdlDisplay::MakeTexture(int width, int height) {
    texture_.reset(SDL_CreateTexture(renderer_.get(), textureFormat_, SDL_TEXTUREACCESS_STREAMING,
                                     width, height));
    filter_.reset();
    shown_ = false;
    if (!texture_) return false;
    textureWidth_ = width;
    textureHeight_ = height;
    return true;
}

bool SdlDisplay::Lost() {
    const bool lost = lost_;
    lost_ = false;
    return lost;
}

bool SdlDisplay::Restore() {
    if (!renderer_) return false;
    return MakeTexture(textureWidth_, textureHeight_);
}

void SdlDisplay::Present(const Surface& surface) {
    if (!renderer_) return;
    if (!texture_ || surface.Width() != textureWidth_ || surface.Height() != textureHeight_) {
        if (!MakeTexture(surface.Width(), surface.Height())) {
            lost_ = true;
            return;
        }
    }
    const int pitch = static_cast<int>(surface.Width() * sizeof(Pixel));
    if (textureFormat_ == SDL_PIXELFORMAT_RGB565) {
        SDL_UpdateTexture(texture_.get(), nullptr, surface.Row(0), pitch);
    } else {
        void* pixels = nullptr;
        int texturePitch = 0;
        if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &texturePitch) != 0) return;
        SDL_ConvertPixels(surface.Width(), surface.Height(), SDL_PIXELFORMAT_RGB565, surface.Row(0),
                          pitch, textureFormat_, pixels, texturePitch);
        SDL_UnlockTexture(texture_.get());
    }
    shown_ = true;
    Draw();
}

void SdlDisplay::Draw() {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outW, &outH);
    const Rect dest =
        LetterboxRect(outW, outH, textureWidth_, textureHeight_, options_.IntegerScale);
    const ScaleFilter filter = ChooseFilter(options_, dest, textureWidth_, textureHeight_);
    if (filter != filter_) {
        SDL_SetTextureScaleMode(texture_.get(), filter == ScaleFilter::Nearest
                                                    ? SDL_ScaleModeNearest
                                                    : SDL_ScaleModeLinear);
        filter_ = filter;
    }
    const SDL_Rect d{dest.Left, dest.Top, dest.Width(), dest.Height()};
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &d);
    SDL_RenderPresent(renderer_.get());
}

void SdlDisplay::Redraw() {
    if (!renderer_) return;
    if (texture_ && shown_) {
        Draw();
        return;
    }
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderPresent(renderer_.get());
}

void SdlDisplay::ShowCursor(bool show) {
    if (video_) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlDisplay::ToggleFullScreen() {
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Redraw();
}

void SdlDisplay::LeaveFullScreen() {
    if (window_ && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN))
        SDL_SetWindowFullscreen(window_.get(), 0);
}

}  // namespace brizolan
