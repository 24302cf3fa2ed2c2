// WAV payloads. The plain form, the one our own writer makes (a 44-byte header of 16-bit PCM
// and the samples), is read here; any other goes to SDL's loader (sdl_wav.cpp), which reads
// every format a sound editor writes. For a plain file SDL would hand back the very bytes
// of its data chunk, so the two agree; and a run whose sounds are all plain, as the data
// files' are, never loads SDL and the window system's libraries that come with it.
#include <cstring>
#include <optional>

#include "platform/codec.h"

namespace brizolan {

namespace {

std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

// The samples of a plain file; none for anything else, however slight the difference (a
// chunk more, a size that does not add up, another format): those are SDL's to judge.
std::optional<Wave> DecodePlain(std::span<const std::uint8_t> b) {
    constexpr std::size_t kHeader = 44;
    if (b.size() < kHeader || b.size() > 0x7FFFFFFF) return std::nullopt;
    if (std::memcmp(b.data(), "RIFF", 4) != 0 || Le(b, 4, 4) != b.size() - 8 ||
        std::memcmp(b.data() + 8, "WAVEfmt ", 8) != 0 || Le(b, 16, 4) != 16 ||
        std::memcmp(b.data() + 36, "data", 4) != 0 || Le(b, 40, 4) != b.size() - kHeader)
        return std::nullopt;
    const std::uint32_t format = Le(b, 20, 2), channels = Le(b, 22, 2), rate = Le(b, 24, 4);
    const std::uint32_t byteRate = Le(b, 28, 4), blockAlign = Le(b, 32, 2), bits = Le(b, 34, 2);
    if (format != 1 || bits != 16 || channels < 1 || channels > 2 || rate < 1000 || rate > 192000 ||
        blockAlign != 2 * channels || byteRate != rate * blockAlign ||
        (b.size() - kHeader) % blockAlign != 0)
        return std::nullopt;
    Wave wave;
    wave.Rate = static_cast<int>(rate);
    wave.Channels = static_cast<int>(channels);
    wave.Samples.resize((b.size() - kHeader) / 2);
    for (std::size_t i = 0; i < wave.Samples.size(); ++i)
        wave.Samples[i] = static_cast<std::int16_t>(Le(b, kHeader + 2 * i, 2));
    return wave;
}

}  // namespace

Wave DecodeWav(std::span<const std::uint8_t> bytes) {
    if (std::optional<Wave> wave = DecodePlain(bytes)) return *std::move(wave);
    return DecodeWavGeneral(bytes);
}

}  // namespace brizolan
