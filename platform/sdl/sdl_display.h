#pragma once
// The screen: one window on the desktop's own mode, the 800 x 600 picture scaled into it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/display.h"
#include "platform/display_options.h"
#include "platform/frame_convert.h"
#include "platform/sdl/sdl_handles.h"

namespace brizolan {

class SdlDisplay : public DisplayBackend {
  public:
    // video: whether SDL's video came up; without it Open fails as a display would.
    SdlDisplay(const DisplayOptions& options, std::string title, bool video);

    void Open(int width, int height) override;
    bool Lost() override;
    bool Restore() override;
    // Through the graphics card: the frame goes up widened into a texture, which the card
    // scales. Otherwise it is widened straight into the window's pixels. Either way only
    // the rows that changed since the last frame go on, and the surface is left as it is
    // (so that the game's next frame can keep what it shows): the frame is copied, changed
    // parts only, into one kept here, for Redraw and for screenshots.
    void Present(Surface& surface) override;
    // The same, with the rectangles where the frame may have changed taking the place of
    // the comparison, when they start at the frame shown last.
    void PresentDamaged(Surface& surface, const SurfaceDamage& damage) override;
    const Surface* ShownFrame() const override { return last_ ? &*last_ : nullptr; }
    void ShowCursor(bool show) override;

    // Between full screen and a window (Alt+Enter, F11).
    void ToggleFullScreen();
    // The renderer reported its textures gone; the next Lost() says so.
    void MarkLost() { lost_ = true; }
    // Draws the last frame again, after the window was uncovered or resized: while the game
    // is not active no tick presents, and the window would stay garbled.
    void Redraw();
    // Shows the newest frame if the wait for the refresh left it unshown: the game stops
    // ticking when it loses the focus, and its window holds the last tick's frame.
    void ShowPending();
    // Leaves full screen, so that a message box is not hidden behind the window.
    void LeaveFullScreen();
    bool FullScreen() const;
    // A picture drawn over the game's at its place, at the game picture's scale (a notice,
    // the options menu); none takes it away. The game's surface is never drawn into.
    void SetOverlay(std::optional<Overlay> overlay);
    // Full screen or a window, the window's scale and filter, as the options menu sets them.
    void ChangeWindow(const DisplayOptions& display);
    SDL_Window* Window() const { return window_.get(); }
    // Whether frames go through the graphics card, and whether they wait for its refresh.
    bool OnGpu() const { return renderer_ != nullptr; }
    bool Vsync() const { return vsync_; }

  private:
    void Show(Surface& surface, const SurfaceDamage* damage);
    bool UseGpu();
    bool MakeTexture(int width, int height);
    void DrawGpu();
    // changesOnly: only the bands of the last present's changes, where the window's pixels
    // hold the frame before them.
    bool DrawSoftware(bool changesOnly);
    bool PresentDue() const;
    std::uint64_t NowUs() const;

    DisplayOptions options_;
    std::string title_;
    bool video_;
    // Declared in this order so that they go in the reverse one.
    WindowPtr window_;
    RendererPtr renderer_;
    TexturePtr texture_;
    SurfacePtr wide_;  // software, scaled: the frame widened, before it is scaled
    std::optional<Overlay> overlay_;
    TexturePtr overlayTexture_;  // made from overlay_ at its first drawing
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    bool lost_ = false;
    std::optional<Surface> last_;        // the frame presented last
    std::optional<ScaleFilter> filter_;  // the texture's filter now
    bool vsync_ = false;
    bool pending_ = false;       // the newest frame is uploaded but not shown yet
    std::vector<Rect> changes_;  // where the last present's frame differed from the one before
    PresentedFrom presented_;    // the surface and its count of changes that last_ holds
    bool textureStale_ = true;   // the texture does not hold last_: the next upload is whole
    // The window's pixels the last software drawing went into, and whether they hold last_
    // as it is, with nothing over it.
    const void* drawnPixels_ = nullptr;
    int drawnWidth_ = 0, drawnHeight_ = 0;
    bool windowHoldsFrame_ = false;
    std::vector<SDL_Rect> updated_;    // the window's rectangles sent to the X server
    std::uint64_t refreshUs_ = 0;      // the display's refresh period
    std::uint64_t lastRefreshUs_ = 0;  // when the last wait for a refresh ended; 0: none yet
};

}  // namespace brizolan
