#pragma once
// The sound device: our mixer on waveOut, fed by a thread of its own that refills each
// buffer as the device hands it back.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/sdl/mixer.h"

namespace brizolan {

class Win32Audio : public AudioDevice {
  public:
    // The device, or none when no sound device opens (the game then runs silent).
    static std::unique_ptr<Win32Audio> Open();
    // What still sounds fades out before the device closes, so the end is not a click.
    ~Win32Audio() override;

    int AddWave(const Wave& wave) override;
    int AddVoice(int wave) override;
    void Play(int voice, bool looped, int frequency, int pan, int volume) override;
    void Stop(int voice) override;
    bool Playing(int voice) const override;
    void Reset() override;
    void SetOutputVolume(int percent, bool mute) override;

  private:
    struct Device;  // the waveOut handle, its buffers and the event it signals
    Win32Audio();
    void Feed();  // the thread: mixes into every buffer the device has given back

    mutable std::mutex lock_;
    Mixer mixer_;
    std::unique_ptr<Device> device_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> fed_{0};  // buffers mixed so far
    std::thread feeder_;
};

}  // namespace brizolan
