#include "platform/sdl/scaling.h"

#include <algorithm>
#include <cstdint>

namespace brizolan {

namespace {

Rect Centred(int outW, int outH, int w, int h) {
    const int x = (outW - w) / 2, y = (outH - h) / 2;
    return {x, y, x + w, y + h};
}

}  // namespace

Rect LetterboxRect(int outW, int outH, int picW, int picH, bool integerScale) {
    if (outW <= 0 || outH <= 0 || picW <= 0 || picH <= 0) return {};
    if (integerScale) {
        const int k = std::min(outW / picW, outH / picH);
        if (k >= 1) return Centred(outW, outH, k * picW, k * picH);
    }
    // Whichever side of the output is the tighter fit sets the scale; the other side is
    // rounded to the nearest pixel. 64-bit products: outputs of a few thousand pixels
    // times picture sizes stay far from the limit, but int would not for every caller.
    const std::int64_t byWidth = std::int64_t{outW} * picH, byHeight = std::int64_t{outH} * picW;
    if (byWidth <= byHeight) {
        const int h = static_cast<int>((byWidth * 2 + picW) / (2 * picW));
        return Centred(outW, outH, outW, std::max(1, h));
    }
    const int w = static_cast<int>((byHeight * 2 + picH) / (2 * picH));
    return Centred(outW, outH, std::max(1, w), outH);
}

ScaleFilter ChooseFilter(const DisplayOptions& options, const Rect& dest, int picW, int picH) {
    if (options.Filter) return *options.Filter;
    if (picW <= 0 || picH <= 0) return ScaleFilter::Linear;
    const bool whole = dest.Width() % picW == 0 && dest.Height() % picH == 0 &&
                       dest.Width() / picW == dest.Height() / picH && dest.Width() >= picW;
    return whole ? ScaleFilter::Nearest : ScaleFilter::Linear;
}

}  // namespace brizolan
