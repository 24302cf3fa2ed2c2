#include "platform/sdl/sdl_application.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/error.h"
#include "platform/printable.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/x_errors.h"
#include "platform/sdl/x_wait.h"

namespace brizolan {

namespace {

constexpr const char* kTitle = "Brizolan";
// Away from X, WaitUntil sleeps in SDL's event wait until this close to the time (the
// wait's own timing is coarse, a millisecond or more), then sleeps the rest without it.
constexpr std::uint64_t kCoarseMarginUs = 2000;

// Events the game has no use for; left on, each would wake the wait for nothing.
constexpr Uint32 kIgnoredEvents[] = {
    SDL_KEYUP,         SDL_TEXTINPUT,  SDL_TEXTEDITING, SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN,
    SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_FINGERDOWN,  SDL_FINGERUP,    SDL_FINGERMOTION,
};

// Drivers that show nothing: a message box there would fail or wait for nobody.
bool VideoShowsNothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

// SDL falls back to its offscreen driver when no display can be reached. A game nobody can
// see is no use, so that counts as no display, unless the driver was asked for by name
// (SDL_VIDEODRIVER=dummy, for the tests and recorded runs).
bool VideoUnseen() {
    if (!VideoShowsNothing()) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* driver = SDL_GetCurrentVideoDriver();
    return !asked || !driver || !std::strstr(asked, driver);
}

// Text from outside (a variable of the environment, SDL's reason) as a message shows it:
// bytes outside printable ASCII escaped (\xHH), so that no terminal control reaches the
// terminal, and cut after a line's length.
// A variable's value or SDL's reason in the message: printable, and cut after a hundred
// bytes.
std::string Shown(std::string_view text) {
    constexpr std::size_t kShown = 100;
    return Printable(text.substr(0, kShown)) + (text.size() > kShown ? "..." : "");
}

// Says on standard error why there is no display, before the game's message, which names
// only the mode: the variables that name the displays, as they are, and SDL's reason.
void ReportNoDisplay(const std::string& reason) {
    std::string line = "brizolan: no display could be opened: DISPLAY is ";
    const char* x = std::getenv("DISPLAY");
    line += x ? "'" + Shown(x) + "'" : std::string("not set");
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"))
        line += ", WAYLAND_DISPLAY is '" + Shown(wayland) + "'";
    if (!reason.empty()) line += " (" + Shown(reason) + ")";
    std::cerr << line << std::endl;
}

// SDL's X11 message box runs in a child process that SDL forks, and waits for it. Killed
// while it waits, the game would leave the box on the screen, a process of its own; so a
// child forked while a box is shown is ended with its parent (Linux's parent-death signal).
std::atomic<pid_t> boxParent{0};  // the process that shows a box, while it does
void EndWithTheBoxParent() {
#if defined(__linux__)
    const pid_t parent = boxParent.load();
    if (parent == 0) return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);  // the parent ended before the signal was asked for
#endif
}
struct BoxChildrenEndWithTheGame {
    BoxChildrenEndWithTheGame() {
        static const int registered = ::pthread_atfork(nullptr, nullptr, EndWithTheBoxParent);
        (void)registered;
        boxParent = ::getpid();
    }
    ~BoxChildrenEndWithTheGame() { boxParent = 0; }
};

// Handles one SDL event; answers whether it is one for the game, filled into event.
bool Translate(const SDL_Event& e, SdlDisplay& display, SdlInput& input, AppEvent& event) {
    switch (e.type) {
        case SDL_QUIT:
            event = {AppEvent::Kind::Quit, 0};
            return true;
        case SDL_KEYDOWN: {
            const SDL_Keysym& k = e.key.keysym;
            // Alt+Enter and F11 switch between full screen and a window, whatever the
            // game shows; the game never sees them.
            const bool altEnter =
                (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT);
            if (altEnter || k.sym == SDLK_F11) {
                if (!e.key.repeat) display.ToggleFullScreen();
                return false;
            }
            const auto vk = VkForKey(k.sym, k.scancode, (k.mod & KMOD_NUM) != 0);
            if (!vk) return false;
            event = {AppEvent::Kind::KeyDown, *vk};
            return true;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST: {
                    const bool gained = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                    if (!gained) display.ShowPending();
                    if (!input.SetFocus(gained)) return false;
                    event = {gained ? AppEvent::Kind::FocusGained : AppEvent::Kind::FocusLost, 0};
                    return true;
                }
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    display.Redraw();
                    return false;
                default:
                    return false;
            }
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            display.MarkLost();
            return false;
        default:
            if (auto vk = input.HandleDeviceEvent(e)) {
                event = {AppEvent::Kind::KeyDown, *vk, true};
                return true;
            }
            return false;
    }
}

}  // namespace

