// PNG payloads through libpng's simplified API, read from and written to memory.
#include <png.h>

#include <bit>
#include <memory>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/error.h"

namespace brizolan {

StoredPicture DecodePng(std::span<const std::uint8_t> bytes) {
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
