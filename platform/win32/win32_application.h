#pragma once
// The application on the Windows API: the window, the sound device, the keyboard and the
// XInput gamepads. This header names no Windows type, so the program's entry can include
// it without <windows.h>.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/display_options.h"

namespace brizolan {

class Win32Display;
class Win32Audio;
class Win32Input;

class Win32Application : public Application {
  public:
    // Registers the window's class and opens the sound device (optional) and the gamepads;
    // the window itself is made by the display's Open.
    Win32Application(const DisplayOptions& options, const std::string& title);
    ~Win32Application() override;
    Win32Application(const Win32Application&) = delete;
    Win32Application& operator=(const Win32Application&) = delete;

    DisplayBackend& Display() override;
    AudioDevice* Audio() override;
    InputSource& Input() override;

    bool PollEvent(AppEvent& event) override;
    // Sleeps on a high-resolution waitable timer and the window's messages, whichever
    // comes first: no spinning.
    void WaitUntil(std::uint64_t us) override;
    std::uint64_t NowUs() override;
    void ShowError(const std::string& message) override;
    void ShowOverlay(const Overlay* overlay) override;
    bool FullScreen() override;
    void ChangeWindow(const DisplayOptions& display) override;

    // The window procedure's part: answers whether the message was handled, with its result.
    bool HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                       std::intptr_t& result);

  private:
    struct Timer;  // the waitable timer

    std::wstring title_;
    std::unique_ptr<Win32Display> display_;
    std::unique_ptr<Win32Audio> audio_;
    std::unique_ptr<Win32Input> input_;
    std::unique_ptr<Timer> timer_;
    std::deque<AppEvent> events_;  // taken from the window's messages, waiting for PollEvent
    std::int64_t startCount_ = 0;
    std::int64_t countsPerSecond_ = 1;
};

// The application for the program, with the game's window title.
std::unique_ptr<Application> MakeWin32Application(const DisplayOptions& options);

}  // namespace brizolan
