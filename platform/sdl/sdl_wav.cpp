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
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length)) throw GameError(kInvalidStreamFormat);
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(buffer, SDL_FreeWAV);
    if (format.channels < 1 || format.channels > 2 || format.freq < 1000 || format.freq > 192000)
        throw GameError(kInvalidStreamFormat);

    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS,
                                  format.channels, format.freq);
    if (built < 0) throw GameError(kInvalidStreamFormat);
    std::vector<Uint8> work(static_cast<std::size_t>(length) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), buffer, length);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (built == 1 && SDL_ConvertAudio(&cvt) < 0) throw GameError(kInvalidStreamFormat);
    std::size_t outBytes = built == 1 ? static_cast<std::size_t>(cvt.len_cvt) : length;

    Wave wave;
    wave.Rate = format.freq;
    wave.Channels = format.channels;
    wave.Samples.resize(outBytes / sizeof(std::int16_t) / format.channels * format.channels);
    std::memcpy(wave.Samples.data(), work.data(), wave.Samples.size() * sizeof(std::int16_t));
    return wave;
}

}  // namespace brizolan
