#pragma once
// The screen: one window, borderless over its whole monitor in full screen (the monitor's
// mode is never switched) or a normal window; the 800 x 600 picture widened by us and
// scaled into it by GDI, letterboxed, with the program's notices drawn over it.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/application.h"
#include "platform/display.h"
#include "platform/display_options.h"
#include "platform/frame_convert.h"

namespace brizolan {

class Win32Display : public DisplayBackend {
  public:
    // The window is of the class given (its procedure is the application's); owner goes to
    // the window's creation data, for the procedure to find the application by.
    Win32Display(const DisplayOptions& options, const wchar_t* windowClass, const wchar_t* title,
                 void* owner);
    ~Win32Display() override;
    Win32Display(const Win32Display&) = delete;
    Win32Display& operator=(const Win32Display&) = delete;

    void Open(int width, int height) override;
    // GDI's pictures are never taken away.
    bool Lost() override { return false; }
    bool Restore() override { return window_ != nullptr; }
    // The frame is compared with the one kept here (for Redraw and for screenshots) and
    // only the bands of rows that changed are widened and sent to the window, where it holds
    // the frame before at its own size or a whole multiple of it; the surface is left as it
    // is, so that the game's next frame can keep what it shows.
    void Present(Surface& surface) override { Show(surface, nullptr); }
    // The same, with the damage's rectangles instead of the comparison where the damage
    // starts at the frame kept here.
    void PresentDamaged(Surface& surface, const SurfaceDamage& damage) override {
        Show(surface, &damage);
    }
    const Surface* ShownFrame() const override { return last_ ? &*last_ : nullptr; }
    void ShowCursor(bool show) override { cursor_ = show; }

    // Between full screen and a window (Alt+Enter, F11).
    void ToggleFullScreen();
    // Leaves full screen, so that a message box is not hidden behind the window.
    void LeaveFullScreen();
    bool FullScreen() const { return window_ ? fullScreen_ : !options_.Windowed; }
    // Draws the last frame again (the window was uncovered or resized).
    void Redraw();
    // A picture drawn over the game's at its place, at the game picture's scale (a notice,
    // the options menu); none takes it away. The game's surface is never drawn into.
    void SetOverlay(std::optional<Overlay> overlay);
    // Full screen or a window, the window's scale and filter, as the options menu sets them.
    void ChangeWindow(const DisplayOptions& display);
    // Whether the pointer is shown over the window.
    bool CursorShown() const { return cursor_; }
    HWND Window() const { return window_; }

  private:
    void Show(Surface& surface, const SurfaceDamage* damage);
    void EnterFullScreen();
    void Draw(HDC dc);
    // Sends the bands of changes_ alone; false where the window does not hold the frame
    // before them at a scale that takes a band as it is.
    bool DrawChanges(HDC dc);
    // Puts the rows top to bottom of the widened frame, columns left to right, into dest.
    void PutPart(HDC dc, const Rect& part, const Rect& dest);

    DisplayOptions options_;
    const wchar_t* windowClass_;
    const wchar_t* title_;
    void* owner_;
    HWND window_ = nullptr;
    bool fullScreen_ = false;
    bool cursor_ = true;
    WINDOWPLACEMENT windowed_{};  // where the window was before full screen
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    std::optional<Surface> last_;      // the frame presented last
    std::optional<Overlay> overlay_;   // the notice or the options menu
    std::vector<std::uint32_t> wide_;  // the frame widened, the notice drawn in
    std::vector<Rect> changes_;  // where the last present's frame differed from the one before
    PresentedFrom presented_;    // the surface and its count of changes that last_ holds
    // The window shows last_ before the latest changes, as wide_ holds it, with nothing
    // over it, in dest_.
    bool windowHoldsFrame_ = false;
    Rect dest_{};
};

}  // namespace brizolan
