#include "game/text_lines.h"

#include <array>
#include <string>

namespace brizolan {

namespace {

// Row of each line's glyph tops; line 4 stands 50 above the bottom.
constexpr int kLineRows[3] = {50, 100, 150};
constexpr int kCell = 20;         // the font's advance; the first character stands one cell in
constexpr int kRestingEdge = 50;  // lines slide until they reach this margin
constexpr int kSlide = 4;         // pixels per drawn frame
// The note of an assisted run: the font at half its size in the top left corner, each glyph
// stretched to 10 x 15 and set 9 apart, so that some 85 characters fit across.
constexpr int kNoteX = 8, kNoteY = 8, kNoteWidth = 10, kNoteHeight = 15, kNoteAdvance = 9;

struct Texts {
    Bytes novaHra = ToCp1250("Nová Hra"), autori = ToCp1250("Autoři"), konec = ToCp1250("Konec");
    Bytes credit = ToCp1250("Orvanel 2003"), creditReturn = ToCp1250("Orvanel - 2003");
    Bytes ukoncit = ToCp1250("Ukončit?"), ano = ToCp1250("Ano"), ne = ToCp1250("Ne");
    Bytes mise = ToCp1250("Smrtonosná mise"), nekonecna = ToCp1250("Nekonečná hra");
    Bytes jeden = ToCp1250("Jeden hráč"), dva = ToCp1250("Dva hráči");
    Bytes notice = ToCp1250("Tato volba zatím nefunguje!");
    Bytes levelPrefix = ToCp1250("Level "), levelSuffix = ToCp1250("- press ENTER");
    Bytes endlessCrash = ToCp1250("Konec!");
    std::array<Bytes, 5> crash = {
        ToCp1250("Zklamal jsi!"), ToCp1250("Severní základna lehne popelem!"),
        ToCp1250("Už není šance na záchranu!"), ToCp1250("Nebyl jsi dost dobrý!"),
        ToCp1250("Všechna snaha byla marná!")};
    // The note of an assisted run, in words the font has (no colon, comma or percent).
    Bytes assisted = ToCp1250("Asistence"), health = ToCp1250("zdraví "),
          gentle = ToCp1250("mírné nárazy"), invincible = ToCp1250("nezranitelnost"),
          refill = ToCp1250("obnova zdraví"), speed = ToCp1250("rychlost ");
};

const Texts& T() {
    static const Texts texts;
    return texts;
}

const std::array<int, 256>& GlyphTable() {
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t;
        t.fill(-1);
        const Bytes& glyphs = Glyphs();
        for (int i = static_cast<int>(glyphs.size()) - 1; i >= 0; --i)
            t[static_cast<unsigned char>(glyphs[i])] = i;  // the first occurrence wins
        return t;
    }();
    return table;
}

void DrawLine(GameContext& game, DrawTarget target, const Bytes& line, int origin, int y) {
    const int w = game.DXDraw.SurfaceWidth();
    for (std::size_t i = 0; i < line.size(); ++i) {
        const long long x = origin + static_cast<long long>(kCell) * (i + 1);
        // Only a cell's left edge is tested, and only against the right edge: cells left of
        // the surface are drawn clipped, so the credit line enters at the left edge.
        if (x >= w) break;
        game.FindPicture(game.Drawn.Font1)
            .DrawPattern(target, static_cast<int>(x), y, GlyphNumber(line[i]));
    }
}

void SlideLeft(std::int32_t& origin) {
    if (origin > kRestingEdge) origin -= kSlide;
}

// Lines 1 to 3 slide in from the right edge one after another.
void StaggeredStart(GameContext& game) {
    const int w = game.DXDraw.SurfaceWidth();
    game.State.TextX1 = w;
    game.State.TextX2 = w + 30;
    game.State.TextX3 = w + 60;
}

// The credit line slides in from the left edge.
void CreditStart(GameState& s) {
    s.TextX4 = -kCell * static_cast<std::int32_t>(s.TextLine4.size());
}

void Lines(GameState& s, const Bytes& a, const Bytes& b, const Bytes& c, const Bytes& d) {
    s.TextLine1 = a;
    s.TextLine2 = b;
    s.TextLine3 = c;
    s.TextLine4 = d;
}

}  // namespace

int GlyphNumber(char c) {
    return GlyphTable()[static_cast<unsigned char>(c)];
}

const Bytes& CrashText(int number) {
    return T().crash.at(static_cast<std::size_t>(number));
}

