#include "sprites/game_sprites.h"

namespace brizolan {

void TVrtuleSprite::MoveStep(int MoveCount) {
    GameState& s = game_.State;
    TImageSprite::MoveStep(MoveCount);
    // On the plane's nose, at the plane's position of this tick.
    X = static_cast<double>(s.PlaneX + kHubOffsetX);
    Y = static_cast<double>(s.PlaneY + kHubOffsetY);
    // It turns only in flight; a FrameCount of 0 holds it on its first pattern.
    if (s.Screen == ScreenPlaying)
        FrameCount = PictureItem->PatternTotal();
    else
        FrameCount = 0;
    if (s.Crashed == 1) MarkDead();
}

}  // namespace brizolan
