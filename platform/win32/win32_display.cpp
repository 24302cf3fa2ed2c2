#include "platform/win32/win32_display.h"

#include <algorithm>
#include <cstdio>

#include "platform/error.h"
#include "platform/frame_convert.h"
#include "platform/sdl/scaling.h"

namespace brizolan {

namespace {

constexpr int kBits = 16;  // the picture's depth, named in the error the player sees
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullScreenStyle = WS_POPUP;

// The monitor asked for, or the first (the primary one) when there is no such monitor.
HMONITOR MonitorAt(int index) {
    struct Search {
        int Left;
        HMONITOR Found = nullptr;
    } search{std::max(0, index)};
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            if (s.Left-- > 0) return TRUE;
            s.Found = monitor;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found ? search.Found : MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

MONITORINFO InfoOf(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    return info;
}

// The window's outer rectangle for a client area of width x height at scale, centred in the
// monitor's work area; the scale is lowered until the window fits there.
RECT WindowedRect(HMONITOR monitor, int width, int height, int scale) {
    const RECT work = InfoOf(monitor).rcWork;
    RECT r{};
    for (scale = std::max(1, scale);; --scale) {
        r = {0, 0, width * scale, height * scale};
        AdjustWindowRectEx(&r, kWindowedStyle, FALSE, 0);
        if (scale == 1 || (r.right - r.left <= work.right - work.left &&
                           r.bottom - r.top <= work.bottom - work.top))
            break;
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int x = work.left + std::max(0L, (work.right - work.left - w) / 2);
    const int y = work.top + std::max(0L, (work.bottom - work.top - h) / 2);
    return {x, y, x + w, y + h};
}

}  // namespace

Win32Display::Win32Display(const DisplayOptions& options, const wchar_t* windowClass,
                           const wchar_t* title, void* owner)
    : options_(options), windowClass_(windowClass), title_(title), owner_(owner) {}

Win32Display::~Win32Display() {
    if (!window_) return;
    // The messages of its going (the focus lost, the last paint) find no owner any more,
    // whose devices may be gone already.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

void Win32Display::Open(int width, int height) {
    if (window_) return;  // the screen is opened once
    frameWidth_ = width;
    frameHeight_ = height;
    // The window is made at its windowed place even when it starts full screen, so that
    // leaving full screen gives that window.
    const HMONITOR monitor = MonitorAt(options_.DisplayIndex);
    const RECT r = WindowedRect(monitor, width, height, options_.Scale);
    window_ =
        CreateWindowExW(0, windowClass_, title_, kWindowedStyle, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), owner_);
    if (!window_) {
        std::fprintf(stderr, "brizolan: the window could not be made: error %lu\n", GetLastError());
        throw GameError(DisplayModeError(width, height, kBits));
    }
    windowed_.length = sizeof windowed_;
    GetWindowPlacement(window_, &windowed_);
    if (!options_.Windowed) EnterFullScreen();
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    Redraw();
}

void Win32Display::Show(Surface& surface, const SurfaceDamage* damage) {
    if (!window_) return;
    frameWidth_ = surface.Width();
    frameHeight_ = surface.Height();
    if (last_ && last_->Width() == surface.Width() && last_->Height() == surface.Height()) {
        // The damage tells where to look when it starts at the frame kept here; else the
        // frame is compared with it whole.
        TakePresented(surface, damage, presented_, *last_, changes_);
        // The window shows this frame already (the menu standing still): nothing is sent.
        // A resize brings a paint, which draws it whole.
        if (changes_.empty() && windowHoldsFrame_ && !overlay_) return;
    } else {
        last_ = surface;
        presented_ = {&surface, surface.Changes()};
        windowHoldsFrame_ = false;
    }
    if (HDC dc = GetDC(window_)) {
        if (!DrawChanges(dc)) Draw(dc);
        ReleaseDC(window_, dc);
    }
}

bool Win32Display::DrawChanges(HDC dc) {
    if (!windowHoldsFrame_ || overlay_) return false;
    RECT client{};
    GetClientRect(window_, &client);
    const Rect dest = LetterboxRect(client.right, client.bottom, frameWidth_, frameHeight_,
                                    options_.IntegerScale);
    const int scale = dest.Width() / std::max(1, frameWidth_);
    // A band scaled alone is the whole picture's part only where each pixel is a block.
    if (dest.Left != dest_.Left || dest.Top != dest_.Top || dest.Width() != dest_.Width() ||
        dest.Height() != dest_.Height() || scale < 1 || dest.Width() != scale * frameWidth_ ||
        dest.Height() != scale * frameHeight_ ||
        ChooseFilter(options_, dest, frameWidth_, frameHeight_) != ScaleFilter::Nearest)
        return false;
    SetStretchBltMode(dc, COLORONCOLOR);
    for (const Rect& band : changes_) {
        ExpandArea(*last_, band,
                   wide_.data() + static_cast<std::size_t>(band.Top) * frameWidth_ + band.Left,
                   frameWidth_ * static_cast<int>(sizeof(std::uint32_t)));
        PutPart(dc, band,
                {dest.Left + band.Left * scale, dest.Top + band.Top * scale,
                 dest.Left + band.Right * scale, dest.Top + band.Bottom * scale});
    }
    return true;
}

void Win32Display::PutPart(HDC dc, const Rect& part, const Rect& dest) {
    // The part's rows alone, as a picture of their own from the top, so that no source row
    // is counted from the bottom as GDI counts them in a picture stored from the bottom.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = frameWidth_;
    info.bmiHeader.biHeight = -part.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, dest.Left, dest.Top, dest.Width(), dest.Height(), part.Left, 0, part.Width(),
                  part.Height(), wide_.data() + static_cast<std::size_t>(part.Top) * frameWidth_,
                  &info, DIB_RGB_COLORS, SRCCOPY);
}

void Win32Display::Redraw() {
    if (!window_) return;
    if (HDC dc = GetDC(window_)) {
        Draw(dc);
        ReleaseDC(window_, dc);
    }
}

void Win32Display::Draw(HDC dc) {
    RECT client{};
    GetClientRect(window_, &client);
    const int outW = client.right, outH = client.bottom;
    if (!last_) {
        windowHoldsFrame_ = false;
        PatBlt(dc, 0, 0, outW, outH, BLACKNESS);
        return;
    }
    const Rect dest = LetterboxRect(outW, outH, frameWidth_, frameHeight_, options_.IntegerScale);
    dest_ = dest;
    windowHoldsFrame_ = !overlay_;
    // Black only where the picture leaves bars.
    const RECT bars[] = {{0, 0, outW, dest.Top},
                         {0, dest.Bottom, outW, outH},
                         {0, dest.Top, dest.Left, dest.Bottom},
                         {dest.Right, dest.Top, outW, dest.Bottom}};
    for (const RECT& b : bars)
        if (b.right > b.left && b.bottom > b.top)
            PatBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, BLACKNESS);