void DrawTextLines(GameContext& game, DrawTarget target) {
    GameState& s = game.State;
    DrawLine(game, target, s.TextLine1, s.TextX1, kLineRows[0]);
    SlideLeft(s.TextX1);
    DrawLine(game, target, s.TextLine2, s.TextX2, kLineRows[1]);
    SlideLeft(s.TextX2);
    DrawLine(game, target, s.TextLine3, s.TextX3, kLineRows[2]);
    SlideLeft(s.TextX3);
    DrawLine(game, target, s.TextLine4, s.TextX4, game.DXDraw.SurfaceHeight() - kRestingEdge);
    if (s.TextX4 <
        game.DXDraw.SurfaceWidth() - kRestingEdge - kCell * static_cast<int>(s.TextLine4.size()))
        s.TextX4 += kSlide;

    // The cursor goes by the origins after this frame's motion.
    const std::int32_t origins[3] = {s.TextX1, s.TextX2, s.TextX3};
    if (s.MenuCursor == 0)
        game.FindPicture(game.Drawn.VrtuleMenu).DrawPattern(target, -200, -200, 0);
    else if (s.MenuCursor >= 1 && s.MenuCursor <= 3)
        game.FindPicture(game.Drawn.VrtuleMenu)
            .DrawPattern(target, origins[s.MenuCursor - 1] - kCell, kLineRows[s.MenuCursor - 1], 0);
}

Bytes AssistNote(const Assists& a) {
    Bytes parts;
    auto add = [&](const Bytes& part) { parts += (parts.empty() ? "" : " / ") + part; };
    if (a.StartHealth != kStartHealth) add(T().health + std::to_string(a.StartHealth));
    if (a.Gentle) add(T().gentle);
    if (a.Invincible) add(T().invincible);
    if (a.Refill) add(T().refill);
    if (a.Speed != kFullSpeed) add(T().speed + std::to_string(a.Speed));
    return parts.empty() ? Bytes() : T().assisted + " (" + parts + ")";
}

void DrawAssistNote(GameContext& game, DrawTarget target) {
    const Bytes note = AssistNote(game.Assist);
    const TPictureCollectionItem& font = game.FindPicture(game.Drawn.Font1);
    for (std::size_t i = 0; i < note.size(); ++i) {
        const int x = kNoteX + kNoteAdvance * static_cast<int>(i);
        font.DrawBlended(target, {x, kNoteY, x + kNoteWidth, kNoteY + kNoteHeight},
                         GlyphNumber(note[i]), 255);
    }
}

void SetMainMenuFirst(GameContext& game) {
    Lines(game.State, T().novaHra, T().autori, T().konec, T().credit);
    StaggeredStart(game);
    CreditStart(game.State);
    game.State.MenuCursor = 1;
}

void SetMainMenuReturn(GameContext& game) {
    Lines(game.State, T().novaHra, T().autori, T().konec, T().creditReturn);
    StaggeredStart(game);
    CreditStart(game.State);
    game.State.MenuCursor = 1;
}

void SetQuitQuestion(GameContext& game) {
    Lines(game.State, T().ukoncit, T().ano, T().ne, {});
    StaggeredStart(game);
    game.State.MenuCursor = 3;  // on "Ne"
}

void SetGameType(GameContext& game) {
    Lines(game.State, T().mise, T().nekonecna, {}, {});
    StaggeredStart(game);
    game.State.MenuCursor = 1;
}

void SetPlayers(GameContext& game) {
    Lines(game.State, T().jeden, T().dva, {}, {});
    StaggeredStart(game);
    game.State.MenuCursor = 1;
}

void SetNotice(GameContext& game) {
    Lines(game.State, T().notice, {}, {}, {});
    game.State.TextX1 = game.DXDraw.SurfaceWidth();
    game.State.MenuCursor = 1;
}

void SetBlank(GameContext& game) {
    Lines(game.State, {}, {}, {}, {});
    game.State.MenuCursor = 0;
}

void SetNextEndlessLevel(GameContext& game) {
    game.State.TextLine1.clear();
    game.State.MenuCursor = 0;
}

void SetLevelMessage(GameContext& game) {
    game.State.TextLine1 = T().levelPrefix + std::to_string(game.State.Level + 1) + T().levelSuffix;
    game.State.MenuCursor = 0;
}

void SetCrashMessage(GameContext& game) {
    GameState& s = game.State;
    // Only the two games have a message; before a game is chosen no crash can happen.
    if (s.GameMode == ModeMission)
        s.TextLine1 = CrashText(s.CrashMessage);
    else if (s.GameMode == ModeEndless)
        s.TextLine1 = T().endlessCrash;
    s.MenuCursor = 0;
}

}  // namespace brizolan
