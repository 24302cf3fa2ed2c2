// Whole games played on the headless backend, from the main menu to where each one ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/flight.h"
#include "support/headless_game.h"

namespace brizolan::testing {

namespace {

// Steering for a long run, from what the screen shows: of the places along the bottom row,
// the plane heads for the one where the live obstacles coming down touch it least in the
// next ticks, sooner contacts weighing more.
void Steer(HeadlessGame& g) {
    struct Falling {
        double X, Y, W, H, Speed;
    };
    const GameState& s = g.S();
    g.Input.Held.clear();
    if (s.Screen != ScreenPlaying || s.LevelPhase != PhaseFlying) return;
    std::vector<Falling> falling;
    for (int id = kFirstObstacle; id <= kLastObstacle; ++id) {
        TSprite* o = g.Sprite(id);
        if (!o || o->Y < -300 || o->Y > 600) continue;
        const std::string picture = g.PictureOf(id);
        const double speed = picture == "strom1"                  ? 3
                             : picture == "strom2" && s.Level > 1 ? 3
                             : picture == "kachna" && s.Level > 2 ? 4
                                                                  : 0;
        if (speed > 0) falling.push_back({o->X, o->Y, double(o->Width), double(o->Height), speed});
    }
    const TImageSprite& plane = g.Image(kPlane);
    const double bottom = 484;
    double bestCost = 1e18, bestX = plane.X;
    for (double target = 1; target <= 683; target += 14) {
        double cost = std::abs(target - plane.X) * 0.001, x = plane.X;
        for (int t = 1; t <= 150; ++t) {
            // The obstacles of tick t meet the plane where the tick before left it.
            for (const Falling& f : falling) {
                const double y = f.Y + f.Speed * t;
                if (f.X < x + plane.Width + 1 && x < f.X + f.W + 1 &&
                    y < bottom + plane.Height + 1 && bottom < y + f.H + 1)
                    cost += 1000.0 / t;
            }
            x = target > x ? std::min(target, x + 2) : std::max(target, x - 2);
        }
        if (cost < bestCost) {
            bestCost = cost;
            bestX = target;
        }
    }
    if (bestX < plane.X - 1) g.Input.Held.insert(vk::Left);
    if (bestX > plane.X + 1) g.Input.Held.insert(vk::Right);
    if (plane.Y < bottom) g.Input.Held.insert(vk::Down);
}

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
        Steer(g);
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
