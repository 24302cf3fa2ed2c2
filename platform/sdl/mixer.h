#pragma once
// The sound device's mixer: every voice plays one stored wave, each with its own position,
// rate, pan and volume; the voices are summed at the items' rate, the sum is brought to the
// device's rate by libsamplerate, and the output stage turns it into 16-bit samples. It
// knows nothing of the device, so its arithmetic can be checked by calling Mix directly;
// the device backend locks around every call.
//
// What a player would hear as a click or a crackle is kept out: a voice that starts fades
// in over a few milliseconds, and one that is stopped or taken over fades out over as many
// (its tail plays on beside the new start); the sum gets headroom and a soft limiter, so no
// combination of sounds is cut off at the ends of the range.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/codec.h"

struct SRC_STATE_tag;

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
// The player's volume in percent as an amplitude factor: the square of the fraction, so
// that equal steps sound about equally far apart; 0 is silence, 100 leaves the mix as it is.
float OutputGain(int percent, bool mute);

struct MixerSettings {
    int MixRate = 22050;    // Hz: the voices are summed at the game's items' own rate
    double FadeMs = 5;      // a start's fade-in and a stop's fade-out: too short to hear as one
    float Headroom = 0.7f;  // the sum's factor before the limiter (about -3 dB)
};

// The output stage's curve, on samples scaled so that 1 is the top of the 16-bit range:
// straight up to kLimiterKnee, then bending smoothly towards kLimiterCeiling, which it never
// reaches, so that no sum is ever cut off.
float SoftLimit(float x);
constexpr float kLimiterKnee = 0.75f;
constexpr float kLimiterCeiling = 0.98f;

class Mixer {
  public:
    // Output: interleaved stereo frames at outputRate.
    explicit Mixer(int outputRate, MixerSettings settings = {});
    ~Mixer();
    Mixer(Mixer&&) noexcept;
    Mixer& operator=(Mixer&&) noexcept;

    int AddWave(Wave wave);
    int AddVoice(int wave);
    // Stops, rewinds and starts the voice. frequency: the wave's playback rate in Hz, 0 for
    // the wave's own rate. A voice that was sounding fades out beside the new start.
    void Play(int voice, bool looped, int frequency, int pan, int volume);
    // The voice is stopped at once for Playing; what it was sounding fades out.
    void Stop(int voice);
    bool Playing(int voice) const;
    // Stops every voice, each fading out as Stop does (the device is about to close).
    void StopAll();
    void Reset();

    // Fills out (interleaved left, right) with the sum of every playing voice. One-shot
    // voices that reach their wave's end stop; looping voices go on from the start without
    // a gap.
    void Mix(std::span<std::int16_t> out);
    // The factor the whole mix is scaled by at the output, before the limiter (the player's
    // volume); the voices and their own volumes stay as the game set them.
    void SetOutputGain(float gain) { outputGain_ = gain; }

    int OutputRate() const { return outputRate_; }

  private:
    struct Voice {
        int Wave = 0;
        bool Playing = false;
        bool Looped = false;
        std::uint64_t Position = 0;  // frames into the wave, 32.32 fixed point
        std::uint64_t Step = 0;      // wave frames per mixed frame, 32.32 fixed point
        StereoGains Gains;
        int Faded = 0;      // frames of the fade-in done; a tail: frames of its fade-out left
        float From = 1.0f;  // a tail: the level it fades out from
    };
    // Sums every voice into frames of block_ at the mix rate.
    void MixBlock(std::size_t frames);
    // Answers false when the voice has come to its end.
    bool MixVoice(Voice& voice, std::size_t frames, bool tail);
    void StartTail(const Voice& voice);
    float FadeInLevel(const Voice& voice) const;

    int outputRate_;
    MixerSettings settings_;
    int fadeFrames_;
    std::vector<float> ramp_;  // the fade's shape, 0 .. 1 over fadeFrames_ + 1 steps
    float outputGain_ = 1.0f;
    std::vector<Wave> waves_;
    std::vector<Voice> voices_;
    std::vector<Voice> tails_;  // voices stopped or taken over, fading out
    // The resampler (none when the rates agree), the summed frames it reads, how many of
    // them it has read, and what it gives, before the output stage.
    struct SrcFree {
        void operator()(SRC_STATE_tag* state) const;
    };
    std::unique_ptr<SRC_STATE_tag, SrcFree> resampler_;
    std::vector<float> block_;
    std::size_t blockFrames_ = 0, blockUsed_ = 0;
    std::vector<float> resampled_;
};

}  // namespace brizolan
