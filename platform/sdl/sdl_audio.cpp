#include "platform/sdl/sdl_audio.h"

#include <chrono>
#include <span>
#include <thread>

namespace brizolan {

namespace {

constexpr int kPreferredRate = 44100;  // Hz; the device may answer with its own
// Frames per callback: about 23 ms at 44.1 kHz, short enough that a shot sounds as it is
// fired, long enough not to stutter on a busy machine.
constexpr Uint16 kBufferFrames = 1024;

}  // namespace

SdlAudio::SdlAudio() : subsystem_(SDL_INIT_AUDIO), mixer_(kPreferredRate) {}

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    if (!audio->subsystem_.Ok()) return nullptr;
    // The format and channels are the mixer's, and SDL converts when the hardware wants
    // others; the rate is the device's, so that no second resampling happens.
    SDL_AudioSpec want{};
    want.freq = kPreferredRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudio::Callback;
    want.userdata = audio.get();
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (id == 0) return nullptr;
    audio->device_ = AudioDeviceId(id);
    // The device opens paused, so the callback cannot yet see the mixer being replaced.
    audio->mixer_ = Mixer(have.freq);
    audio->bufferMs_ = have.freq > 0 ? have.samples * 1000 / have.freq + 1 : 0;
    SDL_PauseAudioDevice(id, 0);
    return audio;
}

SdlAudio::~SdlAudio() {
    if (!device_.Get()) return;
    std::uint64_t before = 0;
    {
        AudioLock lock(device_.Get());
        mixer_.StopAll();
        before = callbacks_.load();
    }
    // One more buffer holds the fades; waited for no longer than two buffers' time (a
    // device that has stopped asking would otherwise hold the end of the program).
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * bufferMs_);
    while (callbacks_.load() == before && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SdlAudio::Callback(void* self, Uint8* stream, int length) {
    auto* audio = static_cast<SdlAudio*>(self);
    audio->mixer_.Mix({reinterpret_cast<std::int16_t*>(stream),
                       static_cast<std::size_t>(length) / sizeof(std::int16_t)});
    audio->callbacks_.fetch_add(1);
}

int SdlAudio::AddWave(const Wave& wave) {
    Wave copy = wave;  // copied outside the lock: the callback waits only for the move in
    AudioLock lock(device_.Get());
    return mixer_.AddWave(std::move(copy));
}

int SdlAudio::AddVoice(int wave) {
    AudioLock lock(device_.Get());
    return mixer_.AddVoice(wave);
}

void SdlAudio::Play(int voice, bool looped, int frequency, int pan, int volume) {
    AudioLock lock(device_.Get());
    mixer_.Play(voice, looped, frequency, pan, volume);
}

void SdlAudio::Stop(int voice) {
    AudioLock lock(device_.Get());
    mixer_.Stop(voice);
}

bool SdlAudio::Playing(int voice) const {
    AudioLock lock(device_.Get());
    return mixer_.Playing(voice);
}

void SdlAudio::SetOutputVolume(int percent, bool mute) {
    AudioLock lock(device_.Get());
    mixer_.SetOutputGain(OutputGain(percent, mute));
}

void SdlAudio::Reset() {
    AudioLock lock(device_.Get());
    mixer_.Reset();
}

}  // namespace brizolan
