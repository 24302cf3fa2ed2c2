#pragma once
// The four text lines, drawn in every frame with the bitmap font, and every text the game
// puts into them: each assignment of the lines is one of the named text sets below.
#include "game/game.h"

namespace brizolan {

// Draws the four lines through the target, moves their origins towards their resting places
// and draws the menu cursor beside the highlighted line.
void DrawTextLines(GameContext& game, DrawTarget target);

// The glyph of a character: its position in Glyphs, or -1 when the font has none.
int GlyphNumber(char c);

// The text sets: lines, origins and cursor as each screen needs them. The first main menu
// is the one the window's creation handler sets as the program starts.
void SetMainMenuFirst(GameContext& game);
void SetMainMenuReturn(GameContext& game);
void SetQuitQuestion(GameContext& game);
void SetGameType(GameContext& game);
void SetPlayers(GameContext& game);
void SetNotice(GameContext& game);
void SetBlank(GameContext& game);
void SetNextEndlessLevel(GameContext& game);
// "Level ", the coming level's number and "- press ENTER" in line 1, in every language; no
// cursor.
void SetLevelMessage(GameContext& game);
// The mission's message numbered CrashMessage, or "Konec!" in the endless game; no cursor.
void SetCrashMessage(GameContext& game);

// The note of a run with assists: "Asistence (zdraví 9 / mírné nárazy)", empty with none.
Bytes AssistNote(const Assists& assists, Language language = Language::Czech);
// Draws the note, in small letters in the top left corner; nothing with no assist.
void DrawAssistNote(GameContext& game, DrawTarget target);

// The crash messages of the mission, numbered 0 to 4, in the language.
const Bytes& CrashText(int number, Language language = Language::Czech);

}  // namespace brizolan
