#pragma once
// The sound device's mixer: every voice plays one stored wave, each with its own position,
// rate, pan and volume, and all are added into the device's stereo buffer. It knows nothing
// of the device, so its arithmetic can be checked by calling Mix directly; the device
// backend locks around every call.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/codec.h"

namespace brizolan {

struct StereoGains {
    float Left = 1.0f;
    float Right = 1.0f;
};

// Pan in hundredths of a decibel, -10000 (left only) .. 10000 (right only): the side away
// from the pan is turned down by that many hundredths of a decibel, the near side stays.
StereoGains PanGains(int pan);
// Volume in hundredths of a decibel, -10000 .. 0, as an amplitude factor; -10000 is silence.
float VolumeGain(int volume);

class Mixer {
  public:
    // Output: interleaved stereo frames at this rate.
    explicit Mixer(int outputRate);

    int AddWave(Wave wave);
    int AddVoice(int wave);
    // Stops, rewinds and starts the voice. frequency: the wave's playback rate in Hz, 0 for
    // the wave's own rate.
    void Play(int voice, bool looped, int frequency, int pan, int volume);
    void Stop(int voice);
    bool Playing(int voice) const;
    void Reset();

    // Fills out (interleaved left, right) with the sum of every playing voice, clipped to
    // the 16-bit range. One-shot voices that reach their wave's end stop; looping voices
    // go on from the start without a gap.
    void Mix(std::span<std::int16_t> out);

    int OutputRate() const { return outputRate_; }

  private:
    struct Voice {
        int Wave = 0;
        bool Playing = false;
        bool Looped = false;
        std::uint64_t Position = 0;  // frames into the wave, 32.32 fixed point
        std::uint64_t Step = 0;      // wave frames per output frame, 32.32 fixed point
        StereoGains Gains;
    };
    void MixVoice(Voice& voice, std::size_t frames);

    int outputRate_;
    std::vector<Wave> waves_;
    std::vector<Voice> voices_;
    std::vector<float> sum_;  // the mix before clipping, kept to spare the callback allocations
};

}  // namespace brizolan
