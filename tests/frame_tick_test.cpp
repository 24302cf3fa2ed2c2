// The frame tick: the tick that waits for the surface, the draw order on screen, the
// overlays by screen (story pictures, clouds, health icons, smoke) and errors met in a tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/trace.h"
#include "support/flight.h"
#include "support/headless_game.h"
#include "support/json.h"

namespace brizolan::testing {
namespace {

// The fixture pictures with some replaced or added.
std::vector<PictureRecord> With(std::initializer_list<PictureRecord> replacements) {
    std::vector<PictureRecord> pictures;
    for (const PictureRecord& r : CachedGamePictures()) {
        bool replaced = false;
        for (const PictureRecord& n : replacements) replaced = replaced || n.Name == r.Name;
        if (!replaced) pictures.push_back(r);
    }
    pictures.insert(pictures.end(), replacements);
    return pictures;
}

std::vector<PictureRecord> Without(std::initializer_list<std::string> names) {
    std::vector<PictureRecord> pictures;
    for (const PictureRecord& r : CachedGamePictures())
        if (std::find(names.begin(), names.end(), r.Name) == names.end()) pictures.push_back(r);
    return pictures;
}

StoredPicture Solid(int w, int h, std::uint32_t rgb) {
    return Picture(w, h, [=](int, int) { return rgb; });
}

// A screen with no text and no cursor, so that only what a test looks at is drawn.
void Quiet(HeadlessGame& g, int screen) {
    GameState& s = g.S();
    s.Screen = screen;
    s.TextLine1 = s.TextLine2 = s.TextLine3 = s.TextLine4 = "";
    s.MenuCursor = 0;
}

const Surface& Frame(HeadlessGame& g) {
    return *g.Display.LastFrame;
}

// The colour of a picture's top-left pixel as the surface holds it.
Pixel ColourOf(HeadlessGame& g, const std::string& name) {
    return ToPixel(g.Formek.ImageList.FindPicture(name).Picture.Rgb[0]);
}

// The whole of the state and the sprites, as a trace line shows them.
std::string Snapshot(HeadlessGame& g) {
    std::ostringstream o;
    TraceWriter(o).Tick(0, 0, false, g.Formek, {});
    return o.str();
}

TEST(FrameTick, WhileTheSurfaceIsNotReadyNothingHappens) {
    HeadlessGame g("unready-lost");
    // The last mission level in flight, where trees and ducks fall, the propeller turns, the
    // start picture slides and the clouds drift.
    Quiet(g, ScreenPlaying);
    g.S().GameMode = ModeMission;
    g.S().Level = 5;
    g.Tick(2);
    ASSERT_EQ(g.S().Cloud1Y, -298);
    const std::string before = Snapshot(g);
    const int presents = g.Display.Presents;
    g.Input.Held = {vk::Left};
    g.Display.LoseNext = true;
    g.Display.Restorable = false;
    g.Tick(3);
    EXPECT_EQ(Snapshot(g), before);
    EXPECT_EQ(g.Display.Presents, presents);
    EXPECT_TRUE(g.Formek.DXInput.States().none());  // not polled

    // Once the screen can be restored the game goes on from where it stood.
    g.Display.Restorable = true;
    g.Tick();
    EXPECT_EQ(g.Display.Presents, presents + 1);
    EXPECT_TRUE(g.Formek.DXInput.Has(StateLeft));
    EXPECT_EQ(g.S().SmokeFrame, 3);
    EXPECT_TRUE(g.Errors.empty());

    // Before the first showing of the window the surface is not ready either.
    const std::string dir = TempDir("unready-uninitialised");
    WriteGameData(dir);
    HeadlessDisplay display;
    HeadlessInput input;
    input.Held = {vk::Left};
    TFormek formek(display, nullptr, input, 100);
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    formek.FormCreate();
    std::filesystem::current_path(old);
    const std::string start = StateJson(formek.Game.State);
    formek.DXTimerTimer(10);
    EXPECT_EQ(StateJson(formek.Game.State), start);
    EXPECT_EQ(display.Presents, 0);
    EXPECT_TRUE(formek.DXInput.States().none());
}

TEST(FrameTick, SpritesAreDrawnInZOrderUnderTheOverlays) {
    HeadlessGame g("draw-order");
    // The main menu: the backdrop covers the plane.
    Quiet(g, ScreenMainMenu);
    g.Tick();
    const int planeX = 427 + 60, planeY = 500 + 55;  // inside the plane's shape
    EXPECT_EQ(Frame(g).At(planeX, planeY), ColourOf(g, "pozadi_menu"));
    // In flight the backdrop lies under the ground, and the plane covers its propeller.
    Quiet(g, ScreenPlaying);
    g.S().LevelPhase = PhaseFlying;
    g.Tick();
    const Pixel plane = ToPixel(0xC62828);  // the fixture plane's colour
    EXPECT_EQ(Frame(g).At(planeX, planeY), plane);
    EXPECT_EQ(Frame(g).At(476 + 11, 521 + 4), plane);  // the middle of the propeller
    EXPECT_EQ(Frame(g).At(300, 300), ColourOf(g, "texture"));
}

// The pictures laid over the whole screen, by screen, game and level.
TEST(FrameTick, StoryAndOtherFullPicturesByScreenModeAndLevel) {
    struct Case {
        int Screen, Mode, Level;
        bool Authors;
        const char* Shown;  // the picture in the middle of the frame
    };
    const Case cases[] = {
        {ScreenStory, ModeMission, 1, false, "pribeh_cast_1"},
        {ScreenStory, ModeMission, 3, false, "pribeh_cast_3"},
        {ScreenStory, ModeEndless, 2, false,
         "pribeh_cast_2"},  // the story screen shows Level whatever the game
        {ScreenLevelDone, ModeMission, 1, false, "pribeh_cast_2"},  // the coming level's story
        {ScreenLevelDone, ModeMission, 4, false, "pribeh_cast_5"},
        {ScreenLevelDone, ModeMission, 5, false, "pozadi_menu"},  // none past the fourth
        {ScreenLevelDone, ModeMission, 8, false, "pozadi_menu"},
        {ScreenLevelDone, ModeEndless, 2, false, "pozadi_menu"},
        {ScreenEnding1, ModeMission, 5, false, "zaver_1"},
        {ScreenEnding2, ModeMission, 5, false, "zaver_2"},
        {ScreenAuthors, ModeNone, 1, true, "autori"},
        {ScreenMainMenu, ModeNone, 1, false, "pozadi_menu"},
        {ScreenStory, ModeMission, 1, true, "pribeh_cast_1"},  // the story is laid over the authors
    };
    HeadlessGame g("story-pictures");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("screen ") + std::to_string(c.Screen) + " level " +
                     std::to_string(c.Level));
        Quiet(g, c.Screen);
        g.S().GameMode = c.Mode;
        g.S().Level = c.Level;
        g.S().ShowAuthors = c.Authors;
        const int presents = g.Display.Presents;
        g.Tick();
        ASSERT_EQ(g.Display.Presents, presents + 1);
        EXPECT_EQ(Frame(g).At(400, 300), ColourOf(g, c.Shown));
        EXPECT_EQ(Frame(g).At(0, 0), ColourOf(g, c.Shown));
    }
    EXPECT_TRUE(g.Errors.empty());
}

