#include "game/text_lines.h"
#include "sprites/game_sprites.h"

namespace brizolan {

namespace {
constexpr int kSlide = 3;             // the start and destination pictures, pixels per tick
constexpr int kBelowScreen = 600;     // the start picture has left the screen past this Y
constexpr int kApproachSpawns = 149;  // one below mission level 5's quota of 150
constexpr int kDestinationTop = -600;
constexpr int kDestinationRest = -3;  // where the destination picture stops
}  // namespace

void TPozadiSprite::MoveStep(int MoveCount) {
    GameState& s = game_.State;
    TImageSprite::MoveStep(MoveCount);

    // Level end, one tick after an obstacle signalled it.
    if (s.LevelPhase == PhaseObstaclesDone) {
        if (s.GameMode == ModeMission && s.Level != 5) {
            s.Screen = ScreenLevelDone;
            s.LevelCleared = true;
        } else if (s.GameMode == ModeMission && s.Level == 5) {
            // The approach needs the destination above the screen. When the count skipped
            // 149, or a quit question put the background back at 0, place it as at 149;
            // only in flight, so that the endings' backdrop at 0 is left alone.
            if (s.Screen == ScreenPlaying && Y >= 0) {
                X = 0;
                Y = kDestinationTop;
            }
            s.LevelPhase = PhaseApproach;
        } else if (s.Screen == ScreenPlaying) {
            // Only in flight, so that a quit question opened now can still be answered.
            s.LevelCleared = true;
            SetLevelMessage(game_);
        }
    }

    // The ground picture: the start picture slides away during the intro, then hides
    // below the tiled texture.
    if (s.Screen == ScreenPlaying) {
        if (s.LevelPhase != PhaseIntro) {
            SetZ(-4);
        } else {
            PictureItem = &game_.FindPicture("pozadi_Hra1");
            Y += kSlide;
            SetZ(-2);
        }
    }

    // End of the intro, on every screen and in every phase.
    if (Y > kBelowScreen) s.LevelPhase = PhaseFlying;

    // Placing the destination picture.
    if (s.GameMode == ModeMission && s.SpawnCount == kApproachSpawns) {
        X = 0;
        Y = kDestinationTop;
    }

    // The approach: the destination slides in and the plane lands.
    if (s.LevelPhase == PhaseApproach && Y < 0) {
        SetZ(-2);
        PictureItem = &game_.FindPictureInLanguage("pozadi_Hra2");  // its hangar is labelled
        if (Y < kDestinationRest) {
            Y += kSlide;
            s.Screen = ScreenLanding;
        }
    }

    // The backdrop over the scene on the question, story and first ending screens.
    if (s.Screen == ScreenQuitQuery || s.Screen == ScreenLevelDone || s.Screen == ScreenEnding1) {
        PictureItem = &game_.FindPicture("pozadi_menu");
        X = 0;
        Y = 0;
        SetZ(6);
        game_.StopSound("motor");
        game_.StopSound("motor_ponarazu");
    }
}

}  // namespace brizolan
