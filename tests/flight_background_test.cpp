// The background's move step: the start picture sliding away, the level ends, the backdrop
// over the question, story and ending screens, and the final approach of the mission.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "support/flight.h"
#include "support/json.h"

namespace brizolan::testing {

namespace {

// Mission level 5, entered with Enter on the story picture before it.
void StartMissionLevel5(HeadlessGame& g) {
    StartMission(g);
    g.S().Level = 4;
    g.S().Screen = ScreenLevelDone;
    g.Key(vk::Return);
}

// The level's quota used and one tree just above the depth that ends the level: this tick's
// obstacles signal the end.
void SignalLevelEnd(HeadlessGame& g) {
    ClearTheSky(g);
    g.S().SpawnCount = g.S().Level * 30;
    g.Image(kTree1).Y = 1499;
    g.Tick();
}

// Ticks until the state matches; answers the number of ticks, or limit + 1 when it never did.
int TicksUntil(HeadlessGame& g, const std::function<bool(const GameState&)>& done, int limit) {
    for (int t = 1; t <= limit; ++t) {
        g.Tick();
        if (done(g.S())) return t;
    }
    return limit + 1;
}

void ExpectBackground(HeadlessGame& g, double x, double y, int z, const std::string& picture) {
    TImageSprite& bg = g.Image(kBackground);
    EXPECT_EQ(bg.X, x);
    EXPECT_EQ(bg.Y, y);
    EXPECT_EQ(bg.Z(), z);
    EXPECT_EQ(g.PictureOf(kBackground), picture);
}

const SoundCalls kEnginesStopped = {{"stop", "motor"}, {"stop", "motor_ponarazu"}};

}  // namespace

TEST(Background, IntroEndsOnThe201stStepInEitherGame) {
    struct Case {
        const char* Game;
        const char* Keys;
    };
    for (const Case& c : {Case{"mission", "key Enter\nkey Enter\nkey Enter\n"},
                          Case{"endless", "key Enter\nkey Down\nkey Enter\nkey Enter\n"}}) {
        SCOPED_TRACE(c.Game);
        const ScriptRun run = RunScript(std::string("intro-") + c.Game,
                                        std::string("seed 7\n") + c.Keys + "tick 202\n");
        ASSERT_EQ(run.Status, 0);
        std::map<int, Json> ticks;
        for (const std::string& line : run.Trace) {
            Json j = ParseJson(line);
            if (j["event"].Text() == "tick") ticks[j["tick"].Int()] = j;
        }
        ASSERT_EQ(ticks.size(), 202u);
        auto background = [&](int t) -> const Json& {
            const Json& sprite = ticks.at(t)["sprites"][kBackground];
            EXPECT_EQ(sprite["id"].Int(), kBackground);
            return sprite;
        };
        EXPECT_EQ(background(1)["picture"].Text(), "pozadi_Hra1");
        EXPECT_EQ(background(1)["y"].Number(), 3);
        EXPECT_EQ(background(1)["z"].Int(), -2);
        EXPECT_EQ(ticks.at(200)["LevelPhase"].Int(), PhaseIntro);
        EXPECT_EQ(background(200)["y"].Number(), 600);
        EXPECT_EQ(ticks.at(201)["LevelPhase"].Int(), PhaseFlying);
        EXPECT_EQ(background(201)["y"].Number(), 603);
        // Hidden under the ground texture from the next step on, and still.
        EXPECT_EQ(background(202)["z"].Int(), -4);
        EXPECT_EQ(background(202)["y"].Number(), 603);
    }
}

TEST(Background, LevelEndIsHandledOneTickAfterTheObstaclesSignalIt) {
    struct Case {
        int Mode;
        int Level;
        int Screen;
        std::string Message;
    };
    for (const Case& c : {Case{ModeMission, 1, ScreenLevelDone, ""},
                          Case{ModeEndless, 1, ScreenPlaying, "Level 2- press ENTER"},
                          Case{ModeEndless, 9, ScreenPlaying, "Level 10- press ENTER"}}) {
        SCOPED_TRACE(c.Message);
        HeadlessGame g("level-end");
        c.Mode == ModeMission ? StartMission(g) : StartEndless(g);
        g.Tick(201);
        g.S().Level = c.Level;

        SignalLevelEnd(g);
        EXPECT_EQ(g.S().LevelPhase, PhaseObstaclesDone);
        EXPECT_EQ(g.S().Screen, ScreenPlaying);
        EXPECT_FALSE(g.S().LevelCleared);
        EXPECT_TRUE(g.S().TextLine1.empty());

        g.Sounds.clear();
        g.Tick();
        EXPECT_EQ(g.S().Screen, c.Screen);
        EXPECT_TRUE(g.S().LevelCleared);
        EXPECT_EQ(g.S().TextLine1, c.Message);
        EXPECT_EQ(g.S().MenuCursor, 0);
        if (c.Mode == ModeMission) {
            ExpectBackground(g, 0, 0, 6, "pozadi_menu");
            EXPECT_EQ(g.Sounds, kEnginesStopped);
        } else {
            EXPECT_EQ(g.Image(kBackground).Z(), -4);
            EXPECT_TRUE(g.Sounds.empty());
        }
    }
}

TEST(Background, EndlessLevelAfterTheFirstFliesOneStepAfterEnter) {
    HeadlessGame g("endless-next");
    StartEndless(g);
    g.Tick(201);
    SignalLevelEnd(g);
    g.Tick();
    // The tree past 1500 signals once more before it is re-seeded, so the level end runs
    // again in the next step; after that the phase stays at flying.
    EXPECT_EQ(g.S().LevelPhase, PhaseObstaclesDone);
    g.Tick();
    EXPECT_EQ(g.S().LevelPhase, PhaseFlying);
    EXPECT_EQ(g.S().TextLine1, "Level 2- press ENTER");

    // The plane can be steered while the message shows.
    const double x = g.Image(kPlane).X;
    g.Input.Held = {vk::Left};
    g.Tick();
    g.Input.Held.clear();
    EXPECT_EQ(g.Image(kPlane).X, x - 2);

    g.Key(vk::Return);
    EXPECT_EQ(g.S().Level, 2);
    EXPECT_EQ(g.S().LevelPhase, PhaseIntro);
    EXPECT_TRUE(g.S().TextLine1.empty());
    g.Tick();
    EXPECT_EQ(g.S().LevelPhase, PhaseFlying);
    EXPECT_EQ(g.Image(kBackground).Y, 606);
}

TEST(Background, BackdropCoversTheQuestionStoryAndFirstEndingOnEveryStep) {
    struct Case {
        int Screen;
        bool Covered;
    };
    HeadlessGame g("backdrop");
    StartMission(g);
    g.Tick(201);
    ClearTheSky(g);
    for (const Case& c :
         {Case{ScreenQuitQuery, true}, Case{ScreenLevelDone, true}, Case{ScreenEnding1, true},
          Case{ScreenEnding2, false}, Case{ScreenCrashed, false}, Case{ScreenLanding, false},
          Case{ScreenMainMenu, false}, Case{ScreenGameType, false}, Case{ScreenPlayers, false},
          Case{ScreenStory, false}, Case{ScreenAuthors, false}, Case{ScreenNotAvailable, false}}) {
        SCOPED_TRACE(c.Screen);
        g.S().Screen = c.Screen;
        for (int step = 0; step < 2; ++step) {
            TImageSprite& bg = g.Image(kBackground);
            bg.X = 5;
            bg.Y = -50;
            bg.SetZ(-4);
            bg.PictureItem = &g.Formek.ImageList.FindPicture("pozadi_Hra1");
            g.Sounds.clear();
            g.Tick();
            if (c.Covered) {
                ExpectBackground(g, 0, 0, 6, "pozadi_menu");
                EXPECT_EQ(g.Sounds, kEnginesStopped);
            } else {
                ExpectBackground(g, 5, -50, -4, "pozadi_Hra1");
                EXPECT_TRUE(g.Sounds.empty());
            }
        }
    }
}

TEST(Background, DestinationIsHeldAboveTheScreenWhileTheCountIs149) {
    HeadlessGame g("count-149");
    StartMissionLevel5(g);
    ClearTheSky(g);
    g.S().SpawnCount = 149;
    for (int step = 0; step < 3; ++step) {
        g.Image(kBackground).X = 7;
        g.Image(kBackground).Y = -100;
        g.Tick();
        EXPECT_EQ(g.Image(kBackground).X, 0);
        EXPECT_EQ(g.Image(kBackground).Y, -600);
    }
    g.S().SpawnCount = 150;
    g.Image(kBackground).X = 7;
    g.Image(kBackground).Y = -100;
    g.Tick();
    EXPECT_EQ(g.Image(kBackground).X, 7);
    EXPECT_EQ(g.Image(kBackground).Y, -100);

    // The endless game has no destination: its fifth level's count of 149 moves nothing.
    HeadlessGame endless("count-149-endless");
    StartEndless(endless);
    endless.Tick(201);
    ClearTheSky(endless);
    endless.S().Level = 5;
    endless.S().SpawnCount = 149;
    endless.Tick();
    EXPECT_EQ(endless.Image(kBackground).Y, 603);
}

TEST(Background, ApproachSlidesToMinus3AndOnlyThenEnterLeadsToTheEndings) {
    HeadlessGame g("approach");
    StartMissionLevel5(g);
    ClearTheSky(g);
    // The 150th re-entry on a step that still saw 149.
    g.S().SpawnCount = 149;
    g.Image(kTree1).Y = 599;
    g.Tick();
    ASSERT_EQ(g.S().SpawnCount, 150);
    EXPECT_EQ(g.Image(kBackground).Y, -600);

    ASSERT_LE(TicksUntil(
                  g, [](const GameState& s) { return s.LevelPhase == PhaseObstaclesDone; }, 400),
              400);
    for (int move = 1; move <= 205; ++move) {
        SCOPED_TRACE(move);
        if (move == 100) {
            g.Key(vk::Return);
            EXPECT_EQ(g.S().Screen, ScreenEnding1);
        }
        g.Tick();
        EXPECT_EQ(g.S().Screen, ScreenLanding);
        ExpectBackground(g, 0, -600 + 3 * std::min(move, 199), -2, "pozadi_Hra2");
    }

    g.Key(vk::Return);
    g.Sounds.clear();
    g.Tick();
    EXPECT_EQ(g.S().Screen, ScreenEnding1);
    ExpectBackground(g, 0, 0, 6, "pozadi_menu");
    EXPECT_EQ(g.Sounds, kEnginesStopped);
    // The obstacles below the screen keep signalling the level end; the ending stays.
    g.Tick(50);
    EXPECT_EQ(g.S().Screen, ScreenEnding1);
    ExpectBackground(g, 0, 0, 6, "pozadi_menu");

    g.Key(vk::Return);
    g.Tick(50);
    EXPECT_EQ(g.S().Screen, ScreenEnding2);
    ExpectBackground(g, 0, 0, 6, "pozadi_menu");
    EXPECT_FALSE(g.Formek.Closed());
    g.Key(vk::Return);
    EXPECT_TRUE(g.Formek.Closed());
}

TEST(Background, ApproachBeginsWhenTheCountSkips149) {
    HeadlessGame g("count-skips");
    StartMissionLevel5(g);
    ClearTheSky(g);
    // Two trees level with each other leave the screen together: 148 to 150 in one tick.
    g.S().SpawnCount = 148;
    g.Image(kTree1).Y = 599;
    g.Image(kTree1 + 1).Y = 599;
    g.Tick();
    ASSERT_EQ(g.S().SpawnCount, 150);
    ASSERT_EQ(g.Image(kBackground).Y, 0);

    EXPECT_LE(TicksUntil(
                  g, [](const GameState& s) { return s.Screen == ScreenLanding; }, 400),
              400);
    ExpectBackground(g, 0, -597, -2, "pozadi_Hra2");
}

TEST(Background, ApproachBeginsAfterAQuitQuestionAnsweredNoAtTheFullCount) {
    HeadlessGame g("count-then-no");
    StartMissionLevel5(g);
    ClearTheSky(g);
    g.S().SpawnCount = 149;
    g.Image(kTree1).Y = 599;
    g.Tick();
    ASSERT_EQ(g.S().SpawnCount, 150);

    g.Key(vk::Escape);
    g.Tick();
    ExpectBackground(g, 0, 0, 6, "pozadi_menu");
    g.Key(vk::Return);  // "Ne"
    ASSERT_EQ(g.S().Screen, ScreenPlaying);

    EXPECT_LE(TicksUntil(
                  g, [](const GameState& s) { return s.Screen == ScreenLanding; }, 400),
              400);
    ExpectBackground(g, 0, -597, -2, "pozadi_Hra2");
}

TEST(Background, QuitQuestionAtAnEndlessLevelEndCanBeAnswered) {
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "Ano" : "Ne");
        HeadlessGame g("question-at-end");
        StartEndless(g);
        g.Tick(201);
        // A question answered "Ne" leaves the background at Y 0 under the texture ...
        g.Key(vk::Escape);
        g.Tick();
        g.Key(vk::Return);
        g.Tick();
        ExpectBackground(g, 0, 0, -4, "pozadi_menu");

