#pragma once
// The screen: one window on the desktop's own mode, the 800 x 600 picture scaled into it.
#include <optional>
#include <string>

#include "platform/display.h"
#include "platform/display_options.h"
#include "platform/sdl/sdl_handles.h"

namespace brizolan {

class SdlDisplay : public DisplayBackend {
  public:
    // video: whether SDL's video came up; without it Open fails as a display would.
    SdlDisplay(const DisplayOptions& options, std::string title, bool video);

    void Open(int width, int height) override;
    bool Lost() override;
    bool Restore() override;
    void Present(const Surface& surface) override;
    void ShowCursor(bool show) override;

    // Between full screen and a window (Alt+Enter, F11).
    void ToggleFullScreen();
    // The renderer reported its textures gone; the next Lost() says so.
    void MarkLost() { lost_ = true; }
    // Draws the last frame again, after the window was uncovered or resized: while the game
    // is not active no tick presents, and the window would stay garbled.
    void Redraw();
    // Leaves full screen, so that a message box is not hidden behind the window.
    void LeaveFullScreen();
    SDL_Window* Window() const { return window_.get(); }

  private:
    bool MakeTexture(int width, int height);
    void Draw();

    DisplayOptions options_;
    std::string title_;
    bool video_;
    // Declared in this order so that they go in the reverse one.
    WindowPtr window_;
    RendererPtr renderer_;
    TexturePtr texture_;
    Uint32 textureFormat_ = SDL_PIXELFORMAT_RGB565;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    bool lost_ = false;
    bool shown_ = false;                 // a frame is in the texture
    std::optional<ScaleFilter> filter_;  // the texture's filter now
};

}  // namespace brizolan
