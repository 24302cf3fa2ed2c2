// PNG payloads through libpng's simplified API, read from and written to memory, and the data
// files' own unfiltered pictures through libdeflate.
#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/error.h"
#include "platform/png_chunks.h"

namespace brizolan {

namespace {

// The pictures of the data files, as the asset build writes them, decoded without libpng
// (platform/png_chunks.h): each chunk's CRC is checked, the zlib stream (its Adler-32 too) is
// inflated by libdeflate, at twice zlib's speed, straight into the rows, and the rows are
// repacked. Anything else, or anything wrong, answers nothing and goes to libpng, whose verdict
// on it stands: this path only takes what libpng would decode to the same colours.
bool CrcMatches(const std::uint8_t* typeAndData, std::uint32_t length, std::uint32_t crc) {
    return libdeflate_crc32(0, typeAndData, length + 4) == crc;
}

std::optional<UnfilteredPng> ReadChunks(std::span<const std::uint8_t> bytes,
                                        std::span<const std::uint8_t>& stream,
                                        std::vector<std::uint8_t>& joined) {
    return ReadUnfilteredChunks(bytes, stream, joined, CrcMatches);
}

// Inflates the stream into rows (Height x Stride() bytes) and answers whether it held exactly
// that and every row is unfiltered.
bool InflateRows(std::span<const std::uint8_t> stream, const UnfilteredPng& layout,
                 std::uint8_t* rows) {
    const std::size_t size = layout.Stride() * layout.Height;
    std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    std::size_t read = 0, written = 0;
    if (!inflater ||
        libdeflate_zlib_decompress_ex(inflater.get(), stream.data(), stream.size(), rows, size,
                                      &read, &written) != LIBDEFLATE_SUCCESS ||
        read != stream.size() || written != size)
        return false;
    for (std::uint32_t y = 0; y < layout.Height; ++y)
        if (rows[y * layout.Stride()] != 0) return false;  // a filtered row
    return true;
}

std::optional<StoredPicture> DecodeUnfiltered(std::span<const std::uint8_t> bytes) {
    std::span<const std::uint8_t> stream;
    std::vector<std::uint8_t> joined;
    const std::optional<UnfilteredPng> layout = ReadChunks(bytes, stream, joined);
    if (!layout) return {};
    const std::uint32_t width = layout->Width, height = layout->Height;
    const std::size_t stride = layout->Stride(), pixels = std::size_t{width} * height;
    StoredPicture picture;
    picture.Width = static_cast<int>(width);
    picture.Height = static_cast<int>(height);
    picture.Rgb.resize(pixels);
    // The rows are inflated into the end of the picture's own memory (four bytes a pixel
    // hold the three and a row's filter byte) and repacked forward from its start: pixel p's
    // four bytes end before the first byte of pixel p + 1 is read, so no byte is written
    // before it was read, and no second buffer of the size is needed.
    auto* memory = reinterpret_cast<std::uint8_t*>(picture.Rgb.data());
    std::uint8_t* const rows = memory + pixels * 4 - stride * height;
    if (!InflateRows(stream, *layout, rows)) return {};
    std::uint32_t* to = picture.Rgb.data();
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = rows + y * stride + 1;
        for (std::uint32_t x = 0; x < width; ++x, ++to) {
            const std::uint32_t rgb = std::uint32_t{row[3 * x]} << 16 |
                                      std::uint32_t{row[3 * x + 1]} << 8 | row[3 * x + 2];
            *to = rgb;
        }
    }
    return picture;
}

}  // namespace

StoredPicture DecodePng(std::span<const std::uint8_t> bytes) {
    if (std::optional<StoredPicture> picture = DecodeUnfiltered(bytes)) return *std::move(picture);
    return DecodePngGeneral(bytes);
}

