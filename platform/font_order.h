#pragma once
// The order of the characters in the bitmap font "Font1", in UTF-8: a character's glyph is
// the pattern numbered by its position here (81 characters, the last a space). The game
// reads its text by this order and the asset build draws the glyphs in it, so both take it
// from here.

namespace brizolan {

inline constexpr const char* kFontOrder =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+ěščřžýáíé=úů?!/()1234567890 ";

}  // namespace brizolan
