/*
 * Renders scripted play and stop calls into a sample buffer and measures the result, with no audio
 * thread or real time involved. Render is the core: it alternates between making the calls that
 * are due and mixing one block, and notes the frame at which each event took effect. WorstStep,
 * OwnStep and LoudestCombination build event lists, render them afresh and reduce the samples with
 * LargestStep, Peak and Clipped. Each render has its own mixer and wave list, so no voice carries
 * over from one measurement to the next.
 */
#include "tests/sound/mix_scenes.h"

#include <algorithm>
#include <cstdlib>

#include "platform/audio.h"
#include "platform/sdl/mixer.h"
#include "platform/wave.h"

namespace brizolan::sound {

namespace {

// The mixer as the wave list's device, without SDL's thread: the caller mixes.
class MixerDevice : public AudioDevice {
  public:
    explicit MixerDevice(int rate) : mixer_(rate) {}
    int AddWave(const Wave& wave) override { return mixer_.AddWave(wave); }
    int AddVoice(int wave) override { return mixer_.AddVoice(wave); }
    void Play(int voice, bool looped, int frequency, int pan, int volume) override {
        mixer_.Play(voice, looped, frequency, pan, volume);
    }
    void Stop(int voice) override { mixer_.Stop(voice); }
    bool Playing(int voice) const override { return mixer_.Playing(voice); }
    void Reset() override { mixer_.Reset(); }
    Mixer& Get() { return mixer_; }

  private:
    Mixer mixer_;
};

// The stretch after a moment that its step is looked for in: long enough for the mixer's
// own delay (a block and the resampler's filter), short enough to be about the moment.
constexpr int kStepWindowMs = 40;

// Rounds down to a whole stereo frame: 1503 ms at 44100 Hz gives 66282. The product is taken in
// size_t, so a negative time would wrap to a huge frame number.
std::size_t FramesAt(int ms, int rate) {
    return static_cast<std::size_t>(ms) * static_cast<std::size_t>(rate) / 1000;
}

}  // namespace

// Events must be in ascending AtMs, because only the next one is ever tested. blockFrames must be
// positive, as it is what moves the render forward. An event that falls due after the last block
// has begun is not made and gets no entry in EventFrames.
Rendered Render(const std::string& soundFile, int outputRate, const std::vector<SoundEvent>& events,
                int lengthMs, int blockFrames) {
    MixerDevice device(outputRate);
    TDXWaveList list;
    list.LoadDataFile(soundFile);
    list.SetDevice(&device);
    Rendered r;
    r.Rate = outputRate;
    const std::size_t total = FramesAt(lengthMs, outputRate);
    r.Samples.assign(total * 2, 0);
    std::size_t done = 0, next = 0;
    const std::size_t block = static_cast<std::size_t>(blockFrames);
    while (done < total) {
        // The calls due by now are made between this buffer and the last, as the game's
        // thread makes them between two of the device's callbacks.
        while (next < events.size() && FramesAt(events[next].AtMs, outputRate) <= done) {
            for (const auto& [verb, name] : events[next].Calls) {
                TWaveCollectionItem& item = list.FindSound(name);
                if (verb == "play")
                    list.PlaySound(item);
                else
                    list.StopSound(item);
            }
            // The frame where the calls took effect, not the nominal one: 107 ms at 48000 Hz is
            // frame 5136, which with blocks of 64 is taken in at 5184.
            r.EventFrames.push_back(done);
            ++next;
        }
        const std::size_t n = std::min(block, total - done);
        device.Get().Mix({r.Samples.data() + done * 2, n * 2});
        done += n;
    }
    return r;
}

// The step into frame `from` is measured against the frame before it, so a jump right at an
// event's boundary counts. Frame 0 has no predecessor and is skipped; an empty range gives 0.
int LargestStep(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    to = std::min(to, samples.size() / 2);
    int largest = 0;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i)
        for (std::size_t c = 0; c < 2; ++c)
            largest = std::max(largest, std::abs(samples[2 * i + c] - samples[2 * (i - 1) + c]));
    return largest;
}

