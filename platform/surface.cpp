#include "platform/surface.h"

#include <algorithm>
#include <cstring>

namespace brizolan {

void ClearSurface(Surface& surface, Pixel value) {
    // A value of two equal bytes (black among them) is a byte fill, which the C library does
    // at the memory's speed whatever the optimisation the game was built with.
    if ((value & 0xFF) == value >> 8) {
        std::memset(surface.Pixels().data(), value & 0xFF, surface.Pixels().size_bytes());
        return;
    }
    std::fill(surface.Pixels().begin(), surface.Pixels().end(), value);
}

}  // namespace brizolan
