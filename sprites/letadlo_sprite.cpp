#include "game/text_lines.h"
#include "sprites/game_sprites.h"

namespace brizolan {

namespace {
constexpr int kSteer = 2;  // pixels per tick in each direction
constexpr int kEdgeMargin =
    115;  // the plane's box: the margin of the steering at the right and bottom
constexpr int kPushBack = 2;
constexpr int kLandingX = 408, kLandingY = 100;
constexpr double kExplosionSpeed = 0.01;  // patterns per millisecond
constexpr int kCrashMessages = 5;
}  // namespace

void TLetadloSprite::MoveStep(int MoveCount) {
    GameState& s = game_.State;
    TImageSprite::MoveStep(MoveCount);
    PixelExact = true;

    // Steering; opposite states held together cancel.
    if (s.Screen == ScreenPlaying && s.Crashed == 0 && s.LevelPhase == PhaseFlying) {
        const TDXInput& in = game_.DXInput;
        if (in.Has(StateLeft)) X -= kSteer;
        if (in.Has(StateRight)) X += kSteer;
        if (in.Has(StateUp)) Y -= kSteer;
        if (in.Has(StateDown)) Y += kSteer;
        if (X <= 0) X += kPushBack;
        if (X >= game_.DXDraw.SurfaceWidth() - kEdgeMargin) X -= kPushBack;
        if (Y <= 0) Y += kPushBack;
        if (Y >= game_.DXDraw.SurfaceHeight() - kEdgeMargin) Y -= kPushBack;
    }

    // The crash display, held on every step: the explosion, the crash screen and message.
    // Setting the speed again each step keeps the last pattern of the explosion on screen.
    if (s.Crashed == 1) {
        PictureItem = &game_.FindPicture("vybuch");
        FrameCount = PictureItem->PatternTotal();
        FrameSpeed = kExplosionSpeed;
        FrameLooped = false;
        s.Screen = ScreenCrashed;
        SetCrashMessage(game_);
    }

    // The landing glide, with no input read.
    if (s.Screen == ScreenLanding) {
        if (X < kLandingX) X += 2;
        if (X > kLandingX) X -= 2;
        if (Y > kLandingY) Y -= 1;
    }

    s.PlaneX = X;
    s.PlaneY = Y;
}

void TLetadloSprite::Crash() {
    GameState& s = game_.State;
    s.Crashed = 1;
    s.CrashMessage = game_.Random(kCrashMessages);
    game_.StopSound("motor");
    game_.StopSound("motor_ponarazu");
    game_.PlaySound("vybuch");
}

}  // namespace brizolan
