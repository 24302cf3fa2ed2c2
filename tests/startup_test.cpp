// The start of the game: the creation handler's start values, the 26 sprites with their
// order, pictures, places and Z, the draw order, a start that fails, and the generator that
// places everything.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>

#include "app/program.h"
#include "app/session.h"
#include "platform/error.h"
#include "support/error_message.h"
#include "support/flight.h"
#include "support/headless_game.h"
#include "support/json.h"

namespace brizolan::testing {
namespace {

// The kinds of sprite in the order of creation: ids first..last.
struct SpriteKind {
    int First, Last;
    const char* Cls;
    const char* Picture;
    int Z;
};
constexpr SpriteKind kKinds[] = {
    {0, 0, "TBackgroundSprite", "texture", -3}, {1, 1, "TPozadiSprite", "pozadi_menu", 6},
    {2, 12, "TStromSprite", "strom1", 2},       {13, 18, "TStromSprite", "strom2", 2},
    {19, 23, "TStromSprite", "kachna", 5},      {24, 24, "TLetadloSprite", "letadlo", 4},
    {25, 25, "TVrtuleSprite", "vrtule", 4},
};

// The size of one pattern of a fixture picture.
std::pair<int, int> PatternSize(const std::string& name) {
    for (const PictureRecord& r : CachedGamePictures())
        if (r.Name == name) {
            const StoredPicture p = DecodePng(r.Png);
            return {r.PatternWidth > 0 ? r.PatternWidth : p.Width,
                    r.PatternHeight > 0 ? r.PatternHeight : p.Height};
        }
    throw std::runtime_error("no fixture picture " + name);
}

TEST(StartUp, StateHasItsStartValues) {
    HeadlessGame g("start-values");
    const GameState& s = g.S();
    EXPECT_EQ(s.Screen, ScreenMainMenu);
    EXPECT_EQ(s.LevelPhase, PhaseIntro);
    EXPECT_EQ(s.GameMode, ModeNone);
    EXPECT_EQ(s.MenuCursor, 1);
    EXPECT_EQ(s.Level, 1);
    EXPECT_EQ(s.Health, 3);
    EXPECT_EQ(s.Crashed, 0);
    EXPECT_EQ(s.SpawnCount, 0);
    EXPECT_FALSE(s.LevelCleared);
    EXPECT_FALSE(s.ShowAuthors);
    EXPECT_EQ(s.TextLine1, ToCp1250("Nová Hra"));
    EXPECT_EQ(s.TextLine2, ToCp1250("Autoři"));
    EXPECT_EQ(s.TextLine3, ToCp1250("Konec"));
    EXPECT_EQ(s.TextLine4, ToCp1250("Orvanel 2003"));
    EXPECT_EQ(s.TextX1, 800);
    EXPECT_EQ(s.TextX2, 830);
    EXPECT_EQ(s.TextX3, 860);
    EXPECT_EQ(s.TextX4, -240);  // "Orvanel 2003" is 12 characters
    EXPECT_EQ(s.Cloud1Y, -300);
    EXPECT_EQ(s.Cloud2Y, -400);
    // The clouds' x are the generator's first two draws.
    RandomGenerator r(1);
    EXPECT_EQ(s.Cloud1X, r(700));
    EXPECT_EQ(s.Cloud2X, r(700));
    // Untouched until the parts that own them write them.
    EXPECT_EQ(s.PlaneX, 0);
    EXPECT_EQ(s.PlaneY, 0);
    EXPECT_EQ(s.CrashMessage, 0);
    EXPECT_EQ(s.SmokeFrame, 0);
    // The client size of 800 x 600, which the surface follows.
    EXPECT_EQ(g.Formek.DXDraw.SurfaceWidth(), 800);
    EXPECT_EQ(g.Formek.DXDraw.SurfaceHeight(), 600);
    EXPECT_EQ(g.Formek.Game.ClientWidth, 800);
    // No sound is started.
    EXPECT_TRUE(g.Sounds.empty());
}

// Start-up as the program runs it: a script of one tick on the main menu, read back from the
// trace. Nothing but the propeller's animation moves on the menu, so the places are the
// start places.
TEST(StartUp, TheFirstTickShowsAllSpritesInTheirOrder) {
    const ScriptRun run = RunScript("start-trace", "seed 42\ntick 1\n");
    ASSERT_EQ(run.Status, 0);
    ASSERT_EQ(run.Trace.size(), 2u);
    const Json tick = ParseJson(run.Trace[0]);
    const Json& sprites = tick["sprites"];
    ASSERT_EQ(sprites.Size(), 26u);
    for (const SpriteKind& kind : kKinds) {
        const auto [w, h] = PatternSize(kind.Picture);
        for (int id = kind.First; id <= kind.Last; ++id) {
            SCOPED_TRACE("sprite " + std::to_string(id));
            const Json& sp = sprites[static_cast<std::size_t>(id)];
            EXPECT_EQ(sp["id"].Int(), id);
            EXPECT_EQ(sp["class"].Text(), kind.Cls);
            EXPECT_EQ(sp["picture"].Text(), kind.Picture);
            EXPECT_EQ(sp["z"].Int(), kind.Z);
            EXPECT_FALSE(sp["dead"].Bool());
            const double x = sp["x"].Number(), y = sp["y"].Number();
            if (kind.Cls == std::string("TStromSprite")) {
                // Whole numbers, all above the screen, the picture wholly inside the width.
                EXPECT_EQ(x, std::floor(x));
                EXPECT_EQ(y, std::floor(y));
                EXPECT_GE(x, 0);
                EXPECT_LE(x, 800 - w - 1);
                const bool duck = kind.Picture == std::string("kachna");
                EXPECT_GE(y, duck ? -1800 : -1500);
                EXPECT_LE(y, duck ? -801 : -501);
            }
            if (id >= 1) {  // an image sprite's box is its picture's pattern size
                EXPECT_EQ(sp["w"].Int(), w);
                EXPECT_EQ(sp["h"].Int(), h);
            }
        }
    }
    EXPECT_EQ(sprites[0]["x"].Number(), 0);
    EXPECT_EQ(sprites[1]["x"].Number(), 0);
    EXPECT_EQ(sprites[1]["y"].Number(), 0);
    EXPECT_EQ(sprites[24]["x"].Number(), 427);
    EXPECT_EQ(sprites[24]["y"].Number(), 500);
    EXPECT_EQ(sprites[25]["x"].Number(), 476);  // the plane's place + (49, 21)
    EXPECT_EQ(sprites[25]["y"].Number(), 521);

    // Bottom to top: the ground; the strom2 trees, then the strom1 trees, each kind with the
    // one created last lowest; the propeller under the plane; the ducks, last created
    // lowest; the menu backdrop over everything.
    std::vector<int> expected = {0};
    for (int id = 18; id >= 13; --id) expected.push_back(id);
    for (int id = 12; id >= 2; --id) expected.push_back(id);
    expected.insert(expected.end(), {25, 24});
    for (int id = 23; id >= 19; --id) expected.push_back(id);
    expected.push_back(1);
    std::vector<int> drawOrder;
    for (std::size_t i = 0; i < tick["draw_order"].Size(); ++i)
        drawOrder.push_back(tick["draw_order"][i].Int());
    EXPECT_EQ(drawOrder, expected);
}

// What the trace does not show of the sprites' settings.
TEST(StartUp, SpriteSettings) {
    HeadlessGame g("start-settings");
    auto& ground = dynamic_cast<TBackgroundSprite&>(*g.Sprite(0));
    EXPECT_TRUE(ground.Tiled);
    EXPECT_EQ(ground.MapWidth(), 1);
    EXPECT_EQ(ground.MapHeight(), 1);
    EXPECT_FALSE(ground.Collidable);
    EXPECT_EQ(ground.PictureItem->Name, "texture");

    const TImageSprite& plane = g.Image(kPlane);
    EXPECT_EQ(plane.FrameCount, 0);  // pattern 0 until the crash
    EXPECT_EQ(plane.FrameSpeed, 0);
    EXPECT_FALSE(plane.FrameLooped);

    const TImageSprite& propeller = g.Image(kPropeller);
    EXPECT_EQ(propeller.FrameCount, g.Formek.ImageList.FindPicture("vrtule").PatternTotal());
    EXPECT_EQ(propeller.FrameSpeed, 0.02);
    EXPECT_TRUE(propeller.FrameLooped);
    for (int id = 1; id <= 25; ++id) EXPECT_TRUE(g.Sprite(id)->Collidable) << id;
}

// After the clouds, each obstacle in turn draws its x and then its y; the places stay in
// their ranges whatever the seed.
TEST(StartUp, ObstaclePlacesComeFromTheGeneratorInCreationOrder) {
    for (std::uint32_t seed : {0u, 7u, 123456u, 4294967295u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        HeadlessGame g("start-places-" + std::to_string(seed), CachedGamePictures(), seed);
        RandomGenerator r(seed);
        r(700);
        r(700);
        for (int id = kFirstObstacle; id <= kLastObstacle; ++id) {
            const TImageSprite& o = g.Image(id);
            const int w = o.PictureItem->ItemWidth();
            const int yBase = id >= 19 ? -1800 : -1500;
            EXPECT_EQ(o.X, r(800 - w)) << id;
            EXPECT_EQ(o.Y, r(1000) + yBase) << id;
        }
    }
}

// A start that fails stops where it fails: nothing after the failing step is done.
TEST(StartUp, AFailedStartStopsAtTheFailingStep) {
    struct Case {
        const char* Name;
        std::function<void(const std::string&)> Prepare;
        const char* Error;
        std::size_t Sprites;
        int Screen;  // the start values come after the files
    };
    auto withoutPicture = [](const std::string& name) {
        std::vector<PictureRecord> pictures;
        for (const PictureRecord& r : CachedGamePictures())
            if (r.Name != name) pictures.push_back(r);
        return pictures;
    };
    const Case cases[] = {
        {"no-files", [](const std::string&) {}, "Cannot open file Data.orv", 0, 0},
        {"no-sounds",
         [](const std::string& dir) {
             WriteGameData(dir);
             std::filesystem::remove(dir + "/Sound.orv");
         },
         "Cannot open file Sound.orv", 0, 0},
        {"junk-pictures",
         [](const std::string& dir) {
             WriteGameData(dir);
             const std::string junk = "not a data file at all";
             WriteFileBytes(dir + "/Data.orv",
                            {reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size()});
         },
         "Invalid stream format in Data.orv", 0, 0},
        // The plane is made, then its picture is not found: the propeller never comes.
        {"no-plane", [&](const std::string& dir) { WriteGameData(dir, withoutPicture("letadlo")); },
         "Image 'letadlo' not found", 25, ScreenMainMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = TempDir(std::string("failed-start-") + c.Name);
        c.Prepare(dir);
        HeadlessDisplay display;
        HeadlessInput input;
        TFormek formek(display, nullptr, input, 100);
        const auto old = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        const std::string error = ErrorMessage([&] { formek.FormCreate(); });
        std::filesystem::current_path(old);
        EXPECT_EQ(error, c.Error);
        EXPECT_EQ(formek.DXSpriteEngine.Count(), c.Sprites);
        EXPECT_EQ(formek.Game.State.Screen, c.Screen);
    }
}

// The program shows the message and ends with a failure status instead of running on with
// no sprites.
TEST(StartUp, AFailedStartEndsTheProgramWithTheMessage) {
    const std::string dir = TempDir("failed-start-program");
    const std::string trace = dir + "/trace.jsonl";
    ::testing::internal::CaptureStderr();
    const int status =
        RunProgram({"--headless", "--max-ticks", "5", "--data-dir", dir, "--trace", trace},
                   [](const DisplayOptions&) -> std::unique_ptr<Application> { return nullptr; });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find("Cannot open file Data.orv"), std::string::npos) << err;
    // No tick ran.
    EXPECT_EQ(std::filesystem::exists(trace) ? std::filesystem::file_size(trace) : 0u, 0u);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    // Pinned values of the generator, so that a change to it shows: every recording made so
    // far depends on them.
    RandomGenerator r(1234);
    EXPECT_EQ(r(100), 72);
    EXPECT_EQ(r(100), 84);
    EXPECT_EQ(r(100), 31);
    EXPECT_EQ(r(1000), 2);
    EXPECT_EQ(r(7), 2);
    EXPECT_EQ(r.SeedValue(), 1329851015u);

    RandomGenerator a(99), b(99), c(100);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int va = a(1000);
        EXPECT_EQ(va, b(1000));
        differs = differs || va != c(1000);
    }
    EXPECT_TRUE(differs);
}

TEST(Random, StaysInItsRange) {
    for (int n : {0, -1, -700, std::numeric_limits<int>::min()}) {
        RandomGenerator r(5);
        EXPECT_EQ(r(n), 0) << n;
    }
    RandomGenerator r(5);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const int v = r(3);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(r(1), 0);
    for (int i = 0; i < 1000; ++i) {
        const int v = r(std::numeric_limits<int>::max());
        ASSERT_GE(v, 0);
    }
}

}  // namespace
}  // namespace brizolan::testing
