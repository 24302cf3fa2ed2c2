// Writes 16-bit PCM WAV files: a RIFF header and the samples, little-endian.
#include "platform/codec.h"
#include "platform/error.h"

namespace brizolan {

std::vector<std::uint8_t> EncodeWav(const Wave& wave) {
    if (wave.Channels < 1 || wave.Rate < 1) throw GameError("Cannot encode WAV");
    std::vector<std::uint8_t> out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // Byte by byte: GCC 12 takes a four-byte insert into the still empty vector for an
    // overflow (-Wstringop-overflow) where there is none.
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    std::uint32_t dataBytes = static_cast<std::uint32_t>(wave.Samples.size() * 2);
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(static_cast<std::uint16_t>(wave.Channels));
    u32(static_cast<std::uint32_t>(wave.Rate));
    u32(static_cast<std::uint32_t>(wave.Rate * wave.Channels * 2));
    u16(static_cast<std::uint16_t>(wave.Channels * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    for (std::int16_t s : wave.Samples) u16(static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace brizolan
