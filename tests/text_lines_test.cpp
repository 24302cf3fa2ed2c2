// The four text lines: the font's numbering, the cells, the rows, the slide of the origins,
// the menu cursor and every text set.
#include "game/text_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/data_file.h"
#include "platform/headless/headless.h"
#include "support/fixture_data.h"
#include "support/headless_game.h"
#include "support/json.h"

namespace brizolan::testing {

namespace {

constexpr int kCell = 20;
constexpr int kEmpty = -1;   // no glyph covers the pixel
constexpr int kCursor = -2;  // the menu cursor covers it
constexpr std::uint32_t kCursorColour = 0xFFFFFF;

// Pattern g of the test font is a solid 20 x 30 block whose colour spells g + 1 in the
// red and green bits, so that one pixel of the surface tells which glyph lies there.
std::uint32_t GlyphColour(int g) {
    // Counting from 1 keeps the colour of glyph 0 apart from black, which means no glyph.
    const auto n = static_cast<std::uint32_t>(g + 1);
    // The low five bits land in the top of the red byte and the rest in the top of the green byte,
    // so they survive the reduction to the 5-6-5 pixel that At decodes. Glyph 79 has n = 80,
    // stored as red 16 and green 2.
    return (n & 31) << 19 | (n >> 5) << 10;
}

StoredPicture TestFont(int patterns) {
    // Column x belongs to pattern x / 20: with 81 patterns the picture is 1620 wide and columns
    // 1600 to 1619 are pattern 80.
    return Picture(kCell * patterns, 30, [](int x, int) { return GlyphColour(x / kCell); });
}

StoredPicture Block(int size, std::uint32_t colour) {
    return Picture(size, size, [=](int, int) { return colour; });
}

// The text step alone, on a bare surface of any size.
class TextSurface {
  public:
    explicit TextSurface(int w = 800, int h = 600, int fontPatterns = 81, int cursorSize = 8)
        : draw(display, images, w, h),
          engine(draw.OffscreenSurface()),
          input(source),
          game(draw, images, waves, input, engine) {
        images.Add(Record("Font1", TestFont(fontPatterns), kCell, 30));
        images.Add(Record("vrtule_menu", Block(cursorSize, kCursorColour)));
        images.ReadyAll();
    }

    GameState& S() { return game.State; }
    // Runs the text step for that many frames; the surface shows the last of them.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            if (i == count - 1) ClearSurface(draw.OffscreenSurface(), 0);
            DrawTextLines(game, draw.OffscreenSurface());
        }
    }
    // The glyph number at a pixel, kEmpty or kCursor.
    int At(int x, int y) const {
        const Pixel p = draw.OffscreenSurface().At(x, y);
        if (p == ToPixel(kCursorColour)) return kCursor;
        return ((p >> 11) & 31) + 32 * ((p >> 5) & 63) - 1;
    }
    // What n cells from x on show at row y: each glyph as its character, an empty cell '_'.
    Bytes Cells(int x, int y, int n) const {
        Bytes shown;
        for (int c = 0; c < n; ++c) {
            const int g = At(x + kCell * c, y);
            shown += g >= 0 ? Glyphs()[static_cast<std::size_t>(g)] : '_';
        }
        return shown;
    }
    // The first pixel of the row that a glyph covers, or -1.
    int FirstGlyphX(int y) const {
        for (int x = 0; x < draw.OffscreenSurface().Width(); ++x)
            if (At(x, y) >= 0) return x;
        return -1;
    }
    int CursorPixels() const {
        int n = 0;
        for (Pixel p : draw.OffscreenSurface().Pixels()) n += p == ToPixel(kCursorColour);
        return n;
    }

    // The order is needed: members are built as declared, and draw takes display and images,
    // engine takes draw's surface, input takes source, and game takes five of those before it.
    HeadlessDisplay display;
    TDXImageList images;
    TDXDraw draw;
    TDXWaveList waves;
    TDXSpriteEngine engine;
    HeadlessInput source;
    TDXInput input;
    GameContext game;
};

// Cursor 0 puts the cursor off the surface; the origins are left alone, so a test sets the ones it
// looks at.
void Blank(GameState& s) {
    s.TextLine1 = s.TextLine2 = s.TextLine3 = s.TextLine4 = "";
    s.MenuCursor = 0;
}

}  // namespace

