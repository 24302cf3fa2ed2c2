// The assists: where each one comes from (the command line, the file, a script), a mission
// flown through with invincibility, refilled health at the start of a part, the note on the
// crash and ending screens, and a recording that carries its assists and replays byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <variant>

#include "app/options.h"
#include "app/run_plan.h"
#include "game/text_lines.h"
#include "support/flight.h"
#include "support/headless_game.h"
#include "support/json.h"
#include "support/program_runs.h"

namespace brizolan::testing {
namespace {

// From the main menu onto the story of part 1 and into its flight.
constexpr const char* kIntoTheMission = "key Enter\nkey Enter\nkey Enter\n";

TEST(Assists, AnInvincibleMissionWithNoInputClearsLevel1AtFullHealth) {
    const std::string script = std::string(kIntoTheMission) + "tick 4000\n";
    // As written the unsteered plane is hit and crashes in level 1.
    const ScriptRun plain = RunScript("assist-plain", script);
    ASSERT_EQ(plain.Status, 0);
    bool crashed = false;
    for (const std::string& line : plain.Trace) {
        crashed = crashed || ParseJson(line)["Crashed"].Int() == 1;
        EXPECT_EQ(line.find("assists"), std::string::npos);
    }
    EXPECT_TRUE(crashed);

    const ScriptRun run = RunScript("assist-invincible", script, {"--assist-invincible"});
    ASSERT_EQ(run.Status, 0);
    bool cleared = false, hit = false;
    for (const std::string& line : run.Trace) {
        const Json j = ParseJson(line);
        if (j["event"].Text() == "end") {
            EXPECT_FALSE(j.Has("assists"));
            continue;
        }
        EXPECT_EQ(j["Health"].Int(), 3);
        EXPECT_EQ(j["Crashed"].Int(), 0);
        EXPECT_TRUE(j["assists"]["invincible"].Bool());
        EXPECT_EQ(j["assists"]["health"].Int(), 3);
        for (std::size_t i = 0; j["event"].Text() == "tick" && i < j["sprites"].Size(); ++i)
            hit = hit || j["sprites"][i]["picture"].Text().ends_with("_deform");
        cleared = cleared || (j["Screen"].Int() == ScreenLevelDone && j["Level"].Int() == 1);
    }
    EXPECT_TRUE(hit) << "no obstacle broke on the plane: the run proves nothing";
    EXPECT_TRUE(cleared);
}

// Where the assists of a run come from: the command line over the script over the settings
// file; a run that plays a script never takes them from the file.
TEST(Assists, FromTheCommandLineTheScriptOrTheFileButNeverTheFileForAScript) {
    const std::string dir = TempDir("assist-sources");
    WriteText(dir + "/settings.ini", "assist_health = 5\nassist_refill = yes\nspeed = 80\n");
    WriteText(dir + "/assisted.txt", "seed 3\nassist health 9\nassist gentle\ntick 1\n");
    WriteText(dir + "/plain.txt", "tick 1\n");
    struct Case {
        std::vector<std::string> Args;
        Assists Expected;
    };
    const Case cases[] = {
        {{}, {.StartHealth = 5, .Refill = true, .Speed = 80}},
        {{"--assist-health", "3", "--assist-invincible"},
         {.Invincible = true, .Refill = true, .Speed = 80}},
        {{"--script", dir + "/plain.txt"}, {}},
        {{"--script", dir + "/assisted.txt"}, {.StartHealth = 9, .Gentle = true}},
        {{"--script", dir + "/assisted.txt", "--assist-health", "5", "--speed", "60"},
         {.StartHealth = 5, .Gentle = true, .Speed = 60}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--settings", dir + "/settings.ini", "--data-dir", dir};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        std::string shown;
        for (const std::string& a : c.Args) shown += a + " ";
        SCOPED_TRACE(shown);
        const auto old = std::filesystem::current_path();
        auto plan = PrepareRun(args, NativeSettingsPlace);
        std::filesystem::current_path(old);
        ASSERT_TRUE(std::holds_alternative<RunPlan>(plan));
        EXPECT_TRUE(GameAssists(std::get<RunPlan>(plan).Opts) == c.Expected);
    }
}

TEST(Assists, RefillRestoresTheStartHealthWhenAPartOfTheMissionBegins) {
    struct Case {
        Assists Assist;
        int Health, After;
        const char* Engine;
    };
    const Case cases[] = {
        {{}, 1, 1, "motor_ponarazu"},
        {{.Refill = true}, 1, 3, "motor"},
        {{.StartHealth = 9, .Refill = true}, 4, 9, "motor"},
        {{.StartHealth = 9}, 8, 8, "motor_ponarazu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Assist.StartHealth) + (c.Assist.Refill ? " refill " : " ") +
                     std::to_string(c.Health));
        HeadlessGame g("refill");
        g.Formek.Game.Assist = c.Assist;
        g.Formek.StartAtPart(3);
        EXPECT_EQ(g.S().Health, c.Assist.StartHealth);
        g.S().Health = c.Health;
        g.Sounds.clear();
        g.Key(vk::Return);  // part 3 in flight
        EXPECT_EQ(g.S().Level, 3);
        EXPECT_EQ(g.S().Health, c.After);
        EXPECT_EQ(g.Sounds, (SoundCalls{{"play", c.Engine}}));
    }
    // The endless game has no parts: its next level keeps the health.
    HeadlessGame g("refill-endless");
    g.Formek.Game.Assist = {.Refill = true};
    StartEndless(g);
    g.S().LevelCleared = true;
    g.S().Health = 1;
    g.Key(vk::Return);
    EXPECT_EQ(g.S().Level, 2);
    EXPECT_EQ(g.S().Health, 1);
}

TEST(Assists, TheNoteNamesEachAssistThatIsOn) {
    const std::pair<Assists, const char*> cases[] = {
        {{}, ""},
        {{.StartHealth = 9}, "Asistence (zdraví 9)"},
        {{.Gentle = true, .Speed = 75}, "Asistence (mírné nárazy / rychlost 75)"},
        {{.StartHealth = 5, .Gentle = true, .Invincible = true, .Refill = true, .Speed = 50},
         "Asistence (zdraví 5 / mírné nárazy / nezranitelnost / obnova zdraví / rychlost 50)"},
    };
    for (const auto& [assists, note] : cases) {
        EXPECT_EQ(FromCp1250(AssistNote(assists)), note);
        // Every character has its glyph, and the note fits across the screen.
        for (char ch : AssistNote(assists)) EXPECT_GE(GlyphNumber(ch), 0) << note;
        EXPECT_LE(8 + 9 * static_cast<int>(AssistNote(assists).size()), 800) << note;
    }
}

// Two games alike but for the assists, brought to a screen: the frames differ only where the
// note stands, and only on the crash and ending screens.
TEST(Assists, TheNoteStandsInTheTopLeftOfTheCrashAndEndingScreensOnly) {
    const Assists gentle{.Gentle = true};
    const int noteRight = 8 + 9 * static_cast<int>(AssistNote(gentle).size()) + 1;
    for (int screen : {ScreenCrashed, ScreenEnding1, ScreenEnding2, ScreenPlaying, ScreenMainMenu,
                       ScreenLevelDone}) {
        SCOPED_TRACE("screen " + std::to_string(screen));
        HeadlessGame plain("note-plain"), assisted("note-assisted");
        assisted.Formek.Game.Assist = gentle;
        for (HeadlessGame* g : {&plain, &assisted}) {
            StartMission(*g);
            g->Tick(50);
            g->S().Screen = screen;
            g->Tick();
        }
        const Surface &a = *plain.Display.LastFrame, &b = *assisted.Display.LastFrame;
        const bool noted =
            screen == ScreenCrashed || screen == ScreenEnding1 || screen == ScreenEnding2;
        int differing = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) {
                if (a.At(x, y) == b.At(x, y)) continue;
                ++differing;
                EXPECT_TRUE(noted && x >= 8 && x < noteRight && y >= 8 && y < 23) << x << ", " << y;
            }
        EXPECT_EQ(differing > 0, noted);
    }
}

TEST(Assists, ARecordingCarriesItsAssistsAndReplaysByteForByte) {
    const std::string dir = TempDir("assist-recording");
    WriteGameData(dir);
    // Into the mission, then down and to the left into whatever comes.
    WriteText(dir + "/input.txt", std::string(kIntoTheMission) +
                                      "tick 400\ntick 300 hold Left\ntick 2000 hold Right\n");
    auto run = [&](const std::vector<std::string>& more) {
        std::vector<std::string> args = {"--headless", "--data-dir", dir};
        args.insert(args.end(), more.begin(), more.end());
        const ProgramOutput out = RunInProcess(args);
        EXPECT_EQ(out.Status, 0) << out.Err;
    };
    run({"--script", dir + "/input.txt", "--seed", "11", "--speed", "75", "--assist-health", "9",
         "--assist-gentle", "--assist-refill", "--record", dir + "/rec.txt", "--trace",
         dir + "/made.jsonl"});
    const std::string recording = ReadText(dir + "/rec.txt");
    EXPECT_NE(recording.find("\nseed 11\nassist speed 75\nassist health 9\nassist gentle\n"
                             "assist refill\nkey Enter\n"),
              std::string::npos)
        << recording;
    // Played again with no options: the same trace, and the same recording.
    run({"--script", dir + "/rec.txt", "--record", dir + "/again.txt", "--trace",
         dir + "/played.jsonl"});
    const std::string made = ReadText(dir + "/made.jsonl");
    EXPECT_NE(made.find("\"assists\":{\"health\":9,\"gentle\":true,\"invincible\":false,"
                        "\"refill\":true,\"speed\":75}}\n"),
              std::string::npos);
    EXPECT_TRUE(ReadText(dir + "/played.jsonl") == made) << "the traces differ; see " << dir;
    EXPECT_EQ(ReadText(dir + "/again.txt"), recording);
    // The gentle hits were hit: the run passed through health below its start.
    EXPECT_NE(made.find("\"Health\":8,"), std::string::npos);

    // With every assist off a recording has no assist line.
    run({"--script", dir + "/input.txt", "--record", dir + "/plain.txt"});
    EXPECT_EQ(ReadText(dir + "/plain.txt").find("assist"), std::string::npos);
}

}  // namespace
}  // namespace brizolan::testing
