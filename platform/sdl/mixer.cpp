#include "platform/sdl/mixer.h"

#include <algorithm>
#include <cmath>

namespace brizolan {

namespace {

constexpr int kSilent = -10000;     // hundredths of a decibel: the device's floor
constexpr int kMinFrequency = 100;  // playback rates a voice may be given, in Hz
constexpr int kMaxFrequency = 200000;
constexpr std::uint64_t kOne = 1ull << 32;  // 1.0 in the 32.32 positions

float Attenuation(int hundredthsDb) {
    if (hundredthsDb <= kSilent) return 0.0f;
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

}  // namespace

StereoGains PanGains(int pan) {
    pan = std::clamp(pan, kSilent, -kSilent);
    return {pan > 0 ? Attenuation(-pan) : 1.0f, pan < 0 ? Attenuation(pan) : 1.0f};
}

float VolumeGain(int volume) {
    return Attenuation(std::clamp(volume, kSilent, 0));
}

Mixer::Mixer(int outputRate) : outputRate_(std::max(1, outputRate)) {}

int Mixer::AddWave(Wave wave) {
    waves_.push_back(std::move(wave));
    return static_cast<int>(waves_.size()) - 1;
}

int Mixer::AddVoice(int wave) {
    waves_.at(wave);  // a voice of a wave that is not there is the caller's fault
    Voice v;
    v.Wave = wave;
    voices_.push_back(v);
    return static_cast<int>(voices_.size()) - 1;
}

void Mixer::Play(int voice, bool looped, int frequency, int pan, int volume) {
    Voice& v = voices_.at(voice);
    const Wave& w = waves_[v.Wave];
    const int rate = frequency > 0 ? std::clamp(frequency, kMinFrequency, kMaxFrequency) : w.Rate;
    v.Playing = w.FrameCount() > 0 && rate > 0;
    v.Looped = looped;
    v.Position = 0;
    v.Step = (static_cast<std::uint64_t>(std::max(rate, 0)) << 32) / outputRate_;
    const StereoGains pg = PanGains(pan);
    const float vg = VolumeGain(volume);
    v.Gains = {pg.Left * vg, pg.Right * vg};
}

void Mixer::Stop(int voice) {
    voices_.at(voice).Playing = false;
}

bool Mixer::Playing(int voice) const {
    return voices_.at(voice).Playing;
}

void Mixer::Reset() {
    voices_.clear();
    waves_.clear();
}

void Mixer::Mix(std::span<std::int16_t> out) {
    const std::size_t frames = out.size() / 2;
    sum_.assign(frames * 2, 0.0f);
    for (Voice& v : voices_)
        if (v.Playing) MixVoice(v, frames);
    for (std::size_t i = 0; i < frames * 2; ++i)
        out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(sum_[i], -32768.0f, 32767.0f)));
    if (out.size() % 2) out.back() = 0;
}

void Mixer::MixVoice(Voice& v, std::size_t frames) {
    const Wave& w = waves_[v.Wave];
    const std::uint64_t count = w.FrameCount();
    const std::size_t channels = static_cast<std::size_t>(w.Channels);
    const std::size_t right = channels > 1 ? 1 : 0;  // a mono wave feeds both sides
    const std::uint64_t end = count * kOne;
    for (std::size_t i = 0; i < frames; ++i) {
        if (v.Position >= end) {
            if (!v.Looped) {
                v.Playing = false;
                return;
            }
            v.Position %= end;
        }
        const std::uint64_t at = v.Position >> 32;
        // Between the last frame and the next: a loop leads back into its first frame, a
        // one-shot holds its last one.
        const std::uint64_t next = at + 1 < count ? at + 1 : (v.Looped ? 0 : at);
        const float t = static_cast<float>(v.Position & (kOne - 1)) / static_cast<float>(kOne);
        const std::int16_t* a = &w.Samples[at * channels];
        const std::int16_t* b = &w.Samples[next * channels];
        const float left = a[0] + (b[0] - a[0]) * t;
        const float rightSample = a[right] + (b[right] - a[right]) * t;
        sum_[2 * i] += left * v.Gains.Left;
        sum_[2 * i + 1] += rightSample * v.Gains.Right;
        v.Position += v.Step;
    }
    // A one-shot that ends exactly with this buffer is over now, not one buffer later.
    if (!v.Looped && v.Position >= end) v.Playing = false;
}

}  // namespace brizolan