// The 81 numbers run through a to z (0 to 25), A to Z (26 to 51), signs and accented letters (52
// to 69), 1 to 9 and 0 (70 to 79) and the space (80). The other cases expect -1, among them the
// accented capitals, which have no glyph.
TEST(Glyphs, NumberedByTheFontsCharacterOrder) {
    ASSERT_EQ(Glyphs().size(), 81u);
    struct Case {
        const char* Utf8;
        int Glyph;
    };
    // Letters are matched by byte, case and accent included.
    for (const Case& c : std::vector<Case>{
             {"a", 0},   {"z", 25}, {"A", 26}, {"Z", 51}, {"+", 52}, {"ě", 53}, {"š", 54},
             {"č", 55},  {"ř", 56}, {"ž", 57}, {"ý", 58}, {"á", 59}, {"í", 60}, {"é", 61},
             {"=", 62},  {"ú", 63}, {"ů", 64}, {"?", 65}, {"!", 66}, {"/", 67}, {"(", 68},
             {")", 69},  {"1", 70}, {"5", 74}, {"9", 78}, {"0", 79}, {" ", 80}, {"-", -1},
             {".", -1},  {",", -1}, {":", -1}, {"Ě", -1}, {"Š", -1}, {"Č", -1}, {"Ř", -1},
             {"Ž", -1},  {"Ý", -1}, {"Á", -1}, {"Í", -1}, {"É", -1}, {"Ú", -1}, {"Ů", -1},
             {"\t", -1}, {"'", -1}}) {
        const Bytes b = ToCp1250(c.Utf8);
        // An accented letter is two bytes in UTF-8; b[0] stands for the whole letter only if the
        // conversion made it one byte.
        ASSERT_EQ(b.size(), 1u) << c.Utf8;
        EXPECT_EQ(GlyphNumber(b[0]), c.Glyph) << c.Utf8;
    }
}

TEST(Glyphs, AccentedLettersAreTheirWindows1250Bytes) {
    struct Case {
        const char* Utf8;
        unsigned char Byte;
        int Glyph;
    };
    for (const Case& c : std::vector<Case>{{"ě", 0xEC, 53},
                                           {"š", 0x9A, 54},
                                           {"č", 0xE8, 55},
                                           {"ř", 0xF8, 56},
                                           {"ž", 0x9E, 57},
                                           {"ý", 0xFD, 58},
                                           {"á", 0xE1, 59},
                                           {"í", 0xED, 60},
                                           {"é", 0xE9, 61},
                                           {"ú", 0xFA, 63},
                                           {"ů", 0xF9, 64}}) {
        EXPECT_EQ(ToCp1250(c.Utf8), Bytes(1, static_cast<char>(c.Byte))) << c.Utf8;
        // These bytes are above 0x7F and negative where char is signed: 0xEC is -20.
        EXPECT_EQ(GlyphNumber(static_cast<char>(c.Byte)), c.Glyph) << c.Utf8;
    }
    EXPECT_EQ(GlyphNumber('\0'), -1);
    EXPECT_EQ(GlyphNumber(static_cast<char>(0xFF)), -1);
}

TEST(TextCells, EachCharacterHasItsCellAndAMissingGlyphLeavesItEmpty) {
    struct Case {
        const char* Text;
        const char* Shown;  // one more cell than the text: nothing stands after it
    };
    for (const Case& c :
         std::vector<Case>{{"Orvanel - 2003", "Orvanel _ 2003_"},
                           {"Level 2- press ENTER", "Level 2_ press ENTER_"},
                           {"Level 10- press ENTER", "Level 10_ press ENTER_"},
                           {"Čáp", "_áp_"},
                           {"Tato volba zatím nefunguje!", "Tato volba zatím nefunguje!_"},
                           {"Ukončit?", "Ukončit?_"},
                           {"a.b,c:d", "a_b_c_d_"},
                           {"", "_"}}) {
        TextSurface t;
        Blank(t.S());
        t.S().TextLine1 = ToCp1250(c.Text);
        t.S().TextX1 = 48;  // at rest: the first cell starts 20 right of the origin
        t.Frames(1);
        // Counted after conversion, since an accented letter takes two bytes in UTF-8: "_áp_" is
        // five bytes but four cells.
        const int cells = static_cast<int>(ToCp1250(c.Shown).size());
        EXPECT_EQ(t.Cells(68, 50, cells), ToCp1250(c.Shown)) << c.Text;
        // x 87 and y 79 are the last column and row of the first 20 x 30 cell, so a glyph cut
        // short would show here.
        EXPECT_EQ(t.Cells(68 + kCell - 1, 79, cells), ToCp1250(c.Shown))
            << c.Text;  // each cell's far corner
        EXPECT_EQ(t.At(67, 50), kEmpty) << c.Text;
    }
}

