#pragma once
// The application as the program's loop sees it: one thread, one queue of events, a clock,
// and the devices of one backend. Key presses and frame ticks both come from this loop, so
// they never overlap.
#include <cstdint>
#include <string>

#include "platform/audio.h"
#include "platform/display.h"
#include "platform/display_options.h"
#include "platform/input.h"
#include "platform/surface.h"

namespace brizolan {

struct AppEvent {
    enum class Kind {
        KeyDown,      // key: the Windows virtual-key code; auto-repeats come as key-downs too
        FocusGained,  // the game window became the active window
        FocusLost,
        Quit,  // the window was closed from outside (the window manager, a signal)
    };
    Kind Type = Kind::KeyDown;
    std::uint16_t Key = 0;
    // A gamepad's button given as the game's own key code: the player's keyboard bindings
    // do not apply to it.
    bool FromPad = false;
};

// A gamepad's options button (Y; the page's options control) comes as this key, FromPad: the
// F1 key's code, which opens the options menu from the keyboard too.
inline constexpr std::uint16_t kPadOptionsKey = 0x70;

// A picture the presenter draws over the game's frame, scaled as the frame is: a notice,
// the options menu. The game's own frame is never drawn into.
struct Overlay {
    Surface Picture{0, 0};
    int X = 0, Y = 0;  // its top left corner, in the frame's own pixels
    std::string Text;  // what it says, line by line: for a page's readers, and for tests
};

class Application {
  public:
    virtual ~Application() = default;
    virtual DisplayBackend& Display() = 0;
    // The sound device, or none when it could not be opened (then the game runs silent).
    virtual AudioDevice* Audio() = 0;
    virtual InputSource& Input() = 0;

    // Takes the next waiting event without blocking; false when none waits.
    virtual bool PollEvent(AppEvent& event) = 0;
    // Sleeps until the clock reaches the time or an event arrives, whichever is first.
    virtual void WaitUntil(std::uint64_t us) = 0;
    // Microseconds since some fixed start.
    virtual std::uint64_t NowUs() = 0;
    // The error report: a message box where a display exists; stderr always.
    virtual void ShowError(const std::string& message) = 0;
    // Draws the overlay over every frame from now on, until another takes its place; none
    // takes it away. A backend without a screen ignores it.
    virtual void ShowOverlay(const Overlay* /*overlay*/) {}
    // Whether the window is full screen now (the player may have switched it).
    virtual bool FullScreen() { return false; }
    // The options menu's changes to the window: full screen or a window (Windowed), the
    // window's scale and its filter. A backend does what its window can and leaves the rest.
    virtual void ChangeWindow(const DisplayOptions& /*display*/) {}
};

}  // namespace brizolan
