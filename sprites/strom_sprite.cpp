#include <algorithm>

#include "sprites/game_sprites.h"

namespace brizolan {

namespace {
constexpr int kTreeFall = 3;  // trees and broken obstacles, pixels per tick
constexpr int kDuckFall = 4;
constexpr int kQuotaPerLevel = 30;  // re-entries per level number
constexpr int kTreeReentry = -600;
constexpr int kDuckReentry = -800;
constexpr int kLevelEndDepth = 1500;  // an obstacle this far down ends the level
constexpr int kDuckAim = 30;          // ducks aim their left edge this far right of the plane's
constexpr int kDeadDuckZ = 3;         // below the plane (4)
constexpr int kDuckZ = 5;             // above the plane, as a live duck starts
// The re-seeding ranges shrink with the level and are empty at 11; later levels of the
// endless game re-seed as level 11 does, so the obstacles stay above the screen.
constexpr int kLastReseedLevel = 11;
}  // namespace

void TStromSprite::MoveStep(int MoveCount) {
    GameState& s = game_.State;
    TImageSprite::MoveStep(MoveCount);
    PixelExact = true;
    const GameContext::ObstaclePictures& p = game_.Obstacles;
    auto showing = [&](const RememberedPicture& picture) {
        return PictureItem == &game_.FindPicture(picture);
    };
    const int height = game_.DXDraw.SurfaceHeight();
    const bool quotaLasts = s.SpawnCount < s.Level * kQuotaPerLevel;
    // With assists that let the plane live through many hits, what it breaks comes back at
    // the top while the quota lasts, instead of leaving the game: as written every broken
    // obstacle is gone for good, and a plane that broke them all would wait for ever for the
    // level's end. A broken dark fir, which as written never outlives its hit, falls as the
    // other broken ones do.
    const bool comesBack = game_.Assist.MoreHits() && quotaLasts;

    // Falling.
    if (s.Crashed == 0 && s.Screen == ScreenPlaying) {
        if (showing(p.Strom1Deform) || (game_.Assist.MoreHits() && showing(p.Strom2Deform))) {
            Y += kTreeFall;
            if (Y > height && !comesBack) MarkDead();
        }
        if (showing(p.KachnaMrtva)) {
            Y += kTreeFall;
            if (Y > height && !comesBack) MarkDead();
        }
        if (showing(p.Strom1)) Y += kTreeFall;
        if (s.Level > 1 && showing(p.Strom2)) Y += kTreeFall;
    }

    // Ducks, which fly on after a crash.
    if (s.Screen == ScreenPlaying || s.Screen == ScreenCrashed) {
        if (showing(p.KachnaMrtva)) SetZ(kDeadDuckZ);
        if (showing(p.Kachna) && s.Level > 2) {
            Y += kDuckFall;
            if (s.Crashed == 0 && Y > 0 && s.PlaneY > Y) {
                // Level / 10 is a fraction, added in extended precision.
                const Extended step = static_cast<Extended>(s.Level) / 10;
                if (X < s.PlaneX + kDuckAim) X = static_cast<double>(X + step);
                if (X > s.PlaneX + kDuckAim) X = static_cast<double>(X - step);
            }
        }
    }

    // Re-entry at the top while the quota lasts.
    if (quotaLasts && Y > height) {
        s.SpawnCount += 1;
        if (comesBack) {
            if (showing(p.Strom1Deform)) PictureItem = &game_.FindPicture(p.Strom1);
            if (showing(p.Strom2Deform)) PictureItem = &game_.FindPicture(p.Strom2);
            if (showing(p.KachnaMrtva)) {
                PictureItem = &game_.FindPicture(p.Kachna);
                SetZ(kDuckZ);
            }
        }
        X = game_.Random(game_.ClientWidth - PictureItem->ItemWidth());
        if (showing(p.Strom1) || showing(p.Strom2))
            Y = kTreeReentry;
        else if (showing(p.Kachna))
            Y = kDuckReentry;
    }

    // Quota used: park what is above the screen just below it; far enough down ends the level.
    if (s.SpawnCount >= s.Level * kQuotaPerLevel) {
        if (Y < -PictureItem->ItemHeight()) Y = height;
        if (Y > kLevelEndDepth) s.LevelPhase = PhaseObstaclesDone;
    }

    // Re-seeding above the screen while the game waits for Enter.
    if (s.LevelCleared) {
        X = game_.Random(game_.ClientWidth - PictureItem->ItemWidth());
        const int level = std::min(s.Level, kLastReseedLevel);
        if (showing(p.Strom1) || showing(p.Strom2))
            Y = game_.Random(1100 - 100 * level) + 100 * level - 1500;
        else if (showing(p.Kachna))
            Y = game_.Random(1100 - 100 * level) + 100 * level - 1800;
    }

    CheckCollisions();
}

void TStromSprite::HandleCollision(TSprite& other, bool& done) {
    GameState& s = game_.State;
    auto* plane = dynamic_cast<TLetadloSprite*>(&other);
    if (s.Crashed == 0 && plane) {
        const GameContext::ObstaclePictures& p = game_.Obstacles;
        auto showing = [&](const RememberedPicture& picture) {
            return PictureItem == &game_.FindPicture(picture);
        };
        if (showing(p.Strom1)) {
            PictureItem = &game_.FindPicture(p.Strom1Deform);
            s.Health -= HitCost(game_.Assist, 1);
            game_.StopSound("motor");
            game_.PlaySound("motor_ponarazu");
        }
        if (showing(p.Strom2)) {
            PictureItem = &game_.FindPicture(p.Strom2Deform);
            s.Health -= HitCost(game_.Assist, 3);
        }
        if (showing(p.Kachna)) {
            PictureItem = &game_.FindPicture(p.KachnaMrtva);
            s.Health -= HitCost(game_.Assist, 2);
            game_.PlaySound("husa");
        }
        if (s.Health <= 0) plane->Crash();
    }
    done = false;
}

}  // namespace brizolan