        // ... so the level end keeps the phase at its end until Enter.
        SignalLevelEnd(g);
        g.Tick(3);
        EXPECT_EQ(g.S().LevelPhase, PhaseObstaclesDone);
        EXPECT_EQ(g.S().TextLine1, "Level 2- press ENTER");

        g.Key(vk::Escape);
        g.Tick(3);
        EXPECT_EQ(g.S().Screen, ScreenQuitQuery);
        EXPECT_EQ(g.S().TextLine1, ToCp1250("Ukončit?"));
        EXPECT_EQ(g.S().MenuCursor, 3);
        g.Key(vk::Up);
        g.Tick();
        EXPECT_EQ(g.S().MenuCursor, 2);
        if (quit) {
            g.Key(vk::Return);
            EXPECT_TRUE(g.Formek.Closed());
            continue;
        }
        g.Key(vk::Down);
        g.Tick();
        g.Key(vk::Return);
        EXPECT_EQ(g.S().Screen, ScreenPlaying);
        g.Tick();
        EXPECT_EQ(g.S().TextLine1, "Level 2- press ENTER");
        EXPECT_TRUE(g.S().LevelCleared);

        // The next level's intro slides the start picture from Y 0 again: 201 steps.
        g.Key(vk::Return);
        g.Tick(200);
        EXPECT_EQ(g.S().LevelPhase, PhaseIntro);
        g.Tick();
        EXPECT_EQ(g.S().LevelPhase, PhaseFlying);
    }
}

}  // namespace brizolan::testing