TEST(TextCells, ASpaceWithoutItsPatternDrawsNothingButAdvances) {
    // The space is glyph 80: a font of 81 patterns draws it in its own colour, one of 80 ends at
    // pattern 79. Either way 'b' stands in the third cell, at 108.
    for (int patterns : {81, 80}) {
        TextSurface t(800, 600, patterns);
        Blank(t.S());
        t.S().TextLine1 = "a b";
        t.S().TextX1 = 48;
        t.Frames(1);
        EXPECT_EQ(t.Cells(68, 50, 3), patterns == 81 ? "a b" : "a_b") << patterns;
    }
}

TEST(TextCells, EachLineAtItsRowOnAnySurface) {
    struct Case {
        int W, H;
    };
    for (const Case& c : std::vector<Case>{{800, 600}, {640, 400}}) {
        TextSurface t(c.W, c.H);
        GameState& s = t.S();
        s.TextLine1 = "a";
        s.TextLine2 = "b";
        s.TextLine3 = "c";
        s.TextLine4 = "d";
        s.TextX1 = 48;
        s.TextX2 = 50;
        s.TextX3 = 48;
        s.TextX4 = c.W - 70;  // line 4 at rest for one character
        s.MenuCursor = 0;
        t.Frames(1);
        // A glyph starts 20 right of its origin: origin 48 shows at 68, 50 at 70, and W - 70 at W
        // - 50.
        const struct {
            int x, top;
            char shown;
        } lines[] = {{68, 50, 'a'}, {70, 100, 'b'}, {68, 150, 'c'}, {c.W - 50, c.H - 50, 'd'}};
        for (const auto& l : lines) {
            EXPECT_EQ(t.Cells(l.x, l.top, 1), Bytes(1, l.shown)) << c.W << "x" << c.H;
            // Nothing just above or just left: together with the glyph itself this fixes its
            // top-left corner.
            EXPECT_EQ(t.Cells(l.x, l.top - 1, 1), "_") << c.W << "x" << c.H << " " << l.shown;
            EXPECT_EQ(t.Cells(l.x - 1, l.top, 1), "_") << c.W << "x" << c.H << " " << l.shown;
        }
        EXPECT_EQ(s.TextX4, c.W - 70);  // at rest
    }
}

TEST(TextCells, OnlyACellsLeftEdgeIsTestedAndOnlyAgainstTheRightEdge) {
    struct Case {
        const char* What;
        int Line;
        const char* Text;
        int Origin;
        int X;
        char Shown;  // '_' for nothing
    };
    // Character 36 is 'K' (26 + 10), in the cell at 68 + 20 * 36 = 788; 'J' before it ends at 787.
    const char* forty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    for (const Case& c : std::vector<Case>{
             // cell 36 starts at 788 and is drawn clipped; cell 37 would start at 808
             {"last cell, clipped", 1, forty, 48, 799, 'K'},
             {"cell before it", 1, forty, 48, 787, 'J'},
             // the credit line enters at the left: cells left of the surface are clipped
             {"credit line, last cell clipped at the left", 4, "Orvanel 2003", -250, 0, '3'},
             {"credit line, its far edge", 4, "Orvanel 2003", -250, 9, '3'},
             {"credit line, past it", 4, "Orvanel 2003", -250, 10, '_'},
         }) {
        TextSurface t;
        Blank(t.S());
        (c.Line == 1 ? t.S().TextLine1 : t.S().TextLine4) = c.Text;
        (c.Line == 1 ? t.S().TextX1 : t.S().TextX4) = c.Origin;
        // The frame draws from the origin set above and moves it afterwards. The last of the
        // credit line's twelve characters therefore stands at -250 + 20 + 20 * 11 = -10, and its
        // 20 columns end at x 9.
        t.Frames(1);
        EXPECT_EQ(t.Cells(c.X, c.Line == 1 ? 50 : 550, 1), Bytes(1, c.Shown)) << c.What;
    }
}

