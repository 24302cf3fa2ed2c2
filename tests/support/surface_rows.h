#pragma once
// Small surfaces written as rows of characters, so that a test states a whole surface at
// once: '-' is 0 (black), '.' the key colour, 'a' to 'o' the colours of PictureFromRows, and
// '?' anything else.
#include <memory>
#include <string>
#include <vector>

#include "platform/picture.h"
#include "platform/surface.h"

namespace brizolan::testing {

std::vector<std::string> SurfaceRows(const Surface& surface);
// The surface pixel of one of those characters, and the character of a pixel.
Pixel LetterPixel(char c);
char PixelLetter(Pixel p);
// A surface of the rows' size filled from them.
Surface SurfaceFromRows(const std::vector<std::string>& rows);

// A picture item cut from rows of PictureFromRows, decoded as a data file would give it and
// readied for drawing.
std::unique_ptr<TPictureCollectionItem> RowsItem(const std::vector<std::string>& rows,
                                                 int patternWidth = 0, int patternHeight = 0,
                                                 bool transparent = true, int skipWidth = 0,
                                                 int skipHeight = 0);

}  // namespace brizolan::testing
