// Whole games played on the headless backend, from the main menu to where each one ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

}  // namespace brizolan::testing
