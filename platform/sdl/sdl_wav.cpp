// WAV payloads through SDL's loader, converted to signed 16-bit samples at the file's own
// rate and channel count. SDL needs no initialising for this.
#include <SDL.h>

#include <cstring>
#include <memory>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/error.h"

namespace brizolan {

Wave DecodeWav(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX))
        throw GameError(kInvalidStreamFormat);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) throw GameError(kInvalidStreamFormat);
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) throw GameError(kInvalidStreamFormat);
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(buffer, SDL_FreeWAV);
    if (spec.channels < 1 || spec.channels > 2 || spec.freq < 1000 || spec.freq > 192000)
        throw GameError(kInvalidStreamFormat);

    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                  spec.channels, spec.freq);
    if (built < 0) throw GameError(kInvalidStreamFormat);
    std::vector<Uint8> work(static_cast<std::size_t>(length) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), buffer, length);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (built == 1 && SDL_ConvertAudio(&cvt) < 0) throw GameError(kInvalidStreamFormat);
    std::size_t outBytes = built == 1 ? static_cast<std::size_t>(cvt.len_cvt) : length;

    Wave wave;
    wave.Rate = spec.freq;
    wave.Channels = spec.channels;
    wave.Samples.resize(outBytes / sizeof(std::int16_t) / spec.channels * spec.channels);
    std::memcpy(wave.Samples.data(), work.data(), wave.Samples.size() * sizeof(std::int16_t));
    return wave;
}

}  // namespace brizolan
