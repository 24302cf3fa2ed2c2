#pragma once
// The drawing surface and the screen it is shown on.
#include <string>

#include "platform/picture.h"
#include "platform/surface.h"

namespace brizolan {

// The screen: a window of a backend.
class DisplayBackend {
  public:
    virtual ~DisplayBackend() = default;
    // Called once, at the first showing of the game window, with the surface's size; throws
    // GameError "Display mode cannot be changed (800x600 16bit)" when no screen can be had.
    virtual void Open(int width, int height) = 0;
    // Whether the screen was taken away since the last call (a lost device, say).
    virtual bool Lost() = 0;
    // Tries to get the screen back; true when it is usable again.
    virtual bool Restore() = 0;
    // Shows the whole surface. A backend may take the surface's pixels in exchange for those
    // of an earlier frame instead of copying them (the headless screen keeps its frame so):
    // the frame tick paints every pixel of the surface before it presents.
    virtual void Present(Surface& surface) = 0;
    // The same, told where the surface may have changed since it was last shown (the
    // damage's counts of changes say from when to when): a backend that sends only what
    // changed can take that instead of comparing the frame with the one it showed. It must
    // check that the damage starts at the frame it showed; one that keeps no such account
    // presents as Present does.
    virtual void PresentDamaged(Surface& surface, const SurfaceDamage& damage) {
        (void)damage;
        Present(surface);
    }
    // The frame shown last, where the backend keeps one; nullptr: it is still the surface's.
    virtual const Surface* ShownFrame() const { return nullptr; }
    // Shows or hides the mouse pointer over the window.
    virtual void ShowCursor(bool) {}
};

class TDXDraw {
  public:
    // The surface starts at the window's stored client size and follows its client size.
    TDXDraw(DisplayBackend& backend, TDXImageList& images, int width = 150, int height = 150)
        : backend_(backend), images_(images), surface_(width, height) {}

    // At the first showing: opens the screen and readies the pictures. Throws as Open does;
    // the surface then stays unready for the rest of the run.
    void Initialize();
    void SetClientSize(int width, int height) { surface_.Resize(width, height); }
    void ShowCursor(bool show) { backend_.ShowCursor(show); }

    // True when the surface can be drawn this tick; restores a lost screen first, clearing
    // the surface and making the pictures again from the stored ones.
    bool SurfaceReady();
    // Shows the surface; damage, where given, tells where it changed (DrawList::Damage).
    void Present(const SurfaceDamage* damage = nullptr);
    // How many frames have been shown so far.
    long long Presents() const { return presents_; }
    // The frame presented last: the surface itself unless the screen took its pixels.
    const Surface& PresentedFrame() const {
        const Surface* shown = backend_.ShownFrame();
        return shown ? *shown : surface_;
    }

    int SurfaceWidth() const { return surface_.Width(); }
    int SurfaceHeight() const { return surface_.Height(); }
    Surface& OffscreenSurface() { return surface_; }
    const Surface& OffscreenSurface() const { return surface_; }

  private:
    DisplayBackend& backend_;
    TDXImageList& images_;
    Surface surface_;
    bool initialized_ = false;
    bool lost_ = false;
    long long presents_ = 0;
};

inline constexpr int kSurfaceWidth = 800;  // the size the game is laid out for
inline constexpr int kSurfaceHeight = 600;
// Inline, for the SDL module has it without the rest of the display.
inline std::string DisplayModeError(int width, int height, int bits) {
    return "Display mode cannot be changed (" + std::to_string(width) + "x" +
           std::to_string(height) + " " + std::to_string(bits) + "bit)";
}

}  // namespace brizolan
