#include "platform/surface.h"

#include <algorithm>
#include <cstring>

namespace brizolan {

void ToPixels(const std::uint32_t* rgb, Pixel* out, std::size_t count) {
    // Eight at a time in vector lanes: the colours of a start's pictures are millions.
    using Colours = std::uint32_t __attribute__((vector_size(32)));
    using Pixels = Pixel __attribute__((vector_size(16)));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        Colours c;
        std::memcpy(&c, rgb + i, sizeof c);
        const Pixels p = __builtin_convertvector(
            ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F), Pixels);
        std::memcpy(out + i, &p, sizeof p);
    }
    for (; i < count; ++i) out[i] = ToPixel(rgb[i]);
}

void ClearSurface(Surface& surface, Pixel value) {
    FillRect(surface, surface.Bounds(), value);
}

void FillRect(Surface& surface, const Rect& area, Pixel value) {
    if (area.Left >= area.Right) return;
    const bool whole = area.Left == 0 && area.Right == surface.Width();
    // Whole rows are one fill; a value of two equal bytes (black among them) is a byte fill,
    // which the C library does at the memory's speed whatever the optimisation the game was
    // built with.
    for (int y = area.Top; y < area.Bottom; y = whole ? area.Bottom : y + 1) {
        Pixel* const from = surface.Row(y) + area.Left;
        const std::size_t count =
            static_cast<std::size_t>(whole ? area.Bottom - area.Top : 1) * area.Width();
        if ((value & 0xFF) == value >> 8)
            std::memset(from, value & 0xFF, count * sizeof(Pixel));
        else
            std::fill(from, from + count, value);
    }
}

}  // namespace brizolan