SdlApplication::SdlApplication(const DisplayOptions& options, const std::string& title)
    : title_(title) {
    // Leaving a borderless full-screen window (Alt+Tab) leaves it as it is, not minimised:
    // the game pauses by itself while it is not the active window.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SIGINT and SIGTERM are the program's own (they end the run with its outputs finished),
    // not a close of the window.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    events_ = std::make_unique<SdlSubsystem>(SDL_INIT_EVENTS);
    if (!events_->Ok()) throw GameError(std::string("Cannot start SDL: ") + SDL_GetError());
    video_ = std::make_unique<SdlSubsystem>(SDL_INIT_VIDEO);
    if (!video_->Ok()) {
        ReportNoDisplay(SDL_GetError());
    } else if (VideoUnseen()) {
        const char* driver = SDL_GetCurrentVideoDriver();
        ReportNoDisplay(std::string("SDL found only its ") + (driver ? driver : "unnamed") +
                        " driver, which shows nothing");
        video_.reset();
    }
    const char* driver = VideoOk() ? SDL_GetCurrentVideoDriver() : nullptr;
    if (driver && std::strcmp(driver, "x11") == 0) ReportFailedXRequests();
    gamepads_ = std::make_unique<SdlSubsystem>(SDL_INIT_GAMECONTROLLER);
    for (Uint32 type : kIgnoredEvents) SDL_EventState(type, SDL_IGNORE);
    display_ = std::make_unique<SdlDisplay>(options, title_, VideoOk());
    audio_ = SdlAudio::Open();
    input_ = std::make_unique<SdlInput>(gamepads_->Ok());
    startTicks_ = SDL_GetPerformanceCounter();
    ticksPerSecond_ = std::max<std::uint64_t>(1, SDL_GetPerformanceFrequency());
}

SdlApplication::~SdlApplication() {
    xWait_.reset();
    input_.reset();
    // The window goes first, so that it disappears the moment the game ends. Closing the
    // sound device waits for SDL's audio thread to play out its last buffers, tens of
    // milliseconds; it is done on a thread of its own meanwhile, so the two waits overlap.
    std::thread closeAudio;
    try {
        closeAudio = std::thread([audio = std::move(audio_)]() mutable { audio.reset(); });
    } catch (const std::system_error&) {
        audio_.reset();  // no thread to spare: one after the other
    }
    display_.reset();
    if (closeAudio.joinable()) closeAudio.join();
    gamepads_.reset();
    video_.reset();
    events_.reset();
    SDL_Quit();
}

bool SdlApplication::VideoOk() const {
    return video_ && video_->Ok();
}

DisplayBackend& SdlApplication::Display() {
    return *display_;
}
AudioDevice* SdlApplication::Audio() {
    return audio_.get();
}
InputSource& SdlApplication::Input() {
    return *input_;
}

bool SdlApplication::PollEvent(AppEvent& event) {
    // The devices are read once for the events of one look: SDL_PollEvent would read them
    // again for every event it hands out.
    if (!pumped_) {
        SDL_PumpEvents();
        pumped_ = true;
    }
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        if (Translate(e, *display_, *input_, event)) return true;
    pumped_ = false;
    return false;
}

void SdlApplication::WaitUntil(std::uint64_t us) {
    // On X the wait is on the connection itself, once the window is there to name it.
    if (!xWaitAsked_ && display_->Window()) {
        xWaitAsked_ = true;
        xWait_ = XWait::For(display_->Window());
    }
    for (;;) {
        const std::uint64_t now = NowUs();
        if (now >= us) return;
        const std::uint64_t left = us - now;
        // A waiting event is left in the queue for PollEvent, so none is lost.
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        if (xWait_) {
            // Whatever the X server sent ends the wait: the next look at the events reads it.
            if (xWait_->Sleep(left)) return;
            continue;
        }
        if (left > kCoarseMarginUs) {
            if (SDL_WaitEventTimeout(nullptr,
                                     static_cast<int>((left - kCoarseMarginUs / 2) / 1000)))
                return;
            continue;
        }
        // The devices' events of the last moments wait for the next look, at the time.
        std::this_thread::sleep_for(std::chrono::microseconds(left));
    }
}

std::uint64_t SdlApplication::NowUs() {
    const std::uint64_t ticks = SDL_GetPerformanceCounter() - startTicks_;
    // In two parts, so that ticks * 1000000 cannot overflow on a fast counter.
    return ticks / ticksPerSecond_ * 1000000 + ticks % ticksPerSecond_ * 1000000 / ticksPerSecond_;
}

void SdlApplication::ShowError(const std::string& message) {
    std::cerr << "brizolan: " << message << std::endl;
    if (!VideoOk() || VideoShowsNothing()) return;
    display_->LeaveFullScreen();
    SDL_ShowCursor(SDL_ENABLE);
    BoxChildrenEndWithTheGame endWithTheGame;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title_.c_str(), message.c_str(),
                             display_->Window());
}

void SdlApplication::ShowOverlay(const Overlay* overlay) {
    display_->SetOverlay(overlay ? std::optional<Overlay>(*overlay) : std::nullopt);
}

bool SdlApplication::FullScreen() {
    return display_->FullScreen();
}

void SdlApplication::ChangeWindow(const DisplayOptions& display) {
    display_->ChangeWindow(display);
}

std::unique_ptr<Application> MakeSdlApplication(const DisplayOptions& options) {
    return std::make_unique<SdlApplication>(options, kTitle);
}

}  // namespace brizolan
