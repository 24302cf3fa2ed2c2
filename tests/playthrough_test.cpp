// Whole games played on the headless backend, from the main menu to where each one ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/autopilot.h"
#include "support/flight.h"
#include "support/headless_game.h"

namespace brizolan::testing {

namespace {

// A plane that nothing can touch: its picture has no opaque pixel, so the pixel-exact test
// never finds a contact, and a whole mission is flown with every obstacle in play.
std::vector<PictureRecord> GhostPlane() {
    std::vector<PictureRecord> pictures = CachedGamePictures();
    for (PictureRecord& r : pictures)
        if (r.Name == "letadlo")
            r = Record("letadlo", Picture(120, 110, [](int, int) { return kKey; }));
    return pictures;
}

}  // namespace

TEST(Playthrough, MissionEndsAfterTheSecondEndingPicture) {
    HeadlessGame g("mission", GhostPlane());
    StartMission(g);
    std::vector<std::pair<int, int>> screens;  // (Screen, Level), as they change
    auto note = [&] {
        const std::pair<int, int> now{g.S().Screen, g.S().Level};
        if (screens.empty() || screens.back() != now) screens.push_back(now);
    };
    note();
    double landedX = 0, landedY = 0;
    for (int t = 0; t < 30000 && !g.Formek.Closed(); ++t) {
        g.Tick();
        note();
        const GameState& s = g.S();
        if (s.Screen == ScreenLevelDone || s.Screen == ScreenEnding1 || s.Screen == ScreenEnding2) {
            g.Key(vk::Return);
        } else if (s.Screen == ScreenLanding && g.Image(kBackground).Y == -3 && s.PlaneY == 100) {
            // The destination has arrived and the plane stands on its landing point.
            landedX = static_cast<double>(s.PlaneX);
            landedY = static_cast<double>(s.PlaneY);
            g.Key(vk::Return);
        }
        note();
    }
    EXPECT_TRUE(g.Formek.Closed());
    const std::vector<std::pair<int, int>> expected = {
        {ScreenPlaying, 1}, {ScreenLevelDone, 1}, {ScreenPlaying, 2}, {ScreenLevelDone, 2},
        {ScreenPlaying, 3}, {ScreenLevelDone, 3}, {ScreenPlaying, 4}, {ScreenLevelDone, 4},
        {ScreenPlaying, 5}, {ScreenLanding, 5},   {ScreenEnding1, 5}, {ScreenEnding2, 5}};
    EXPECT_EQ(screens, expected);
    EXPECT_EQ(landedX, 407);
    EXPECT_EQ(landedY, 100);
    EXPECT_EQ(g.S().Health, 3);
}

TEST(Playthrough, EndlessGameGoesOnLevelAfterLevel) {
    HeadlessGame g("endless");
    StartEndless(g);
    // Followed past the hits that the steering does not avoid; the player gets no such help.
    g.S().Health = 1000;
    std::vector<Bytes> messages;
    for (int t = 0; t < 20000 && g.S().Level < 4; ++t) {
        g.Input.Held = AutopilotKeys(g.Formek);
        g.Tick();
        if (g.S().LevelCleared && !g.S().TextLine1.empty()) {
            messages.push_back(g.S().TextLine1);
            g.Key(vk::Return);
        }
    }
    EXPECT_EQ(messages, (std::vector<Bytes>{"Level 2- press ENTER", "Level 3- press ENTER",
                                            "Level 4- press ENTER"}));
    ASSERT_EQ(g.S().Level, 4);
    g.Tick();
    EXPECT_EQ(g.S().LevelPhase, PhaseFlying);
    EXPECT_EQ(g.S().Screen, ScreenPlaying);
    EXPECT_EQ(g.S().SpawnCount, 0);
}

// Two games in step with the same input: one on a screen that keeps no frame, as the headless
// program's, so that each tick keeps what the surface still shows; one on a screen that takes
// the surface's pixels for its own, so that every tick paints them all. Every frame of the
// one equals the other's.
class InStep {
  public:
    InStep(const std::string& name, const std::vector<PictureRecord>& pictures)
        : kept_(name + "-kept", pictures), painted_(name + "-painted", pictures) {
        kept_.Display.KeepFrames = false;
    }
    HeadlessGame& Kept() { return kept_; }
    void Key(std::uint16_t key) {
        kept_.Key(key);
        painted_.Key(key);
    }
    // Answers whether the frames are equal; counts the ticks that kept what showed.
    bool Tick() {
        kept_.Tick();
        painted_.Tick();
        ++ticks_;
        keptTicks_ += kept_.Formek.FrameDraws().PaintedLast() < 800 * 600;
        const Surface& a = kept_.Formek.DXDraw.OffscreenSurface();
        const Surface& b = *painted_.Display.LastFrame;
        return std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin());
    }
    std::string Where() {
        return "tick " + std::to_string(ticks_) + ", screen " + std::to_string(kept_.S().Screen) +
               ", level " + std::to_string(kept_.S().Level);
    }
    long long Ticks() const { return ticks_; }
    long long KeptTicks() const { return keptTicks_; }

  private:
    HeadlessGame kept_, painted_;
    long long ticks_ = 0, keptTicks_ = 0;
};

// From the menu through the whole mission: the ground flying by, the clouds, the landing,
// the story and ending pictures.
TEST(Playthrough, AFrameThatKeepsWhatTheSurfaceShowsIsTheFrameThatPaintsItAll) {
    InStep games("in-step", GhostPlane());
    HeadlessGame& g = games.Kept();
    ASSERT_TRUE(games.Tick());
    games.Key(vk::Return);
    games.Key(vk::Return);
    games.Key(vk::Return);
    for (int t = 0; t < 30000 && !g.Formek.Closed(); ++t) {
        ASSERT_TRUE(games.Tick()) << games.Where();
        const GameState& s = g.S();
        if (s.Screen == ScreenLevelDone || s.Screen == ScreenEnding1 || s.Screen == ScreenEnding2 ||
            (s.Screen == ScreenLanding && g.Image(kBackground).Y == -3 && s.PlaneY == 100))
            games.Key(vk::Return);
    }
    ASSERT_TRUE(g.Formek.Closed());
    EXPECT_GT(games.KeptTicks(), games.Ticks() * 3 / 4);
}

// Straight on into whatever comes in the endless game, through the crash and its message,
// back to the menu and into a game again.
TEST(Playthrough, AKeptFrameThroughACrashIsTheFrameThatPaintsItAll) {
    InStep games("in-step-crash", CachedGamePictures());
    ASSERT_TRUE(games.Tick());
    for (std::uint16_t k : {vk::Return, vk::Down, vk::Return, vk::Return}) games.Key(k);
    for (int t = 0; t < 3000 && games.Kept().S().Screen != ScreenCrashed; ++t)
        ASSERT_TRUE(games.Tick()) << games.Where();
    ASSERT_EQ(games.Kept().S().Screen, ScreenCrashed);
    for (int t = 0; t < 300; ++t) ASSERT_TRUE(games.Tick()) << games.Where();
    for (std::uint16_t k : {vk::Return, vk::Return, vk::Return, vk::Down, vk::Return}) {
        games.Key(k);
        for (int t = 0; t < 60; ++t) ASSERT_TRUE(games.Tick()) << games.Where();
    }
}

}  // namespace brizolan::testing
