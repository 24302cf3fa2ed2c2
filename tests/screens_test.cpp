// The screens and the key handler: what each press does on each screen, the cursor moves,
// the keys that do nothing, the engine sounds and where the program closes.
#include "game/screens.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "app/trace.h"
#include "game/text_lines.h"
#include "support/headless_game.h"
#include "support/json.h"

namespace brizolan::testing {

namespace {

using Change = std::function<void(GameState&)>;

// The state as its trace form, variable by variable.
std::map<std::string, std::string> Fields(const GameState& s) {
    // StateJson gives the members without enclosing braces, so they are added here to make one
    // object that the parser accepts.
    const Json j = ParseJson("{" + StateJson(s) + "}");
    std::map<std::string, std::string> fields;
    for (const auto& [name, value] : std::get<std::map<std::string, Json>>(j.Value)) {
        // Each value keeps its type in its text: a number prints bare and a string gets quotes, so
        // the string "1" and the number 1 do not compare equal. A value that is neither a bool nor
        // a number is read with Text().
        if (const auto* b = std::get_if<bool>(&value.Value))
            fields[name] = *b ? "true" : "false";
        else if (const auto* d = std::get_if<double>(&value.Value))
            fields[name] = JsonNumber(*d);
        else
            fields[name] = '"' + value.Text() + '"';
    }
    return fields;
}

// The variables whose values differ, as "name: actual, expected".
std::vector<std::string> Differences(const GameState& actual, const GameState& expected) {
    std::vector<std::string> out;
    const auto a = Fields(actual), e = Fields(expected);
    // The loop runs over the expected names and at() throws if the actual state lacks one. Both
    // maps come from the same StateJson, so their names agree as long as it writes the same set
    // for every state.
    for (const auto& [name, value] : e)
        if (a.at(name) != value) out.push_back(name + ": " + a.at(name) + ", expected " + value);
    return out;
}

// The state holds its lines in code page 1250, so the literals are converted before they are
// stored. All four lines are assigned on every call, and an empty literal therefore clears a line
// that an earlier screen had filled.
void Lines(GameState& s, const char* l1, const char* l2, const char* l3, const char* l4) {
    s.TextLine1 = ToCp1250(l1);
    s.TextLine2 = ToCp1250(l2);
    s.TextLine3 = ToCp1250(l3);
    s.TextLine4 = ToCp1250(l4);
}

// Lines 1 to 3 slide in anew from the right edge of the 800-pixel surface.
void Staggered(GameState& s) {
    s.TextX1 = 800;
    s.TextX2 = 830;
    s.TextX3 = 860;
}

// What each text set leaves behind, written out.
void MainMenuReturn(GameState& s) {
    Lines(s, "Nová Hra", "Autoři", "Konec", "Orvanel - 2003");
    Staggered(s);
    s.TextX4 = -280;
    s.MenuCursor = 1;
}
void GameTypeMenu(GameState& s) {
    Lines(s, "Smrtonosná mise", "Nekonečná hra", "", "");
    Staggered(s);
    s.MenuCursor = 1;
}
void PlayersMenu(GameState& s) {
    Lines(s, "Jeden hráč", "Dva hráči", "", "");
    Staggered(s);
    s.MenuCursor = 1;
}
void QuitQuestion(GameState& s) {
    Lines(s, "Ukončit?", "Ano", "Ne", "");
    Staggered(s);
    // The cursor value is the number of the text line it stands beside, so 3 is "Ne". An Enter
    // straight after the question appears therefore goes back to the flight instead of closing the
    // program.
    s.MenuCursor = 3;
}
void BlankLines(GameState& s) {
    // Only the texts change. The positions and the cursor keep their values, so a row whose press
    // also drops the cursor has to set MenuCursor to 0 itself.
    Lines(s, "", "", "", "");
}

// A screen as it stands before the press, the lines at rest so that a new slide shows.
Change On(std::int32_t screen, std::int32_t cursor, Change more = {}) {
    // The captures are copies because the returned function is called long after On has returned.
    // An empty more tests false and is skipped; otherwise it runs last, so a row can override any
    // value set here.
    return [=](GameState& s) {
        s.Screen = screen;
        s.MenuCursor = cursor;
        s.TextX1 = 48;
        s.TextX2 = 50;
        s.TextX3 = 48;
        s.TextX4 = 512;
        if (more) more(s);
    };
}

// In flight, with the given phase: the lines empty, no cursor.
Change Flying(std::int32_t phase, Change more = {}) {
    // This lambda is handed to On as its more, which gives the order On, then these values, then
    // the row's own more. The endless row relies on that when it replaces ModeMission with
    // ModeEndless.
    return On(ScreenPlaying, 0, [=](GameState& s) {
        BlankLines(s);
        s.LevelPhase = phase;
        s.GameMode = ModeMission;
        if (more) more(s);
    });
}

Change Mission(std::int32_t screen, Change more = {}) {
    // Differs from Flying in that the screen is the caller's choice and the phase is a default.
    // The rows for a finished level put PhaseObstaclesDone over it through more.
    return On(screen, 0, [=](GameState& s) {
        BlankLines(s);
        s.GameMode = ModeMission;
        s.LevelPhase = PhaseFlying;
        if (more) more(s);
    });
}

// As an After, this leaves the expected state equal to the state before the press, so the row
// demands that not one traced variable changes. It says nothing about sounds or closing, which
// have their own columns.
const Change kNothing = [](GameState&) {};

struct Press {
    const char* Name;
    Change Before;
    std::uint16_t Key;
    Change After;  // what the press changes; everything else keeps its value
    // The defaults are checks too: a row that leaves out Sounds and Closes asserts that the press
    // makes no sound call and does not close the window.
    SoundCalls Sounds = {};
    bool Closes = false;
};

// One game serves every row: each press starts again from the state after start-up, and the
// window's Close is counted instead of ending the game.
void RunPresses(const std::vector<Press>& presses) {
    HeadlessGame g("press");
    // A copy, not a reference, since the presses below change the live state. Only the GameState
    // is put back for each row; whatever else the game object holds carries over from one row to
    // the next.
    const GameState start = g.S();
    int closes = 0;
    // The replacement only counts, so a row that closes the program can stand anywhere in the
    // table and the rows after it still run.
    g.Formek.Game.Close = [&] { ++closes; };
    for (const Press& p : presses) {
        g.S() = start;
        p.Before(g.S());
        // The copy is taken after Before and then edited by After, so After lists just the effects
        // of the press. A variable that the key handler changes and After does not mention is
        // reported as a difference.
        GameState expected = g.S();
        p.After(expected);
        // Cleared after the state is staged and right before the key, so that the comparison below
        // sees the calls of this one press and none from the row before.
        g.Sounds.clear();
        closes = 0;
        g.Key(p.Key);
        // Comparing the list with an empty one, rather than testing for equality of the states,
        // makes a failure print each wrong variable with its actual and expected value.
        EXPECT_EQ(Differences(g.S(), expected), std::vector<std::string>{}) << p.Name;
        EXPECT_EQ(g.Sounds, p.Sounds) << p.Name;
        // The count is compared, not just whether it is above zero, so a press that calls Close
        // twice fails as well.
        EXPECT_EQ(closes, p.Closes ? 1 : 0) << p.Name;
    }
    // Checked once for the whole table: an error raised by any row shows here, without the name of
    // the row that caused it.
    EXPECT_EQ(g.Errors, std::vector<std::string>{});
}

// Each entry pairs an action with the name of a sound, in the order of the calls. The two lists
// differ in which engine sound a start or a return to the flight plays, and that depends on
// Health.
const SoundCalls kPlayMotor = {{"play", "motor"}};
const SoundCalls kPlayDamaged = {{"play", "motor_ponarazu"}};

}  // namespace

TEST(Screens, EachPressMakesItsOneTransition) {
    RunPresses({
        {"main menu, Enter on Nová Hra", On(ScreenMainMenu, 1), vk::Return,
         [](GameState& s) {
             GameTypeMenu(s);
             s.Screen = ScreenGameType;
         }},
        {"main menu, Enter on Autoři", On(ScreenMainMenu, 2), vk::Return,
         [](GameState& s) {
             BlankLines(s);
             s.ShowAuthors = true;
             s.Screen = ScreenAuthors;
             // Screens without a menu have the cursor at 0. The last rows of the cursor test below
             // check that Up and Down leave it there.
             s.MenuCursor = 0;
         }},
        {"main menu, Enter on Konec", On(ScreenMainMenu, 3), vk::Return, kNothing, {}, true},
        {"authors, Escape",
         On(ScreenAuthors, 0, [](GameState& s) { BlankLines(s), s.ShowAuthors = true; }),
         vk::Escape,
         [](GameState& s) {
             MainMenuReturn(s);
             s.ShowAuthors = false;
             s.Screen = ScreenMainMenu;
         }},
        {"game type, Enter on Smrtonosná mise", On(ScreenGameType, 1), vk::Return,
         [](GameState& s) {
             BlankLines(s);
             s.Screen = ScreenStory;
             s.MenuCursor = 0;
             // The mission is chosen here, before its story is shown, and not when the flight
             // starts. That is why the story rows below begin with ModeMission already set.
             s.GameMode = ModeMission;
         }},
        {"game type, Enter on Nekonečná hra", On(ScreenGameType, 2), vk::Return,
         [](GameState& s) {
             // GameMode is not in this list, so it must still have its old value on the players
             // screen. ModeEndless is set one step later, by Enter on "Jeden hráč".
             PlayersMenu(s);
             s.Screen = ScreenPlayers;
         }},
        // Back from the story the mission stays chosen.
        {"game type, Escape", On(ScreenGameType, 2, [](GameState& s) { s.GameMode = ModeMission; }),
         vk::Escape,
         [](GameState& s) {
             MainMenuReturn(s);
             s.Screen = ScreenMainMenu;
         }},
        {"story before level 1, Enter",
         On(ScreenStory, 0, [](GameState& s) { BlankLines(s), s.GameMode = ModeMission; }),
         vk::Return,
         [](GameState& s) {
             // The lines were already blank on the story screen and the cursor was 0, so the
             // screen and the phase are all that the press has to account for.
             s.Screen = ScreenPlaying;
             s.LevelPhase = PhaseIntro;
         },
         kPlayMotor},
        {"story before level 1, Escape",
         On(ScreenStory, 0, [](GameState& s) { BlankLines(s), s.GameMode = ModeMission; }),
         vk::Escape,
         [](GameState& s) {
             GameTypeMenu(s);
             s.Screen = ScreenGameType;
         }},
        {"players, Enter on Jeden hráč", On(ScreenPlayers, 1), vk::Return,
         [](GameState& s) {
             // LevelPhase is not listed, so it must keep its value from start-up. In the path test
             // further down an endless game started this way has LevelPhase 0, the same as a
             // mission that has just started.
             BlankLines(s);
             s.Screen = ScreenPlaying;
             s.MenuCursor = 0;
             s.GameMode = ModeEndless;
         },
         kPlayMotor},
        {"players, Enter on Dva hráči", On(ScreenPlayers, 2), vk::Return,
         [](GameState& s) {
             Lines(s, "Tato volba zatím nefunguje!", "", "", "");
             s.TextX1 = 800;  // only line 1 slides in
             s.MenuCursor = 1;
             s.Screen = ScreenNotAvailable;
         }},
        {"players, Escape", On(ScreenPlayers, 2), vk::Escape,
         [](GameState& s) {
             GameTypeMenu(s);
             s.Screen = ScreenGameType;
         }},
        {"notice, Escape", On(ScreenNotAvailable, 1), vk::Escape,
         [](GameState& s) {
             PlayersMenu(s);
             s.Screen = ScreenPlayers;
         }},
        {"flight, Escape while flying",
         Flying(PhaseFlying),
         vk::Escape,
         [](GameState& s) {
             // LevelPhase is left as it was, which is what lets "Ne" go on with the same flight.
             // Both engine sounds are stopped, whichever of them was playing, so this step needs
             // no look at Health.
             QuitQuestion(s);
             s.Screen = ScreenQuitQuery;
         },
         {{"stop", "motor"}, {"stop", "motor_ponarazu"}}},
        {"flight, Escape during the final approach",
         Flying(PhaseApproach, [](GameState& s) { s.Level = 5; }),
         vk::Escape,
         [](GameState& s) {
             QuitQuestion(s);
             s.Screen = ScreenQuitQuery;
         },
         {{"stop", "motor"}, {"stop", "motor_ponarazu"}}},
        {"endless flight, Enter with the level cleared",
         Flying(PhaseObstaclesDone,
                [](GameState& s) {
                    s.GameMode = ModeEndless;
                    s.Level = 3;
                    // The staged counts come to 30 for each level: 3 x 30 = 90 here, and 2 x 30 =
                    // 60 in the rows that stage level 2.
                    s.SpawnCount = 90;
                    s.LevelCleared = true;
                    // The message names the level to come, so with Level at 3 it says 4. The press
                    // then has to raise Level to that same number.
                    s.TextLine1 = ToCp1250("Level 4- press ENTER");
                }),
         vk::Return,
         [](GameState& s) {
             s.LevelCleared = false;
             s.Level = 4;
             // An endless level begins with the intro again, unlike levels 2 to 5 of the mission.
             // The row expects no sound call, because the press stays on the flight screen and
             // nothing has stopped the engine.
             s.LevelPhase = PhaseIntro;
             s.SpawnCount = 0;
             s.TextLine1.clear();
         }},
        {"quit question, Enter on Ne",
         On(ScreenQuitQuery, 3, [](GameState& s) { s.LevelPhase = PhaseFlying; }), vk::Return,
         [](GameState& s) {
             // The engine sound is played again because Escape stopped it on the way to the
             // question. LevelPhase is not in the list and must still be PhaseFlying.
             BlankLines(s);
             s.Screen = ScreenPlaying;
             s.MenuCursor = 0;
         },
         kPlayMotor},
        {"quit question, Enter on Ne when damaged",
         On(ScreenQuitQuery, 3, [](GameState& s) { s.LevelPhase = PhaseFlying, s.Health = 2; }),
         vk::Return,
         [](GameState& s) {
             // The same return as in the row above with Health at 2, below the starting value. The
             // sound is chosen afresh on the return, so the damaged engine is heard here and not
             // the healthy one.
             BlankLines(s);
             s.Screen = ScreenPlaying;
             s.MenuCursor = 0;
         },
         kPlayDamaged},
        {"quit question, Enter on Ano",
         On(ScreenQuitQuery, 2, [](GameState& s) { s.LevelPhase = PhaseFlying; }),
         vk::Return,
         kNothing,
         {},
         true},
        {"story between levels, Enter",
         Mission(ScreenLevelDone,
                 [](GameState& s) {
                     s.Level = 2;
                     s.LevelPhase = PhaseObstaclesDone;
                     s.SpawnCount = 60;
                     s.LevelCleared = true;
                 }),
         vk::Return,
         [](GameState& s) {
             s.LevelCleared = false;
             // Level goes from 2 to 3 and SpawnCount from 60 to 0 in the same press. A count left
             // at 60 would carry the old level's obstacles into the new one.
             s.Level = 3;
             s.Screen = ScreenPlaying;
             s.LevelPhase = PhaseFlying;  // levels 2 to 5 begin without the intro
             s.SpawnCount = 0;
         },
         kPlayMotor},
        {"story between levels, Enter when damaged",
         Mission(ScreenLevelDone,
                 [](GameState& s) {
                     s.Level = 1;
                     s.Health = 1;
                     s.LevelPhase = PhaseObstaclesDone;
                     s.LevelCleared = true;
                 }),
         vk::Return,
         [](GameState& s) {
             // Health is not in the list, so it must still be 1: going on to the next level does
             // not refill it, and the engine starts with the damaged sound.
             s.LevelCleared = false;
             s.Level = 2;
             s.Screen = ScreenPlaying;
             s.LevelPhase = PhaseFlying;
         },
         kPlayDamaged},
        {"story between levels, Escape",
         Mission(ScreenLevelDone, [](GameState& s) { s.LevelCleared = true; }),
         vk::Escape,
         kNothing,
         {},
         true},
        {"crash, Enter",
         Mission(ScreenCrashed, [](GameState& s) { s.Crashed = 1, s.Health = 0; }),
         vk::Return,
         kNothing,
         {},
         true},
        {"landing, Enter", Mission(ScreenLanding, [](GameState& s) { s.Level = 5; }), vk::Return,
         [](GameState& s) { s.Screen = ScreenEnding1; }},
        {"first ending, Enter", Mission(ScreenEnding1, [](GameState& s) { s.Level = 5; }),
         vk::Return, [](GameState& s) { s.Screen = ScreenEnding2; }},
        {"second ending, Enter",
         Mission(ScreenEnding2, [](GameState& s) { s.Level = 5; }),
         vk::Return,
         kNothing,
         {},
         true},
    });
}

TEST(Screens, KeysThatDoNothing) {
    // Every row gives kNothing and leaves the last two columns at their defaults, so the whole
    // state, the sounds and the window are all checked to be untouched. Several rows mirror a
    // press that does work: Enter closes the program after a crash, for instance, and Escape there
    // must not.
    RunPresses({
        {"main menu, Escape", On(ScreenMainMenu, 2), vk::Escape, kNothing},
        {"quit question, Escape",
         On(ScreenQuitQuery, 3, [](GameState& s) { s.LevelPhase = PhaseFlying; }), vk::Escape,
         kNothing},
        {"crash, Escape", Mission(ScreenCrashed, [](GameState& s) { s.Crashed = 1; }), vk::Escape,
         kNothing},
        {"landing, Escape", Mission(ScreenLanding), vk::Escape, kNothing},
        {"first ending, Escape", Mission(ScreenEnding1), vk::Escape, kNothing},
        {"second ending, Escape", Mission(ScreenEnding2), vk::Escape, kNothing},
        {"flight, Escape during the intro", Flying(PhaseIntro), vk::Escape, kNothing},
        {"flight, Enter with the level not cleared", Flying(PhaseFlying), vk::Return, kNothing},
        {"authors, Enter",
         On(ScreenAuthors, 0, [](GameState& s) { BlankLines(s), s.ShowAuthors = true; }),
         vk::Return, kNothing},
        {"notice, Enter", On(ScreenNotAvailable, 1), vk::Return, kNothing},
        {"main menu, Left", On(ScreenMainMenu, 1), vk::Left, kNothing},
        {"main menu, Right", On(ScreenMainMenu, 1), vk::Right, kNothing},
        {"main menu, Space", On(ScreenMainMenu, 1), 0x20, kNothing},
        {"main menu, H", On(ScreenMainMenu, 1), 'H', kNothing},
        {"game type, numeric pad 2", On(ScreenGameType, 1), 0x62, kNothing},
        {"flight, Left", Flying(PhaseFlying), vk::Left, kNothing},
        {"quit question, Right", On(ScreenQuitQuery, 3), vk::Right, kNothing},
    });
}

TEST(Screens, DownAndUpMoveTheCursorRoundEachMenu) {
    struct Case {
        std::int32_t Screen, From;
        std::uint16_t Key;
        std::int32_t To;
    };
    // The cursor wraps at both ends of a menu, so 3 goes Down to 1 and 1 goes Up to 3 in the main
    // menu. The quit question runs over 2 and 3 only. The notice has a single line, so each move
    // wraps onto itself.
    std::vector<Case> cases = {
        {ScreenMainMenu, 1, vk::Down, 2},
        {ScreenMainMenu, 2, vk::Down, 3},
        {ScreenMainMenu, 3, vk::Down, 1},
        {ScreenMainMenu, 3, vk::Up, 2},
        {ScreenMainMenu, 2, vk::Up, 1},
        {ScreenMainMenu, 1, vk::Up, 3},
        // the question in line 1 is never highlighted
        {ScreenQuitQuery, 2, vk::Down, 3},
        {ScreenQuitQuery, 3, vk::Down, 2},
        {ScreenQuitQuery, 3, vk::Up, 2},
        {ScreenQuitQuery, 2, vk::Up, 3},
        {ScreenGameType, 1, vk::Down, 2},
        {ScreenGameType, 2, vk::Down, 1},
        {ScreenGameType, 2, vk::Up, 1},
        {ScreenGameType, 1, vk::Up, 2},
        {ScreenPlayers, 1, vk::Down, 2},
        {ScreenPlayers, 2, vk::Down, 1},
        {ScreenPlayers, 2, vk::Up, 1},
        {ScreenPlayers, 1, vk::Up, 2},
        {ScreenNotAvailable, 1, vk::Down, 1},
        {ScreenNotAvailable, 1, vk::Up, 1},
    };
    // The screens without a menu are added by loop: 8 screens with 2 keys each give 16 cases on
    // top of the 20 above, each expecting the cursor to stay at 0.
    for (std::int32_t screen : {ScreenPlaying, ScreenAuthors, ScreenCrashed, ScreenLevelDone,
                                ScreenStory, ScreenEnding1, ScreenEnding2, ScreenLanding})
        for (std::uint16_t key : {vk::Down, vk::Up}) cases.push_back({screen, 0, key, 0});
    HeadlessGame g("cursor");
    const GameState start = g.S();
    for (const Case& c : cases) {
        g.S() = start;
        // Only the screen and the cursor are staged. The texts stay those of start-up, so the
        // expected moves have to follow from these two values and not from which lines happen to
        // be filled.
        g.S().Screen = c.Screen;
        g.S().MenuCursor = c.From;
        g.Key(c.Key);
        EXPECT_EQ(g.S().MenuCursor, c.To)
            << "screen " << c.Screen << " from " << c.From << " key " << c.Key;
        EXPECT_EQ(g.S().Screen, c.Screen);
    }
}

TEST(Screens, TheEngineSoundFollowsHealthBelowTheStart) {
    struct Case {
        int Start;
        std::int32_t Health;
        const char* Sound;
    };
    // The rule is a comparison with the starting health, not a fixed limit. Health 3 gives "motor"
    // when the start is 3 but "motor_ponarazu" when it is 5, and values of zero and below count as
    // damaged too.
    for (const Case& c : std::vector<Case>{{3, 3, "motor"},
                                           {3, 2, "motor_ponarazu"},
                                           {3, 1, "motor_ponarazu"},
                                           {3, 0, "motor_ponarazu"},
                                           {3, -2, "motor_ponarazu"},
                                           // With more health, damaged from the first hit on.
                                           {9, 9, "motor"},
                                           {9, 8, "motor_ponarazu"},
                                           {5, 3, "motor_ponarazu"}}) {
        GameState s;
        s.Health = c.Health;
        // The designated initializer sets StartHealth and leaves the other members at their
        // defaults. EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare
        // their addresses.
        EXPECT_STREQ(EngineSound(s, {.StartHealth = c.Start}), c.Sound)
            << c.Start << " " << c.Health;
    }
}

// Whole runs of key presses from the start of the program, through a script.
TEST(Screens, MenuPathsFromTheStart) {
    struct Case {
        const char* What;
        const char* Script;
        std::map<std::string, std::string> State;  // after the last command, in the trace's form
        bool Closed;
        SoundCalls Sounds = {};  // all sound calls of the run
    };
    // The trace gives screens by number: 1 main menu, 2 authors, 5 game type, 6 players, 9 notice,
    // 0 flight. Renumbering the constants would break these rows but not the tables above. In the
    // auto-repeat row the cursor goes 1, 2, 3, 1, 2, so Enter opens the authors. Where TextX1 is
    // 800 the script ends on the key, before a tick can move the line.
    for (const Case& c : std::vector<Case>{
             {"Konec ends the program",
              "key Down\nkey Down\nkey Enter\ntick 5\n",
              {{"Screen", "1"}},
              true},
             {"Up from Nová Hra wraps to Konec", "key Up\nkey Enter\n", {{"Screen", "1"}}, true},
             {"auto-repeat cycles the cursor",
              "key Down\nkey Down\nkey Down\nkey Down\nkey Enter\n",
              {{"Screen", "2"}, {"ShowAuthors", "true"}, {"MenuCursor", "0"}},
              false},
             {"the authors picture and back",
              "key Down\nkey Enter\ntick 3\nkey Escape\n",
              {{"Screen", "1"},
               {"ShowAuthors", "false"},
               {"MenuCursor", "1"},
               {"TextLine4", "\"Orvanel - 2003\""}},
              false},
             {"Dva hráči leads to the notice",
              "key Enter\nkey Down\nkey Enter\nkey Down\nkey Enter\n",
              {{"Screen", "9"},
               {"MenuCursor", "1"},
               {"TextLine1", "\"Tato volba zatím nefunguje!\""},
               {"TextLine2", "\"\""}},
              false},
             {"and Escape leads back to the players",
              "key Enter\nkey Down\nkey Enter\nkey Down\nkey Enter\ntick 3\nkey Escape\n",
              {{"Screen", "6"},
               {"MenuCursor", "1"},
               {"TextLine1", "\"Jeden hráč\""},
               {"TextLine2", "\"Dva hráči\""},
               {"TextX1", "800"}},
              false},
             {"the mission's story and back to the game type",
              "key Enter\nkey Enter\ntick 3\nkey Escape\n",
              {{"Screen", "5"},
               {"GameMode", "1"},
               {"MenuCursor", "1"},
               {"TextLine1", "\"Smrtonosná mise\""}},
              false},
             {"back from the game type, then the endless game",
              "key Enter\nkey Enter\nkey Escape\nkey Escape\nkey Enter\nkey Down\nkey Enter\nkey "
              "Enter\n",
              {{"Screen", "0"},
               {"GameMode", "2"},
               {"LevelPhase", "0"},
               {"MenuCursor", "0"},
               {"TextLine1", "\"\""},
               {"TextLine4", "\"\""}},
              false,
              {{"play", "motor"}}},
             {"the mission starts",
              "key Enter\nkey Enter\nkey Enter\n",
              {{"Screen", "0"},
               {"GameMode", "1"},
               {"Level", "1"},
               {"LevelPhase", "0"},
               {"TextLine4", "\"\""}},
              false,
              {{"play", "motor"}}},
             {"Escape during the intro does nothing",
              "key Enter\nkey Enter\nkey Enter\ntick 2\nkey Escape\n",
              {{"Screen", "0"}, {"LevelPhase", "0"}},
              false,
              {{"play", "motor"}}},
         }) {
        const ScriptRun run = RunScript("paths", c.Script);
        ASSERT_EQ(run.Status, 0) << c.What;
        // The checks below read the last two lines of the trace. With fewer than two the index
        // size() - 2 would wrap round to a huge number, so the test has to stop here.
        ASSERT_GE(run.Trace.size(), 2u) << c.What;
        const Json end = ParseJson(run.Trace.back());
        EXPECT_EQ(end["closed"].Bool(), c.Closed) << c.What;
        // The last line reports the end of the run and whether the window closed. The variables
        // are read from the line before it, which belongs to the script's last traced command.
        const Json last = ParseJson(run.Trace[run.Trace.size() - 2]);
        // Only the variables named in the row are compared; the others are free to differ. The
        // values take the same text form as in Fields, with quotes round strings.
        for (const auto& [name, value] : c.State) {
            const Json& v = last[name];
            const std::string shown =
                std::holds_alternative<bool>(v.Value)     ? (v.Bool() ? "true" : "false")
                : std::holds_alternative<double>(v.Value) ? JsonNumber(v.Number())
                                                          : '"' + v.Text() + '"';
            EXPECT_EQ(shown, value) << c.What << ": " << name;
        }
        SoundCalls sounds;
        // Sound calls are spread over the trace, so they are gathered from every line in order;
        // lines without a "sounds" member are skipped. Each entry is an array of action and name.
        for (const std::string& line : run.Trace) {
            const Json j = ParseJson(line);
            if (!j.Has("sounds")) continue;
            for (std::size_t i = 0; i < j["sounds"].Size(); ++i)
                sounds.emplace_back(j["sounds"][i][0].Text(), j["sounds"][i][1].Text());
        }
        EXPECT_EQ(sounds, c.Sounds) << c.What;
    }
}

TEST(Screens, NeEmptiesTheLinesAndTheClearedLevelStillWaitsForEnter) {
    HeadlessGame g("ne-cleared");
    // A reference to the live state, so each check below sees the effect of the key just pressed.
    GameState& s = g.S();
    // Flying returns a function, which is called at once with the live state. The "press ENTER"
    // message is staged as well, because its loss is what this test is about.
    Flying(PhaseObstaclesDone, [](GameState& state) {
        state.GameMode = ModeEndless;
        state.Level = 2;
        state.SpawnCount = 60;
        state.LevelCleared = true;
        state.TextLine1 = ToCp1250("Level 3- press ENTER");
    })(s);
    g.Key(vk::Escape);
    // The next Enter means "Ne" only on the question screen, so the test stops here if Escape did
    // not lead there.
    ASSERT_EQ(s.Screen, ScreenQuitQuery);
    g.Key(vk::Return);  // "Ne"
    EXPECT_EQ(s.Screen, ScreenPlaying);
    EXPECT_EQ((std::vector<Bytes>{s.TextLine1, s.TextLine2, s.TextLine3, s.TextLine4}),
              (std::vector<Bytes>{"", "", "", ""}));
    // The message is gone from the screen but the flag survives the question. The next Enter
    // therefore still starts level 3, though no text asks for it any more.
    EXPECT_TRUE(s.LevelCleared);
    g.Key(vk::Return);
    EXPECT_EQ(s.Level, 3);
    EXPECT_EQ(s.LevelPhase, PhaseIntro);
    EXPECT_EQ(s.SpawnCount, 0);
    EXPECT_FALSE(s.LevelCleared);
    EXPECT_FALSE(g.Formek.Closed());
}

// The frame tick draws the lines and the cursor over the menu picture: what the player sees
// on each menu once its lines have come to rest.
TEST(Screens, MenusShowTheirLinesWithTheCursorBeside) {
    HeadlessGame g("menus");
    const GameState start = g.S();
    const TPictureCollectionItem& font = g.Formek.ImageList.FindPicture("Font1");
    const TPictureCollectionItem& cursor = g.Formek.ImageList.FindPicture("vrtule_menu");
    // Takes the colour at the middle of pattern n in the source picture and converts it to the
    // form of a surface pixel. Comparing one such pixel with the frame shows which pattern was
    // drawn at a place.
    auto centre = [](const TPictureCollectionItem& item, int n) {
        const Rect r = item.PatternRect(n);
        const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
        return ToPixel(item.Picture.Rgb[static_cast<std::size_t>(y) * item.Picture.Width + x]);
    };
    struct Case {
        const char* What;
        std::vector<std::uint16_t> Keys;
        int CursorX, CursorY;
        std::vector<std::pair<int, char>> FirstGlyphs;  // (row, character) of lines 1 to 3
    };
    for (const Case& c : std::vector<Case>{
             {"main menu", {}, 28, 50, {{50, 'N'}, {100, 'A'}, {150, 'K'}}},
             {"main menu, Konec", {vk::Up}, 28, 150, {{50, 'N'}}},
             {"game type, Nekonečná hra", {vk::Return, vk::Down}, 30, 100, {{50, 'S'}, {100, 'N'}}},
             {"players", {vk::Return, vk::Down, vk::Return}, 28, 50, {{50, 'J'}, {100, 'D'}}},
             {"notice",
              {vk::Return, vk::Down, vk::Return, vk::Down, vk::Return},
              28,
              50,
              {{50, 'T'}}},
         }) {
        g.S() = start;
        for (std::uint16_t k : c.Keys) g.Key(k);
        g.S().TextX1 = 48;  // the lines at rest (the slide is tested with the text step)
        g.S().TextX2 = 50;
        g.S().TextX3 = 48;
        // The key handler only changes the state; the picture comes from the tick. One tick is
        // enough because the lines have just been put at their resting places.
        g.Tick();
        ASSERT_TRUE(g.Display.LastFrame) << c.What;
        const Surface& frame = *g.Display.LastFrame;
        const Rect box = cursor.PatternRect(0);
        EXPECT_EQ(frame.At(c.CursorX + box.Width() / 2, c.CursorY + box.Height() / 2),
                  centre(cursor, 0))
            << c.What;
        for (const auto& [row, ch] : c.FirstGlyphs) {
            const int x = row == 100 ? 70 : 68;
            EXPECT_EQ(frame.At(x + font.ItemWidth() / 2, row + font.ItemHeight() / 2),
                      centre(font, GlyphNumber(ch)))
                << c.What << " row " << row;
        }
    }
}

}  // namespace brizolan::testing
