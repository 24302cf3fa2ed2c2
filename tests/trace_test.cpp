// Traces: the lines for ticks, key presses and the end, with every state variable by name,
// the sprites, the draw order and the sound calls, in numbers that read back exactly.
#include "app/trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <sstream>

#include "support/headless_game.h"
#include "support/json.h"

namespace brizolan::testing {
namespace {

// Throws std::bad_variant_access when the value is not a JSON object, which fails the test. The
// names come back as a set, so their order in the line plays no part in the comparisons.
std::set<std::string> Keys(const Json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : std::get<std::map<std::string, Json>>(object.Value))
        keys.insert(key);
    return keys;
}

// The state names that tick lines and key lines have in common. They are compared for equality, so
// a variable added to the trace or dropped from it fails the test until this list follows.
const std::set<std::string> kStateNames = {
    "Screen",       "LevelPhase", "GameMode",  "Level",     "Health",    "Crashed",
    "SpawnCount",   "MenuCursor", "TextLine1", "TextLine2", "TextLine3", "TextLine4",
    "TextX1",       "TextX2",     "TextX3",    "TextX4",    "PlaneX",    "PlaneY",
    "CrashMessage", "Cloud1X",    "Cloud1Y",   "Cloud2X",   "Cloud2Y",   "LevelCleared",
    "ShowAuthors",  "SmokeFrame"};

// Takes the set by value, so kStateNames itself stays unchanged for the next comparison.
std::set<std::string> Plus(std::set<std::string> names, std::initializer_list<const char*> more) {
    names.insert(more.begin(), more.end());
    return names;
}

TEST(Trace, LinesForTicksKeysAndTheEnd) {
    const ScriptRun run = RunScript("trace-lines", "seed 9\ntick 2\nkey Down\ntick 1\n");
    ASSERT_EQ(run.Status, 0);
    // Two ticks, one key press, one more tick and the end give 5 lines; the seed command writes
    // none. ASSERT stops here on a short trace, before the indexing below runs past its end.
    ASSERT_EQ(run.Trace.size(), 5u);

    const Json first = ParseJson(run.Trace[0]);
    EXPECT_EQ(Keys(first), Plus(kStateNames, {"event", "tick", "lag", "drawn", "sprites",
                                              "draw_order", "sounds"}));
    EXPECT_EQ(first["event"].Text(), "tick");
    EXPECT_EQ(first["tick"].Int(), 1);
    EXPECT_EQ(first["lag"].Int(), 10);  // 1000 / the tick rate of 100
    EXPECT_TRUE(first["drawn"].Bool());
    // The state after the tick, texts in UTF-8.
    EXPECT_EQ(first["Screen"].Int(), ScreenMainMenu);
    EXPECT_EQ(first["TextLine1"].Text(), "Nová Hra");
    EXPECT_EQ(first["TextLine2"].Text(), "Autoři");
    EXPECT_EQ(first["TextX1"].Int(), 796);
    EXPECT_EQ(first["SmokeFrame"].Int(), 1);
    EXPECT_FALSE(first["LevelCleared"].Bool());
    const Json& sprite = first["sprites"][3];
    EXPECT_EQ(Keys(sprite), (std::set<std::string>{"id", "class", "picture", "x", "y", "z", "w",
                                                   "h", "frame", "dead"}));
    EXPECT_EQ(first["draw_order"].Size(), 26u);
    EXPECT_EQ(first["sounds"].Size(), 0u);

    const Json key = ParseJson(run.Trace[2]);
    // A key line carries the state and the sounds but no lag, drawn, sprites or draw_order, and
    // the equality check would also catch one of those appearing.
    EXPECT_EQ(Keys(key), Plus(kStateNames, {"event", "tick", "key", "sounds"}));
    EXPECT_EQ(key["event"].Text(), "key");
    EXPECT_EQ(key["tick"].Int(), 2);  // after the second tick
    EXPECT_EQ(key["key"].Int(), vk::Down);
    EXPECT_EQ(key["MenuCursor"].Int(), 2);  // the state after the press

    EXPECT_EQ(ParseJson(run.Trace[3])["tick"].Int(), 3);
    // Compared as raw text, so the order of the fields and the lack of spaces count too. The 3 is
    // 2 + 1 ticks; the key press is not counted.
    EXPECT_EQ(run.Trace[4], R"({"event":"end","ticks":3,"closed":false})");
}

// The sound calls of each tick and key press, in order.
TEST(Trace, SoundCallsOfEachTickAndPress) {
    const ScriptRun run = RunScript(
        "trace-sounds",
        "seed 2\nkey Enter\nkey Down\nkey Enter\nkey Enter\ntick 205\nkey Escape\ntick 1\n");
    ASSERT_EQ(run.Status, 0);
    std::vector<Json> lines;
    for (const std::string& l : run.Trace) lines.push_back(ParseJson(l));
    // Each entry of "sounds" is an array of the call and the sound's name; a vector of pairs keeps
    // the order of the calls, so a swapped pair of stops would fail.
    auto sounds = [](const Json& line) {
        std::vector<std::pair<std::string, std::string>> calls;
        for (std::size_t i = 0; i < line["sounds"].Size(); ++i)
            calls.emplace_back(line["sounds"][i][0].Text(), line["sounds"][i][1].Text());
        return calls;
    };
    using Calls = std::vector<std::pair<std::string, std::string>>;
    const Calls stops = {{"stop", "motor"}, {"stop", "motor_ponarazu"}};
    // "Jeden hráč" starts the engine.
    EXPECT_EQ(sounds(lines[3]), (Calls{{"play", "motor"}}));
    // ASSERT rather than EXPECT, so that one wrong tick ends the test instead of reporting up to
    // 205 failures.
    for (std::size_t i = 4; i < 4 + 205; ++i)
        ASSERT_TRUE(sounds(lines[i]).empty()) << "tick line " << i;
    // The quit question stops both engines, and its screen stops them again in every tick.
    const Json& escape = lines[4 + 205];
    EXPECT_EQ(escape["event"].Text(), "key");
    EXPECT_EQ(escape["Screen"].Int(), ScreenQuitQuery);
    EXPECT_EQ(sounds(escape), stops);
    EXPECT_EQ(sounds(lines[4 + 206]), stops);
}

// An id stays with its sprite when others are removed, and a sprite marked dead shows so.
TEST(Trace, SpriteIdsOutliveRemovals) {
    HeadlessGame g("trace-removed");
    g.Sprite(5)->MarkDead();
    g.Formek.DXSpriteEngine.RemoveDead();
    // Marked after RemoveDead has run, so sprite 7 is still in the list with its dead flag set,
    // while sprite 5 is already gone.
    g.Sprite(7)->MarkDead();
    std::ostringstream out;
    // The writer is called directly, with a sound list made up here, so no script has to bring
    // about this state.
    TraceWriter(out).Tick(4, 10, true, g.Formek, {{"play", "husa"}});
    const Json line = ParseJson(out.str());
    const Json& sprites = line["sprites"];
    ASSERT_EQ(sprites.Size(), 25u);
    // Up to the gap, position and id agree; after it the id is one ahead: position 5 holds id 6
    // and position 24 holds id 25.
    EXPECT_EQ(sprites[4]["id"].Int(), 4);
    EXPECT_EQ(sprites[5]["id"].Int(), 6);
    EXPECT_EQ(sprites[6]["id"].Int(), 7);
    EXPECT_TRUE(sprites[6]["dead"].Bool());
    EXPECT_FALSE(sprites[5]["dead"].Bool());
    EXPECT_EQ(sprites[24]["id"].Int(), 25);
    // A set, so this checks which sprites are drawn and not in what order. With 25 different ids
    // and 5 missing, the dead sprite 7 still has its place.
    std::set<int> drawn;
    for (std::size_t i = 0; i < line["draw_order"].Size(); ++i)
        drawn.insert(line["draw_order"][i].Int());
    EXPECT_EQ(drawn.size(), 25u);
    EXPECT_EQ(drawn.count(5), 0u);
    EXPECT_EQ(line["sounds"][0][1].Text(), "husa");
    const std::string text = out.str();
    EXPECT_EQ(text.back(), '\n');
    // One newline, and it is the last character: a record must fit on one line, since the trace is
    // read line by line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

TEST(Trace, NumbersReadBackExactly) {
    // Includes values that short decimal output would round, such as 1.0 / 3, and the ends of the
    // range: 5e-324 is the smallest subnormal double.
    const double cases[] = {0.0,
                            427,
                            -1500,
                            0.1,
                            1.0 / 3,
                            10 * 0.02,
                            -123456.789012345678,
                            1e21,
                            5e-324,
                            std::numeric_limits<double>::max(),
                            -std::numeric_limits<double>::min()};
    for (double v : cases) {
        const std::string text = JsonNumber(v);
        // Compared without tolerance, first through the C library and then through the test's own
        // parser, so an error in one does not hide behind the other.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
        EXPECT_EQ(ParseJson(text).Number(), v) << text;
    }
    // JSON has no spelling for NaN or infinity, so both become null and the line still parses.
    EXPECT_EQ(JsonNumber(std::nan("")), "null");
    EXPECT_EQ(JsonNumber(std::numeric_limits<double>::infinity()), "null");

    // Through a run: the propeller's animation position after ticks of 7 ms.
    const ScriptRun run = RunScript("trace-numbers", "tick 1 lag 7\n");
    // 7 ms times 0.02 is 0.14, written as the same arithmetic so that exact equality holds down to
    // the last bit.
    EXPECT_EQ(ParseJson(run.Trace[0])["sprites"][25]["frame"].Number(), 0.0 + 7 * 0.02);
}

TEST(Trace, StringsAreEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"new\nline\t", R"("new\u000aline\u0009")"},
        {"Ukončit?", R"("Ukončit?")"},  // UTF-8 as it is
    };
    for (const auto& [text, json] : cases) {
        // The first check pins the exact spelling, the second that parsing it gives the original
        // text back.
        EXPECT_EQ(JsonString(text), json);
        EXPECT_EQ(ParseJson(json).Text(), text);
    }
}

}  // namespace
}  // namespace brizolan::testing
