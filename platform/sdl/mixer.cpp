#include "platform/sdl/mixer.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brizolan {

namespace {

constexpr int kSilent = -10000;     // hundredths of a decibel: the device's floor
constexpr int kMinFrequency = 100;  // playback rates a voice may be given, in Hz
constexpr int kMaxFrequency = 200000;
constexpr std::uint64_t kOne = 1ull << 32;  // 1.0 in the 32.32 positions
// Summed frames handed to the resampler at a time: about 3 ms at 22,050 Hz, so that a sound
// the game starts is heard within a device buffer and a few milliseconds.
constexpr std::size_t kBlockFrames = 64;
// libsamplerate's middle converter: images of the 22,050 Hz sum more than 120 dB down, at a
// small part of one core.
constexpr int kConverter = SRC_SINC_MEDIUM_QUALITY;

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

float OutputGain(int percent, bool mute) {
    if (mute) return 0.0f;
    const float f = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    return f * f;
}

float SoftLimit(float x) {
    const float a = std::fabs(x);
    if (a <= kLimiterKnee) return x;
    // tanh leaves the knee at slope 1, so the bend has no corner, and never reaches 1.
    const float room = kLimiterCeiling - kLimiterKnee;
    return std::copysign(kLimiterKnee + room * std::tanh((a - kLimiterKnee) / room), x);
}

void Mixer::SrcFree::operator()(SRC_STATE_tag* state) const {
    src_delete(state);
}

Mixer::Mixer(int outputRate, MixerSettings settings)
    : outputRate_(std::max(1, outputRate)), settings_(settings) {
    settings_.MixRate = std::max(1, settings_.MixRate);
    fadeFrames_ =
        std::max(0, static_cast<int>(std::lround(settings_.FadeMs * settings_.MixRate / 1000)));
    // A raised cosine: it leaves and reaches its ends flat, so the fade itself adds no edge.
    for (int k = 0; k <= fadeFrames_; ++k)
        ramp_.push_back(fadeFrames_ ? 0.5f - 0.5f * static_cast<float>(std::cos(std::numbers::pi *
                                                                                k / fadeFrames_))
                                    : 1.0f);
    if (outputRate_ != settings_.MixRate) {
        int error = 0;
        resampler_.reset(src_new(kConverter, 2, &error));
        // Without it the sum goes out unconverted, at the wrong pitch: still better than none.
    }
}

Mixer::~Mixer() = default;
Mixer::Mixer(Mixer&&) noexcept = default;
Mixer& Mixer::operator=(Mixer&&) noexcept = default;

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

float Mixer::FadeInLevel(const Voice& v) const {
    return v.Faded < fadeFrames_ ? ramp_[v.Faded] : 1.0f;
}

void Mixer::StartTail(const Voice& v) {
    if (!v.Playing || fadeFrames_ == 0) return;
    Voice tail = v;
    tail.From = FadeInLevel(v);
    tail.Faded = fadeFrames_;
    tails_.push_back(tail);
}

void Mixer::Play(int voice, bool looped, int frequency, int pan, int volume) {
    Voice& v = voices_.at(voice);
    StartTail(v);
    const Wave& w = waves_[v.Wave];
    const int rate = frequency > 0 ? std::clamp(frequency, kMinFrequency, kMaxFrequency) : w.Rate;
    v.Playing = w.FrameCount() > 0 && rate > 0;
    v.Looped = looped;
    v.Position = 0;
    v.Faded = 0;
    v.Step = (static_cast<std::uint64_t>(std::max(rate, 0)) << 32) /
             static_cast<std::uint64_t>(settings_.MixRate);
    const StereoGains pg = PanGains(pan);
    const float vg = VolumeGain(volume);
    v.Gains = {pg.Left * vg, pg.Right * vg};
}

void Mixer::Stop(int voice) {
    Voice& v = voices_.at(voice);
    StartTail(v);
    v.Playing = false;
}

bool Mixer::Playing(int voice) const {
    return voices_.at(voice).Playing;
}

void Mixer::StopAll() {
    for (Voice& v : voices_) {
        StartTail(v);
        v.Playing = false;
    }
}

void Mixer::Reset() {
    voices_.clear();
    tails_.clear();
    waves_.clear();
}

void Mixer::Mix(std::span<std::int16_t> out) {
    const std::size_t frames = out.size() / 2;
    const float* sum = nullptr;
    if (!resampler_) {
        MixBlock(frames);
        sum = block_.data();
    } else {
        resampled_.assign(frames * 2, 0.0f);
        const double ratio = static_cast<double>(outputRate_) / settings_.MixRate;
        std::size_t made = 0;
        while (made < frames) {
            if (blockUsed_ == blockFrames_) {
                MixBlock(kBlockFrames);
                blockUsed_ = 0;
            }
            SRC_DATA d{};
            d.data_in = block_.data() + blockUsed_ * 2;
            d.input_frames = static_cast<long>(blockFrames_ - blockUsed_);
            d.data_out = resampled_.data() + made * 2;
            d.output_frames = static_cast<long>(frames - made);
            d.src_ratio = ratio;
            if (src_process(resampler_.get(), &d) != 0) break;  // the rest stays silent
            blockUsed_ += static_cast<std::size_t>(d.input_frames_used);
            made += static_cast<std::size_t>(d.output_frames_gen);
        }
        sum = resampled_.data();
    }
    // The output stage: one gain on the sum (the headroom and the player's volume), then
    // the limiter, then whole 16-bit numbers.
    const float gain = settings_.Headroom * outputGain_ / 32767.0f;
    for (std::size_t i = 0; i < frames * 2; ++i)
        out[i] = static_cast<std::int16_t>(std::lrint(SoftLimit(sum[i] * gain) * 32767.0f));
    if (out.size() % 2) out.back() = 0;
}

void Mixer::MixBlock(std::size_t frames) {
    block_.assign(frames * 2, 0.0f);
    blockFrames_ = frames;
    for (Voice& v : voices_)
        if (v.Playing && !MixVoice(v, frames, false)) v.Playing = false;
    std::erase_if(tails_, [&](Voice& t) { return !MixVoice(t, frames, true); });
}

bool Mixer::MixVoice(Voice& v, std::size_t frames, bool tail) {
    const Wave& w = waves_[v.Wave];
    const std::uint64_t count = w.FrameCount();
    const std::size_t channels = static_cast<std::size_t>(w.Channels);
    const std::size_t right = channels > 1 ? 1 : 0;  // a mono wave feeds both sides
    const std::uint64_t end = count * kOne;
    for (std::size_t i = 0; i < frames; ++i) {
        if (v.Position >= end) {
            if (!v.Looped) return false;
            v.Position %= end;
        }
        float level = 1.0f;
        if (tail) {
            if (v.Faded <= 0) return false;
            level = v.From * ramp_[static_cast<std::size_t>(v.Faded--)];
        } else if (v.Faded < fadeFrames_) {
            level = ramp_[static_cast<std::size_t>(v.Faded++)];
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
        block_[2 * i] += left * v.Gains.Left * level;
        block_[2 * i + 1] += rightSample * v.Gains.Right * level;
        v.Position += v.Step;
    }
    // A one-shot that ends exactly with this block is over now, not one block later.
    return v.Looped || v.Position < end;
}

}  // namespace brizolan
