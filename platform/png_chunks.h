#pragma once
// The data files' own pictures as the asset build writes them: PNG, 8-bit RGB, not
// interlaced, no chunk but IHDR, IDAT and IEND, every row unfiltered. Each door's quick
// reader walks their chunks here and inflates the stream with its own inflater.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace brizolan {

struct UnfilteredPng {
    std::uint32_t Width = 0, Height = 0;
    std::size_t Stride() const { return 1 + std::size_t{Width} * 3; }  // filter byte, RGB
};

// Checks a chunk's type and data (length bytes after the type's four) against its CRC.
using ChunkCheck = bool (*)(const std::uint8_t* typeAndData, std::uint32_t length,
                            std::uint32_t crc);

// The size, and the zlib stream (the one IDAT's data where it lies, else all of them joined
// into joined), of a picture in that form; nothing for anything else, or for a chunk that
// check (where given) refuses.
std::optional<UnfilteredPng> ReadUnfilteredChunks(std::span<const std::uint8_t> bytes,
                                                  std::span<const std::uint8_t>& stream,
                                                  std::vector<std::uint8_t>& joined,
                                                  ChunkCheck check);

}  // namespace brizolan
