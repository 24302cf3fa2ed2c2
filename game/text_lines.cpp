#include "game/text_lines.h"

#include <array>
#include <string>
#include <string_view>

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

// The texts in one language, in the game's code page. The credit lines are a name and a
// year, and "Level N- press ENTER" is English as written: they are the same in every language.
struct Texts {
    explicit Texts(Language l)
        : novaHra(Text(l, "Nová Hra")),
          autori(Text(l, "Autoři")),
          konec(Text(l, "Konec", "menu")),
          ukoncit(Text(l, "Ukončit?")),
          ano(Text(l, "Ano")),
          ne(Text(l, "Ne")),
          mise(Text(l, "Smrtonosná mise")),
          nekonecna(Text(l, "Nekonečná hra")),
          jeden(Text(l, "Jeden hráč")),
          dva(Text(l, "Dva hráči")),
          notice(Text(l, "Tato volba zatím nefunguje!")),
          endlessCrash(Text(l, "Konec!")),
          crash{Text(l, "Zklamal jsi!"), Text(l, "Severní základna lehne popelem!"),
                Text(l, "Už není šance na záchranu!"), Text(l, "Nebyl jsi dost dobrý!"),
                Text(l, "Všechna snaha byla marná!")},
          assisted(Text(l, "Asistence")),
          health(Text(l, "zdraví")),
          gentle(Text(l, "mírné nárazy")),
          invincible(Text(l, "nezranitelnost")),
          refill(Text(l, "obnova zdraví")),
          speed(Text(l, "rychlost")) {}
    static Bytes Text(Language l, std::string_view czech) { return ToCp1250(Translate(l, czech)); }
    static Bytes Text(Language l, std::string_view czech, std::string_view context) {
        return ToCp1250(Translate(l, czech, context));
    }

    Bytes novaHra, autori, konec;
    Bytes credit = ToCp1250("Orvanel 2003"), creditReturn = ToCp1250("Orvanel - 2003");
    Bytes ukoncit, ano, ne;
    Bytes mise, nekonecna;
    Bytes jeden, dva;
    Bytes notice;
    Bytes levelPrefix = ToCp1250("Level "), levelSuffix = ToCp1250("- press ENTER");
    Bytes endlessCrash;
    std::array<Bytes, 5> crash;
    // The note of an assisted run, in words the font has (no colon, comma or percent).
    Bytes assisted, health, gentle, invincible, refill, speed;
};

const Texts& T(Language language) {
    static const Texts czech(Language::Czech), english(Language::English);
    return language == Language::English ? english : czech;
}
const Texts& T(const GameContext& game) {
    return T(game.TextLanguage);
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

const Bytes& CrashText(int number, Language language) {
    return T(language).crash.at(static_cast<std::size_t>(number));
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

Bytes AssistNote(const Assists& a, Language language) {
    const Texts& t = T(language);
    Bytes parts;
    auto add = [&](const Bytes& part) { parts += (parts.empty() ? "" : " / ") + part; };
    if (a.StartHealth != kStartHealth) add(t.health + " " + std::to_string(a.StartHealth));
    if (a.Gentle) add(t.gentle);
    if (a.Invincible) add(t.invincible);
    if (a.Refill) add(t.refill);
    if (a.Speed != kFullSpeed) add(t.speed + " " + std::to_string(a.Speed));
    return parts.empty() ? Bytes() : t.assisted + " (" + parts + ")";
}

void DrawAssistNote(GameContext& game, DrawTarget target) {
    const Bytes note = AssistNote(game.Assist, game.TextLanguage);
    const TPictureCollectionItem& font = game.FindPicture(game.Drawn.Font1);
    for (std::size_t i = 0; i < note.size(); ++i) {
        const int x = kNoteX + kNoteAdvance * static_cast<int>(i);
        font.DrawBlended(target, {x, kNoteY, x + kNoteWidth, kNoteY + kNoteHeight},
                         GlyphNumber(note[i]), 255);
    }
}

void SetMainMenuFirst(GameContext& game) {
    Lines(game.State, T(game).novaHra, T(game).autori, T(game).konec, T(game).credit);
    StaggeredStart(game);
    CreditStart(game.State);
    game.State.MenuCursor = 1;
}

void SetMainMenuReturn(GameContext& game) {
    Lines(game.State, T(game).novaHra, T(game).autori, T(game).konec, T(game).creditReturn);
    StaggeredStart(game);
    CreditStart(game.State);
    game.State.MenuCursor = 1;
}

void SetQuitQuestion(GameContext& game) {
    Lines(game.State, T(game).ukoncit, T(game).ano, T(game).ne, {});
    StaggeredStart(game);
    game.State.MenuCursor = 3;  // on "Ne"
}

void SetGameType(GameContext& game) {
    Lines(game.State, T(game).mise, T(game).nekonecna, {}, {});
    StaggeredStart(game);
    game.State.MenuCursor = 1;
}

void SetPlayers(GameContext& game) {
    Lines(game.State, T(game).jeden, T(game).dva, {}, {});
    StaggeredStart(game);
    game.State.MenuCursor = 1;
}

void SetNotice(GameContext& game) {
    Lines(game.State, T(game).notice, {}, {}, {});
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
    game.State.TextLine1 =
        T(game).levelPrefix + std::to_string(game.State.Level + 1) + T(game).levelSuffix;
    game.State.MenuCursor = 0;
}

void SetCrashMessage(GameContext& game) {
    GameState& s = game.State;
    // Only the two games have a message; before a game is chosen no crash can happen.
    if (s.GameMode == ModeMission)
        s.TextLine1 = CrashText(s.CrashMessage, game.TextLanguage);
    else if (s.GameMode == ModeEndless)
        s.TextLine1 = T(game).endlessCrash;
    s.MenuCursor = 0;
}

}  // namespace brizolan
