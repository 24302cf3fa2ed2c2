// The player at the window, on a stand-in for the real one: its keys, clock and notices are
// the test's. The pause stops the ticks and replays as the focus changes it stands for, the
// screenshot key writes the headless frame, the settings the player changed are written
// back, and after a crash a new game starts on the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/options_menu.h"
#include "app/program.h"
#include "app/session.h"
#include "platform/headless/headless.h"
#include "platform/key_names.h"
#include "support/fixture_data.h"
#include "support/headless_game.h"
#include "support/json.h"

namespace brizolan {
namespace {

using testing::ReadText;
using testing::TempDir;
namespace fs = std::filesystem;

constexpr std::uint64_t kSecond = 1'000'000;

struct Seen {
    std::vector<std::string> Notices;
    std::vector<std::pair<int, bool>> Volumes;
    std::uint64_t EndUs = 0;
    std::size_t EventsLeft = 0;
    std::size_t Looks = 0;  // looks at the events: each ends with none left
};

class VolumeAudio : public HeadlessAudio {
  public:
    explicit VolumeAudio(Seen& seen) : seen_(seen) {}
    void SetOutputVolume(int percent, bool mute) override {
        seen_.Volumes.emplace_back(percent, mute);
    }

  private:
    Seen& seen_;
};

// Events at set times on a clock that jumps to whatever it is waited for; a notice may
// bring more events (a player who reads the screen). After a long while the window is
// closed, so that a run whose keys went astray ends.
class StandInWindow : public Application {
  public:
    struct At {
        std::uint64_t Us;
        AppEvent Event;
    };
    StandInWindow(Seen& seen, std::vector<At> events) : seen_(seen), audio_(seen) {
        for (const At& a : events) Add(a);
        Add({600 * kSecond, {AppEvent::Kind::Quit, 0}});
    }
    ~StandInWindow() override {
        seen_.EndUs = now_;
        seen_.EventsLeft = events_.size() - 1;  // the closing one aside
    }
    std::function<void(const std::string&, StandInWindow&)> OnNotice;
    bool FullScreenNow = true;

    void Add(At a) {
        events_.insert(std::upper_bound(events_.begin(), events_.end(), a,
                                        [](const At& x, const At& y) { return x.Us < y.Us; }),
                       a);
    }
    std::uint64_t Now() const { return now_; }

    DisplayBackend& Display() override { return display_; }
    AudioDevice* Audio() override { return &audio_; }
    InputSource& Input() override { return input_; }
    bool PollEvent(AppEvent& e) override {
        if (events_.empty() || events_.front().Us > now_) {
            ++seen_.Looks;
            return false;
        }
        e = events_.front().Event;
        events_.erase(events_.begin());
        return true;
    }
    void WaitUntil(std::uint64_t us) override {
        if (!events_.empty()) us = std::min(us, events_.front().Us);
        now_ = std::max(now_, us);
    }
    std::uint64_t NowUs() override { return now_; }
    void ShowError(const std::string& m) override { ADD_FAILURE() << m; }
    void ShowOverlay(const Overlay* overlay) override {
        const std::string text = overlay ? overlay->Text : "";
        seen_.Notices.push_back(text);
        if (OnNotice) OnNotice(text, *this);
    }
    bool FullScreen() override { return FullScreenNow; }

