// WAV payloads through SDL's loader, converted to signed 16-bit samples at the file's own
// rate and channel count. SDL needs no initialising for this. The library is opened when
// the first such payload comes (the plain ones never come here), so that the program does
// not load it, and the window system's libraries it brings, for a run that has no window.
#include <SDL.h>
#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/error.h"

namespace brizolan {

namespace {

// SDL's loader makes a chunk's buffer as large as the chunk says before it reads it, so a
// few bytes that claim 4 GB of sound would have it ask for 4 GB. A copy with every size cut
// to the bytes that are there reads the same (SDL takes a short chunk as it is).
std::vector<std::uint8_t> WithSizesInBounds(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> b(bytes.begin(), bytes.end());
    auto bound = [&](std::size_t at, std::size_t left) {
        std::uint32_t size = static_cast<std::uint32_t>(b[at]) |
                             static_cast<std::uint32_t>(b[at + 1]) << 8 |
                             static_cast<std::uint32_t>(b[at + 2]) << 16 |
                             static_cast<std::uint32_t>(b[at + 3]) << 24;
        if (size > left) {
            size = static_cast<std::uint32_t>(left);
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
        }
        return static_cast<std::size_t>(size);
    };
    if (b.size() < 12) return b;  // too short for SDL in any case
    bound(4, b.size() - 8);       // the RIFF chunk, around all the others
    // The chunks after "RIFF", its size and "WAVE"; each is padded to an even size.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::size_t size = bound(at + 4, b.size() - at - 8);
        at += 8 + size + (size & 1);
    }
    return b;
}

// The loader's functions in SDL. Where the library is already loaded (a window is open, or
// the program links it), the same one is found. It stays loaded to the end.
struct SdlWavLoader {
    decltype(&SDL_RWFromConstMem) RWFromConstMem;
    decltype(&SDL_LoadWAV_RW) LoadWAV_RW;
    decltype(&SDL_FreeWAV) FreeWAV;
    decltype(&SDL_BuildAudioCVT) BuildAudioCVT;
    decltype(&SDL_ConvertAudio) ConvertAudio;
};

std::optional<SdlWavLoader> OpenSdl() {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!sdl) return std::nullopt;
    auto find = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(sdl, name));
        return function != nullptr;
    };
    SdlWavLoader l{};
    if (!find(l.RWFromConstMem, "SDL_RWFromConstMem") || !find(l.LoadWAV_RW, "SDL_LoadWAV_RW") ||
        !find(l.FreeWAV, "SDL_FreeWAV") || !find(l.BuildAudioCVT, "SDL_BuildAudioCVT") ||
        !find(l.ConvertAudio, "SDL_ConvertAudio"))
        return std::nullopt;
    return l;
}

}  // namespace

Wave DecodeWavGeneral(std::span<const std::uint8_t> payload) {
    if (payload.empty() || payload.size() > static_cast<std::size_t>(INT32_MAX))
        throw GameError(kInvalidStreamFormat);
    // Without SDL (the library removed after installing) such a sound cannot be read.
    static const std::optional<SdlWavLoader> loader = OpenSdl();
    if (!loader) throw GameError(kInvalidStreamFormat);
    const SdlWavLoader& sdl = *loader;
    const std::vector<std::uint8_t> bytes = WithSizesInBounds(payload);
    SDL_RWops* rw = sdl.RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) throw GameError(kInvalidStreamFormat);
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!sdl.LoadWAV_RW(rw, 1, &format, &buffer, &length)) throw GameError(kInvalidStreamFormat);
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(buffer, sdl.FreeWAV);
    if (format.channels < 1 || format.channels > 2 || format.freq < 1000 || format.freq > 192000)
        throw GameError(kInvalidStreamFormat);
    // A sound of no frames is silence; there is nothing to convert (and no buffer to do it in).
    if (length == 0) return Wave{format.freq, format.channels, {}};

    SDL_AudioCVT cvt;
    int built = sdl.BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS,
                                  format.channels, format.freq);
    if (built < 0) throw GameError(kInvalidStreamFormat);
    std::vector<Uint8> work(static_cast<std::size_t>(length) *
                            (cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), buffer, length);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (built == 1 && sdl.ConvertAudio(&cvt) < 0) throw GameError(kInvalidStreamFormat);
    std::size_t outBytes = built == 1 ? static_cast<std::size_t>(cvt.len_cvt) : length;

    Wave wave;
    wave.Rate = format.freq;
    wave.Channels = format.channels;
    wave.Samples.resize(outBytes / sizeof(std::int16_t) / format.channels * format.channels);
    if (!wave.Samples.empty())
        std::memcpy(wave.Samples.data(), work.data(), wave.Samples.size() * sizeof(std::int16_t));
    return wave;
}

}  // namespace brizolan
