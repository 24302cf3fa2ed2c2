// A data file that lacks an item the game asks for only in flight: the flight starts, the
// message is reported once, and every tick that asks for the item stops there, so that
// nothing after the failing step moves or is drawn; the game itself goes on. A fault of the
// program itself is not such an error: it ends the run.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/error.h"
#include "support/headless_game.h"
#include "support/json.h"

namespace brizolan::testing {

TEST(ErrorsDuringPlay, AnItemMissingInFlightFailsEachTickThatAsksAndTheGameGoesOn) {
    std::vector<PictureRecord> pictures;
    for (const PictureRecord& r : CachedGamePictures())
        if (r.Name != "kachna_mrtva") pictures.push_back(r);
    // The endless game: its first level's intro runs while the obstacles fail; the quit
    // question asks for no obstacle picture, "Ne" goes back to the flight.
    const std::string script =
        "seed 7\n"
        "tick 5\n"
        "key Enter\nkey Down\nkey Enter\nkey Enter\n"
        "tick 220\n"
        "key Escape\n"
        "tick 5\n"
        "key Enter\n"
        "tick 5\n";
    ::testing::internal::CaptureStderr();
    const ScriptRun run = RunScript("missing-in-flight", script, {}, pictures);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(err, "brizolan: Image 'kachna_mrtva' not found\n");

    std::vector<Json> ticks;
    for (const std::string& line : run.Trace) {
        Json j = ParseJson(line);
        if (j["event"].Text() == "tick") ticks.push_back(std::move(j));
    }
    ASSERT_EQ(ticks.size(), 235u);
    auto sprite = [](const Json& tick, int id) -> const Json& {
        for (std::size_t i = 0; i < tick["sprites"].Size(); ++i)
            if (tick["sprites"][i]["id"].Int() == id) return tick["sprites"][i];
        throw std::runtime_error("no sprite " + std::to_string(id));
    };
    const Json& firstFailing = ticks[5];
    const Json& lastFailing = ticks[224];
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const Json& t = ticks[i];
        const bool flight = t["Screen"].Int() == ScreenPlaying;
        EXPECT_EQ(flight, (i >= 5 && i < 225) || i >= 230) << "tick " << i + 1;
        // A failing tick presents no frame; the quit question and the menu draw as ever.
        EXPECT_EQ(t["drawn"].Bool(), !flight) << "tick " << i + 1;
    }
    // The background moves before the obstacles, so the intro ran its course into flight...
    EXPECT_EQ(firstFailing["LevelPhase"].Int(), PhaseIntro);
    EXPECT_EQ(lastFailing["LevelPhase"].Int(), PhaseFlying);
    EXPECT_GT(sprite(lastFailing, 1)["y"].Number(), sprite(firstFailing, 1)["y"].Number());
    // ...while the rest of each failing tick was skipped: the obstacles, the plane and the
    // smoke cycle (after the drawing) stood still.
    for (int id : {2, 12, 24, 25})
        EXPECT_EQ(sprite(lastFailing, id)["y"].Number(), sprite(firstFailing, id)["y"].Number());
    EXPECT_EQ(lastFailing["SmokeFrame"].Int(), firstFailing["SmokeFrame"].Int());
}

// What the handlers let through: the game's own error once per message, then quietly; any
// other exception is a programming error and leaves the handler, to end the run.
TEST(ErrorsDuringPlay, OnlyTheGamesOwnErrorIsReportedAndAProgrammingErrorPassesOn) {
    HeadlessDisplay display;
    HeadlessInput input;
    TFormek formek(display, nullptr, input, 100);
    std::vector<std::string> reported;
    formek.OnError = [&](const std::string& m) { reported.push_back(m); };
    auto missing = [] { throw GameError("Image 'x' not found"); };
    EXPECT_TRUE(formek.RunHandler([] {}));
    EXPECT_FALSE(formek.RunHandler(missing));
    EXPECT_FALSE(formek.RunHandler(missing));
    EXPECT_EQ(reported, std::vector<std::string>{"Image 'x' not found"});
    EXPECT_THROW(formek.RunHandler([] { static_cast<void>(std::vector<int>().at(0)); }),
                 std::out_of_range);
    EXPECT_THROW(formek.RunHandler([] { throw std::runtime_error("not the game's"); }),
                 std::runtime_error);
    EXPECT_EQ(reported.size(), 1u);
}

}  // namespace brizolan::testing
