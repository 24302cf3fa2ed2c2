/*
 * Translates between surface pixels and letters, so that surfaces can be compared as text.
 * LetterPixel holds the mapping, PixelLetter inverts it by trying the letters, and SurfaceRows and
 * SurfaceFromRows apply the two to whole surfaces. RowsItem goes through a picture record instead,
 * to give a drawable item.
 */
#include "support/surface_rows.h"

#include "platform/data_file.h"
#include "support/fixture_data.h"

namespace brizolan::testing {

namespace {

// 'p' and later letters reduce to pixels of earlier ones, so only 'a' to 'o' are used.
constexpr char kLetters[] = "abcdefghijklmno";

}  // namespace

Pixel LetterPixel(char c) {
    if (c == '-') return 0;
    if (c == '.') return ToPixel(kKey);
    // A one-row picture of the letters, built at the first call and kept: column i has the colour
    // of letter i, so 'c' is column 2.
    static const StoredPicture letters = PictureFromRows({kLetters});
    for (int i = 0; i < letters.Width; ++i)
        if (kLetters[i] == c) return ToPixel(letters.At(i, 0));
    return 0xFFFF;
}

char PixelLetter(Pixel p) {
    // '-' and '.' are tried first, so they win where a letter has the same pixel.
    for (char c : std::string("-.") + kLetters)
        if (LetterPixel(c) == p) return c;
    return '?';
}

std::vector<std::string> SurfaceRows(const Surface& surface) {
    std::vector<std::string> rows;
    for (int y = 0; y < surface.Height(); ++y) {
        std::string row;
        for (int x = 0; x < surface.Width(); ++x) row += PixelLetter(surface.At(x, y));
        rows.push_back(row);
    }
    return rows;
}

Surface SurfaceFromRows(const std::vector<std::string>& rows) {
    // The first row gives the width, so there must be one, and the others need at least its
    // length.
    Surface surface(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) surface.Row(y)[x] = LetterPixel(rows[y][x]);
    return surface;
}

std::unique_ptr<TPictureCollectionItem> RowsItem(const std::vector<std::string>& rows,
                                                 int patternWidth, int patternHeight,
                                                 bool transparent, int skipWidth, int skipHeight) {
    PictureRecord record =
        Record("rows", PictureFromRows(rows), patternWidth, patternHeight, transparent);
    record.SkipWidth = skipWidth;
    record.SkipHeight = skipHeight;
    auto item = MakePictureItem(record);
    item->Ready();
    return item;
}

}  // namespace brizolan::testing
