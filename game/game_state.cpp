/*
 * Converts the font's character order on first use and keeps it.
 */
#include "game/game_state.h"

#include "platform/font_order.h"

namespace brizolan {

const Bytes& Glyphs() {
    static const Bytes glyphs = ToCp1250(kFontOrder);
    return glyphs;
}

}  // namespace brizolan
