#pragma once
// The application on SDL: the real window, the sound device, the keyboard and gamepads.
// This header names no SDL type, so the program entry can include it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/application.h"
#include "platform/display_options.h"

namespace brizolan {

class SdlDisplay;
class SdlAudio;
class SdlInput;
class SdlSubsystem;
class XWait;

class SdlApplication : public Application {
  public:
    // Starts SDL's events, video and game controllers; video may fail (no display), and
    // then the window's Open reports the error the player sees. Sound is optional.
    SdlApplication(const DisplayOptions& options, const std::string& title);
    ~SdlApplication() override;

    DisplayBackend& Display() override;
    AudioDevice* Audio() override;
    InputSource& Input() override;

    bool PollEvent(AppEvent& event) override;
    void WaitUntil(std::uint64_t us) override;
    std::uint64_t NowUs() override;
    void ShowError(const std::string& message) override;
    void ShowOverlay(const Overlay* overlay) override;
    bool FullScreen() override;
    void ChangeWindow(const DisplayOptions& display) override;

  private:
    bool VideoOk() const;

    std::string title_;
    // Made in this order and gone in the reverse: the devices before the subsystems.
    std::unique_ptr<SdlSubsystem> events_;
    std::unique_ptr<SdlSubsystem> video_;  // none when no display can be reached
    std::unique_ptr<SdlSubsystem> gamepads_;
    std::unique_ptr<SdlDisplay> display_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<XWait> xWait_;  // none away from X
    bool xWaitAsked_ = false;
    bool pumped_ = false;  // the devices were read for the events being handed out
    std::uint64_t startTicks_ = 0;
    std::uint64_t ticksPerSecond_ = 1;
};

// The application for the program, with the game's window title.
std::unique_ptr<Application> MakeSdlApplication(const DisplayOptions& options);

}  // namespace brizolan
