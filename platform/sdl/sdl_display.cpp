#include "platform/sdl/sdl_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/error.h"
#include "platform/frame_convert.h"
#include "platform/sdl/scaling.h"

namespace brizolan {

namespace {

constexpr int kBits = 16;              // the picture's depth, named in the error the player sees
constexpr int kAssumedRefreshHz = 60;  // when the display does not say
constexpr std::uint64_t kWaitedUs = 1000;  // a present this long waited for a refresh

// A window scale that fits on the desktop: a scale of 3 on a laptop's screen would put
// most of the picture off screen.
// The monitor asked for, or the first when there is no such monitor.
int DisplayOrFirst(int index) {
    return index >= 0 && index < SDL_GetNumVideoDisplays() ? index : 0;
}

// Where an overlay stands in the letterboxed picture: at its place, scaled as the picture is.
SDL_Rect OverlayRect(const Rect& dest, int frameWidth, const Overlay& overlay) {
    const double scale = static_cast<double>(dest.Width()) / std::max(1, frameWidth);
    const int x = static_cast<int>(overlay.X * scale), y = static_cast<int>(overlay.Y * scale);
    return {dest.Left + x, dest.Top + y,
            static_cast<int>((overlay.X + overlay.Picture.Width()) * scale) - x,
            static_cast<int>((overlay.Y + overlay.Picture.Height()) * scale) - y};
}

int FittingScale(int scale, int width, int height, int display) {
    scale = std::max(1, scale);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return scale;
    while (scale > 1 && (width * scale > usable.w || height * scale > usable.h)) --scale;
    return scale;
}

// An OpenGL that the processor draws: SDL counts it as accelerated, but scaling the frame
// through it costs several milliseconds of a core per frame.
bool SoftwareGl(const SDL_RendererInfo& info) {
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, software)) return true;
    return false;
}

// The window's 32-bit formats that ExpandFrame writes as they are.
bool Xrgb(const SDL_PixelFormat& f) {
    return f.BytesPerPixel == 4 && f.Rmask == 0xFF0000 && f.Gmask == 0xFF00 && f.Bmask == 0xFF;
}

// Fills the parts of the output outside dest with black.
void FillBars(SDL_Surface* out, const Rect& d) {
    const SDL_Rect bars[] = {{0, 0, out->w, d.Top},
                             {0, d.Bottom, out->w, out->h - d.Bottom},
                             {0, d.Top, d.Left, d.Height()},
                             {d.Right, d.Top, out->w - d.Right, d.Height()}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(out, &bar, SDL_MapRGB(out->format, 0, 0, 0));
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
    const int display = DisplayOrFirst(options_.DisplayIndex);
    const int scale = FittingScale(options_.Scale, width, height, display);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!options_.Windowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int place = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    // The game's message names the mode; SDL's reason goes to the standard error beside it,
    // for whoever looks into a window that would not open.
    auto refused = [&] {
        std::fprintf(stderr, "brizolan: the window could not be made: %s\n", SDL_GetError());
        return failed;
    };
    window_.reset(
        SDL_CreateWindow(title_.c_str(), place, place, width * scale, height * scale, flags));
    if (!window_) throw refused();
    frameWidth_ = width;
    frameHeight_ = height;
    if (!UseGpu()) {
        // The window's own pixels, written by the processor: never through a renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!SDL_GetWindowSurface(window_.get())) {
            const GameError error = refused();
            window_.reset();
            throw error;
        }
    }
    // The game reads no text and no mouse.
    SDL_StopTextInput();
    Redraw();
}

// The graphics card's renderer, where there is a card and it is asked for: with vsync it
// waits for the display's refresh. Answers false for the software path.
bool SdlDisplay::UseGpu() {
    if (options_.Path == PresentPath::Software) return false;
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, options_.Vsync ? "1" : "0");
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (options_.Vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, flags));
    SDL_RendererInfo info;
    const bool ok = renderer_ && SDL_GetRendererInfo(renderer_.get(), &info) == 0 &&
                    !(info.flags & SDL_RENDERER_SOFTWARE);
    if (!ok || (options_.Path == PresentPath::Auto && SoftwareGl(info)) ||
        !MakeTexture(frameWidth_, frameHeight_)) {
        texture_.reset();
        renderer_.reset();
        return false;
    }
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_DisplayMode mode;
    const int hz = SDL_GetWindowDisplayMode(window_.get(), &mode) == 0 && mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : kAssumedRefreshHz;
    refreshUs_ = 1000000 / static_cast<std::uint64_t>(hz);
    return true;
}

