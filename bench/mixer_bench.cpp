// The mixer: one device buffer (1024 frames) of the engine and a quack at the device's rate,
// summed at 22,050 Hz and resampled, against the same at 22,050 Hz, where nothing is
// resampled. At 48 kHz a buffer is 21.3 ms of sound.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/mixer.h"
#include "platform/wave.h"

namespace brizolan::bench {

namespace {

void MixBuffer(benchmark::State& state) {
    const int rate = static_cast<int>(state.range(0));
    TDXWaveList list;
    list.LoadDataFile(std::string(BRIZOLAN_DATA_DIR) + "/Sound.orv");
    Mixer mixer(rate);
    auto voiceOf = [&](const char* name) {
        return mixer.AddVoice(mixer.AddWave(list.FindSound(name).Sound));
    };
    const int engine = voiceOf("motor"), quack = voiceOf("husa");
    mixer.Play(engine, true, 0, 0, 0);
    std::vector<std::int16_t> out(2 * 1024);
    for (auto _ : state) {
        if (!mixer.Playing(quack)) mixer.Play(quack, false, 0, 0, 0);
        mixer.Mix(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(MixBuffer)->Arg(22050)->Arg(44100)->Arg(48000)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace brizolan::bench