TEST(TextSlide, OriginsMoveInEveryFrameTowardsTheirRestingPlaces) {
    struct Case {
        const char* What;
        int Line;
        const char* Text;
        int Start, Frames, Expected;
    };
    for (const Case& c : std::vector<Case>{
             {"line 1 slides by 4", 1, "Ne", 800, 1, 796},
             {"an empty line moves too", 1, "", 800, 188, 48},
             {"line 1 stops at the first value not above 50", 1, "Ne", 54, 5, 50},
             {"line 1 just above its edge", 1, "Ne", 51, 3, 47},
             {"line 1 never moves back", 1, "Ne", 10, 5, 10},
             {"line 4 slides by 4", 4, "Orvanel 2003", -240, 1, -236},
             {"line 4 stops at the first value not below W - 50 - 20 L", 4, "Orvanel 2003", 509, 5,
              513},
             {"line 4 at its edge stays", 4, "Orvanel 2003", 510, 5, 510},
             {"line 4 never moves back", 4, "Orvanel 2003", 700, 5, 700},
             {"an empty line 4 walks to W - 50", 4, "", 512, 100, 752},
         }) {
        TextSurface t;
        Blank(t.S());
        std::int32_t& origin = c.Line == 1 ? t.S().TextX1 : t.S().TextX4;
        (c.Line == 1 ? t.S().TextLine1 : t.S().TextLine4) = c.Text;
        origin = c.Start;
        t.Frames(c.Frames);
        EXPECT_EQ(origin, c.Expected) << c.What;
    }
}

TEST(TextSlide, TheFirstCharacterAfterAStaggeredStartEntersInTheSeventhFrame) {
    for (int w : {800, 640}) {
        TextSurface t(w, 600);
        SetGameType(t.game);
        // Frames 1 to 6 put the first cell at W + 20 down to W: nothing of line 1 is drawn.
        for (int frame = 1; frame <= 6; ++frame) {
            t.Frames(1);
            EXPECT_EQ(t.FirstGlyphX(50), -1) << w << " frame " << frame;
        }
        t.Frames(1);
        EXPECT_EQ(t.FirstGlyphX(50), w - 4) << w;
        EXPECT_EQ(t.Cells(w - 4, 50, 1), "S") << w;
    }
}

TEST(MenuCursor, StandsFromTheOriginsAfterThisFramesMotion) {
    struct Case {
        int Cursor, Frames;
        int X, Y;    // the cursor's top-left corner
        int GlyphX;  // where the highlighted line's first glyph is drawn in the same frame
    };
    for (const Case& c : std::vector<Case>{
             // while sliding the cursor runs 4 pixels ahead of the glyphs: 44 left of the first
             {1, 7, 752, 50, 796},
             {1, 20, 700, 50, 744},
             {2, 20, 730, 100, 774},
             {3, 20, 760, 150, -1},  // line 3's first cell is still at 804
             {3, 30, 720, 150, 764},
             // at rest it stands 40 left of the first glyph
             {1, 210, 28, 50, 68},
             {2, 210, 30, 100, 70},
             {3, 210, 28, 150, 68},
         }) {
        TextSurface t;
        SetMainMenuFirst(t.game);
        t.S().MenuCursor = c.Cursor;
        t.Frames(c.Frames);
        const std::string at =
            "cursor " + std::to_string(c.Cursor) + " frame " + std::to_string(c.Frames);
        EXPECT_EQ(t.At(c.X, c.Y), kCursor) << at;
        EXPECT_NE(t.At(c.X - 1, c.Y), kCursor) << at;
        EXPECT_NE(t.At(c.X, c.Y - 1), kCursor) << at;
        EXPECT_EQ(t.CursorPixels(), 64) << at;  // one 8 x 8 cursor and no other
        EXPECT_EQ(t.FirstGlyphX(c.Y), c.GlyphX) << at;
    }
}

