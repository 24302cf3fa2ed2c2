/*
 * Turns the four menu keys into changes of the shared GameState. Down and Up move only MenuCursor,
 * within the lines the current screen offers. Escape and Enter run down a chain of separate tests
 * on Screen, each of which may change what the later ones see, so the order of the blocks is part
 * of the logic. The Set functions replace the text lines and the cursor, while the code here sets
 * Screen itself.
 */
#include "game/screens.h"

#include "game/text_lines.h"

namespace brizolan {

const char* EngineSound(const GameState& s, const Assists& assists) {
    return Damaged(s.Health, assists) ? "motor_ponarazu" : "motor";
}

namespace {

void CursorDown(GameState& s) {
    const int c = s.MenuCursor;
    switch (s.Screen) {
        case ScreenMainMenu:
            s.MenuCursor = c <= 2 ? c + 1 : 1;
            break;
        case ScreenQuitQuery:
            s.MenuCursor = c <= 2 ? c + 1 : 2;
            break;
        case ScreenGameType:
        case ScreenPlayers:
            s.MenuCursor = c <= 1 ? c + 1 : 1;
            break;
        default:
            break;
    }
}

void CursorUp(GameState& s) {
    const int c = s.MenuCursor;
    switch (s.Screen) {
        case ScreenMainMenu:
            s.MenuCursor = c >= 2 ? c - 1 : 3;
            break;
        case ScreenQuitQuery:
            s.MenuCursor = c >= 3 ? c - 1 : 3;
            break;
        case ScreenGameType:
        case ScreenPlayers:
            s.MenuCursor = c >= 2 ? c - 1 : 2;
            break;
        default:
            break;
    }
}

void Escape(GameContext& game) {
    GameState& s = game.State;
    if (s.Screen == ScreenPlaying && s.LevelPhase != PhaseIntro) {
        s.Screen = ScreenQuitQuery;
        SetQuitQuestion(game);
        // Either engine may be running, depending on Health, so both are stopped.
        game.StopSound("motor");
        game.StopSound("motor_ponarazu");
    }
    // Tested before the blocks that lead to ScreenGameType, so one press goes back one screen:
    // from ScreenPlayers to ScreenGameType, not on to the main menu.
    if (s.Screen == ScreenAuthors || s.Screen == ScreenGameType) {
        SetMainMenuReturn(game);
        s.ShowAuthors = false;
        s.Screen = ScreenMainMenu;
    }
    if (s.Screen == ScreenPlayers || s.Screen == ScreenStory) {
        SetGameType(game);
        s.Screen = ScreenGameType;
    }
    if (s.Screen == ScreenLevelDone) game.Close();
    if (s.Screen == ScreenNotAvailable) {
        SetPlayers(game);
        s.Screen = ScreenPlayers;
    }
}

void Enter(GameContext& game) {
    GameState& s = game.State;
    // The endings are tested last to first; in the opposite order one Enter would run from
    // ScreenLanding through to Close.
    if (s.Screen == ScreenEnding2) game.Close();
    if (s.Screen == ScreenEnding1) s.Screen = ScreenEnding2;
    if (s.Screen == ScreenLanding) s.Screen = ScreenEnding1;
    if (s.Screen == ScreenStory) {
        game.PlaySound("motor");
        s.MenuCursor = 0;
        s.Screen = ScreenPlaying;
        s.LevelPhase = PhaseIntro;
    }
    if (s.Screen == ScreenLevelDone) {
        s.LevelCleared = false;
        s.Level += 1;
        s.Screen = ScreenPlaying;
        s.LevelPhase = PhaseFlying;
        s.SpawnCount = 0;
        s.MenuCursor = 0;
        // A part of the mission begins (no other game has this screen).
        if (game.Assist.Refill) s.Health = game.Assist.StartHealth;
        // Chosen after the refill, because EngineSound goes by the Health just set.
        game.PlaySound(EngineSound(s, game.Assist));
    }
    if (s.Screen == ScreenPlayers) {
        if (s.MenuCursor == 1) {  // "Jeden hráč"
            SetBlank(game);
            s.Screen = ScreenPlaying;
            s.MenuCursor = 0;
            s.GameMode = ModeEndless;
            game.PlaySound("motor");
        }
        // Must follow the test for 1: SetNotice puts the cursor on 1, which would then start the
        // endless game in the same press.
        if (s.MenuCursor == 2) {  // "Dva hráči"
            SetNotice(game);
            s.Screen = ScreenNotAvailable;
        }
    }
    // Stands after the story and players blocks, which would otherwise act on the screen just
    // opened here.
    if (s.Screen == ScreenGameType) {
        if (s.MenuCursor == 1) {  // "Smrtonosná mise"
            SetBlank(game);
            s.Screen = ScreenStory;
            s.MenuCursor = 0;
            s.GameMode = ModeMission;
        }
        if (s.MenuCursor == 2) {  // "Nekonečná hra"
            SetPlayers(game);
            s.Screen = ScreenPlayers;
        }
    }
    if (s.Screen == ScreenCrashed) game.Close();
    // The ScreenLevelDone block clears LevelCleared before it sets ScreenPlaying, so Level cannot
    // rise twice in one press.
    if (s.Screen == ScreenPlaying && s.LevelCleared) {
        s.LevelCleared = false;
        s.Level += 1;
        s.LevelPhase = PhaseIntro;
        s.SpawnCount = 0;
        SetNextEndlessLevel(game);
    }
    // Comes after the LevelCleared test, so "Ne" over a cleared level only resumes the game and
    // the next level needs another Enter.
    if (s.Screen == ScreenQuitQuery) {
        if (s.MenuCursor == 3) {  // "Ne"
            SetBlank(game);
            s.Screen = ScreenPlaying;
            s.MenuCursor = 0;
            game.PlaySound(EngineSound(s, game.Assist));
        }
        if (s.MenuCursor == 2) game.Close();  // "Ano"
    }
    // Last, so that the Enter that opens ScreenGameType does not also choose its first line, where
    // SetGameType leaves the cursor.
    if (s.Screen == ScreenMainMenu) {
        if (s.MenuCursor == 1) {  // "Nová Hra"
            SetGameType(game);
            s.Screen = ScreenGameType;
        }
        if (s.MenuCursor == 3) game.Close();  // "Konec"
        if (s.MenuCursor == 2) {              // "Autoři"
            SetBlank(game);
            s.ShowAuthors = true;
            s.Screen = ScreenAuthors;
            s.MenuCursor = 0;
        }
    }
}

}  // namespace

void FormKeyDown(GameContext& game, std::uint16_t key) {
    if (key == vk::Down)
        CursorDown(game.State);
    else if (key == vk::Up)
        CursorUp(game.State);
    else if (key == vk::Escape)
        Escape(game);
    else if (key == vk::Return)
        Enter(game);
}

}  // namespace brizolan
