// The plane and its propeller: steering with the push-back at the edges, the crash with its
// explosion and message, the landing glide, and the propeller riding on the plane.
#include <gtest/gtest.h>

#include <set>

#include "game/text_lines.h"
#include "support/flight.h"

namespace brizolan::testing {

namespace {

// The remainder of a negative odd number is -1, hence the test against 0 and not 1. The comparison
// with the cast turns away fractions: 3.5 would otherwise pass as 3.
bool Odd(double v) {
    return static_cast<long long>(v) % 2 != 0 && v == static_cast<long long>(v);
}
bool Even(double v) {
    return static_cast<long long>(v) % 2 == 0 && v == static_cast<long long>(v);
}

}  // namespace

// The plane starts below its lowest flying height of 484 and is brought up 2 pixels a tick: eight
// steps make 16, and the ninth tick shows that it stays. These 200 + 9 ticks are the 209 that
// other tests run to get past the intro and the rise.
TEST(Plane, RisesWithoutInputFrom500To484WhenFlyingBegins) {
    HeadlessGame g("rise");
    StartMission(g);
    // Input moves nothing during the intro.
    g.Input.Held = {vk::Left, vk::Up};
    g.Tick(200);
    // Released before the first tick of flight, or Left would move X away from 427 and Up would
    // add to the rise.
    g.Input.Held.clear();
    EXPECT_EQ(g.Image(kPlane).X, 427);
    EXPECT_EQ(g.Image(kPlane).Y, 500);
    for (double y : {498, 496, 494, 492, 490, 488, 486, 484, 484}) {
        g.Tick();
        EXPECT_EQ(g.Image(kPlane).Y, y);
        EXPECT_EQ(g.S().PlaneY, y);
    }
    EXPECT_EQ(g.Image(kPlane).X, 427);
}

// Steps of 2 from (427, 484) keep X odd and Y even, so the limits are the last such values the
// plane may show. Checking after every tick proves that a key held at an edge never lets it be
// seen beyond.
TEST(Plane, SteeringKeepsTheOddXFrom1To683AndTheEvenYFrom2To484) {
    struct Case {
        std::uint16_t Key;
        int Ticks;
        double X, Y;
    };
    HeadlessGame g("edges");
    Fly(g);
    ClearTheSky(g);
    // Each case starts where the one before ended, so their order matters. The ways take (427 - 1)
    // / 2 = 213, 341, 241 and 241 ticks; the rest are spent pushing against the edge.
    for (const Case& c : {Case{vk::Left, 260, 1, 484}, Case{vk::Right, 400, 683, 484},
                          Case{vk::Up, 300, 683, 2}, Case{vk::Down, 300, 683, 484}}) {
        SCOPED_TRACE(c.Key);
        g.Input.Held = {c.Key};
        for (int t = 0; t < c.Ticks; ++t) {
            g.Tick();
            const TImageSprite& plane = g.Image(kPlane);
            ASSERT_TRUE(Odd(plane.X)) << plane.X;
            ASSERT_TRUE(Even(plane.Y)) << plane.Y;
            ASSERT_GE(plane.X, 1);
            ASSERT_LE(plane.X, 683);
            ASSERT_GE(plane.Y, 2);
            ASSERT_LE(plane.Y, 484);
        }
        EXPECT_EQ(g.Image(kPlane).X, c.X);
        EXPECT_EQ(g.Image(kPlane).Y, c.Y);
    }
}

// Movement counts ticks and not time, unlike the picture animations, whose position grows with the
// lag handed to the tick.
TEST(Plane, MovesTwoPixelsPerTickWhateverTheLag) {
    HeadlessGame g("lag");
    Fly(g);
    ClearTheSky(g);
    g.Input.Held = {vk::Left};
    for (int lag : {1, 10, 100, 1000}) {
        SCOPED_TRACE(lag);
        const double x = g.Image(kPlane).X;
        g.Tick(1, lag);
        EXPECT_EQ(g.Image(kPlane).X, x - 2);
    }
}

TEST(Plane, OppositeStatesCancel) {
    struct Case {
        std::set<std::uint16_t> Held;
        double Dx, Dy;
    };
    HeadlessGame g("opposite");
    Fly(g);
    ClearTheSky(g);
    g.Input.Held = {vk::Up};
    // 50 ticks lift it to 384. At 484 the edge would hold the plane by itself and hide whether Up
    // and Down cancel.
    g.Tick(50);  // away from the bottom edge
    for (const Case& c :
         {Case{{vk::Left, vk::Right}, 0, 0}, Case{{vk::Up, vk::Down}, 0, 0},
          Case{{vk::Left, vk::Right, vk::Up}, 0, -2}, Case{{vk::Up, vk::Down, vk::Right}, 2, 0},
          Case{{vk::Left, vk::Right, vk::Up, vk::Down}, 0, 0}}) {
        const double x = g.Image(kPlane).X, y = g.Image(kPlane).Y;
        g.Input.Held = c.Held;
        g.Tick();
        EXPECT_EQ(g.Image(kPlane).X, x + c.Dx);
        EXPECT_EQ(g.Image(kPlane).Y, y + c.Dy);
    }
}

TEST(Plane, InputMovesNothingOffTheFlyingScreenOrAfterACrash) {
    HeadlessGame g("parked");
    Fly(g);
    ClearTheSky(g);
    // Held through the whole test, so any tick that read the input would show as a move of 2
    // pixels.
    g.Input.Held = {vk::Left, vk::Up};
    g.Key(vk::Escape);  // the quit question
    g.Tick(5);
    EXPECT_EQ(g.Image(kPlane).X, 427);
    EXPECT_EQ(g.Image(kPlane).Y, 484);
    g.Key(vk::Return);  // "Ne": steered again
    g.Tick();
    EXPECT_EQ(g.Image(kPlane).X, 425);
    EXPECT_EQ(g.Image(kPlane).Y, 482);

    for (int screen : {ScreenLevelDone, ScreenEnding1, ScreenMainMenu}) {
        SCOPED_TRACE(screen);
        g.S().Screen = screen;
        g.Tick(3);
        EXPECT_EQ(g.Image(kPlane).X, 425);
        EXPECT_EQ(g.Image(kPlane).Y, 482);
    }

    g.S().Screen = ScreenPlaying;
    OnThePlane(g, kTree2);  // 3 points: the crash
    g.Tick();
    ASSERT_EQ(g.S().Crashed, 1);
    // Taken after the crash tick, since the plane may still be steered in the tick in which it is
    // hit.
    const double x = g.Image(kPlane).X, y = g.Image(kPlane).Y;
    g.Tick(10);
    EXPECT_EQ(g.Image(kPlane).X, x);
    EXPECT_EQ(g.Image(kPlane).Y, y);
}

// The glide changes X from either side but Y only upwards: a plane at 2 is already above 100 and
// stays there. X ends at 408 from an even start and at 407 from an odd one.
TEST(Plane, LandingGlideEndsAtTheLandingPoint) {
    struct Case {
        double X, Y;
        double EndX, EndY;
    };
    for (const Case& c :
         {Case{427, 484, 407, 100},  // the odd X of the start: 409 and back each step
          Case{1, 300, 407, 100}, Case{683, 2, 407, 2},  // higher up: keeps its height
          Case{300, 200, 408, 100}}) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        HeadlessGame g("landing");
        Fly(g);
        ClearTheSky(g);
        g.Image(kPlane).X = c.X;
        g.Image(kPlane).Y = c.Y;
        g.S().Screen = ScreenLanding;
        // Both keys pull away from the landing point, so reading them would spoil the end
        // position.
        g.Input.Held = {vk::Left, vk::Down};  // no input is read
        g.Tick(400);
        EXPECT_EQ(g.Image(kPlane).X, c.EndX);
        EXPECT_EQ(g.Image(kPlane).Y, c.EndY);
        EXPECT_EQ(g.S().PlaneX, c.EndX);
        EXPECT_EQ(g.S().PlaneY, c.EndY);
        // The propeller rides along, standing still.
        EXPECT_EQ(g.Image(kPropeller).X, c.EndX + 49);
        EXPECT_EQ(g.Image(kPropeller).Y, c.EndY + 21);
        EXPECT_EQ(g.Image(kPropeller).Pattern(), 0);
    }
}