TEST(MenuCursor, NoneIsSeenAtZeroAndNoneIsDrawnOutsideTheMenuLines) {
    struct Case {
        int Cursor, Size, Pixels;
    };
    // At 0 the cursor is drawn wholly outside the surface, at (-200, -200); only a cursor
    // picture larger than 200 pixels shows a corner of it. Other values draw none at all.
    for (const Case& c :
         std::vector<Case>{{0, 8, 0}, {0, 250, 50 * 50}, {4, 250, 0}, {-1, 250, 0}}) {
        // The 250 picture reaches from -200 to 49 on both axes, so 50 x 50 of it shows. For 4 and
        // -1 the same large picture is used because it would show if it were drawn there too.
        TextSurface t(800, 600, 81, c.Size);
        SetMainMenuFirst(t.game);
        t.S().MenuCursor = c.Cursor;
        t.Frames(210);
        EXPECT_EQ(t.CursorPixels(), c.Pixels) << c.Cursor << " " << c.Size;
        if (c.Pixels) {
            EXPECT_EQ(t.At(49, 49), kCursor);
        }
    }
}

TEST(TextSets, EachSetsItsLinesOriginsAndCursor) {
    struct Case {
        const char* Name;
        std::function<void(GameContext&)> Set;
        // The inputs with their usual values; what follows them, Lines, Origins and Cursor, is
        // expected after the set.
        int W = 800;
        std::int32_t Level = 1, Mode = ModeMission, Crash = 0;
        std::vector<const char*> Lines;
        std::vector<std::int32_t> Origins;
        std::int32_t Cursor;
    };
    // Before each set the lines read "q1" to "q4", the origins 111 to 444 and the cursor 2,
    // so that whatever a set leaves alone shows.
    const std::vector<Case> cases = {
        {"main menu, first",
         SetMainMenuFirst,
         800,
         1,
         ModeNone,
         0,
         {"Nová Hra", "Autoři", "Konec", "Orvanel 2003"},
         {800, 830, 860, -240},
         1},
        {"main menu, return",
         SetMainMenuReturn,
         800,
         1,
         ModeNone,
         0,
         {"Nová Hra", "Autoři", "Konec", "Orvanel - 2003"},
         {800, 830, 860, -280},
         1},
        {"main menu, return, narrow",
         SetMainMenuReturn,
         640,
         1,
         ModeNone,
         0,
         {"Nová Hra", "Autoři", "Konec", "Orvanel - 2003"},
         {640, 670, 700, -280},
         1},
        {"quit question",
         SetQuitQuestion,
         800,
         1,
         ModeMission,
         0,
         {"Ukončit?", "Ano", "Ne", ""},
         {800, 830, 860, 444},
         3},
        {"game type",
         SetGameType,
         800,
         1,
         ModeNone,
         0,
         {"Smrtonosná mise", "Nekonečná hra", "", ""},
         {800, 830, 860, 444},
         1},
        {"players",
         SetPlayers,
         800,
         1,
         ModeNone,
         0,
         {"Jeden hráč", "Dva hráči", "", ""},
         {800, 830, 860, 444},
         1},
        {"players, narrow",
         SetPlayers,
         640,
         1,
         ModeNone,
         0,
         {"Jeden hráč", "Dva hráči", "", ""},
         {640, 670, 700, 444},
         1},
        {"notice",
         SetNotice,
         800,
         1,
         ModeNone,
         0,
         {"Tato volba zatím nefunguje!", "", "", ""},
         {800, 222, 333, 444},
         1},
        {"blank", SetBlank, 800, 1, ModeNone, 0, {"", "", "", ""}, {111, 222, 333, 444}, 0},
        {"next endless level",
         SetNextEndlessLevel,
         800,
         3,
         ModeEndless,
         0,
         {"", "q2", "q3", "q4"},
         {111, 222, 333, 444},
         0},
        {"level message after level 1",
         SetLevelMessage,
         800,
         1,
         ModeEndless,
         0,
         {"Level 2- press ENTER", "q2", "q3", "q4"},
         {111, 222, 333, 444},
         0},
        {"level message after level 9",
         SetLevelMessage,
         800,
         9,
         ModeEndless,
         0,
         {"Level 10- press ENTER", "q2", "q3", "q4"},
         {111, 222, 333, 444},
         0},
        {"crash message 0",
         SetCrashMessage,
         800,
         1,
         ModeMission,
         0,
         {"Zklamal jsi!", "q2", "q3", "q4"},
         {111, 222, 333, 444},
         0},
        {"crash message 1",
         SetCrashMessage,
         800,
         1,
         ModeMission,
         1,
         {"Severní základna lehne popelem!", "q2", "q3", "q4"},
         {111, 222, 333, 444},
         0},
        {"crash message 2",
         SetCrashMessage,
         800,
         1,
         ModeMission,
         2,
         {"Už není šance na záchranu!", "q2", "q3", "q4"},
         {111, 222, 333, 444},
         0},
        {"crash message 3",
         SetCrashMessage,
         800,
         1,
         ModeMission,
         3,
         {"Nebyl jsi dost dobrý!", "q2", "q3", "q4"},
         {111, 222, 333, 444},
         0},
        {"crash message 4",
         SetCrashMessage,
         800,
         1,
         ModeMission,
         4,
         {"Všechna snaha byla marná!", "q2", "q3", "q4"},
         {111, 222, 333, 444},
         0},
        {"crash message, endless game",
         SetCrashMessage,
         800,
         1,
         ModeEndless,
         3,
         {"Konec!", "q2", "q3", "q4"},
         {111, 222, 333, 444},
         0},
    };
    for (const Case& c : cases) {
        TextSurface t(c.W, 600);
        GameState& s = t.S();
        s.TextLine1 = "q1";
        s.TextLine2 = "q2";
        s.TextLine3 = "q3";
        s.TextLine4 = "q4";
        s.TextX1 = 111;
        s.TextX2 = 222;
        s.TextX3 = 333;
        s.TextX4 = 444;
        s.MenuCursor = 2;
        // Level, mode and crash number are set before the call, because the level and crash
        // messages depend on them: level 9 gives "Level 10", and crash 3 gives its own line in a
        // mission but "Konec!" in the endless game.
        s.Level = c.Level;
        s.GameMode = c.Mode;
        s.CrashMessage = c.Crash;
        c.Set(t.game);
        // The state holds Windows-1250 and the expected texts are UTF-8, so the line is converted
        // back for comparing.
        EXPECT_EQ(FromCp1250(s.TextLine1), c.Lines[0]) << c.Name;
        EXPECT_EQ(FromCp1250(s.TextLine2), c.Lines[1]) << c.Name;
        EXPECT_EQ(FromCp1250(s.TextLine3), c.Lines[2]) << c.Name;
        EXPECT_EQ(FromCp1250(s.TextLine4), c.Lines[3]) << c.Name;
        EXPECT_EQ((std::vector<std::int32_t>{s.TextX1, s.TextX2, s.TextX3, s.TextX4}), c.Origins)
            << c.Name;
        EXPECT_EQ(s.MenuCursor, c.Cursor) << c.Name;
        // The level message names the next level, but the level itself must stay as it was.
        EXPECT_EQ(s.Level, c.Level) << c.Name;
    }
}