// The story overlay as the program shows it: Enter on "Nová Hra", Enter on "Smrtonosná
// mise", and the first part of the story fills the frame.
TEST(FrameTick, TheStoryBeforeTheMissionThroughAScript) {
    const std::string shots = TempDir("story-shot"), shot = shots + "/story.png";
    const ScriptRun run =
        RunScript("story-script", "tick 3\nkey Enter\nkey Enter\ntick 1\nshot story.png\n",
                  {"--shots", shots});
    ASSERT_EQ(run.Status, 0);
    const Json last = ParseJson(run.Trace.at(run.Trace.size() - 2));
    EXPECT_EQ(last["Screen"].Int(), ScreenStory);
    EXPECT_EQ(last["GameMode"].Int(), ModeMission);
    EXPECT_EQ(last["Level"].Int(), 1);
    const StoredPicture frame = DecodePng(ReadFileBytes(shot));
    std::uint32_t story = 0;
    for (const PictureRecord& r : CachedGamePictures())
        if (r.Name == "pribeh_cast_1") story = DecodePng(r.Png).Rgb[0];
    const std::uint32_t expected = ToRgb(ToPixel(story));
    for (auto [x, y] : {std::pair{0, 0}, {400, 300}, {799, 599}, {487, 555}})
        EXPECT_EQ(frame.At(x, y), expected);
}