bool SdlDisplay::MakeTexture(int width, int height) {
    // The frame goes up widened by us: a graphics card widens RGB565 as a fraction
    // (v / 31, 24 for 3 where bit replication gives 25) and a software OpenGL by shifting
    // (80 for 81), either way not the colours the frame has.
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height));
    filter_.reset();
    textureStale_ = true;
    return texture_ != nullptr;
}

bool SdlDisplay::Lost() {
    const bool lost = lost_;
    lost_ = false;
    return lost;
}

bool SdlDisplay::Restore() {
    if (!window_) return false;
    if (!renderer_) return true;  // the window's own pixels are never lost
    last_.reset();
    overlayTexture_.reset();  // made again from the overlay at its next drawing
    return MakeTexture(frameWidth_, frameHeight_);
}

void SdlDisplay::Present(Surface& surface) {
    Show(surface, nullptr);
}

void SdlDisplay::PresentDamaged(Surface& surface, const SurfaceDamage& damage) {
    Show(surface, &damage);
}

void SdlDisplay::Show(Surface& surface, const SurfaceDamage* damage) {
    if (!window_) return;
    if (surface.Width() != frameWidth_ || surface.Height() != frameHeight_) {
        frameWidth_ = surface.Width();
        frameHeight_ = surface.Height();
        wide_.reset();
        if (renderer_ && !MakeTexture(frameWidth_, frameHeight_)) {
            lost_ = true;
            return;
        }
    }
    if (last_ && last_->Width() == surface.Width() && last_->Height() == surface.Height()) {
        // The damage tells where to look when it starts at the frame kept here; else the
        // frame is compared with it whole.
        TakePresented(surface, damage, presented_, *last_, changes_);
    } else {
        last_ = surface;
        presented_ = {&surface, surface.Changes()};
        changes_.assign(1, surface.Bounds());
        textureStale_ = true;
        windowHoldsFrame_ = false;
    }
    if (!renderer_) {
        DrawSoftware(true);
        return;
    }
    // One rectangle around the changes goes up: the texture keeps the rest.
    Rect area = textureStale_ ? last_->Bounds() : Rect{};
    for (const Rect& band : changes_) area = Around(area, band);
    // A frame like the one shown last (the menu standing still) is not drawn again: the
    // window shows it already, and each drawing through a renderer costs its card (or a
    // software OpenGL's processor) the whole window.
    if (area.Width() <= 0 && !pending_) return;
    if (area.Width() > 0) {
        void* pixels = nullptr;
        int pitch = 0;
        const SDL_Rect locked{area.Left, area.Top, area.Width(), area.Height()};
        if (SDL_LockTexture(texture_.get(), &locked, &pixels, &pitch) != 0) return;
        ExpandArea(*last_, area, pixels, pitch);
        SDL_UnlockTexture(texture_.get());
        textureStale_ = false;
    }
    if (PresentDue())
        DrawGpu();
    else
        pending_ = true;
}

void SdlDisplay::ShowPending() {
    if (pending_) DrawGpu();
}

// With vsync, showing a frame waits for the display's next refresh. Ticks come more often
// than refreshes (100 a second against 60, say), so a frame is shown only by the last tick
// before a refresh: the wait then ends before the next tick is due, the ticks keep their
// rate, and each refresh shows the newest tick's frame. The others are uploaded all the
// same, so that Redraw has the newest.
bool SdlDisplay::PresentDue() const {
    if (!vsync_ || options_.TickRate <= 0 || lastRefreshUs_ == 0) return true;
    const std::uint64_t now = NowUs();
    const std::uint64_t since = now - lastRefreshUs_;
    const std::uint64_t nextRefresh = lastRefreshUs_ + (since / refreshUs_ + 1) * refreshUs_;
    const std::uint64_t tickUs = 1000000 / static_cast<std::uint64_t>(options_.TickRate);
    return now + tickUs >= nextRefresh;
}