TEST(TextSlide, MenuLinesComeToRestOnTheirFramesInARun) {
    struct Rest {
        const char* Origin;
        int Value, Frame;  // the resting value and the first frame that reaches it
    };
    struct Case {
        const char* What;
        const char* Keys;  // pressed before the frames are counted
        std::vector<Rest> Rests;
    };
    for (const Case& c : std::vector<Case>{
             {"main menu, first",
              "",
              {{"TextX1", 48, 188},
               {"TextX2", 50, 195},
               {"TextX3", 48, 203},
               {"TextX4", 512, 188}}},
             // Enter on "Nová Hra", then Escape back: the credit line reads "Orvanel - 2003"
             {"main menu, return",
              "key Enter\nkey Escape\n",
              {{"TextX1", 48, 188},
               {"TextX2", 50, 195},
               {"TextX3", 48, 203},
               {"TextX4", 472, 188}}},
         }) {
        const ScriptRun run = RunScript("text-rest", std::string(c.Keys) + "tick 220\n");
        ASSERT_EQ(run.Status, 0) << c.What;
        std::vector<Json> ticks;
        for (const std::string& line : run.Trace) {
            Json j = ParseJson(line);
            // Other events in the trace would shift the count, so only ticks are kept.
            if (j["event"].Text() == "tick") ticks.push_back(std::move(j));
        }
        ASSERT_EQ(ticks.size(), 220u) << c.What;
        for (const Rest& r : c.Rests) {
            // 0 stands for never reached; the loop ends at the first match, and frames count from
            // 1, hence i + 1.
            int first = 0;
            for (std::size_t i = 0; i < ticks.size() && !first; ++i)
                if (ticks[i][r.Origin].Int() == r.Value) first = static_cast<int>(i) + 1;
            EXPECT_EQ(first, r.Frame) << c.What << " " << r.Origin;
            // The last tick still has the value, so the line stopped there and did not just pass
            // through.
            EXPECT_EQ(ticks.back()[r.Origin].Int(), r.Value) << c.What << " " << r.Origin;
        }
    }
}

