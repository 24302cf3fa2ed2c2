/*
 * Opens the screen once and shows frames on it; after a loss, Present does nothing until
 * SurfaceReady has restored the screen.
 */
#include "platform/display.h"

#include "platform/error.h"

namespace brizolan {

void TDXDraw::Initialize() {
    if (initialized_) return;
    backend_.Open(surface_.Width(), surface_.Height());
    images_.ReadyAll();
    // Set last, so a throw above leaves Present doing nothing.
    initialized_ = true;
}

bool TDXDraw::SurfaceReady() {
    if (!initialized_) return false;
    // Latched, since Lost tells only of losses since its last call, while Restore may fail over
    // several calls.
    if (backend_.Lost()) lost_ = true;
    if (lost_) {
        if (!backend_.Restore()) return false;
        lost_ = false;
        ClearSurface(surface_, 0);
        images_.ReadyAll();
    }
    return true;
}

void TDXDraw::Present(const SurfaceDamage* damage) {
    if (!initialized_ || lost_) return;
    if (damage)
        backend_.PresentDamaged(surface_, *damage);
    else
        backend_.Present(surface_);
    ++presents_;
}

}  // namespace brizolan