std::uint64_t SdlDisplay::NowUs() const {
    const std::uint64_t ticks = SDL_GetPerformanceCounter();
    const std::uint64_t rate = std::max<std::uint64_t>(1, SDL_GetPerformanceFrequency());
    return ticks / rate * 1000000 + ticks % rate * 1000000 / rate;
}

void SdlDisplay::DrawGpu() {
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &outW, &outH);
    const Rect dest = LetterboxRect(outW, outH, frameWidth_, frameHeight_, options_.IntegerScale);
    const ScaleFilter filter = ChooseFilter(options_, dest, frameWidth_, frameHeight_);
    if (filter != filter_) {
        SDL_SetTextureScaleMode(texture_.get(), filter == ScaleFilter::Nearest
                                                    ? SDL_ScaleModeNearest
                                                    : SDL_ScaleModeLinear);
        filter_ = filter;
    }
    // Black only where the picture leaves bars: elsewhere it covers every output pixel.
    if (dest.Left > 0 || dest.Top > 0 || dest.Right < outW || dest.Bottom < outH) {
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
    }
    const SDL_Rect d{dest.Left, dest.Top, dest.Width(), dest.Height()};
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &d);
    // Notices over the frame are drawn here, after it, never into the game's surface.
    if (overlay_) {
        if (!overlayTexture_) {
            const Surface& picture = overlay_->Picture;
            overlayTexture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB565,
                                                    SDL_TEXTUREACCESS_STATIC, picture.Width(),
                                                    picture.Height()));
            if (overlayTexture_)
                SDL_UpdateTexture(overlayTexture_.get(), nullptr, picture.Row(0),
                                  static_cast<int>(picture.Width() * sizeof(Pixel)));
        }
        const SDL_Rect o = OverlayRect(dest, frameWidth_, *overlay_);
        if (overlayTexture_) SDL_RenderCopy(renderer_.get(), overlayTexture_.get(), nullptr, &o);
    }
    const std::uint64_t before = NowUs();
    SDL_RenderPresent(renderer_.get());
    pending_ = false;
    if (vsync_) {
        // A present that waited ended at a refresh. Where the display does not tell its
        // rate (or tells it roughly) the period is learnt from the gaps between refreshes
        // met one after another.
        const std::uint64_t now = NowUs();
        const std::uint64_t gap = now - lastRefreshUs_;
        if (now - before > kWaitedUs && lastRefreshUs_ != 0 && gap > refreshUs_ / 2 &&
            gap < refreshUs_ * 3 / 2)
            refreshUs_ = (refreshUs_ * 7 + gap) / 8;
        lastRefreshUs_ = now;
    }
}

