#include "game/game_state.h"

namespace brizolan {

const Bytes& Glyphs() {
    static const Bytes glyphs = ToCp1250(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+ěščřžýáíé=úů?!/()1234567890 ");
    return glyphs;
}

}  // namespace brizolan