TEST(FrameTick, HealthIconsOnePerPoint) {
    struct Case {
        int Screen, Health, Icons;
    };
    const Case cases[] = {
        {ScreenPlaying, 3, 3},  {ScreenPlaying, 2, 2},  {ScreenPlaying, 1, 1},
        {ScreenPlaying, 0, 0},  {ScreenPlaying, -2, 0}, {ScreenQuitQuery, 3, 3},
        {ScreenMainMenu, 3, 0}, {ScreenCrashed, 3, 0},  {ScreenPlaying, 9, 9},
        {ScreenPlaying, 5, 5},
    };
    const std::uint32_t icon = 0xFF8000;
    HeadlessGame g("health-icons", With({Record("vrtule_menu", Solid(32, 32, icon))}));
    for (const Case& c : cases) {
        SCOPED_TRACE("screen " + std::to_string(c.Screen) + " health " + std::to_string(c.Health));
        Quiet(g, c.Screen);
        g.S().Health = c.Health;
        g.Tick();
        const Surface& f = Frame(g);
        for (int j = 1; j <= 10; ++j) {
            const int x = 40 * j - 20;
            const bool shown = j <= c.Icons;
            EXPECT_EQ(f.At(x, 10) == ToPixel(icon), shown) << "icon " << j;
            EXPECT_EQ(f.At(x + 31, 41) == ToPixel(icon), shown) << "icon " << j;
            EXPECT_NE(f.At(x - 1, 10), ToPixel(icon));
            EXPECT_NE(f.At(x, 9), ToPixel(icon));
        }
    }
}

// "Kour" with N patterns of one pixel each.
PictureRecord Smoke(int patterns) {
    return Record(
        "Kour",
        Picture(patterns, 1,
                [](int x, int) { return 0x010101u * static_cast<std::uint32_t>(x % 200); }),
        1, 1);
}

