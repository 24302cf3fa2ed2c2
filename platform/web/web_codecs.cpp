// The payloads in the browser, where neither libpng nor SDL is: PNG through stb_image and
// stb_image_write (Debian's libstb), the data files' own unfiltered pictures through stb's
// zlib reader alone, WAV through a reader of the PCM and float formats.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/error.h"
#include "platform/png_chunks.h"

namespace brizolan {

namespace {

// The pictures of the data files, as the asset build writes them (platform/png_chunks.h),
// inflated by stb's own zlib reader straight into the rows, which are then repacked: stb's
// whole reader would unfilter the rows into a second copy and widen them to four channels
// first, a third of the page's start-up. Anything else answers nothing and goes to stb's
// reader, whose verdict on it stands: this path takes only what that reader decodes to the
// same colours (neither checks the CRCs or the Adler-32, and both want the inflated rows to
// fill the picture exactly).
std::optional<StoredPicture> DecodeUnfiltered(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return {};
    std::span<const std::uint8_t> stream;
    std::vector<std::uint8_t> joined;
    const std::optional<UnfilteredPng> layout =
        ReadUnfilteredChunks(bytes, stream, joined, nullptr);
    if (!layout) return {};
    const std::uint32_t width = layout->Width, height = layout->Height;
    const std::size_t stride = layout->Stride();
    if (stride * height > static_cast<std::size_t>(INT32_MAX)) return {};
    const int size = static_cast<int>(stride * height);
    const std::unique_ptr<std::uint8_t[]> rows(new std::uint8_t[stride * height]);
    if (stbi_zlib_decode_buffer(reinterpret_cast<char*>(rows.get()), size,
                                reinterpret_cast<const char*>(stream.data()),
                                static_cast<int>(stream.size())) != size)
        return {};
    StoredPicture picture;
    picture.Width = static_cast<int>(width);
    picture.Height = static_cast<int>(height);
    picture.Rgb.resize(std::size_t{width} * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = rows.get() + y * stride;
        if (row[0] != 0) return {};  // a filtered row
        std::uint32_t* to = picture.Rgb.data() + std::size_t{y} * width;
        for (std::uint32_t x = 0; x < width; ++x)
            to[x] = std::uint32_t{row[1 + 3 * x]} << 16 | std::uint32_t{row[2 + 3 * x]} << 8 |
                    row[3 + 3 * x];
    }
    return picture;
}

}  // namespace

StoredPicture DecodePng(std::span<const std::uint8_t> bytes) {
    if (std::optional<StoredPicture> picture = DecodeUnfiltered(bytes)) return *std::move(picture);
    return DecodePngGeneral(bytes);
}

StoredPicture DecodePngGeneral(std::span<const std::uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX))
        throw GameError(kInvalidStreamFormat);
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // The size first, so that a header claiming a huge picture is refused before any of it
    // is made.
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels) || width <= 0 ||
        height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        std::int64_t{width} * height > kMaxPicturePixels)
        throw GameError(kInvalidStreamFormat);
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
        stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4), stbi_image_free);
    if (!rgba) throw GameError(kInvalidStreamFormat);
    StoredPicture picture;
    picture.Width = width;
    picture.Height = height;
    picture.Rgb.resize(static_cast<std::size_t>(width) * height);
    // Alpha, where a file has it, is composited over black, as natively; an opaque pixel
    // (every pixel of a file without alpha) is its colour as it is.
    for (std::size_t i = 0; i < picture.Rgb.size(); ++i) {
        const stbi_uc* p = rgba.get() + 4 * i;
        auto over = [&](int c) {
            return p[3] == 255 ? std::uint32_t{p[c]}
                               : static_cast<std::uint32_t>((p[c] * p[3] + 127) / 255);
        };
        picture.Rgb[i] = over(0) << 16 | over(1) << 8 | over(2);
    }
    return picture;
}

// No quick path here: every picture is checked by decoding it.
std::optional<PictureSize> CheckDataFilePicture(std::span<const std::uint8_t>,
                                                std::vector<std::uint8_t>&) {
    return {};
}

std::vector<std::uint8_t> EncodePng(const StoredPicture& picture, PngFilters filters) {
    std::vector<std::uint8_t> rgb(picture.Rgb.size() * 3);
    for (std::size_t i = 0; i < picture.Rgb.size(); ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>(picture.Rgb[i] >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(picture.Rgb[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(picture.Rgb[i]);
    }
    std::vector<std::uint8_t> out;
    auto append = [](void* to, void* data, int size) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(to)->insert(
            static_cast<std::vector<std::uint8_t>*>(to)->end(), bytes, bytes + size);
    };
    // stb's writer takes its filter choice from a global: -1 adaptive, 0 none.
    stbi_write_force_png_filter = filters == PngFilters::None ? 0 : -1;
    const int written = stbi_write_png_to_func(append, &out, picture.Width, picture.Height, 3,
                                               rgb.data(), picture.Width * 3);
    stbi_write_force_png_filter = -1;
    if (!written) throw GameError("Cannot encode PNG");
    return out;
}

namespace {

std::uint32_t Le(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

}  // namespace

// RIFF WAVE with a "fmt " chunk of PCM (8, 16, 24 or 32 bits) or 32-bit float, plain or
// extensible, then a "data" chunk; a chunk shorter than it claims is taken as it is.
Wave DecodeWav(std::span<const std::uint8_t> b) {
    constexpr std::uint32_t kPcm = 1, kFloat = 3, kExtensible = 0xFFFE;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        throw GameError(kInvalidStreamFormat);
    std::uint32_t format = 0, channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::size_t size = std::min<std::size_t>(Le(b, at + 4, 4), b.size() - at - 8);
        const std::size_t body = at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (size < 16) throw GameError(kInvalidStreamFormat);
            format = Le(b, body, 2);
            channels = Le(b, body + 2, 2);
            rate = Le(b, body + 4, 4);
            bits = Le(b, body + 14, 2);
            if (format == kExtensible && size >= 26) format = Le(b, body + 24, 2);
            haveFormat = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            const bool pcm =
                format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!haveFormat || !(pcm || (format == kFloat && bits == 32)) || channels < 1 ||
                channels > 2 || rate < 1000 || rate > 192000)
                throw GameError(kInvalidStreamFormat);
            const std::size_t width = bits / 8;
            const std::size_t frames = size / (width * channels);
            Wave wave;
            wave.Rate = static_cast<int>(rate);
            wave.Channels = static_cast<int>(channels);
            wave.Samples.resize(frames * channels);
            for (std::size_t i = 0; i < wave.Samples.size(); ++i) {
                const std::size_t from = body + i * width;
                std::int32_t v;
                if (format == kFloat) {
                    float f;
                    std::memcpy(&f, b.data() + from, 4);
                    v = static_cast<std::int32_t>(std::clamp(f, -1.0f, 1.0f) * 32767.0f);
                } else if (bits == 8) {
                    v = (static_cast<std::int32_t>(b[from]) - 128) << 8;
                } else {
                    v = static_cast<std::int16_t>(Le(b, from + width - 2, 2));  // the top 16 bits
                }
                wave.Samples[i] = static_cast<std::int16_t>(v);
            }
            return wave;
        }
        at = body + size + (size & 1);
    }
    throw GameError(kInvalidStreamFormat);
}

}  // namespace brizolan