int Peak(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Counts single samples, so a frame at the limit in both channels adds two. Both -32767 and -32768
// count as the lower end.
int Clipped(const std::vector<std::int16_t>& samples) {
    return static_cast<int>(std::count_if(
        samples.begin(), samples.end(), [](std::int16_t s) { return s >= 32767 || s <= -32767; }));
}

std::vector<SoundEvent> FlightEvents() {
    return {
        {0, {{"play", "motor"}}, "engine starts"},
        {1503, {{"play", "husa"}}, "quack over the engine"},
        {1611, {{"play", "husa"}}, "second quack"},
        {1657, {{"play", "husa"}}, "third quack takes over the first"},
        {2517, {{"stop", "motor"}, {"play", "motor_ponarazu"}}, "hit: damaged engine takes over"},
        {3529,
         {{"stop", "motor"}, {"play", "motor_ponarazu"}},
         "second hit: damaged engine restarts"},
        {4541, {{"stop", "motor"}, {"stop", "motor_ponarazu"}}, "quit question: engine stops"},
        {5553, {{"play", "motor_ponarazu"}}, "back to flight: damaged engine starts"},
        {6567,
         {{"stop", "motor"}, {"stop", "motor_ponarazu"}, {"play", "vybuch"}},
         "crash: engine stops, explosion"},
    };
}

std::vector<Moment> Moments() {
    const SoundEvent engine{0, {{"play", "motor"}}, ""};
    const SoundEvent damaged{0, {{"play", "motor_ponarazu"}}, ""};
    return {
        {"engine starts from silence", {}, {100, {{"play", "motor"}}, ""}},
        {"damaged engine starts from silence", {}, {100, {{"play", "motor_ponarazu"}}, ""}},
        {"engine stops (quit question)",
         {engine},
         {600, {{"stop", "motor"}, {"stop", "motor_ponarazu"}}, ""}},
        {"damaged engine takes over (a hit)",
         {engine},
         {600, {{"stop", "motor"}, {"play", "motor_ponarazu"}}, ""}},
        {"damaged engine restarts (another hit)",
         {damaged},
         {600, {{"stop", "motor"}, {"play", "motor_ponarazu"}}, ""}},
        {"a second quack over the engine and the first",
         {engine, {400, {{"play", "husa"}}, ""}},
         {430, {{"play", "husa"}}, ""}},
        {"a quack takes over the oldest of two",
         {engine, {400, {{"play", "husa"}}, ""}, {430, {{"play", "husa"}}, ""}},
         {460, {{"play", "husa"}}, ""}},
        {"crash: engine stops, explosion starts",
         {engine},
         {600, {{"stop", "motor"}, {"stop", "motor_ponarazu"}, {"play", "vybuch"}}, ""}},
    };
}

// Only the start of the moment shifts; the Before events stay put, so the running sounds are cut
// at a different phase each time. With 40 tries a moment at 600 ms is tried up to 873 ms.
int WorstStep(const std::string& soundFile, int outputRate, const Moment& moment, int tries) {
    int worst = 0;
    for (int k = 0; k < tries; ++k) {
        std::vector<SoundEvent> events = moment.Before;
        SoundEvent at = moment.At;
        at.AtMs += 7 * k;
        events.push_back(at);
        // The 10 ms beyond the window cover the wait for the next block, at most 63 frames here,
        // so the moment is reached and its whole window is rendered.
        const Rendered r = Render(soundFile, outputRate, events, at.AtMs + kStepWindowMs + 10, 64);
        const std::size_t from = r.EventFrames.back();
        worst = std::max(worst,
                         LargestStep(r.Samples, from, from + FramesAt(kStepWindowMs, outputRate)));
    }
    return worst;
}

int OwnStep(const std::string& soundFile, int outputRate, const std::string& item, int ms) {
    const Rendered r = Render(soundFile, outputRate, {{0, {{"play", item}}, ""}}, ms);
    return LargestStep(r.Samples, 0, r.Samples.size() / 2);
}

// stepMs must be positive for the loop to end. A step of 5 renders 81 offsets, a step of 20
// renders 21.
Loudest LoudestCombination(const std::string& soundFile, int outputRate, int stepMs) {
    Loudest loudest;
    for (int offset = 0; offset <= 400; offset += stepMs) {
        const std::vector<SoundEvent> events = {
            {0, {{"play", "motor"}}, ""},
            {500, {{"play", "vybuch"}}, ""},
            {500 + offset, {{"play", "husa"}}, ""},
        };
        const Rendered r = Render(soundFile, outputRate, events, 1300);
        const int peak = Peak(r.Samples), clipped = Clipped(r.Samples);
        // Peak and offset come from the same render, and a tie keeps the earlier offset. Clipped
        // is carried over because it is a separate maximum, possibly from another offset.
        if (peak > loudest.Peak) loudest = {peak, loudest.Clipped, offset};
        loudest.Clipped = std::max(loudest.Clipped, clipped);
    }
    return loudest;
}

}  // namespace brizolan::sound