TEST(Plane, CrashShowsOnItsOwnTickAndTheExplosionStaysOnItsLastPattern) {
    struct Case {
        bool Mission;
    };
    for (const Case& c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.Mission ? "mission" : "endless");
        HeadlessGame g("crash");
        c.Mission ? StartMission(g) : StartEndless(g);
        g.Tick(209);
        ClearTheSky(g);
        OnThePlane(g, kTree2);
        g.Sounds.clear();
        g.Tick();

        // A reference to the live state, so the checks at the end of the case see later values;
        // the message and its text are copied to compare against.
        const GameState& s = g.S();
        ASSERT_EQ(s.Crashed, 1);
        EXPECT_EQ(s.Health, 0);
        EXPECT_EQ(s.Screen, ScreenCrashed);
        EXPECT_EQ(s.MenuCursor, 0);
        const int message = s.CrashMessage;
        // Only a mission picks from the numbered messages; the endless game has one fixed text.
        // Both are compared as code page bytes.
        const Bytes text = c.Mission ? CrashText(message) : ToCp1250("Konec!");
        EXPECT_EQ(s.TextLine1, text);
        TImageSprite& plane = g.Image(kPlane);
        EXPECT_EQ(g.PictureOf(kPlane), "vybuch");
        EXPECT_EQ(plane.FrameCount, 10);
        EXPECT_EQ(plane.FramePos, 0);
        EXPECT_FALSE(plane.FrameLooped);
        // The propeller went with the crash tick's moves.
        EXPECT_EQ(g.Sprite(kPropeller), nullptr);
        EXPECT_EQ(g.Sounds,
                  (std::vector<std::pair<std::string, std::string>>{
                      {"stop", "motor"}, {"stop", "motor_ponarazu"}, {"play", "vybuch"}}));

        g.Tick(5, 10);
        // 5 ticks x 10 lag x the speed 0.01 = 0.5.
        EXPECT_DOUBLE_EQ(plane.FramePos, 0.5);
        // 200 more such ticks would carry the position to 20.5, far past the 10 patterns, so an
        // animation that looped would show another pattern than 9 in the 20 ticks that follow.
        g.Tick(200, 10);
        for (int t = 0; t < 20; ++t) {
            g.Tick(1, 10);
            EXPECT_EQ(plane.Pattern(), 9);
            EXPECT_EQ(plane.FrameSpeed, 0.01);
        }
        // The message was chosen once; no key but Enter leaves the crash screen.
        g.Key(vk::Escape);
        g.Tick(3);
        EXPECT_EQ(s.CrashMessage, message);
        EXPECT_EQ(s.TextLine1, text);
        EXPECT_EQ(s.Screen, ScreenCrashed);
        g.Key(vk::Return);
        EXPECT_TRUE(g.Formek.Closed());
    }
}