    // Widened by us, not by GDI, so that every colour is exactly the one a screenshot holds.
    wide_.resize(static_cast<std::size_t>(frameWidth_) * frameHeight_);
    ExpandFrame(*last_, wide_.data(), frameWidth_ * static_cast<int>(sizeof(std::uint32_t)));
    // The notice goes into our widened copy, so it is scaled as the picture is.
    if (overlay_) {
        const Surface& picture = overlay_->Picture;
        const Rect on = Meet({overlay_->X, overlay_->Y, overlay_->X + picture.Width(),
                              overlay_->Y + picture.Height()},
                             {0, 0, frameWidth_, frameHeight_});
        for (int y = on.Top; y < on.Bottom; ++y)
            ExpandRow(picture.Row(y - overlay_->Y) + (on.Left - overlay_->X),
                      wide_.data() + static_cast<std::size_t>(y) * frameWidth_ + on.Left,
                      static_cast<std::size_t>(std::max(0, on.Width())));
    }
    const bool linear =
        ChooseFilter(options_, dest, frameWidth_, frameHeight_) == ScaleFilter::Linear;
    SetStretchBltMode(dc, linear ? HALFTONE : COLORONCOLOR);
    if (linear) SetBrushOrgEx(dc, 0, 0, nullptr);  // as HALFTONE asks
    PutPart(dc, {0, 0, frameWidth_, frameHeight_}, dest);
}

void Win32Display::ChangeWindow(const DisplayOptions& display) {
    options_.Filter = display.Filter;
    const bool scaled = display.Scale != options_.Scale;
    options_.Scale = display.Scale;
    if (!window_) {
        options_.Windowed = display.Windowed;
        return;
    }
    if (fullScreen_ == display.Windowed) ToggleFullScreen();
    if (scaled && !fullScreen_) {
        // The window's frame around a client area of the new size.
        RECT r{0, 0, kSurfaceWidth * display.Scale, kSurfaceHeight * display.Scale};
        AdjustWindowRectEx(&r, kWindowedStyle, FALSE, 0);
        SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
    Redraw();
}

void Win32Display::SetOverlay(std::optional<Overlay> overlay) {
    overlay_ = std::move(overlay);
    Redraw();
}

void Win32Display::EnterFullScreen() {
    windowed_.length = sizeof windowed_;
    GetWindowPlacement(window_, &windowed_);
    const RECT m = InfoOf(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST)).rcMonitor;
    SetWindowLongPtrW(window_, GWL_STYLE, kFullScreenStyle | WS_VISIBLE);
    SetWindowPos(window_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    fullScreen_ = true;
}

void Win32Display::LeaveFullScreen() {
    if (!window_ || !fullScreen_) return;
    SetWindowLongPtrW(window_, GWL_STYLE, kWindowedStyle | WS_VISIBLE);
    SetWindowPlacement(window_, &windowed_);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    fullScreen_ = false;
}

void Win32Display::ToggleFullScreen() {
    if (!window_) return;
    if (fullScreen_)
        LeaveFullScreen();
    else
        EnterFullScreen();
    Redraw();
}

}  // namespace brizolan
