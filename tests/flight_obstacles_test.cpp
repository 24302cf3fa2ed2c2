// The obstacles' move step and collision handler: falling by kind, level and screen, the
// ducks' steering, re-entry and the quota, the level end, re-seeding, and the damage.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/flight.h"

namespace brizolan::testing {

namespace {

// Turns a sprite into another kind, or into its broken state, by pointing it at another entry of
// the form's picture list. The helper touches nothing else, so place and depth must be set
// separately.
void Show(HeadlessGame& g, int id, const char* picture) {
    g.Image(id).PictureItem = &g.Formek.ImageList.FindPicture(picture);
}

// A smaller index is drawn earlier and so lies underneath. An id missing from the order gives the
// size of the list, as if it were drawn last, so compare only sprites known to exist.
int DrawIndex(HeadlessGame& g, int id) {
    const std::vector<int> order = g.DrawOrder();
    return static_cast<int>(std::find(order.begin(), order.end(), id) - order.begin());
}

}  // namespace

// One game serves all the cases, so each sets level, screen, crash flag, picture and place before
// its single tick.
TEST(Obstacles, FallByKindLevelAndScreen) {
    struct Case {
        const char* Picture;
        int Level;
        int Screen;
        int Crashed;
        double Dy;
        double Dx;  // a duck left of the plane steers towards it
    };
    HeadlessGame g("fall");
    Fly(g);
    ClearTheSky(g);
    // The crashed cases last: a crash is never undone.
    for (const Case& c :
         {Case{"strom1", 1, ScreenPlaying, 0, 3, 0}, Case{"strom2", 1, ScreenPlaying, 0, 0, 0},
          Case{"strom2", 2, ScreenPlaying, 0, 3, 0}, Case{"kachna", 2, ScreenPlaying, 0, 0, 0},
          Case{"kachna", 3, ScreenPlaying, 0, 4, 0.3},
          Case{"strom1_deform", 1, ScreenPlaying, 0, 3, 0},
          Case{"kachna_mrtva", 1, ScreenPlaying, 0, 3, 0},
          Case{"strom2_deform", 5, ScreenPlaying, 0, 0, 0},
          Case{"strom1", 3, ScreenQuitQuery, 0, 0, 0}, Case{"kachna", 3, ScreenQuitQuery, 0, 0, 0},
          Case{"strom2", 3, ScreenLevelDone, 0, 0, 0}, Case{"kachna", 3, ScreenEnding1, 0, 0, 0},
          Case{"strom1", 3, ScreenCrashed, 1, 0, 0},
          Case{"kachna_mrtva", 3, ScreenCrashed, 1, 0, 0},
          Case{"kachna", 3, ScreenCrashed, 1, 4, 0}}) {
        SCOPED_TRACE(std::string(c.Picture) + " level " + std::to_string(c.Level) + " screen " +
                     std::to_string(c.Screen));
        const std::string kind = c.Picture;
        // The broken pictures share a prefix with the whole ones, so "strom2_deform" goes on a
        // tree of the second kind and "kachna_mrtva" on the duck.
        const int id = kind.starts_with("kachna")   ? kDuck
                       : kind.starts_with("strom2") ? kTree2
                                                    : kTree1;
        g.S().Level = c.Level;
        g.S().Screen = c.Screen;
        g.S().Crashed = c.Crashed;
        Show(g, id, c.Picture);
        // Far to the left of the plane, so that no hit changes the picture, and so that a steering
        // duck has to move right.
        g.Image(id).X = 0;
        g.Image(id).Y = 100;
        g.Tick();
        EXPECT_EQ(g.Image(id).Y, 100 + c.Dy);
        // The fall is in whole pixels and compares exactly; a step of 0.3 has no exact binary form
        // and needs the tolerance.
        EXPECT_NEAR(g.Image(id).X, c.Dx, 1e-9);
        // Parked so far up that falls of 3 or 4 a tick cannot bring it back to the screen during
        // the remaining cases.
        g.Image(id).Y = -100000;
    }
}

// The sideways step is a tenth of a pixel per level: 0.3 at level 3, 0.7 at level 7, 1.0 at level
// 10. A step to the right that would pass the aim is undone, a step to the left is not.
TEST(Obstacles, DucksSteerTowardsThePlaneFromLevel3) {
    struct Case {
        int Level;
        double FromAim;  // the duck's X less the aim point, 30 pixels right of the plane's X
        double Y;
        double Dx;
    };
    HeadlessGame g("steer");
    Fly(g);
    ClearTheSky(g);
    ASSERT_EQ(g.S().PlaneX, 427);
    ASSERT_EQ(g.S().PlaneY, 484);
    // PlaneX + 30 = 427 + 30. The asserts above guard this number and the height 484, on which the
    // last case depends.
    const double aim = 457;
    // From 456.8 a step of 0.3 would reach 457.1, past the aim, so the duck stays; from 457.1 it
    // does go to 456.8. In the last case the fall takes it from 481 to 485, no longer above the
    // plane's 484, and it does not steer.
    for (const Case& c :
         {Case{3, -10, 200, 0.3}, Case{3, 10, 200, -0.3}, Case{7, -10, 200, 0.7},
          Case{10, -10, 200, 1.0}, Case{3, -0.2, 200, 0},  // within one step: taken back
          Case{3, 0.1, 200, -0.3},                         // right of it: may end left of it
          Case{2, -10, 200, 0},                            // ducks keep still before level 3
          Case{3, -10, -20, 0},                            // not yet below the top edge
          Case{3, -200, 481, 0}}) {                        // top not above the plane's
        SCOPED_TRACE("level " + std::to_string(c.Level) + " from aim " + std::to_string(c.FromAim) +
                     " y " + std::to_string(c.Y));
        g.S().Level = c.Level;
        TImageSprite& duck = g.Image(kDuck);
        duck.X = aim + c.FromAim;
        duck.Y = c.Y;
        g.Tick();
        EXPECT_NEAR(duck.X, aim + c.FromAim + c.Dx, 1e-9);
        // The fall does not depend on the steering: from level 3 on it is 4 pixels even in the
        // cases without a sideways step.
        EXPECT_EQ(duck.Y, c.Y + (c.Level > 2 ? 4 : 0));
        // A hit would leave a dead duck to the cases that follow, so none of them may touch the
        // plane.
        EXPECT_EQ(g.S().Health, 3);
    }
}

// The check follows the fall within a tick. A tree goes from 597 to 600, which is not yet below,
// then to 603 and so to -600; a duck goes 596, 600, 604 and so to -800. One that stands still at
// 601 is sent up on the first tick and stays there on the second.
TEST(Obstacles, ReentryAtTheTopOnlyOnceStrictlyBelowTheScreen) {
    struct Case {
        const char* Picture;
        int Id;
        int Level;
        int Screen;
        double Y;
        double AfterOne, AfterTwo;
    };
    HeadlessGame g("reentry");
    Fly(g);
    ClearTheSky(g);
    // Those that do not move re-enter all the same.
    for (const Case& c : {Case{"strom1", kTree1, 1, ScreenPlaying, 597, 600, -600},
                          Case{"kachna", kDuck, 3, ScreenPlaying, 596, 600, -800},
                          Case{"strom2", kTree2, 1, ScreenPlaying, 601, -600, -600},
                          Case{"strom1", kTree1, 1, ScreenQuitQuery, 601, -600, -600}}) {
        SCOPED_TRACE(std::string(c.Picture) + " screen " + std::to_string(c.Screen));
        g.S().Screen = c.Screen;
        g.S().Level = c.Level;
        // Counting from zero in each case makes the 1 after two ticks mean exactly one re-entry,
        // and keeps the quota out of reach.
        g.S().SpawnCount = 0;
        TImageSprite& obstacle = g.Image(c.Id);
        obstacle.X = 0;
        obstacle.Y = c.Y;
        g.Tick();
        EXPECT_EQ(obstacle.Y, c.AfterOne);
        g.Tick();
        EXPECT_EQ(obstacle.Y, c.AfterTwo);
        EXPECT_EQ(g.S().SpawnCount, 1);
        EXPECT_GE(obstacle.X, 0);
        // The new X leaves room for the whole width of the picture on the 800 pixel screen.
        EXPECT_LT(obstacle.X, 800 - obstacle.Width);
        obstacle.Y = -100000;
    }

    // A broken tree leaving the screen is counted once more on its way out, then removed.
    g.S().Screen = ScreenPlaying;
    g.S().Level = 1;
    g.S().SpawnCount = 0;
    Show(g, 12, "strom1_deform");
    g.Image(12).X = 0;
    g.Image(12).Y = 597;
    g.Tick();
    // At 600 the broken tree is still there; only the next step, to 603, takes it below the
    // screen. The pointer is asked for because the sprite may be gone.
    ASSERT_NE(g.Sprite(12), nullptr);
    g.Tick();
    EXPECT_EQ(g.Sprite(12), nullptr);
    EXPECT_EQ(g.S().SpawnCount, 1);
}

// Obstacles are handled one after another by id, and all three fall from 599 to 602 in the same
// tick. Sprite 2 raises the count to 29, sprite 3 to 30, and sprite 4 finds the quota used, so the
// count never passes 30.
TEST(Obstacles, QuotaStopsTheCountEvenWhenSeveralLeaveInOneTick) {
    HeadlessGame g("quota");
    Fly(g);
    ClearTheSky(g);
    g.S().SpawnCount = 28;
    for (int id : {2, 3, 4}) {
        g.Image(id).X = 0;
        g.Image(id).Y = 599;
    }
    g.Tick();
    EXPECT_EQ(g.S().SpawnCount, 30);
    EXPECT_EQ(g.Image(2).Y, -600);  // re-entered before the quota was used
    EXPECT_EQ(g.Image(3).Y, 600);   // made the last re-entry: parked below the screen at once
    EXPECT_EQ(g.Image(4).Y, 602);   // the quota was used: goes on down
    // Sprite 2, waiting above the screen, now finds the quota used and is parked at 600 too. The
    // others are already below and just fall on by 3.
    g.Tick();
    EXPECT_EQ(g.S().SpawnCount, 30);
    EXPECT_EQ(g.Image(2).Y, 600);
    EXPECT_EQ(g.Image(3).Y, 603);
    EXPECT_EQ(g.Image(4).Y, 605);
}

// The tree that uses up the quota is parked at 600 in that same tick. Falling 3 a tick it stands
// at 1500 after 300 more ticks and at 1503 after 301, so the expected count matches the first Y
// above 1500.
TEST(Obstacles, LevelEndsThreeHundredOneTicksAfterTheLastReentryByALiveTree) {
    HeadlessGame g("301");
    Fly(g);
    ClearTheSky(g);
    g.S().SpawnCount = 29;
    g.Image(kTree1).X = 0;
    g.Image(kTree1).Y = 599;
    g.Tick();
    ASSERT_EQ(g.S().SpawnCount, 30);
    int ticks = 0;
    // The cap of 400 turns a level that never ends into a failed count instead of a hanging test.
    while (g.S().LevelPhase != PhaseObstaclesDone && ticks < 400) {
        g.Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 301);
    // The kinds that do not move in level 1 wait below the screen.
    EXPECT_EQ(g.Image(kTree2).Y, 600);
    EXPECT_EQ(g.Image(kDuck).Y, 600);
}

TEST(Obstacles, DamageByKindAndAssistAndTheCrashAtZeroOrBelow) {
    const SoundCalls crash = {{"stop", "motor"}, {"stop", "motor_ponarazu"}, {"play", "vybuch"}};
    const SoundCalls tree = {{"stop", "motor"}, {"play", "motor_ponarazu"}};
    const SoundCalls duck = {{"play", "husa"}};
    auto then = [](SoundCalls a, const SoundCalls& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* Picture;
        int Id;
        int Health;
        int After;
        const char* Broken;
        SoundCalls Sounds;
        Assists Assist = {};
    };
    const Assists gentle{.Gentle = true}, invincible{.Invincible = true};
    for (const Case& c : {
             Case{"strom1", kTree1, 3, 2, "strom1_deform", tree},
             Case{"strom2", kTree2, 3, 0, "strom2_deform", crash},
             Case{"kachna", kDuck, 3, 1, "kachna_mrtva", duck},
             Case{"strom1", kTree1, 1, 0, "strom1_deform", then(tree, crash)},
             Case{"strom2", kTree2, 1, -2, "strom2_deform", crash},
             Case{"kachna", kDuck, 2, 0, "kachna_mrtva", then(duck, crash)},
             // Gentle hits cost one point whatever the kind; the last point still crashes.
             Case{"strom2", kTree2, 3, 2, "strom2_deform", {}, gentle},
             Case{"kachna", kDuck, 3, 2, "kachna_mrtva", duck, gentle},
             Case{"strom1", kTree1, 3, 2, "strom1_deform", tree, gentle},
             Case{"strom2", kTree2, 1, 0, "strom2_deform", crash, gentle},
             // Invincible: the hit breaks and sounds as ever and costs nothing, even the last
             // point.
             Case{"strom1", kTree1, 1, 1, "strom1_deform", tree, invincible},
             Case{"strom2", kTree2, 1, 1, "strom2_deform", {}, invincible},
             Case{"kachna", kDuck, 3, 3, "kachna_mrtva", duck, invincible},
             // More health: a dark fir costs its 3.
             Case{"strom2", kTree2, 9, 6, "strom2_deform", {}, {.StartHealth = 9}},
         }) {
        SCOPED_TRACE(std::string(c.Picture) + " from " + std::to_string(c.Health) +
                     (c.Assist.Gentle ? " gentle" : "") +
                     (c.Assist.Invincible ? " invincible" : ""));
        HeadlessGame g("damage");
        g.Formek.Game.Assist = c.Assist;
        Fly(g);
        ClearTheSky(g);
        g.S().Health = c.Health;
        OnThePlane(g, c.Id);
        g.Sounds.clear();
        g.Tick();
        EXPECT_EQ(g.S().Health, c.After);
        EXPECT_EQ(g.PictureOf(c.Id), c.Broken);
        EXPECT_EQ(g.S().Crashed, c.After <= 0 ? 1 : 0);
        EXPECT_EQ(g.S().Screen, c.After <= 0 ? ScreenCrashed : ScreenPlaying);
        EXPECT_EQ(g.Sounds, c.Sounds);
    }
}

TEST(Obstacles, AnObstacleNeverHurtsTwice) {
    HeadlessGame g("hurt-once");
    Fly(g);
    ClearTheSky(g);
    OnThePlane(g, kTree1);
    g.Tick();
    ASSERT_EQ(g.S().Health, 2);
    // The tree is put back before each tick because it would otherwise fall away from the plane
    // and prove nothing.
    for (int t = 0; t < 10; ++t) {
        OnThePlane(g, kTree1);
        g.Tick();
    }
    EXPECT_EQ(g.S().Health, 2);
    EXPECT_EQ(g.PictureOf(kTree1), "strom1_deform");
}

// Hits are taken in id order: the first tree brings health from 2 to 1, the second to 0, and that
// is the crash. The duck touches the plane in the same tick but stays alive, and health stays 0
// instead of going to -2.
TEST(Obstacles, AfterTheCrashingHitLaterObstaclesOfTheTickLeaveThePlaneAlone) {
    HeadlessGame g("hit-order");
    Fly(g);
    ClearTheSky(g);
    g.S().Health = 2;
    for (int id : {kTree1, kTree1 + 1, kDuck}) OnThePlane(g, id);
    g.Tick();
    EXPECT_EQ(g.S().Health, 0);
    EXPECT_EQ(g.S().Crashed, 1);
    EXPECT_EQ(g.PictureOf(kTree1), "strom1_deform");
    EXPECT_EQ(g.PictureOf(kTree1 + 1), "strom1_deform");
    EXPECT_EQ(g.PictureOf(kDuck), "kachna");
}

TEST(Obstacles, DeadDuckFallsSlowerUnderThePlaneAndIsRemovedBelowTheScreen) {
    HeadlessGame g("dead-duck");
    Fly(g);
    ClearTheSky(g);
    // A live duck falls 4 a tick at this level and not at all below it, so the 3 expected later
    // can only belong to the dead one.
    g.S().Level = 3;
    OnThePlane(g, kDuck);
    g.Tick();
    ASSERT_EQ(g.PictureOf(kDuck), "kachna_mrtva");
    EXPECT_EQ(g.Image(kDuck).Z(), 5);  // the hit came after this step's duck rules
    const double y = g.Image(kDuck).Y;
    g.Tick();
    EXPECT_EQ(g.Image(kDuck).Z(), 3);
    EXPECT_LT(DrawIndex(g, kDuck), DrawIndex(g, kPlane));
    EXPECT_EQ(g.Image(kDuck).Y, y + 3);
    EXPECT_EQ(g.S().Health, 1);
    // 200 ticks of 3 pixels make 600, the full height of the screen, enough from any place on it.
    g.Tick(200);
    EXPECT_EQ(g.Sprite(kDuck), nullptr);
}

// As written a broken obstacle leaves the game below the screen. With assists that let the
// plane live through more hits it comes back whole at the top while the quota lasts, so that
// a plane that broke them all still sees its level end; a broken dark fir falls too.
TEST(Obstacles, WithMoreHitsABrokenObstacleComesBackWholeWhileTheQuotaLasts) {
    struct Case {
        Assists Assist;
        int Id;
        const char* Broken;
        int SpawnCount;
        const char* After;  // nullptr: removed
        int Y, Z;
    };
    const Case cases[] = {
        {{}, kTree1, "strom1_deform", 0, nullptr, 0, 0},
        {{.Speed = 50}, kDuck, "kachna_mrtva", 0, nullptr, 0, 0},
        {{.Invincible = true}, kTree1, "strom1_deform", 0, "strom1", -600, 2},
        {{.StartHealth = 9}, kTree2, "strom2_deform", 0, "strom2", -600, 2},
        {{.Gentle = true}, kDuck, "kachna_mrtva", 0, "kachna", -800, 5},
        // The quota's last re-entry, parked just below the screen as every obstacle then is.
        {{.Refill = true}, kTree1, "strom1_deform", 29, "strom1", 600, 2},
        {{.Refill = true}, kTree1, "strom1_deform", 30, nullptr, 0, 0},  // the quota used
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Broken) + " " + std::to_string(c.Assist.MoreHits()));
        HeadlessGame g("come-back");
        g.Formek.Game.Assist = c.Assist;
        Fly(g);
        ClearTheSky(g);
        Show(g, c.Id, c.Broken);
        g.Image(c.Id).Y = 599;
        g.S().SpawnCount = c.SpawnCount;
        g.Tick(2);
        EXPECT_EQ(g.S().SpawnCount, std::min(c.SpawnCount + 1, 30));
        if (!c.After) {
            EXPECT_EQ(g.Sprite(c.Id), nullptr);
            continue;
        }
        ASSERT_NE(g.Sprite(c.Id), nullptr);
        EXPECT_EQ(g.PictureOf(c.Id), c.After);
        EXPECT_EQ(g.Image(c.Id).Z(), c.Z);
        EXPECT_NEAR(g.Image(c.Id).Y, c.Y, 10);
    }
}

