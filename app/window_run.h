#pragma once
// A run at a window, the same behind every door: the devices' input (or a script's in their
// place), the player's keys for the volume, the pause and the screenshot, the options menu
// and the notices over the frame, a lost focus that stops the ticks, and a new game after a
// crash or the last picture. A door drives it one step at a time from its own loop: a native loop
// sleeps between steps, a browser calls them from its frame callback.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/bindings.h"
#include "app/notices.h"
#include "app/options_menu.h"
#include "app/run_plan.h"
#include "app/session.h"
#include "game/formek.h"
#include "platform/application.h"
#include "platform/headless/headless.h"

namespace brizolan {

// What differs between doors beyond their backend.
struct DoorTraits {
    bool Screenshots = true;          // the screenshot key keeps a picture in the player's folder
    bool RemembersFullScreen = true;  // full screen or window is a setting kept for next time
    // A recording holds one game, and playing again starts the next one's over it (the
    // page records every game); else a run with a recording ends with its first game.
    bool RecordsEachGame = false;
};

class WindowRun {
  public:
    // The plan must outlive the run; so must the application.
    WindowRun(Application& app, RunPlan& plan, DoorTraits door = {});
    ~WindowRun();
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    // Starts the first game; a failure is reported and answers false (status 1).
    bool Start();

    struct Step {
        bool Ended = false;   // the run is over: Status() says how
        bool Ticked = false;  // a tick ran in this step
        // When nothing is due: the time of the next step. After a tick: the next tick's time,
        // which the loop may sleep until as it is (the look before the tick serves the one
        // before the wait), or 0 where the next step is to be taken at once.
        std::uint64_t WakeUs = 0;
    };
    // Handles the waiting events, then runs the tick that is due, if one is. After a game
    // that ends in a crash or the last picture, the next one starts on the main menu when
    // playing again is on. A sleep until WakeUs must end when an event arrives, or has
    // arrived since the last look (Application::WaitUntil): the next step handles it before
    // the next tick.
    Step Advance();

    // The exit status once the run has ended.
    int Status() const { return status_; }
    // Writes back what the player changed (the volume, mute, full screen, what the options
    // menu set, the furthest part reached). Not for a scripted run, which depends on nothing
    // of the player's. The menu writes back as it closes, too.
    void SaveSettings();

    long long Ticks() const;
    const GameState* State() const;

  private:
    struct Game;
    bool StartGame();
    // Finishes the game's outputs and reports its failures; answers whether another game
    // starts.
    bool EndGame(const std::string& failure);
    bool Pump();
    void OnKey(const AppEvent& e);
    void OnProgramAction(Action action);
    void OnMenuKey(const AppEvent& e, bool optionsKey);
    void OpenMenu();
    void CloseMenu();
    void ShowMenu();
    void ApplyMenuChange(const OptionsMenu::Change& change);
    bool PlayAgain() const;
    void SetActive();
    void TakeScreenshot();
    void ShowError(const std::string& message);
    // What comes next in the game: a tick due now with its LagCount, nothing due before a
    // time, or the game's end.
    struct Next {
        enum class Kind { Tick, Wait, Over } What;
        int Lag = 0;
        std::uint64_t UntilUs = 0;
    };
    Next NextStep();
    // The time to sleep until after a tick without looking at the events again, or 0.
    std::uint64_t WakeAfterTick() const;

    Application& app_;
    const DoorTraits door_;
    RunPlan& plan_;
    const Options& o_;
    const bool scripted_;
    HeadlessInput scriptInput_;  // a script's input stands in for the devices
    // The player's settings as the run has them now: the volume keys and the options menu
    // change them.
    Settings player_;
    KeyPressMap keyMap_;
    Notices notices_;
    OptionsMenu menu_;
    std::unique_ptr<Game> game_;
    int games_ = 0;
    int furthestPart_ = 0;
    bool focused_ = true, paused_ = false, menuOpen_ = false, active_ = true;
    bool quit_ = false;
    bool ended_ = false;
    int status_ = 0;
};

}  // namespace brizolan
