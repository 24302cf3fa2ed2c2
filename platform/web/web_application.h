#pragma once
// The browser backend: the frame in a canvas, sound through Web Audio, the keyboard and the
// gamepads of the page. Only platform/web/ sees Emscripten.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/application.h"
#include "platform/display_options.h"

namespace brizolan {

class WebApplication : public Application {
  public:
    // Shows the last frame presented since the previous call: the browser shows one picture
    // per frame of its own, however many ticks ran in it. Called at the end of each.
    virtual void ShowFrame() = 0;
    // Calls frame from every frame of the browser until it answers false; returns at once.
    // The browser owns the loop: nothing here may wait. The gamepad's buttons are looked at
    // before each call. Back to back: called again as soon as the page is free (a message
    // the page posts to itself), not once per frame of the display, for a run as fast as it
    // goes; the browser still draws its frames between the calls.
    virtual void RunEachFrame(std::function<bool()> frame, bool backToBack) = 0;
    // Forgets the events that wait: those of a run that has ended are not the next one's.
    virtual void DropEvents() = 0;
    // Stepped, the clock of NowUs moves on at least a millisecond at each look, as the
    // headless backend's does: a scripted run that goes as fast as it can takes its ticks'
    // lengths from its script, and its next tick is then due at once instead of after a
    // millisecond of looking at the clock (which left each tick to start cold: a fifth
    // longer than back to back). The clock never goes back when the stepping ends.
    virtual void StepClock(bool stepped) = 0;
    // The browser's own clock, in microseconds, whether or not NowUs is stepped.
    virtual std::uint64_t RealNowUs() = 0;
};

std::unique_ptr<WebApplication> MakeWebApplication(const DisplayOptions& options);

// The player's settings text, kept in the browser's local storage under a key of the game's
// own: none when nothing is kept. Storage that is disabled, full or refused (a private
// window may throw on any access) throws GameError with the browser's reason.
std::optional<std::string> ReadStoredSettings();
void StoreSettings(std::string_view text);
inline constexpr const char* kSettingsStorageKey = "brizolan.settings";

// Tells the page that the run has ended with its exit status; restartable: a key press or a
// tap may start a new one (the page then calls brizolan_restart).
void TellPageRunEnded(int status, bool restartable);

}  // namespace brizolan
