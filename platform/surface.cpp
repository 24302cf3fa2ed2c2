#include "platform/surface.h"

#include <algorithm>

namespace brizolan {

void ClearSurface(Surface& surface, Pixel value) {
    std::fill(surface.Pixels().begin(), surface.Pixels().end(), value);
}

}  // namespace brizolan
