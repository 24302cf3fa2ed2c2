#pragma once
// The sound device: our mixer on SDL's audio callback.
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio.h"
#include "platform/sdl/mixer.h"
#include "platform/sdl/sdl_handles.h"

namespace brizolan {

class SdlAudio : public AudioDevice {
  public:
    // The device, or none when SDL's audio cannot be started or no device opens; the game
    // then runs silent, as it does on a machine without sound.
    static std::unique_ptr<SdlAudio> Open();
    // What still sounds fades out before the device closes, so the end is not a click.
    ~SdlAudio() override;

    int AddWave(const Wave& wave) override;
    int AddVoice(int wave) override;
    void Play(int voice, bool looped, int frequency, int pan, int volume) override;
    void Stop(int voice) override;
    bool Playing(int voice) const override;
    void Reset() override;
    void SetOutputVolume(int percent, bool mute) override;

    int OutputRate() const { return mixer_.OutputRate(); }

  private:
    SdlAudio();
    static void Callback(void* self, Uint8* stream, int length);

    // In this order: the device closes first (SDL waits for a running callback to end),
    // then the mixer goes, then SDL's audio.
    SdlSubsystem subsystem_;
    Mixer mixer_;
    std::atomic<std::uint64_t> callbacks_{0};  // buffers mixed so far
    int bufferMs_ = 0;                         // one buffer's length
    AudioDeviceId device_{0};
};

}  // namespace brizolan
