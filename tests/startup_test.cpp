// The start of the game: the state, the sprites and their order after the creation handler.
#include <gtest/gtest.h>

#include "support/headless_game.h"

namespace brizolan::testing {

TEST(StartUp, StateHasItsStartValues) {
    HeadlessGame g("start-values");
    const GameState& s = g.S();
    EXPECT_EQ(s.Screen, ScreenMainMenu);
    EXPECT_EQ(s.MenuCursor, 1);
    EXPECT_EQ(s.Level, 1);
    EXPECT_EQ(s.Health, 3);
    EXPECT_EQ(s.GameMode, ModeNone);
    EXPECT_EQ(s.TextX1, 800);
    EXPECT_EQ(s.TextX2, 830);
    EXPECT_EQ(s.TextX3, 860);
    EXPECT_EQ(s.TextX4, -240);  // "Orvanel 2003" is 12 bytes
    EXPECT_EQ(s.Cloud1Y, -300);
    EXPECT_EQ(s.Cloud2Y, -400);
    EXPECT_EQ(s.PlaneX, 0);
    EXPECT_EQ(s.SmokeFrame, 0);
    EXPECT_EQ(g.formek.DXSpriteEngine.Count(), 26u);
}

}  // namespace brizolan::testing
