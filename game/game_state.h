#pragma once
// Everything the parts of the game share: one set of variables, read and written directly
// by the window's handlers and the sprites' move steps. No part keeps a reference to a
// sprite; they learn of each other through these values and through collisions.
#include <cstdint>

#include "game/cp1250.h"
#include "game/extended.h"

namespace brizolan {

// Which screen is up.
enum ScreenValue : std::int32_t {
    ScreenPlaying = 0,
    ScreenMainMenu = 1,
    ScreenAuthors = 2,
    ScreenQuitQuery = 3,
    ScreenCrashed = 4,
    ScreenGameType = 5,
    ScreenPlayers = 6,
    ScreenLevelDone = 7,
    ScreenStory = 8,
    ScreenNotAvailable = 9,
    ScreenEnding1 = 10,
    ScreenEnding2 = 11,
    ScreenLanding = 12,
};

// The phase within the current level.
enum LevelPhaseValue : std::int32_t {
    PhaseIntro = 0,          // the start picture scrolls away; no steering, no quit question
    PhaseFlying = 1,         // steering; obstacles re-enter until the quota is used
    PhaseObstaclesDone = 2,  // the quota is used and an obstacle fell below y 1500
    PhaseApproach = 3,       // mission level 5: the destination picture scrolls in
};

// Which game was chosen.
enum GameModeValue : std::int32_t {
    ModeNone = 0,
    ModeMission = 1,
    ModeEndless = 2,
};

struct GameState {
    std::int32_t Crashed = 0;  // 1 from the crash on; never back to 0
    std::int32_t LevelPhase = 0;
    std::int32_t SpawnCount = 0;  // obstacle re-entries in this level; the quota is 30 x Level
    std::int32_t Screen = 0;
    std::int32_t MenuCursor = 0;  // the highlighted line, 1 to 3; 0 for none
    std::int32_t Level = 0;
    std::int32_t Health = 0;  // one icon per point; a hit can take it down to -2
    std::int32_t GameMode = 0;
    // Copies of the plane's position, written at the end of its every move step. Kept in
    // extended precision, as the ducks' steering adds fractions to them.
    Extended PlaneX = 0, PlaneY = 0;
    Bytes TextLine1, TextLine2, TextLine3, TextLine4;  // line 4 is the credit line
    std::int32_t TextX1 = 0, TextX2 = 0, TextX3 = 0, TextX4 = 0;
    std::int32_t CrashMessage = 0;  // 0 to 4, drawn at the crash
    std::int32_t Cloud1X = 0, Cloud1Y = 0;
    std::int32_t Cloud2X = 0, Cloud2Y = 0;
    bool LevelCleared = false;  // the level's obstacles are used up; waiting for Enter
    bool ShowAuthors = false;
    std::uint8_t SmokeFrame = 0;  // a byte: it wraps at 256 by itself
};

// The order of the characters in the bitmap font (kFontOrder) in the game's code page: a
// character's glyph is the pattern numbered by its position here.
const Bytes& Glyphs();

}  // namespace brizolan
