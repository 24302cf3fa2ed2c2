#pragma once
// The headless backend: no window and no sound device. The screen keeps the last frame it
// was shown, the sound device records what was asked of it, the input is what the caller
// holds down, and the clock moves only when the caller advances it.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/display.h"
#include "platform/input.h"

namespace brizolan {

class HeadlessDisplay : public DisplayBackend {
  public:
    void Open(int width, int height) override;
    bool Lost() override;
    bool Restore() override { return Restorable; }
    // Keeps the frame by swapping pixels with the surface: the surface gets the frame
    // before, which the next tick paints over. Without KeepFrames it only counts.
    void Present(Surface& surface) override;
    const Surface* ShownFrame() const override {
        return KeepFrames && LastFrame ? &*LastFrame : nullptr;
    }

    // Whether LastFrame keeps each presented frame. The program turns it off: it takes a
    // screenshot from the surface right after the tick that drew it, and a frame tick then
    // paints one surface over and over, which stays in the processor's caches, instead of
    // two by turns.
    bool KeepFrames = true;
    bool FailOpen = false;   // Open throws the display-mode error
    bool LoseNext = false;   // the next Lost() answers true once
    bool Restorable = true;  // whether Restore succeeds
    int Presents = 0;
    std::optional<Surface> LastFrame;
};

class HeadlessAudio : public AudioDevice {
  public:
    struct Call {
        std::string What;  // "play" or "stop"
        int Voice;
        bool operator==(const Call&) const = default;
    };
    int AddWave(const Wave& wave) override;
    int AddVoice(int wave) override;
    void Play(int voice, bool looped, int frequency, int pan, int volume) override;
    void Stop(int voice) override;
    bool Playing(int voice) const override;
    void Reset() override;

    // Moves the device's clock on; one-shot voices end when their wave has played through.
    void Advance(std::uint64_t us);
    int VoiceCount() const { return static_cast<int>(voices_.size()); }
    int PlayingCount() const;
    // Every Play and Stop in order, kept only when asked for: a long headless run plays
    // sounds for hours, and a list that is never read would grow all the while.
    bool RecordCalls = false;
    std::vector<Call> Calls;

  private:
    struct Voice {
        int Wave;
        bool Playing = false;
        bool Looped = false;
        std::uint64_t EndsUs = 0;
    };
    std::vector<std::uint64_t> waveLengthsUs_;
    std::vector<Voice> voices_;
    std::uint64_t nowUs_ = 0;
};

class HeadlessInput : public InputSource {
  public:
    bool HasFocus() const override { return Focused; }
    bool KeyDown(std::uint16_t vk) const override { return Held.count(vk) > 0; }
    std::optional<JoystickAxes> Joystick() const override { return Axes; }

    bool Focused = true;
    std::set<std::uint16_t> Held;
    std::optional<JoystickAxes> Axes;
};

// A clock in microseconds that moves only when told to.
class VirtualClock {
  public:
    std::uint64_t NowUs() const { return nowUs_; }
    void Advance(std::uint64_t us) { nowUs_ += us; }

  private:
    std::uint64_t nowUs_ = 0;
};

}  // namespace brizolan
