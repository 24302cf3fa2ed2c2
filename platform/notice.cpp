/*
 * Draws a short text as a framed box on a surface of its own, with a small built-in font. The
 * UTF-8 text is decoded to code points and split into lines, and lines that are too long are
 * shortened. The box is then sized from the widest line and the number of lines, and the glyphs
 * are painted into it as square dots. The font is kept as readable strings and turned into bits
 * one character at a time as it is drawn.
 */
#include "platform/notice.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace brizolan {

namespace {

// The bit tests below use 0x10 for the leftmost of five columns, so a wider glyph needs a new
// starting bit as well as new strings: 0x10 >> 5 is already 0.
constexpr int kGlyphWidth = 5, kGlyphRows = 9;  // rows 7 and 8 hold the descenders
// The extra column is the gap between neighbouring characters.
constexpr int kCellWidth = kGlyphWidth + 1;
constexpr int kDot = 2;      // each font pixel is 2 x 2 of the game's pixels
constexpr int kPadding = 6;  // between the box's edge and the text, in the game's pixels
// Added between lines only; the box height leaves it out after the last one.
constexpr int kLineGap = 2;
constexpr std::uint32_t kText = 0xFFFFFF, kBox = 0x202020, kEdge = 0x808080;

struct Glyph {
    // Both tables are searched by this code, and the first match is taken.
    char32_t Code;
    const char* Rows;  // rows of five, '#' for a dot, separated by blanks
};

constexpr Glyph kGlyphs[] = {
    {' ', ""},
    {'A', ".###. #...# #...# ##### #...# #...# #...#"},
    {'B', "####. #...# #...# ####. #...# #...# ####."},
    {'C', ".###. #...# #.... #.... #.... #...# .###."},
    {'D', "####. #...# #...# #...# #...# #...# ####."},
    {'E', "##### #.... #.... ####. #.... #.... #####"},
    {'F', "##### #.... #.... ####. #.... #.... #...."},
    {'G', ".###. #...# #.... #.### #...# #...# .####"},
    {'H', "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {'L', "#.... #.... #.... #.... #.... #.... #####"},
    {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...#"},
    {'N', "#...# ##..# #.#.# #..## #...# #...# #...#"},
    {'O', ".###. #...# #...# #...# #...# #...# .###."},
    {'P', "####. #...# #...# ####. #.... #.... #...."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', ".#### #.... #.... .###. ....# ....# ####."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', "#...# #...# #...# #...# #...# #...# .###."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
    {'a', "..... ..... .###. ....# .#### #...# .####"},
    {'b', "#.... #.... ####. #...# #...# #...# ####."},
    {'c', "..... ..... .###. #.... #.... #...# .###."},
    {'d', "....# ....# .#### #...# #...# #...# .####"},
    {'e', "..... ..... .###. #...# ##### #.... .###."},
    {'f', "..##. .#..# .#... ###.. .#... .#... .#..."},
    {'g', "..... ..... .#### #...# #...# .#### ....# ....# .###."},
    {'h', "#.... #.... ####. #...# #...# #...# #...#"},
    {'i', "..#.. ..... .##.. ..#.. ..#.. ..#.. .###."},
    {'j', "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##.."},
    {'k', "#.... #.... #..#. #.#.. ##... #.#.. #..#."},
    {'l', ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'m', "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#"},
    {'n', "..... ..... ####. #...# #...# #...# #...#"},
    {'o', "..... ..... .###. #...# #...# #...# .###."},
    {'p', "..... ..... ####. #...# #...# ####. #.... #.... #...."},
    {'q', "..... ..... .#### #...# #...# .#### ....# ....# ....#"},
    {'r', "..... ..... #.##. ##..# #.... #.... #...."},
    {'s', "..... ..... .#### #.... .###. ....# ####."},
    {'t', ".#... .#... ###.. .#... .#... .#..# ..##."},
    {'u', "..... ..... #...# #...# #...# #..## .##.#"},
    {'v', "..... ..... #...# #...# #...# .#.#. ..#.."},
    {'w', "..... ..... #...# #...# #.#.# #.#.# .#.#."},
    {'x', "..... ..... #...# .#.#. ..#.. .#.#. #...#"},
    {'y', "..... ..... #...# #...# #...# .#### ....# ....# .###."},
    {'z', "..... ..... ##### ...#. ..#.. .#... #####"},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###."},
    {'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'2', ".###. #...# ....# ...#. ..#.. .#... #####"},
    {'3', "##### ...#. ..#.. ...#. ....# #...# .###."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {'5', "##### #.... ####. ....# ....# #...# .###."},
    {'6', "..##. .#... #.... ####. #...# #...# .###."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', ".###. #...# #...# .###. #...# #...# .###."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.."},
    {':', "..... ..##. ..##. ..... ..##. ..##. ....."},
    {'.', "..... ..... ..... ..... ..... .##.. .##.."},
    {',', "..... ..... ..... ..... .##.. ..#.. .#..."},
    {'-', "..... ..... ..... ##### ..... ..... ....."},
    {'_', "..... ..... ..... ..... ..... ..... #####"},
    {'/', "....# ....# ...#. ..#.. .#... #.... #...."},
    {'~', "..... ..... .#... #.#.# ...#. ..... ....."},
    {'(', "...#. ..#.. .#... .#... .#... ..#.. ...#."},
    {')', ".#... ..#.. ...#. ...#. ...#. ..#.. .#..."},
    {'%', "##... ##..# ...#. ..#.. .#... #..## ...##"},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ....."},
    {'=', "..... ..... ##### ..... ##### ..... ....."},
    {'!', "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.."},
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {'\'', "..#.. ..#.. .#... ..... ..... ..... ....."},
    {'"', ".#.#. .#.#. ..... ..... ..... ..... ....."},
    {U'·', "..... ..... ..... ..#.. ..... ..... ....."},
};

// Accented letters: the base letter with its top two rows given to the accent.
struct Accented {
    char32_t Code;
    char Base;
    // Null for the capitals here: their own strokes fill the top two rows, so they are drawn
    // without the accent and 'Č' looks the same as 'C'.
    const char* Mark;  // two rows
};
constexpr const char* kAcute = "...#. ..#..";
constexpr const char* kCaron = ".#.#. ..#..";
constexpr const char* kRing = ".###. .#.#.";
constexpr Accented kAccented[] = {
    {U'á', 'a', kAcute},  {U'é', 'e', kAcute},  {U'í', 'i', kAcute},  {U'ó', 'o', kAcute},
    {U'ú', 'u', kAcute},  {U'ý', 'y', kAcute},  {U'č', 'c', kCaron},  {U'ď', 'd', kCaron},
    {U'ě', 'e', kCaron},  {U'ň', 'n', kCaron},  {U'ř', 'r', kCaron},  {U'š', 's', kCaron},
    {U'ť', 't', kCaron},  {U'ž', 'z', kCaron},  {U'ů', 'u', kRing},   {U'Á', 'A', nullptr},
    {U'É', 'E', nullptr}, {U'Í', 'I', nullptr}, {U'Č', 'C', nullptr}, {U'Ě', 'E', nullptr},
    {U'Ř', 'R', nullptr}, {U'Š', 'S', nullptr}, {U'Ž', 'Z', nullptr}, {U'Ú', 'U', nullptr},
    {U'Ů', 'U', nullptr}, {U'Ý', 'Y', nullptr},
};

using Bitmap = std::array<std::uint8_t, kGlyphRows>;  // bit 4 the leftmost dot

// Parses a row string into b from row first on. A row that is present replaces what b held, and
// rows after the end of the string stay as they were, so a seven-row letter leaves the two
// descender rows empty in a cleared bitmap. For example ".###." becomes 0x08 | 0x04 | 0x02 = 0x0E.
// The string must not be null.
void AddRows(Bitmap& b, const char* rows, int first) {
    for (int r = first; *rows && r < kGlyphRows; ++r) {
        std::uint8_t bits = 0;
        for (int c = 0; c < kGlyphWidth && *rows; ++c, ++rows)
            if (*rows == '#') bits = static_cast<std::uint8_t>(bits | (0x10 >> c));
        b[r] = bits;
        // Steps over the blank between rows; without it the next row would be read one column off.
        if (*rows == ' ') ++rows;
    }
}

const char* RowsOf(char32_t code) {
    for (const Glyph& g : kGlyphs)
        if (g.Code == code) return g.Rows;
    // Null means that the table lacks the character. The space differs: it is found, with an empty
    // string, and so gives a blank glyph instead of the '?' fallback.
    return nullptr;
}

// Looks for the character among the plain glyphs, then among the accented letters, and draws '?'
// when neither has it; a tab or a carriage return ends up that way too.
Bitmap GlyphOf(char32_t code) {
    Bitmap b{};
    if (const char* rows = RowsOf(code)) {
        AddRows(b, rows, 0);
        return b;
    }
    for (const Accented& a : kAccented) {
        if (a.Code != code) continue;
        // The base has to be in kGlyphs, since AddRows reads the string at once. The same holds
        // for '?' at the end.
        AddRows(b, RowsOf(static_cast<unsigned char>(a.Base)), 0);
        if (a.Mark) {
            // The base letter's top rows make way for the mark, so 'í' loses the dot of its 'i'
            // and 'ď' the top of its stem.
            b[0] = b[1] = 0;
            AddRows(b, a.Mark, 0);
        }
        return b;
    }
    AddRows(b, RowsOf('?'), 0);
    return b;
}

// The code points of UTF-8 text; a broken sequence gives '?'.
std::vector<char32_t> Decode(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length of the sequence. Continuation bytes (0x80 to
        // 0xBF) and bytes from 0xF8 up cannot start one and give 0.
        const int length = c < 0x80         ? 1
                           : (c >> 5) == 6  ? 2
                           : (c >> 4) == 14 ? 3
                           : (c >> 3) == 30 ? 4
                                            : 0;
        // A sequence cut off by the end of the text is caught here too, before the loop below
        // would read beyond it.
        if (length == 0 || i + length > s.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. 'ř' is C5 99: 0xC5 & 0x1F = 5, then 5 << 6 | 0x19 = 0x159.
        char32_t code = length == 1 ? c : c & (0x7F >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            ok = ok && (next >> 6) == 2;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(ok ? code : U'?');
        // After a broken sequence only its lead byte is skipped, so a good character right behind
        // it is not lost: C5 41 gives '?' and then 'A'.
        i += ok ? length : 1;
    }
    return out;
}

}  // namespace

Surface RenderNotice(std::string_view utf8) {
    // How many characters fit on a line between the paddings, less one to spare. A surface 640
    // wide would give (640 - 12) / 12 - 1 = 51.
    constexpr std::size_t kMaxChars = (kSurfaceWidth - 2 * kPadding) / (kCellWidth * kDot) - 1;
    // Starts with one line, so lines.back() is valid from the first character and an empty text
    // still gives a box.
    std::vector<std::vector<char32_t>> lines(1);
    for (char32_t c : Decode(utf8)) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(c);
    }
    // At least one character wide, so the box keeps a sensible width when all lines are empty.
    std::size_t widest = 1;
    for (auto& line : lines) {
        if (line.size() > kMaxChars) {
            // The end of a long line is kept and its beginning dropped. Three dots take the place
            // of what was cut, which brings the line to exactly kMaxChars.
            line.erase(line.begin(), line.end() - static_cast<long>(kMaxChars - 3));
            line.insert(line.begin(), 3, U'.');
        }
        widest = std::max(widest, line.size());
    }
    const int lineHeight = kGlyphRows * kDot + kLineGap;
    // The last character's gap column is taken off again. Three characters give 12 + 3 * 12 - 2 =
    // 46 pixels, and one line gives a height of 12 + 20 - 2 = 30.
    const int width = 2 * kPadding + static_cast<int>(widest) * kCellWidth * kDot - kDot;
    const int height = 2 * kPadding + static_cast<int>(lines.size()) * lineHeight - kLineGap;
    Surface notice(width, height);
    // The whole surface gets the edge colour first; filling all but the outermost pixels with the
    // box colour then leaves a frame one pixel thick.
    ClearSurface(notice, ToPixel(kEdge));
    for (int y = 1; y < height - 1; ++y)
        std::fill(notice.Row(y) + 1, notice.Row(y) + width - 1, ToPixel(kBox));
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // Each line is centred in the box.
        const int lineWidth = static_cast<int>(lines[l].size()) * kCellWidth * kDot - kDot;
        // In a box 46 wide, a line of one character is 10 wide and starts at 6 + (46 - 12 - 10) /
        // 2 = 18. An empty line has a width of -2 here, which does no harm as nothing is drawn for
        // it.
        const int left = kPadding + (width - 2 * kPadding - lineWidth) / 2;
        const int top = kPadding + static_cast<int>(l) * lineHeight;
        for (std::size_t i = 0; i < lines[l].size(); ++i) {
            const Bitmap glyph = GlyphOf(lines[l][i]);
            for (int r = 0; r < kGlyphRows; ++r)
                for (int c = 0; c < kGlyphWidth; ++c) {
                    if (!(glyph[r] & (0x10 >> c))) continue;
                    // Cells and columns are counted in font dots and scaled together: column 4 of
                    // the second character lies (6 + 4) * 2 = 20 pixels right of the line's start.
                    const int x = left + (static_cast<int>(i) * kCellWidth + c) * kDot;
                    const int y = top + r * kDot;
                    for (int dy = 0; dy < kDot; ++dy)
                        std::fill(notice.Row(y + dy) + x, notice.Row(y + dy) + x + kDot,
                                  ToPixel(kText));
                }
        }
    }
    return notice;
}

}  // namespace brizolan