std::optional<PictureSize> CheckDataFilePicture(std::span<const std::uint8_t> bytes,
                                                std::vector<std::uint8_t>& scratch) {
    std::span<const std::uint8_t> stream;
    std::vector<std::uint8_t> joined;
    const std::optional<UnfilteredPng> layout = ReadChunks(bytes, stream, joined);
    if (!layout) return {};
    const std::size_t size = layout->Stride() * layout->Height;
    if (scratch.size() < size) scratch.resize(size);
    if (!InflateRows(stream, *layout, scratch.data())) return {};
    return PictureSize{static_cast<int>(layout->Width), static_cast<int>(layout->Height)};
}

StoredPicture DecodePngGeneral(std::span<const std::uint8_t> bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw GameError(kInvalidStreamFormat);
    // Free libpng's reader whatever happens below.
    std::unique_ptr<png_image, void (*)(png_image*)> guard(&image, png_image_free);
    if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide ||
        image.height > kMaxPictureSide ||
        std::int64_t{image.width} * image.height > kMaxPicturePixels)
        throw GameError(kInvalidStreamFormat);
    StoredPicture picture;
    picture.Width = static_cast<int>(image.width);
    picture.Height = static_cast<int>(image.height);
    picture.Rgb.resize(static_cast<std::size_t>(picture.Width) * picture.Height);
    if (!(image.format & PNG_FORMAT_FLAG_ALPHA)) {
        // Without alpha, straight into the stored colours: B, G, R and an opaque alpha in
        // memory are 0xFFRRGGBB, whose alpha is taken off after.
        static_assert(std::endian::native == std::endian::little);
        image.format = PNG_FORMAT_BGRA;
        if (!png_image_finish_read(&image, nullptr, picture.Rgb.data(), 0, nullptr))
            throw GameError(kInvalidStreamFormat);
        for (std::uint32_t& p : picture.Rgb) p &= 0xFFFFFF;
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // Alpha, where a file has it, is composited over black: the game keys one colour out
    // and keeps no alpha of its own.
    png_color black{0, 0, 0};
    if (!png_image_finish_read(&image, &black, rgb.data(), 0, nullptr))
        throw GameError(kInvalidStreamFormat);
    for (std::size_t i = 0; i < picture.Rgb.size(); ++i)
        picture.Rgb[i] = static_cast<std::uint32_t>(rgb[3 * i]) << 16 |
                         static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return picture;
}

namespace {

std::vector<std::uint8_t> RgbBytes(const StoredPicture& picture) {
    std::vector<std::uint8_t> rgb(picture.Rgb.size() * 3);
    for (std::size_t i = 0; i < picture.Rgb.size(); ++i) {
        rgb[3 * i] = static_cast<std::uint8_t>(picture.Rgb[i] >> 16);
        rgb[3 * i + 1] = static_cast<std::uint8_t>(picture.Rgb[i] >> 8);
        rgb[3 * i + 2] = static_cast<std::uint8_t>(picture.Rgb[i]);
    }
    return rgb;
}

void Append(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// libpng's full writer, for the choice of filters and compression the simplified one does not
// offer. Its errors come back by longjmp: nothing below the setjmp needs destroying but the
// writer itself.
std::vector<std::uint8_t> EncodeUnfiltered(const StoredPicture& picture) {
    const std::vector<std::uint8_t> rgb = RgbBytes(picture);
    std::vector<std::uint8_t> out;
    out.reserve(rgb.size() / 4 + 1024);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw GameError("Cannot encode PNG");
    }
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.Width),
                 static_cast<png_uint_32>(picture.Height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(picture.Width) * 3;
    for (int y = 0; y < picture.Height; ++y)
        png_write_row(png, rgb.data() + static_cast<std::size_t>(y) * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const StoredPicture& picture, PngFilters filters) {
    if (filters == PngFilters::None) return EncodeUnfiltered(picture);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.Width);
    image.height = static_cast<png_uint_32>(picture.Height);
    image.format = PNG_FORMAT_RGB;
    const std::vector<std::uint8_t> rgb = RgbBytes(picture);
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(image, size, 0, rgb.data(), 0, nullptr))
        throw GameError("Cannot encode PNG");
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), 0, nullptr))
        throw GameError("Cannot encode PNG");
    out.resize(size);
    return out;
}

}  // namespace brizolan
