#pragma once
// Picture and sound payloads: PNG through libpng, WAV through SDL's loader; each format's
// plain form, the one the data files hold, through a quicker reader of our own.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace brizolan {

// A picture as stored: 0xRRGGBB per pixel, rows top to bottom. Alpha is not kept: the
// game's pictures are opaque and key one colour out.
struct StoredPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Rgb;
    std::uint32_t At(int x, int y) const { return Rgb[static_cast<std::size_t>(y) * Width + x]; }
    bool operator==(const StoredPicture&) const = default;
};

// A sound as played: interleaved signed 16-bit samples.
struct Wave {
    int Rate = 0;
    int Channels = 0;
    std::vector<std::int16_t> Samples;
    std::size_t FrameCount() const { return Channels > 0 ? Samples.size() / Channels : 0; }
    bool operator==(const Wave&) const = default;
};

// Both throw GameError("Invalid stream format") for a corrupt or oversized payload.
StoredPicture DecodePng(std::span<const std::uint8_t> bytes);
// The general PNG decoder alone, which DecodePng leaves every picture to but the data files'
// unfiltered ones; for comparing the two.
StoredPicture DecodePngGeneral(std::span<const std::uint8_t> bytes);
Wave DecodeWav(std::span<const std::uint8_t> bytes);
// SDL's WAV loader alone, which DecodeWav leaves every sound to but the plain 16-bit ones.
Wave DecodeWavGeneral(std::span<const std::uint8_t> bytes);

// Whether DecodePng will decode the payload by the quick path of the data files' own pictures
// (unfiltered RGB) without fail: the payload is checked whole, its stream inflated into
// scratch (grown as needed, kept for the next), and the picture's size answered. Nothing
// where DecodePng would leave the payload to the general decoder, whose verdict only a
// decoding gives, and where a build has no quick path.
struct PictureSize {
    int Width = 0, Height = 0;
};
std::optional<PictureSize> CheckDataFilePicture(std::span<const std::uint8_t> bytes,
                                                std::vector<std::uint8_t>& scratch);

// Deterministic encoders (no time stamps), for the tools, the tests and screenshots.
// Adaptive: each row filtered as the encoder finds best. None: no row filters, at the
// strongest compression, for the data files read at every start: undoing the filters is
// half the time of decoding, and the game's pictures compress about as small without them.
enum class PngFilters { Adaptive, None };
std::vector<std::uint8_t> EncodePng(const StoredPicture& picture,
                                    PngFilters filters = PngFilters::Adaptive);
std::vector<std::uint8_t> EncodeWav(const Wave& wave);

}  // namespace brizolan
