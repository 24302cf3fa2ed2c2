#pragma once
// Broken data files, as a modder might hand them to the game: small valid files damaged in
// one place each. The tests load every one of them; write_broken_files writes them out as
// seeds for the fuzzer (docs/reliability.md).
#include <cstdint>
#include <vector>

#include "platform/data_file.h"

namespace brizolan::testing {

using FileBytes = std::vector<std::uint8_t>;

// Where the fields of a data file lie when its first item has a one-letter name.
constexpr std::size_t kVersionAt = 8, kKindAt = 12, kCountAt = 16, kNameLengthAt = 20;
constexpr std::size_t kPatternWidthAt = 23, kTransparentAt = 39, kColourAt = 40,
                      kSystemMemoryAt = 44, kPngSizeAt = 45, kPngAt = 49;
constexpr std::size_t kLoopedAt = 23, kWavSizeAt = 40, kWavAt = 44;
// In a PNG: the IHDR chunk's width, height, bit depth and checksum.
constexpr std::size_t kPngWidthAt = 16, kPngHeightAt = 20, kPngDepthAt = 24, kPngHeaderCrcAt = 29;
// In the WAV writer's files: the fields of the "fmt " chunk.
constexpr std::size_t kWavFmtSizeAt = 16, kWavFormatAt = 20, kWavChannelsAt = 22, kWavRateAt = 24,
                      kWavBitsAt = 34, kWavDataAt = 36;

// A copy with the little-endian 32-bit value put at the place, and one cut to the size.
FileBytes Put32(FileBytes b, std::size_t at, std::uint32_t v);
FileBytes Cut(FileBytes b, std::size_t size);

// A 4 x 2 picture cut into two 2 x 2 patterns and a four-sample sound: the small valid items
// that the broken files damage, and each as a data file of its own.
PictureRecord SmallPicture();
SoundRecord SmallSound();
FileBytes PictureFile(const PictureRecord& r);
FileBytes SoundFile(const SoundRecord& r);

struct BrokenFile {
    const char* What;  // what is wrong with it
    FileBytes Bytes;
};

// Every broken picture file and every broken sound file: each fails to load with "Invalid
// stream format".
std::vector<BrokenFile> BrokenPictureFiles();
std::vector<BrokenFile> BrokenSoundFiles();

}  // namespace brizolan::testing
