// The reactive pilot of tools/pilot, a tool and no test of the game: that it flies a few
// hundred ticks, and steers by what it saw a reaction time ago.
#include <gtest/gtest.h>

#include "support/flight.h"
#include "support/headless_game.h"
#include "tools/pilot/reactive.h"

namespace brizolan::testing {
namespace {

TEST(ReactivePilot, FliesTheMissionForAFewHundredTicks) {
    const std::string dir = TempDir("reactive-pilot");
    WriteGameData(dir);
    InFolder in(dir);
    const pilot::Flight f = pilot::FlyMission({.Invincible = true}, 1, 600);
    EXPECT_EQ(f.Ticks, 600);
    EXPECT_EQ(f.Level, 1);
    EXPECT_FALSE(f.Crashed);
    EXPECT_EQ(f.Health, 3);
}

TEST(ReactivePilot, DodgesWhatItSawTwentyTicksAgo) {
    HeadlessGame g("reactive-dodge");
    Fly(g);
    ClearTheSky(g);
    pilot::ReactivePilot p;
    // A tree straight ahead, a little to the plane's left: seen now, acted on 20 ticks on.
    TImageSprite& plane = g.Image(kPlane);
    TImageSprite& tree = g.Image(kTree1);
    tree.X = plane.X + plane.Width / 2.0 - tree.Width + 10;
    tree.Y = plane.Y - 150 - tree.Height;
    EXPECT_FALSE(p.Next(g.Formek).any());
    ClearTheSky(g);
    for (int t = 1; t < 20; ++t) EXPECT_FALSE(p.Next(g.Formek).any()) << t;
    const InputStates dodge = p.Next(g.Formek);
    EXPECT_TRUE(dodge[StateRight]);
    EXPECT_FALSE(dodge[StateLeft]);
    // Then nothing in the way: back toward the middle, from the right of it.
    plane.X = 600;
    for (int t = 0; t < 20; ++t) p.Next(g.Formek);
    EXPECT_TRUE(p.Next(g.Formek)[StateLeft]);
}

}  // namespace
}  // namespace brizolan::testing