// The frame widened into the window's pixels: straight in where it is shown at its own
// size, else widened once and scaled from there. Answers false when the window has none.
bool SdlDisplay::DrawSoftware(bool changesOnly) {
    SDL_Surface* out = SDL_GetWindowSurface(window_.get());
    if (!out) return false;
    const bool sameWindow =
        out->pixels == drawnPixels_ && out->w == drawnWidth_ && out->h == drawnHeight_;
    drawnPixels_ = out->pixels;
    drawnWidth_ = out->w;
    drawnHeight_ = out->h;
    windowHoldsFrame_ = windowHoldsFrame_ && sameWindow;
    if (!last_) {
        windowHoldsFrame_ = false;
        SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window_.get());
        return true;
    }
    const Rect dest =
        LetterboxRect(out->w, out->h, frameWidth_, frameHeight_, options_.IntegerScale);
    const bool direct =
        Xrgb(*out->format) && dest.Width() == frameWidth_ && dest.Height() == frameHeight_;
    // Only what changed, where the window's pixels hold the frame before it and nothing
    // over it: the rest of them, and of the X server's copy of the window, stay as they are.
    if (changesOnly && direct && windowHoldsFrame_ && !overlay_) {
        if (changes_.empty()) return true;
        if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return false;
        updated_.clear();
        for (const Rect& band : changes_) {
            auto* origin = static_cast<std::uint8_t*>(out->pixels) +
                           (dest.Top + band.Top) * out->pitch + (dest.Left + band.Left) * 4;
            ExpandArea(*last_, band, origin, out->pitch);
            updated_.push_back(
                {dest.Left + band.Left, dest.Top + band.Top, band.Width(), band.Height()});
        }
        if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
        SDL_UpdateWindowSurfaceRects(window_.get(), updated_.data(),
                                     static_cast<int>(updated_.size()));
        return true;
    }
    FillBars(out, dest);
    windowHoldsFrame_ = direct && !overlay_;
    if (direct) {
        if (SDL_MUSTLOCK(out) && SDL_LockSurface(out) != 0) return false;
        auto* origin = static_cast<std::uint8_t*>(out->pixels) + dest.Top * out->pitch +
                       dest.Left * out->format->BytesPerPixel;
        ExpandFrame(*last_, origin, out->pitch);
        if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
    } else {
        // In the window's format where ExpandFrame writes it, as the linear scaling wants
        // one format on both sides; else in one that SDL's blit converts from.
        const Uint32 format =
            Xrgb(*out->format) ? out->format->format : Uint32{SDL_PIXELFORMAT_ARGB8888};
        if (!wide_ || wide_->w != frameWidth_ || wide_->h != frameHeight_ ||
            wide_->format->format != format)
            wide_.reset(SDL_CreateRGBSurfaceWithFormat(0, frameWidth_, frameHeight_, 32, format));
        if (!wide_) return false;
        ExpandFrame(*last_, wide_->pixels, wide_->pitch);
        SDL_Rect d{dest.Left, dest.Top, dest.Width(), dest.Height()};
        const bool linear =
            ChooseFilter(options_, dest, frameWidth_, frameHeight_) == ScaleFilter::Linear;
        if (!linear || !Xrgb(*out->format) ||
            SDL_SoftStretchLinear(wide_.get(), nullptr, out, &d) != 0)
            SDL_BlitScaled(wide_.get(), nullptr, out, &d);
    }
    // Notices over the frame are drawn here, after it, never into the game's surface.
    if (overlay_) {
        Surface& picture = overlay_->Picture;
        SurfacePtr notice(SDL_CreateRGBSurfaceWithFormatFrom(
            picture.Row(0), picture.Width(), picture.Height(), 16,
            static_cast<int>(picture.Width() * sizeof(Pixel)), SDL_PIXELFORMAT_RGB565));
        SDL_Rect o = OverlayRect(dest, frameWidth_, *overlay_);
        if (notice) SDL_BlitScaled(notice.get(), nullptr, out, &o);
    }
    SDL_UpdateWindowSurface(window_.get());
    return true;
}

void SdlDisplay::Redraw() {
    if (!window_) return;
    if (!renderer_) {
        DrawSoftware(false);
        return;
    }
    if (texture_ && last_) {
        DrawGpu();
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

void SdlDisplay::SetOverlay(std::optional<Overlay> overlay) {
    if (overlay && overlay->Picture.Width() * overlay->Picture.Height() == 0) overlay.reset();
    overlay_ = std::move(overlay);
    overlayTexture_.reset();
    Redraw();
}

void SdlDisplay::ChangeWindow(const DisplayOptions& display) {
    const bool scaled = display.Scale != options_.Scale;
    options_.Scale = display.Scale;
    options_.Filter = display.Filter;
    options_.Windowed = display.Windowed;
    if (!window_) return;
    if (FullScreen() != !display.Windowed)
        SDL_SetWindowFullscreen(window_.get(),
                                display.Windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (scaled && display.Windowed) {
        const int index = DisplayOrFirst(options_.DisplayIndex);
        const int w = frameWidth_ > 0 ? frameWidth_ : kSurfaceWidth;
        const int h = frameHeight_ > 0 ? frameHeight_ : kSurfaceHeight;
        const int scale = FittingScale(display.Scale, w, h, index);
        SDL_SetWindowSize(window_.get(), w * scale, h * scale);
    }
    Redraw();
}

bool SdlDisplay::FullScreen() const {
    if (!window_) return !options_.Windowed;
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlDisplay::LeaveFullScreen() {
    if (window_ && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN))
        SDL_SetWindowFullscreen(window_.get(), 0);
}

}  // namespace brizolan