TEST(Plane, EachOfTheFiveCrashMessagesCanComeUp) {
    std::set<int> seen;
    // A different seed for each game lets the random choice differ. The loop ends as soon as all
    // five have been seen, and 60 seeds bound it if one never comes.
    for (std::uint32_t seed = 1; seed <= 60 && seen.size() < 5; ++seed) {
        HeadlessGame g("messages", CachedGamePictures(), seed);
        StartMission(g);
        // With one point left the 1-point tree is enough to crash, even on the first tick of the
        // mission, without waiting for the intro.
        g.S().Health = 1;
        OnThePlane(g, kTree1);
        g.Tick();
        ASSERT_EQ(g.S().Crashed, 1);
        seen.insert(g.S().CrashMessage);
        EXPECT_EQ(g.S().TextLine1, CrashText(g.S().CrashMessage));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
}

// The propeller sits 49 right of and 21 below the plane's corner. Comparing both after the same
// tick, with the plane moving diagonally, would show a propeller that lagged one step behind.
TEST(Plane, PropellerRidesOnThePlaneOfTheSameTickAndTurnsOnlyInFlight) {
    HeadlessGame g("propeller");
    Fly(g);
    ClearTheSky(g);
    TImageSprite& propeller = g.Image(kPropeller);
    g.Input.Held = {vk::Left, vk::Up};
    for (int t = 0; t < 5; ++t) {
        g.Tick(1, 10);
        EXPECT_EQ(propeller.X, g.Image(kPlane).X + 49);
        EXPECT_EQ(propeller.Y, g.Image(kPlane).Y + 21);
    }
    g.Input.Held.clear();
    const double pos = propeller.FramePos;
    g.Tick(1, 10);
    // A lag of 10 advances the position by 0.2, that is 0.02 for each unit of lag.
    EXPECT_NEAR(propeller.FramePos, pos + 0.2, 1e-9);

    // The quit question holds it on its first pattern; back in flight it starts from there.
    g.Key(vk::Escape);
    g.Tick(3, 10);
    EXPECT_EQ(propeller.FramePos, 0);
    EXPECT_EQ(propeller.FrameCount, 0);
    g.Key(vk::Return);
    // This tick only gives the propeller its 8 patterns back; the position is still 0 and moves
    // from the next tick on.
    g.Tick(1, 10);
    EXPECT_EQ(propeller.FramePos, 0);
    EXPECT_EQ(propeller.FrameCount, 8);
    g.Tick(1, 10);
    EXPECT_NEAR(propeller.FramePos, 0.2, 1e-9);
}

}  // namespace brizolan::testing