  private:
    Seen& seen_;
    HeadlessDisplay display_;
    VolumeAudio audio_;
    HeadlessInput input_;
    std::vector<At> events_;
    std::uint64_t now_ = 0;
};

StandInWindow::At Key(double seconds, const char* name) {
    return {static_cast<std::uint64_t>(seconds * kSecond),
            {AppEvent::Kind::KeyDown, *VkForName(name)}};
}

int RunAtTheWindow(const std::vector<std::string>& args, std::unique_ptr<StandInWindow> window) {
    const auto old = fs::current_path();
    const int status = RunProgram(args, [&](const DisplayOptions&) -> std::unique_ptr<Application> {
        return std::move(window);
    });
    fs::current_path(old);
    return status;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The way into the endless game from the main menu.
std::vector<StandInWindow::At> IntoFlight() {
    return {Key(0.1, "Return"), Key(0.2, "Down"), Key(0.3, "Return"), Key(0.4, "Return")};
}

TEST(PlayerWindow, PauseStopsTheTicksReplaysAlikeAndTheShotIsTheHeadlessFrame) {
    const std::string dir = TempDir("player-pause");
    testing::WriteGameData(dir);
    setenv("XDG_PICTURES_DIR", (dir + "/pictures").c_str(), 1);
    Seen seen;
    auto events = IntoFlight();
    for (auto e : {Key(2.0, "P"), Key(3.0, "Pause"), Key(4.0, "P"),
                   Key(4.2, "Return"),  // while paused: not the game's
                   Key(4.3, "F12")})
        events.push_back(e);
    events.push_back({static_cast<std::uint64_t>(4.5 * kSecond), {AppEvent::Kind::Quit, 0}});
    const int status =
        RunAtTheWindow({"--windowed", "--no-settings", "--data-dir", dir, "--seed", "7", "--record",
                        dir + "/rec.txt", "--trace", dir + "/w.jsonl"},
                       std::make_unique<StandInWindow>(seen, events));
    ASSERT_EQ(status, 0);

    const std::string windowed = ReadText(dir + "/w.jsonl"), recording = ReadText(dir + "/rec.txt");
    // 3 seconds of ticks at 100 a second: the 2 seconds of the two pauses have none.
    const std::size_t ticks = Count(windowed, "\"event\":\"tick\"");
    EXPECT_GE(ticks, 295u);
    EXPECT_LE(ticks, 305u);
    EXPECT_EQ(Count(windowed, "\"event\":\"key\""), 4u);
    EXPECT_EQ(Count(recording, "focus lost"), 2u);
    EXPECT_EQ(Count(recording, "focus gained"), 1u);
    EXPECT_NE(std::find(seen.Notices.begin(), seen.Notices.end(), "Pauza"), seen.Notices.end());

    // The recording played headless: the same trace, and its last frame is the shot.
    const int replay =
        RunProgram({"--headless", "--data-dir", dir, "--script", dir + "/rec.txt", "--trace",
                    dir + "/h.jsonl", "--screenshot", dir + "/end.png"},
                   [](const DisplayOptions&) -> std::unique_ptr<Application> { return nullptr; });
    ASSERT_EQ(replay, 0);
    // Tick for tick alike; only the end differs, as the window was closed from outside.
    auto ticksOf = [](const std::string& trace) {
        return trace.substr(0, trace.rfind("{\"event\":\"end\""));
    };
    EXPECT_TRUE(ticksOf(ReadText(dir + "/h.jsonl")) == ticksOf(windowed))
        << "the traces differ; see " << dir;
    std::vector<fs::path> shots;
    for (const auto& f : fs::directory_iterator(dir + "/pictures/Brizolan")) shots.push_back(f);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].extension(), ".png");
    EXPECT_TRUE(ReadText(shots[0]) == ReadText(dir + "/end.png"));
    EXPECT_EQ(std::count_if(seen.Notices.begin(), seen.Notices.end(),
                            [](const std::string& n) { return n.starts_with("Snímek uložen:\n"); }),
              1);
}

TEST(PlayerWindow, TheVolumeReachesTheDeviceAndWhatThePlayerChangedIsWrittenBack) {
    const std::string dir = TempDir("player-settings");
    testing::WriteGameData(dir);
    const std::string file = dir + "/settings.ini";
    std::ofstream(file) << "# my settings\nvolume = 50 ; evenings\nscale = 2\n";
    Seen seen;
    auto window = std::make_unique<StandInWindow>(
        seen, std::vector<StandInWindow::At>{Key(0.1, "-"), Key(0.2, "Keypad -"), Key(0.3, "M"),
                                             Key(0.4, "Up"), Key(0.5, "Return")});  // "Konec"
    window->FullScreenNow = false;  // the player switched to a window
    ASSERT_EQ(
        RunAtTheWindow({"--settings", file, "--data-dir", dir, "--speed", "80"}, std::move(window)),
        0);
    EXPECT_EQ(seen.Volumes, (std::vector<std::pair<int, bool>>{
                                {50, false}, {40, false}, {30, false}, {30, true}}));
    EXPECT_EQ(seen.Notices[0], "Hlasitost 40 %");
    // The speed came from the command line and is not written; the player's lines stay.
    EXPECT_EQ(ReadText(file),
              "# my settings\nvolume = 30 ; evenings\nscale = 2\nfullscreen = no\nmute = yes\n");
}

// A paced game looks at the events once a tick: the look before a tick serves the wait
// after it, which the next event ends. Each key is handed out when it arrives, the menu's
// keys take the game into flight, and it flies on to the last tick.
TEST(PlayerWindow, APacedGameLooksAtTheEventsOnceATick) {
    const std::string dir = TempDir("player-looks");
    testing::WriteGameData(dir);
    Seen seen;
    ASSERT_EQ(RunAtTheWindow({"--no-settings", "--data-dir", dir, "--seed", "3", "--max-ticks",
                              "300", "--trace", dir + "/trace.jsonl"},
                             std::make_unique<StandInWindow>(seen, IntoFlight())),
              0);
    EXPECT_EQ(seen.EventsLeft, 0u);
    EXPECT_GE(seen.Looks, 300u);
    EXPECT_LE(seen.Looks, 300u + IntoFlight().size() + 2);  // a look more where a key woke it
    const std::string trace = ReadText(dir + "/trace.jsonl");
    EXPECT_EQ(Count(trace, "\"event\":\"tick\""), 300u);
    EXPECT_NE(trace.find("\"tick\":300,\"lag\":10,\"drawn\":true,\"Screen\":0,"),
              std::string::npos);
}

StandInWindow::At Pad(double seconds, std::uint16_t key) {
    return {static_cast<std::uint64_t>(seconds * kSecond), {AppEvent::Kind::KeyDown, key, true}};
}

// The options menu with the keyboard alone and with a gamepad alone: opened over the main
// menu, the volume one step down, the mute's key changed (typed on the keyboard; chosen with
// the pad's right, which gives the next key no other action has), closed. The file keeps the
// player's lines and gets both; the next start has the volume and mutes with the new key.
TEST(PlayerWindow, TheOptionsMenuLowersTheVolumeAndRebindsAKeyForTheNextStart) {
    struct Case {
        const char* Name;
        std::vector<StandInWindow::At> Events;
        const char* MuteKeys;
    };
    auto keys = [](std::vector<const char*> names) {
        std::vector<StandInWindow::At> events;
        double t = 0.1;
        for (const char* name : names) events.push_back(Key(t += 0.1, name));
        return events;
    };
    auto pad = [](std::vector<std::uint16_t> codes) {
        std::vector<StandInWindow::At> events;
        double t = 0.1;
        for (std::uint16_t code : codes) events.push_back(Pad(t += 0.1, code));
        return events;
    };
    // Up from the first line goes round to "Zpět", then "Po hře", then "Klávesy"; on the
    // keys' page the mute is the ninth line. After the menu, Up and Enter on the main menu
    // choose "Konec".
    const std::vector<std::uint16_t> down8(8, vk::Down);
    std::vector<std::uint16_t> padCodes = {kPadOptionsKey, vk::Left, vk::Up,
                                           vk::Up,         vk::Up,   vk::Return};
    padCodes.insert(padCodes.end(), down8.begin(), down8.end());
    for (std::uint16_t c : {vk::Right, vk::Escape, vk::Escape, vk::Up, vk::Return})
        padCodes.push_back(c);
    const Case cases[] = {
        {"keys", keys({"F1",     "Left", "Up",     "Up",     "Up",   "Return", "Down",
                       "Down",   "Down", "Down",   "Down",   "Down", "Down",   "Down",
                       "Return", "N",    "Escape", "Escape", "Up",   "Return"}),
         "N, M"},
        {"pad", pad(padCodes), "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = TempDir("player-options");
        testing::WriteGameData(dir);
        const std::string file = dir + "/settings.ini";
        std::ofstream(file) << "# my settings\nvolume = 50 ; evenings\nscale = 2\n";
        Seen seen;
        ASSERT_EQ(
            RunAtTheWindow({"--settings", file, "--data-dir", dir, "--record", dir + "/rec.txt"},
                           std::make_unique<StandInWindow>(seen, c.Events)),
            0);
        EXPECT_EQ(seen.EventsLeft, 0u);
        EXPECT_EQ(ReadText(file), "# my settings\nvolume = 40 ; evenings\nscale = 2\nkey_mute = " +
                                      std::string(c.MuteKeys) + "\n");
        EXPECT_EQ(seen.Volumes, (std::vector<std::pair<int, bool>>{{50, false}, {40, false}}));
        // The menu over the frame, its cursor on the first line as it opens.
        ASSERT_GE(seen.Notices.size(), 2u);
        EXPECT_TRUE(
            seen.Notices[0].starts_with("Nastavení\n> Hlasitost: 50 %\n  Ztlumit zvuk: ne\n"))
            << seen.Notices[0];
        EXPECT_NE(std::find_if(seen.Notices.begin(), seen.Notices.end(),
                               [&](const std::string& n) {
                                   return n.find("> Ztlumit: " + std::string(c.MuteKeys)) !=
                                          std::string::npos;
                               }),
                  seen.Notices.end());
        // The game stood still while the menu was open, recorded as a lost focus, and none
        // of the menu's keys reached it: only the last two.
        const std::string recording = ReadText(dir + "/rec.txt");
        EXPECT_EQ(Count(recording, "focus lost"), 1u);
        EXPECT_EQ(Count(recording, "focus gained"), 1u);
        EXPECT_EQ(Count(recording, "\nkey "), 2u) << recording;

        // The next start: the volume as the menu left it, and N mutes.
        Seen next;
        ASSERT_EQ(
            RunAtTheWindow({"--settings", file, "--data-dir", dir},
                           std::make_unique<StandInWindow>(
                               next, std::vector<StandInWindow::At>{Key(0.1, "N"), Key(0.2, "Up"),
                                                                    Key(0.3, "Return")})),
            0);
        EXPECT_EQ(next.Volumes, (std::vector<std::pair<int, bool>>{{40, false}, {40, true}}));
    }
}

// The player's file asks for assists: the recording carries them, and plays the same game
// headless and at a window whose file asks for others.
TEST(PlayerWindow, AnAssistedGameRecordsItsAssistsAndReplaysAsMadeWhateverTheFileSays) {
    const std::string dir = TempDir("player-assists");
    testing::WriteGameData(dir);
    std::ofstream(dir + "/mine.ini") << "assist_health = 9\nassist_gentle = yes\n";
    std::ofstream(dir + "/other.ini") << "assist_health = 5\nassist_invincible = yes\n";
    Seen seen;
    auto events = IntoFlight();
    events.push_back({static_cast<std::uint64_t>(8 * kSecond), {AppEvent::Kind::Quit, 0}});
    ASSERT_EQ(
        RunAtTheWindow({"--windowed", "--settings", dir + "/mine.ini", "--data-dir", dir, "--seed",
                        "5", "--record", dir + "/rec.txt", "--trace", dir + "/w.jsonl"},
                       std::make_unique<StandInWindow>(seen, events)),
        0);
    const std::string recording = ReadText(dir + "/rec.txt");
    EXPECT_NE(recording.find("seed 5\nassist health 9\nassist gentle\ntick "), std::string::npos)
        << recording;
    auto ticksOf = [](const std::string& trace) {
        return trace.substr(0, trace.rfind("{\"event\":\"end\""));
    };
    const std::string windowed = ticksOf(ReadText(dir + "/w.jsonl"));
    EXPECT_NE(windowed.find("\"Health\":9,"), std::string::npos);
    ASSERT_EQ(
        RunProgram({"--headless", "--data-dir", dir, "--script", dir + "/rec.txt", "--trace",
                    dir + "/h.jsonl"},
                   [](const DisplayOptions&) -> std::unique_ptr<Application> { return nullptr; }),
        0);
    EXPECT_TRUE(ticksOf(ReadText(dir + "/h.jsonl")) == windowed) << "see " << dir;
    Seen again;
    ASSERT_EQ(
        RunAtTheWindow({"--windowed", "--settings", dir + "/other.ini", "--data-dir", dir,
                        "--script", dir + "/rec.txt", "--trace", dir + "/w2.jsonl"},
                       std::make_unique<StandInWindow>(again, std::vector<StandInWindow::At>{})),
        0);
    EXPECT_TRUE(ticksOf(ReadText(dir + "/w2.jsonl")) == windowed) << "see " << dir;
}

// A game that crashes: the endless game, never steered, until the trees take the plane.
TEST(PlayerWindow, AfterACrashEnterPlaysAgainFromTheMainMenuAndEscapeEnds) {
    const std::string dir = TempDir("player-again");
    testing::WriteGameData(dir);
    const std::string choice = "Enter: znovu · Escape: konec";
    for (const char* answer : {"Return", "Escape"}) {
        SCOPED_TRACE(answer);
        Seen seen;
        auto window = std::make_unique<StandInWindow>(seen, IntoFlight());
        int crashes = 0;
        window->OnNotice = [&](const std::string& text, StandInWindow& w) {
            if (text != choice || crashes++) return;
            w.Add(Key(w.Now() / 1e6 + 0.5, answer));
            // Played again: on the new game's main menu, Up goes to "Konec".
            w.Add(Key(w.Now() / 1e6 + 1.0, "Up"));
            w.Add(Key(w.Now() / 1e6 + 1.1, "Return"));
        };
        // A seed of its own: with the clock's, now and then the trees miss the plane for
        // longer than the test waits.
        ASSERT_EQ(
            RunAtTheWindow({"--no-settings", "--data-dir", dir, "--seed", "7"}, std::move(window)),
            0);
        ASSERT_EQ(crashes, 1);
        EXPECT_LT(seen.EndUs, 600 * kSecond) << "the program did not end";
        // Escape ends it at once; Enter leads to the menu, which is left by "Konec".
        EXPECT_EQ(seen.EventsLeft, std::string(answer) == "Escape" ? 2u : 0u);
        ASSERT_FALSE(seen.Notices.empty());
        EXPECT_EQ(seen.Notices.back(), std::string(answer) == "Escape" ? choice : "");
    }
}

// --part N: the story picture of part N as the mission shows it, in any run; Enter starts
// the part as the story screen of the part before would (part 1 with its intro, the later
// ones in flight), with full health.
TEST(MissionParts, APartStartsAtItsStoryPictureAsIfThePartBeforeWasCleared) {
    struct Case {
        int Part;
        int Screen, Level;  // after the first tick
        int PlayingPhase;   // after Enter
    };
    const Case cases[] = {
        {1, ScreenStory, 1, PhaseIntro},
        {2, ScreenLevelDone, 1, PhaseFlying},
        {5, ScreenLevelDone, 4, PhaseFlying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Part);
        const std::string recording = TempDir("part-recording") + "/rec.txt";
        const auto run =
            testing::RunScript("part", "tick 1\nkey Enter\ntick 1\n",
                               {"--part", std::to_string(c.Part), "--record", recording});
        ASSERT_EQ(run.Status, 0);
        // Its recording replays by itself, without the option.
        EXPECT_EQ(testing::RunScript("part-replay", ReadText(recording)).Trace, run.Trace);
        const auto first = testing::ParseJson(run.Trace.at(0));
        EXPECT_EQ(first["Screen"].Int(), c.Screen);
        EXPECT_EQ(first["Level"].Int(), c.Level);
        EXPECT_EQ(first["GameMode"].Int(), ModeMission);
        EXPECT_EQ(first["Health"].Int(), 3);
        EXPECT_EQ(first["PlaneX"].Number(), 427);
        EXPECT_EQ(first["TextLine1"].Text(), "");
        const auto flying = testing::ParseJson(run.Trace.at(2));
        EXPECT_EQ(flying["Screen"].Int(), ScreenPlaying);
        EXPECT_EQ(flying["Level"].Int(), c.Part);
        EXPECT_EQ(flying["LevelPhase"].Int(), c.PlayingPhase);
        EXPECT_EQ(flying["Health"].Int(), 3);
        EXPECT_EQ(flying["SpawnCount"].Int(), 0);
    }
}

// The furthest part is remembered, and --continue starts there.
TEST(MissionParts, TheFurthestPartIsRememberedAndContinuedFrom) {
    const std::string dir = TempDir("player-parts");
    testing::WriteGameData(dir);
    const std::string file = dir + "/settings.ini";
    for (const char* start : {"--part", "--continue"}) {
        Seen seen;
        auto window = std::make_unique<StandInWindow>(
            seen, std::vector<StandInWindow::At>{Key(0.5, "Escape")});  // the story: the end
        std::vector<std::string> args = {"--settings", file, "--data-dir", dir, start};
        if (std::string(start) == "--part") args.push_back("3");
        ASSERT_EQ(RunAtTheWindow(args, std::move(window)), 0);
        EXPECT_EQ(ReadText(file), "reached_part = 3\n") << start;
        // Escape on the story of part 3 ends the game; on that of part 1 it would not.
        EXPECT_LT(seen.EndUs, 10 * kSecond) << start;
    }
}

// The menu speaks the run's language: every line, value and note in English there.
TEST(OptionsMenuText, TheMenuInEnglish) {
    Settings settings;
    OptionsMenu menu(settings, true);
    menu.SetLanguage(Language::English);
    menu.Open();
    const std::vector<std::string> lines = menu.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Options");
    EXPECT_EQ(lines[1], "> Volume: 100 %");
    EXPECT_EQ(lines[2], "  Mute: no");
    // Every line in the letters English has: none of Czech's own is left untranslated.
    for (const std::string& line : lines)
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        })) << line;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Keys"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Back"), lines.end());
}

}  // namespace
}  // namespace brizolan
