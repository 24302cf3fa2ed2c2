/*
 * Walks a PNG's chunks in one pass, checking bounds and, where a check is given, the CRC before a
 * chunk's content is used. The previous chunk's name is what holds the order: IHDR, a run of
 * IDATs, then IEND. Nothing is inflated here: the caller gets the size and a view of the
 * compressed stream, which points into its input or its joined buffer, so these must outlive the
 * view.
 */
#include "platform/png_chunks.h"

#include <algorithm>
#include <string_view>

#include "platform/data_file.h"

namespace brizolan {

namespace {

// Each byte is widened before its shift, so a high top byte never reaches a signed int's sign bit;
// 00 00 02 80 gives 640.
std::uint32_t BigEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

std::optional<UnfilteredPng> ReadUnfilteredChunks(std::span<const std::uint8_t> bytes,
                                                  std::span<const std::uint8_t>& stream,
                                                  std::vector<std::uint8_t>& joined,
                                                  ChunkCheck check) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return {};
    UnfilteredPng layout;
    int idats = 0;
    std::string_view last;  // the chunk before
    for (std::size_t at = 8; last != "IEND";) {
        // Twelve bytes hold the length, type and CRC around the data. at never passes the end, so
        // the subtraction cannot wrap, and a huge length cannot overflow the next test.
        if (bytes.size() - at < 12) return {};
        const std::uint32_t length = BigEndian(&bytes[at]);
        if (length > bytes.size() - at - 12) return {};
        const std::uint8_t* type = &bytes[at + 4];
        const std::uint8_t* data = type + 4;
        if (check && !check(type, length, BigEndian(data + length))) return {};
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        at += 12 + std::size_t{length};
        // IHDR has to be the first chunk and may not come again.
        if ((last.empty() != (name == "IHDR"))) return {};
        if (name == "IHDR") {
            // 8-bit RGB (colour type 2), deflate, the standard filters, no interlacing.
            if (length != 13 || data[8] != 8 || data[9] != 2 || data[10] || data[11] || data[12])
                return {};
            layout.Width = BigEndian(data);
            layout.Height = BigEndian(data + 4);
            if (layout.Width == 0 || layout.Height == 0 || layout.Width > kMaxPictureSide ||
                layout.Height > kMaxPictureSide ||
                std::uint64_t{layout.Width} * layout.Height > kMaxPicturePixels)
                return {};
        } else if (name == "IDAT") {
            if (last != "IHDR" && last != "IDAT") return {};  // one run of them
            // The first IDAT is read where it lies; a second one joins them.
            if (idats++ == 1) joined.assign(stream.begin(), stream.end());
            if (idats == 1)
                stream = {data, length};
            else
                joined.insert(joined.end(), data, data + length);
        } else if (name != "IEND" || last != "IDAT" || length != 0 || at != bytes.size()) {
            return {};
        }
        last = name;
    }
    // Pointed at joined only now, since each insert may move its bytes.
    if (idats > 1) stream = joined;
    return layout;
}

}  // namespace brizolan
