// WAV payloads. The plain form, the one our own writer makes (a 44-byte header of 16-bit PCM
// and the samples), is read here; any other goes to SDL's loader (sdl_wav.cpp), which reads
// every format a sound editor writes. For a plain file SDL would hand back the very bytes
// of its data chunk, so the two agree; and a run whose sounds are all plain, as the data
// files' are, never loads SDL and the window system's libraries that come with it.
#include <optional>

#include "platform/byte_reader.h"
#include "platform/codec.h"
#include "platform/data_file.h"

namespace brizolan {

namespace {

// The samples of a plain file; none for anything else, however slight the difference (a
// chunk more, a size that does not add up, another format): those are SDL's to judge.
std::optional<Wave> DecodePlain(std::span<const std::uint8_t> b) {
    constexpr std::size_t kHeader = 44;
    if (b.size() < kHeader || b.size() > 0x7FFFFFFF) return std::nullopt;
    // The header and then the data's whole size are there, so no read below can fail.
    ByteReader r(b, kInvalidStreamFormat);
    if (r.String(4) != "RIFF" || r.U32() != b.size() - 8 || r.String(8) != "WAVEfmt " ||
        r.U32() != 16)
        return std::nullopt;
    const std::uint32_t format = r.U16(), channels = r.U16(), rate = r.U32(), byteRate = r.U32(),
                        blockAlign = r.U16(), bits = r.U16();
    if (r.String(4) != "data" || r.U32() != b.size() - kHeader) return std::nullopt;
    if (format != 1 || bits != 16 || channels < 1 || channels > 2 || rate < 1000 || rate > 192000 ||
        blockAlign != 2 * channels || byteRate != rate * blockAlign || r.Left() % blockAlign != 0)
        return std::nullopt;
    Wave wave;
    wave.Rate = static_cast<int>(rate);
    wave.Channels = static_cast<int>(channels);
    wave.Samples.resize(r.Left() / 2);
    for (std::int16_t& sample : wave.Samples) sample = static_cast<std::int16_t>(r.U16());
    return wave;
}

}  // namespace

Wave DecodeWav(std::span<const std::uint8_t> bytes) {
    if (std::optional<Wave> wave = DecodePlain(bytes)) return *std::move(wave);
    return DecodeWavGeneral(bytes);
}

}  // namespace brizolan
