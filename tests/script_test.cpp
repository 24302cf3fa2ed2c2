// Input scripts: reading each command, writing it back, errors that name their line, and
// what a script does to a run (seed, held states, lag, focus).
#include "app/script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "support/error_message.h"
#include "support/headless_game.h"
#include "support/json.h"

namespace brizolan::testing {
namespace {

using Kind = ScriptCommand::Kind;

// From the main menu into the endless game: "Nová Hra", "Nekonečná hra", "Jeden hráč".
constexpr const char* kStartEndless = "key Enter\nkey Down\nkey Enter\nkey Enter\n";
// Enough ticks for the start picture to slide away, so that the plane can be steered.
constexpr const char* kPastTheIntro = "tick 205\n";

std::vector<Json> Parsed(const ScriptRun& run) {
    std::vector<Json> lines;
    for (const std::string& line : run.Trace) lines.push_back(ParseJson(line));
    return lines;
}

std::vector<Json> TickLines(const ScriptRun& run) {
    std::vector<Json> ticks;
    // Keeps the order of the run, so index i holds tick i + 1. Lines for keys and for the end of
    // the run are left out and do not shift the count.
    for (Json& line : Parsed(run))
        if (line["event"].Text() == "tick") ticks.push_back(std::move(line));
    return ticks;
}

TEST(Script, ReadsEveryCommand) {
    // The text mixes in what the reader has to put up with: comments on their own line and after a
    // command, an empty line, a carriage return, a leading tab, extra spaces, and lag before hold.
    const auto c = ParseScript(
        "# input for a short run\n"
        "seed 1234                     # same as --seed\n"
        "\n"
        "tick 200\n"
        "tick 5 hold Left,Up\r\n"
        "\ttick 1 lag 100   hold Down\n"
        "key Enter\n"
        "key 27\n"
        "focus lost\n"
        "focus gained\n"
        "shot menu.png\n");
    ASSERT_EQ(c.size(), 9u);
    EXPECT_EQ(c[0].Type, Kind::Seed);
    EXPECT_EQ(c[0].Seed, 1234u);
    EXPECT_EQ(c[0].Line, 2);
    EXPECT_EQ(c[1].Type, Kind::Tick);
    EXPECT_EQ(c[1].Count, 200);
    // Lag is optional and stays unset when the script does not give it, which is different from a
    // lag of some number.
    EXPECT_FALSE(c[1].Lag);
    EXPECT_TRUE(c[1].Hold.none());
    EXPECT_EQ(c[1].Line, 4);
    EXPECT_EQ(c[2].Count, 5);
    EXPECT_EQ(c[2].Hold, InputStates().set(StateLeft).set(StateUp));
    EXPECT_EQ(c[3].Lag, 100);
    EXPECT_EQ(c[3].Hold, InputStates().set(StateDown));
    EXPECT_EQ(c[4].Type, Kind::Key);
    EXPECT_EQ(c[4].Key, vk::Return);
    EXPECT_EQ(c[5].Key, vk::Escape);
    EXPECT_EQ(c[6].Type, Kind::Focus);
    EXPECT_FALSE(c[6].Focused);
    EXPECT_TRUE(c[7].Focused);
    EXPECT_EQ(c[8].Type, Kind::Shot);
    EXPECT_EQ(c[8].File, "menu.png");
    EXPECT_EQ(c[8].Line, 11);
}

TEST(Script, KeyNames) {
    // No value means that the name is refused. Names are matched whole and by case, while a single
    // letter is accepted in either case. 65535 is the largest code that fits 16 bits; 65536 must
    // be refused and not wrap round to 0.
    const std::pair<const char*, std::optional<std::uint16_t>> cases[] = {
        {"Enter", vk::Return},
        {"Escape", vk::Escape},
        {"Up", vk::Up},
        {"Down", vk::Down},
        {"Left", vk::Left},
        {"Right", vk::Right},
        {"Space", 0x20},
        {"a", 'A'},
        {"Z", 'Z'},
        {"13", 13},
        {"5", 5},  // a number is a code, not the digit key
        {"65535", 0xFFFF},
        {"0", std::nullopt},
        {"65536", std::nullopt},
        {"enter", std::nullopt},
        {"Enterprise", std::nullopt},
        {"-1", std::nullopt},
        {"?", std::nullopt},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(KeyByName(name), code) << name;
}

// Every command written back reads as the same command; the written form is the one a
// recording uses.
TEST(Script, CommandsWriteBackAsTheyRead) {
    // The written form is fixed: lag before hold, states in the order Up, Down, Left, Right, no
    // leading zeros. Code 13 is written by name. Code 53 stays a number, though it is the code of
    // the character '5', because "key 5" would read back as code 5.
    const std::pair<const char*, const char*> cases[] = {
        {"seed 4294967295", "seed 4294967295"},
        {"tick 200", "tick 200"},
        {"tick 5 hold Left,Up", "tick 5 hold Up,Left"},
        {"tick 3 hold Right lag 7", "tick 3 lag 7 hold Right"},
        {"tick 1 hold Up,Down,Left,Right", "tick 1 hold Up,Down,Left,Right"},
        {"key a", "key A"},
        {"key 13", "key Enter"},
        {"key 53", "key 53"},
        {"key 112", "key 112"},
        {"focus lost", "focus lost"},
        {"focus gained", "focus gained"},
        {"shot out.png", "shot out.png"},
        {"part 3", "part 3"},
        {"assist health 9", "assist health 9"},
        {"assist  gentle", "assist gentle"},
        {"assist invincible", "assist invincible"},
        {"assist refill", "assist refill"},
        {"assist speed 075", "assist speed 75"},
    };
    for (const auto& [line, written] : cases) {
        const auto commands = ParseScript(line);
        ASSERT_EQ(commands.size(), 1u) << line;
        EXPECT_EQ(FormatCommand(commands[0]), written);
        // Reading the written form and writing it again must change nothing, so a recording can be
        // replayed and recorded any number of times with the same text.
        const auto again = ParseScript(written);
        EXPECT_EQ(FormatCommand(again.at(0)), written);
    }
}

TEST(Script, ErrorsNameTheLine) {
    // The messages are compared in full. Comments and empty lines count towards the line number,
    // as in the second case. The last cases fix the order of a script: seed and part come ahead of
    // assist, and assist ahead of the commands that play.
    const std::pair<const char*, const char*> cases[] = {
        {"tick 1\nfly 3\n", "line 2: unknown command 'fly'"},
        {"# comment\n\n   tick x\n", "line 3: tick takes a count of at least 1"},
        {"tick 0", "line 1: tick takes a count of at least 1"},
        {"tick", "line 1: tick takes a count of at least 1"},
        {"tick 2 lag 0", "line 1: lag takes a whole number of milliseconds, at least 1"},
        {"tick 2 lag", "line 1: 'lag' needs a value"},
        {"tick 2 hold Left,Sideways", "line 1: unknown state 'Sideways' (Up, Down, Left, Right)"},
        {"tick 2 hold Left,", "line 1: unknown state '' (Up, Down, Left, Right)"},
        {"tick 2 speed 3", "line 1: unknown tick option 'speed' (lag, hold)"},
        {"key", "line 1: key takes Enter, Escape, Up, Down, Left, Right, a letter or a key code"},
        {"key Enter Escape",
         "line 1: key takes Enter, Escape, Up, Down, Left, Right, a letter or a key code"},
        {"key 0", "line 1: key takes Enter, Escape, Up, Down, Left, Right, a letter or a key code"},
        {"focus maybe", "line 1: focus takes 'lost' or 'gained'"},
        {"shot", "line 1: shot takes one file name"},
        {"seed -1", "line 1: seed takes one whole number from 0 to 4294967295"},
        {"seed 4294967296", "line 1: seed takes one whole number from 0 to 4294967295"},
        {"TICK 1", "line 1: unknown command 'TICK'"},
        {"assist", "line 1: assist takes health N, gentle, invincible, refill or speed PERCENT"},
        {"assist luck",
         "line 1: assist takes health N, gentle, invincible, refill or speed PERCENT"},
        {"assist health 4", "line 1: assist health takes 3, 5 or 9, not '4'"},
        {"assist health", "line 1: assist health takes 3, 5 or 9"},
        {"assist speed 101", "line 1: assist speed takes a whole number from 50 to 100, not '101'"},
        {"assist gentle yes", "line 1: assist gentle takes no value"},
        {"seed 1\nassist gentle\nassist refill\nassist gentle",
         "line 4: a second assist gentle (the first is on line 2)"},
        {"assist gentle\nkey Enter\nassist refill",
         "line 3: assist must come before the commands that play"},
        {"assist gentle\nseed 1", "line 2: seed must come before the other commands"},
        {"assist gentle\npart 2", "line 2: part must come before the other commands"},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(ErrorMessage<ScriptError>([&] { ParseScript(text); }), message) << text;
}

// A script with an error runs nothing: no tick, no trace, and the status of a usage error.
TEST(Script, AScriptWithAnErrorRunsNothing) {
    // The messages are only the beginnings of the real ones, hence the search with find below. The
    // first script has two good lines before the bad one, so an empty trace shows that the whole
    // text is read before anything runs.
    const std::pair<const char*, const char*> cases[] = {
        {"tick 5\nkey Enter\ntick 1 lag x\n", "line 3: lag takes"},
        {"tick 5\nseed 3\n", "line 2: seed must come before the other commands"},
        {"key Enter\npart 3\n", "line 2: part must come before the other commands"},
        {"part 6\n", "line 1: part takes one whole number from 1 to 5"},
    };
    for (const auto& [text, message] : cases) {
        ::testing::internal::CaptureStderr();
        const ScriptRun run = RunScript("script-error", text);
        // Ends the capture before the checks, so that their own output is not swallowed.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(run.Status, 2);
        EXPECT_TRUE(run.Trace.empty());
        EXPECT_NE(err.find(message), std::string::npos) << err;
    }
}

// "seed" in the script seeds the run as --seed does; --seed on the command line wins.
TEST(Script, TheScriptsSeedIsTheRunsSeed) {
    const ScriptRun fromScript = RunScript("seed-script", "seed 5\ntick 1\n");
    const ScriptRun fromOption = RunScript("seed-option", "tick 1\n", {"--seed", "5"});
    const ScriptRun overridden = RunScript("seed-both", "seed 5\ntick 1\n", {"--seed", "6"});
    const ScriptRun other = RunScript("seed-other", "tick 1\n", {"--seed", "6"});
    EXPECT_EQ(fromScript.Trace, fromOption.Trace);
    EXPECT_EQ(overridden.Trace, other.Trace);
    // Guards the two checks above: if the seed were ignored altogether, all four traces would be
    // equal and those checks would pass.
    EXPECT_NE(fromScript.Trace, other.Trace);
}

// Held states reach the plane through the poll; lag reaches the animation.
TEST(Script, HeldStatesAndLag) {
    const ScriptRun run =
        RunScript("hold-and-lag", std::string("seed 3\n") + kStartEndless + kPastTheIntro +
                                      "tick 10 hold Left,Up\n"
                                      "tick 4 hold Right\n"
                                      "tick 1 lag 100\n");
    ASSERT_EQ(run.Status, 0);
    const auto ticks = TickLines(run);
    ASSERT_EQ(ticks.size(), 205u + 10 + 4 + 1);
    // Index 204 is tick 205, the last one before any state is held, so it gives the position that
    // the moves below are measured from.
    const Json& flying = ticks[204];
    EXPECT_EQ(flying["LevelPhase"].Int(), PhaseFlying);
    EXPECT_EQ(flying["PlaneX"].Number(), 427);
    // Ten ticks of Left at 2 pixels each take 427 to 407. Four ticks of Right then add 8, which
    // gives the 415 checked further down.
    EXPECT_EQ(ticks[214]["PlaneX"].Number(), 427 - 20);
    // Up moves the plane 2 a tick, beside its own push back from the bottom edge.
    EXPECT_LE(ticks[214]["PlaneY"].Number(), flying["PlaneY"].Number() - 20);
    EXPECT_EQ(ticks[218]["PlaneX"].Number(), 427 - 20 + 8);
    // The propeller turns by LagCount x 0.02 patterns: 2 patterns in a tick of 100 ms.
    const Json& slow = ticks[219];
    EXPECT_EQ(slow["lag"].Int(), 100);
    EXPECT_EQ(ticks[218]["lag"].Int(), 10);
    const double before = ticks[218]["sprites"][25]["frame"].Number(),
                 after = slow["sprites"][25]["frame"].Number();
    // The frame runs round within 8, so the plain difference can be negative: from 7 to 1 it is
    // -6, and adding 8 before the remainder gives the 2 that were really turned.
    EXPECT_NEAR(std::fmod(after - before + 8, 8), 2.0, 1e-9);
    EXPECT_EQ(slow["PlaneX"].Number(), 427 - 20 + 8);  // the plane moves by ticks, not by time
}

// While the window has lost the focus no tick runs; keys are still handled.
TEST(Script, NoTicksWhileTheFocusIsLost) {
    const ScriptRun run =
        RunScript("focus", "tick 2\nfocus lost\ntick 50\nkey Down\nfocus gained\ntick 1\n");
    ASSERT_EQ(run.Status, 0);
    const auto lines = Parsed(run);
    std::vector<std::string> events;
    for (const Json& line : lines) events.push_back(line["event"].Text());
    // The 50 ticks asked for without the focus leave no line at all, while the key pressed in that
    // time does.
    EXPECT_EQ(events, (std::vector<std::string>{"tick", "tick", "key", "tick", "end"}));
    EXPECT_EQ(lines[2]["tick"].Int(), 2);
    EXPECT_EQ(lines[2]["MenuCursor"].Int(), 2);
    EXPECT_EQ(lines[3]["tick"].Int(), 3);
    // Three ticks at 4 pixels each put the line at 788. Had the 50 skipped ticks moved it, the
    // position would be 200 pixels further left.
    EXPECT_EQ(lines[3]["TextX1"].Int(), 800 - 3 * 4);
}

}  // namespace
}  // namespace brizolan::testing