TEST(FrameTick, SmokeCycleWrapsAtThePatternCountOfKour) {
    struct Case {
        int Patterns;
        std::vector<std::pair<int, int>> After;  // {ticks so far, SmokeFrame}
    };
    const Case cases[] = {
        {3, {{1, 1}, {2, 2}, {3, 0}, {7, 1}}},
        {1, {{1, 0}, {5, 0}}},
        // Past 255 patterns the byte wraps by itself before the count is reached.
        {300, {{255, 255}, {256, 0}, {257, 1}}},
        {256, {{255, 255}, {256, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Patterns) + " patterns");
        HeadlessGame g("smoke-wrap-" + std::to_string(c.Patterns), With({Smoke(c.Patterns)}));
        int ticks = 0;
        for (auto [at, frame] : c.After) {
            g.Tick(at - ticks);
            ticks = at;
            EXPECT_EQ(g.S().SmokeFrame, frame) << "after " << at << " ticks";
        }
    }
}

TEST(FrameTick, SmokeBesideTheDamagedPlaneInFlight) {
    // Four patterns of 8 x 8, each its own colour.
    const std::uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const PictureRecord smoke =
        Record("Kour", Picture(32, 8, [&](int x, int) { return colours[x / 8]; }), 8, 8);
    struct Case {
        int Screen, Health;
        bool Shown;
        int Start = kStartHealth;
    };
    const Case cases[] = {
        {ScreenPlaying, 3, false},
        {ScreenPlaying, 2, true},
        {ScreenPlaying, 1, true},
        {ScreenPlaying, 0, false},
        {ScreenQuitQuery, 2, false},
        // With more health to start with, the smoke comes with the first hit.
        {ScreenPlaying, 9, false, 9},
        {ScreenPlaying, 8, true, 9},
        {ScreenPlaying, 4, true, 5},
    };
    HeadlessGame g("smoke-place", With({smoke}));
    for (const Case& c : cases) {
        SCOPED_TRACE("screen " + std::to_string(c.Screen) + " health " + std::to_string(c.Health));
        Quiet(g, c.Screen);
        g.S().Health = c.Health;
        g.Formek.Game.Assist.StartHealth = c.Start;
        // The plane's place, truncated toward zero, + (45, 30): (-10, 200) + (45, 30).
        g.Image(kPlane).X = -10.5;
        g.Image(kPlane).Y = 200.9;
        g.Tick();
        const Pixel expected = ToPixel(colours[g.S().SmokeFrame]);
        const Surface& f = Frame(g);
        EXPECT_EQ(f.At(35, 230) == expected, c.Shown);
        EXPECT_EQ(f.At(42, 237) == expected, c.Shown);
        EXPECT_NE(f.At(34, 230), expected);
        EXPECT_NE(f.At(43, 230), expected);
    }
}

// A mission in its last level, in flight over the plain ground, with clouds of white.
struct CloudGame : HeadlessGame {
    static constexpr std::uint32_t kWhite = 0xFFFFFF;
    CloudGame(const std::string& name)
        // Wider than high, so that a mix-up of the two shows.
        : HeadlessGame(name, With({Record("mrak", Solid(200, 140, kWhite))})) {
        Quiet(*this, ScreenPlaying);
        S().GameMode = ModeMission;
        S().Level = 5;
        S().LevelPhase = PhaseFlying;
    }
};

TEST(FrameTick, CloudsOnlyInTheLastMissionLevelInFlightOrCrashed) {
    struct Case {
        int Mode, Level, Screen;
        bool Drift;
    };
    const Case cases[] = {
        {ModeMission, 5, ScreenPlaying, true},    {ModeMission, 5, ScreenCrashed, true},
        {ModeMission, 4, ScreenPlaying, false},   {ModeEndless, 5, ScreenPlaying, false},
        {ModeMission, 5, ScreenQuitQuery, false}, {ModeMission, 5, ScreenLanding, false},
    };
    CloudGame g("clouds-when");
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.Mode) + " level " + std::to_string(c.Level) +
                     " screen " + std::to_string(c.Screen));
        Quiet(g, c.Screen);
        g.S().GameMode = c.Mode;
        g.S().Level = c.Level;
        g.S().Cloud1Y = 100;
        g.S().Cloud2Y = 300;
        g.Tick();
        EXPECT_EQ(g.S().Cloud1Y, c.Drift ? 101 : 100);
        EXPECT_EQ(g.S().Cloud2Y, c.Drift ? 301 : 300);
    }
}

TEST(FrameTick, CloudPlacesAndAlphas) {
    struct Cloud {
        Rect Box;  // 100 x 70
        const char* What;
    };
    auto box = [](int x, int y) { return Rect{x, y, x + 100, y + 70}; };
    CloudGame g("clouds-places");
    g.S().Cloud1X = 300;  // second cloud: (300 mod 35) x 20 = 400, 100 higher
    g.S().Cloud1Y = 200;
    g.S().Cloud2X = 610;  // second cloud: (610 mod 35) x 20 = 300, 130 higher
    g.S().Cloud2Y = 400;
    g.Tick();
    const Cloud clouds[] = {{box(300, 200), "pair 1 first"},
                            {box(400, 100), "pair 1 second"},
                            {box(610, 400), "pair 2 first"},
                            {box(300, 270), "pair 2 second"}};  // in the order of their alphas
    const Surface& f = Frame(g);
    const Pixel ground = ColourOf(g, "texture");
    auto inAny = [&](int x, int y) {
        for (const Cloud& c : clouds)
            if (x >= c.Box.Left && x < c.Box.Right && y >= c.Box.Top && y < c.Box.Bottom)
                return true;
        return false;
    };
    int lastRed = 0;
    for (const Cloud& c : clouds) {
        SCOPED_TRACE(c.What);
        const Rect& b = c.Box;
        const Pixel mixed = f.At(b.Left, b.Top);
        EXPECT_NE(mixed, ground);
        EXPECT_NE(mixed, ToPixel(CloudGame::kWhite));  // blended, not copied
        EXPECT_EQ(f.At(b.Right - 1, b.Bottom - 1), mixed);
        for (auto [x, y] : {std::pair{b.Left - 1, b.Top},
                            {b.Left, b.Top - 1},
                            {b.Right, b.Top},
                            {b.Left, b.Bottom}})
            if (!inAny(x, y)) {
                EXPECT_EQ(f.At(x, y), ground) << x << "," << y;
            }
        // The larger the alpha, the more of the white cloud.
        const int red = static_cast<int>(ToRgb(mixed) >> 16);
        EXPECT_GT(red, lastRed);
        lastRed = red;
    }
    EXPECT_EQ(g.S().Cloud1X, 300);
    EXPECT_EQ(g.S().Cloud1Y, 201);
    EXPECT_EQ(g.S().Cloud2Y, 401);
}