// Every text set in English against the same set in Czech: each line the Czech run writes
// is translated (but the credit and level lines, which are the same in both), uses only
// characters the bitmap font has, and fits: its last glyph, as wide as the built font's
// patterns, ends inside the screen at the lines' resting place, and a line of the menus'
// screens ends inside the menu backdrop's panel, as the Czech notice line does.
TEST(TextSets, EnglishLinesAreTranslatedDrawableAndFitTheScreen) {
    int glyphWidth = 0;
    for (const PictureRecord& r :
         ParsePictureFile(ReadFileBytes(std::string(BRIZOLAN_DATA_DIR) + "/Data.orv")))
        if (r.Name == "Font1") glyphWidth = r.PatternWidth;
    ASSERT_GT(glyphWidth, 0);
    constexpr int kScreen = 800, kResting = 50;
    // The panel holds "Tato volba zatím nefunguje!", 27 glyphs (tests/art_test.cpp).
    constexpr std::size_t kPanelGlyphs = 27;

    struct Case {
        const char* Name;
        std::function<void(GameContext&)> Set;
        std::int32_t Mode = ModeMission, Crash = 0;
        bool OnPanel = true;  // over the menu backdrop
    };
    std::vector<Case> cases = {
        {"main menu, first", SetMainMenuFirst},
        {"main menu, return", SetMainMenuReturn},
        {"quit question", SetQuitQuestion},
        {"game type", SetGameType},
        {"players", SetPlayers},
        {"notice", SetNotice},
        {"level message", SetLevelMessage, ModeEndless, 0, false},
        {"endless crash", SetCrashMessage, ModeEndless, 0, false},
    };
    for (std::int32_t m = 0; m < 5; ++m)
        cases.push_back({"mission crash", SetCrashMessage, ModeMission, m, false});

    const Bytes same[] = {ToCp1250("Orvanel 2003"), ToCp1250("Orvanel - 2003"),
                          ToCp1250("Level 2- press ENTER")};
    for (const Case& c : cases) {
        Bytes lines[2][4];
        for (Language l : {Language::Czech, Language::English}) {
            TextSurface t;
            t.game.TextLanguage = l;
            Blank(t.S());
            t.S().GameMode = c.Mode;
            t.S().CrashMessage = c.Crash;
            t.S().Level = 1;
            c.Set(t.game);
            const GameState& s = t.S();
            const Bytes* shown[] = {&s.TextLine1, &s.TextLine2, &s.TextLine3, &s.TextLine4};
            for (int i = 0; i < 4; ++i) lines[static_cast<int>(l)][i] = *shown[i];
        }
        for (int i = 0; i < 4; ++i) {
            const Bytes& czech = lines[0][i];
            const Bytes& english = lines[1][i];
            const std::string where = std::string(c.Name) + " " + std::to_string(c.Crash) +
                                      ", line " + std::to_string(i + 1) + ": " +
                                      FromCp1250(english);
            EXPECT_EQ(czech.empty(), english.empty()) << where;
            if (english.empty()) continue;
            const bool kept = std::find(std::begin(same), std::end(same), czech) != std::end(same);
            EXPECT_EQ(english == czech, kept) << where;
            if (!kept) {
                for (char ch : english) EXPECT_GE(GlyphNumber(ch), 0) << where << " '" << ch << "'";
            }
            const int end = kResting + kCell * static_cast<int>(english.size()) + glyphWidth;
            EXPECT_LE(end, kScreen) << where;
            if (c.OnPanel && i < 3 && !kept) {
                EXPECT_LE(english.size(), kPanelGlyphs) << where;
            }
        }
    }
}

}  // namespace brizolan::testing