// Below level 11 a tree's Y is one of (11 - level) x 100 values ending at -401: 1000 values from
// -1400 at level 1, 100 values from -500 at level 10. Ducks lie 300 higher. From level 11 on
// nothing is left to chance.
TEST(Obstacles, ReseedingPutsThemAboveTheScreenByLevel) {
    struct Case {
        int Level;
        int TreeLow, TreeHigh, DuckLow, DuckHigh;
    };
    HeadlessGame g("reseed");
    StartEndless(g);
    g.Tick(209);
    Show(g, kTree1, "strom1_deform");
    g.Image(kTree1).Y = 100;
    // Set once for the whole loop, yet every level must show its own range from its first tick, so
    // places are drawn anew while it holds.
    g.S().LevelCleared = true;
    bool firstTick = true;
    // Level 11 and later: trees at -400, ducks at -700.
    for (const Case& c : {Case{1, -1400, -401, -1700, -701}, Case{5, -1000, -401, -1300, -701},
                          Case{10, -500, -401, -800, -701}, Case{11, -400, -400, -700, -700},
                          Case{12, -400, -400, -700, -700}, Case{25, -400, -400, -700, -700}}) {
        SCOPED_TRACE(c.Level);
        g.S().Level = c.Level;
        double treeMin = 1e9, treeMax = -1e9, duckMin = 1e9, duckMax = -1e9;
        for (int t = 0; t < 100; ++t) {
            if (firstTick) {
                // A broken tree gets a new X only, and goes on falling.
                const double brokenX = g.Image(kTree1).X;
                g.Tick();
                EXPECT_EQ(g.Image(kTree1).Y, 103);
                EXPECT_NE(g.Image(kTree1).X, brokenX);
                firstTick = false;
            } else {
                g.Tick();
            }
            // Starts after the broken tree, which keeps falling outside these ranges and is
            // removed once it leaves the screen.
            for (int id = kTree1 + 1; id <= kLastObstacle; ++id) {
                TImageSprite& o = g.Image(id);
                EXPECT_GE(o.X, 0);
                EXPECT_LT(o.X, 800 - o.Width);
                if (id < kDuck) {
                    treeMin = std::min(treeMin, o.Y);
                    treeMax = std::max(treeMax, o.Y);
                } else {
                    duckMin = std::min(duckMin, o.Y);
                    duckMax = std::max(duckMax, o.Y);
                }
            }
        }
        EXPECT_GE(treeMin, c.TreeLow);
        EXPECT_LE(treeMax, c.TreeHigh);
        EXPECT_GE(duckMin, c.DuckLow);
        EXPECT_LE(duckMax, c.DuckHigh);
        // The whole range is drawn from.
        EXPECT_LE(treeMin, c.TreeLow + (c.TreeHigh - c.TreeLow) / 10);
        // Within a tenth of the range from its end: at level 1 the span is 999, so the highest
        // tree must reach -401 - 99 = -500 and the lowest -1301. From level 11 on the span is 0
        // and the match must be exact.
        EXPECT_GE(treeMax, c.TreeHigh - (c.TreeHigh - c.TreeLow) / 10);
        EXPECT_LE(duckMin, c.DuckLow + (c.DuckHigh - c.DuckLow) / 10);
        EXPECT_GE(duckMax, c.DuckHigh - (c.DuckHigh - c.DuckLow) / 10);
    }
}

}  // namespace brizolan::testing