// The remainder keeps the sign of the dividend: a cloud left of the screen puts its partner
// further left, not at the right.
TEST(FrameTick, ANegativeCloudXPutsTheSecondCloudLeftOfTheScreen) {
    CloudGame g("clouds-negative");
    g.S().Cloud1X = -50;  // second cloud at -300, wholly off the surface
    g.S().Cloud1Y = 200;
    g.S().Cloud2X = -1;  // second cloud at -20, partly on it
    g.S().Cloud2Y = 500;
    g.Tick();
    const Surface& f = Frame(g);
    const Pixel ground = ColourOf(g, "texture");
    // Pair 1: the first cloud is clipped at the left edge; no trace of the second.
    EXPECT_NE(f.At(0, 200), ground);
    EXPECT_NE(f.At(49, 269), ground);
    EXPECT_EQ(f.At(50, 200), ground);
    for (int x : {0, 100, 300, 400, 700}) EXPECT_EQ(f.At(x, 120), ground) << x;
    // Pair 2: the second cloud covers x 0 to 79, 130 higher.
    EXPECT_NE(f.At(0, 370), ground);
    EXPECT_NE(f.At(79, 439), ground);
    EXPECT_EQ(f.At(80, 370), ground);
    EXPECT_EQ(f.At(680, 370), ground);
}

TEST(FrameTick, CloudsComeBackWhileFewerThan120ObstaclesReentered) {
    struct Case {
        int SpawnCount, Cloud1Y, Cloud2Y;
        bool Back1, Back2;
    };
    const Case cases[] = {
        {0, 701, 801, true, true},   {119, 700, 800, true, true}, {120, 700, 800, false, false},
        {0, 699, 799, false, false}, {0, 700, 799, true, false},  {150, 900, 900, false, false},
    };
    CloudGame g("clouds-return");
    for (const Case& c : cases) {
        SCOPED_TRACE("spawn count " + std::to_string(c.SpawnCount) + " y " +
                     std::to_string(c.Cloud1Y) + ", " + std::to_string(c.Cloud2Y));
        GameState& s = g.S();
        s.SpawnCount = c.SpawnCount;
        s.Cloud1X = 10;
        s.Cloud2X = 20;
        s.Cloud1Y = c.Cloud1Y;
        s.Cloud2Y = c.Cloud2Y;
        // The cloud's height, 140, is taken from a random 0 to 799.
        RandomGenerator r = g.Formek.Game.Random;
        const int x1 = c.Back1 ? r(800) - 140 : 10;
        const int x2 = c.Back2 ? r(800) - 140 : 20;
        g.Tick();
        EXPECT_EQ(s.Cloud1X, x1);
        EXPECT_EQ(s.Cloud1Y, c.Back1 ? -70 : c.Cloud1Y + 1);
        EXPECT_EQ(s.Cloud2X, x2);
        EXPECT_EQ(s.Cloud2Y, c.Back2 ? -70 : c.Cloud2Y + 1);
    }
}

// A picture the data file lacks abandons the rest of each tick that asks for it, and is
// reported once; the game goes on.
TEST(FrameTick, AMissingPictureIsReportedOnceAndTheGameGoesOn) {
    HeadlessGame g("missing-picture", Without({"autori", "Kour"}));
    g.S().ShowAuthors = true;
    g.Tick(3);
    g.S().ShowAuthors = false;
    g.Tick(3);
    EXPECT_EQ(g.Errors,
              (std::vector<std::string>{"Image 'autori' not found", "Image 'Kour' not found"}));
    EXPECT_EQ(g.Display.Presents, 0);      // no tick got as far as presenting
    EXPECT_EQ(g.S().TextX1, 800 - 6 * 4);  // the steps before the failure did run
}

}  // namespace
}  // namespace brizolan::testing
