/*
 * Turns UTF-8 text into lettering and panels for laying over the game's picture, using a small dot
 * font built into the tables below. Text is decoded to code points, each becomes a bitmap of dots,
 * the dots are stamped into a mask, and the mask is coloured with a gradient and a dark outline. A
 * notice adds layout: it splits the text into lines, shortens those too long, sizes a panel from
 * the measured widths and draws each line centred on it. Measuring and drawing both count one
 * advance for each decoded character, so they have to change together. Nothing is kept between
 * calls.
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

constexpr int kGlyphWidth = 5, kGlyphRows = 9;  // rows 7 and 8 hold the descenders
constexpr int kDot = 3;                         // each font dot is 3 x 3 of the game's pixels
constexpr int kOutline = 2;    // the dark edge around each letter, in the game's pixels
constexpr int kPadding = 10;   // between the panel's edge and the text
constexpr int kNoticeTop = 6;  // the notice's distance from the frame's top
constexpr int kEdgeWidth = 2;
// The game's font and panels: the fill goes from cream at the letters' tops to gold at their
// feet, the outline is a dark brown, the panel a dark green with a warm edge.
constexpr std::uint32_t kFillTop = 0xFFFAE0, kFillMiddle = 0xFFE89E, kFillFoot = 0xF5B83D;
constexpr std::uint32_t kChosenTop = 0xFFFFFF, kChosenFoot = 0xFFD040;
constexpr std::uint32_t kDim = 0x9A9A80, kOutlineColour = 0x22160C;
constexpr std::uint32_t kPanel = 0x1C2A12, kEdge = 0xC8A040, kBar = 0x3A5A22;

// Rows run from the top down. A string may stop before the ninth row, and the rows it does not
// give stay clear, which is how letters without descenders are written.
struct Glyph {
    char32_t Code;
    const char* Rows;  // rows of five, '#' for a dot, separated by blanks
};

// Searched from the front by RowsOf. It must keep '?' and every base letter named in kAccented,
// because GlyphOf passes their rows on without testing for null.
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
    {'<', "...#. ..#.. .#... #.... .#... ..#.. ...#."},
    {'>', ".#... ..#.. ...#. ....# ...#. ..#.. .#..."},
};

// Accented letters: the base letter with its top two rows given to the accent.
struct Accented {
    char32_t Code;
    char Base;
    // Null leaves the base letter whole. The capitals have it so, since their own dots take up the
    // top two rows: they are drawn without their accent.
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

// Reads rows from the string into b starting at row first, replacing what each row held and
// leaving later rows alone when the string ends. The leftmost column is bit 0x10, so ".###."
// becomes 0x08 | 0x04 | 0x02 = 0x0E.
void AddRows(Bitmap& b, const char* rows, int first) {
    for (int r = first; *rows && r < kGlyphRows; ++r) {
        std::uint8_t bits = 0;
        for (int c = 0; c < kGlyphWidth && *rows; ++c, ++rows)
            if (*rows == '#') bits = static_cast<std::uint8_t>(bits | (0x10 >> c));
        b[r] = bits;
        // Steps over the blank between rows; the last row has none, and the string's end stops the
        // loop.
        if (*rows == ' ') ++rows;
    }
}

// Null for a character without an entry of its own, which sends GlyphOf on to the accented
// letters.
const char* RowsOf(char32_t code) {
    for (const Glyph& g : kGlyphs)
        if (g.Code == code) return g.Rows;
    return nullptr;
}

// Tries the plain table, then the accented letters, then falls back to '?', so each code point
// gives a bitmap and takes up its place in the line.
Bitmap GlyphOf(char32_t code) {
    Bitmap b{};
    if (const char* rows = RowsOf(code)) {
        AddRows(b, rows, 0);
        return b;
    }
    for (const Accented& a : kAccented) {
        if (a.Code != code) continue;
        AddRows(b, RowsOf(static_cast<unsigned char>(a.Base)), 0);
        // The mark takes the place of rows 0 and 1, so in í the accent stands where the dot of i
        // was, and in ď the caron replaces the top of the stem.
        if (a.Mark) {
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
        // The lead byte's top bits give the length: 110 starts two bytes, 1110 three, 11110 four.
        // Zero marks a byte that cannot start a character, such as a continuation byte.
        const int length = c < 0x80         ? 1
                           : (c >> 5) == 6  ? 2
                           : (c >> 4) == 14 ? 3
                           : (c >> 3) == 30 ? 4
                                            : 0;
        // A sequence cut off by the end of the text is caught here as well, before the loop below
        // would read past it.
        if (length == 0 || i + length > s.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask drops the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For
        // č, bytes C4 8D, this gives 4, and the loop makes it 4 << 6 | 0x0D = 0x10D.
        char32_t code = length == 1 ? c : c & (0x7F >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            ok = ok && (next >> 6) == 2;
            code = (code << 6) | (next & 0x3F);
        }
        out.push_back(ok ? code : U'?');
        // After a broken sequence only its first byte is passed over, so that the following ones
        // are read afresh: C4 41 gives '?' and then 'A'.
        i += ok ? length : 1;
    }
    return out;
}

// The reverse of Decode, with six bits in each byte after the first: 0x10D becomes C4 8D again.
std::string Encode(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Blends each colour channel by itself, part / whole of the way from a to b. Whole must not be
// zero, and part should lie within 0 to whole so that no channel leaves its byte. The sum is
// signed because b's channel may be the smaller: from 250 to 232 at 5 of 10 it is 250 - 9 = 241.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int part, int whole) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int x = static_cast<int>((a >> shift) & 0xFF),
                  y = static_cast<int>((b >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(x + (y - x) * part / whole) << shift;
    }
    return out;
}

// The fill's colour on a row of the letters, 0 their top and kGlyphRows * kDot their foot
// with the descenders.
Pixel FillAt(Ink ink, int row) {
    constexpr int kFoot = 7 * kDot;  // the baseline: descenders keep the foot's colour
    // Font rows 7 and 8 begin at pixel row 21, so everything from there down is given the colour
    // of row 21.
    row = std::min(row, kFoot);
    switch (ink) {
        case Ink::Dim:
            return ToPixel(kDim);
        case Ink::Chosen:
            return ToPixel(Mix(kChosenTop, kChosenFoot, row, kFoot));
        case Ink::Text:
            break;
    }
    // Text has two gradients that meet at the middle colour: rows 0 to 9 run over 10 steps and
    // rows 10 to 21 over the remaining 11.
    const int half = kFoot / 2;
    return ToPixel(row < half ? Mix(kFillTop, kFillMiddle, row, half)
                              : Mix(kFillMiddle, kFillFoot, row - half, kFoot - half));
}

}  // namespace

// Counts characters, not bytes, and takes the longest line. One dot is taken off the last advance
// and the outline added at both ends, so three characters measure three advances + 1. Text without
// any characters on its lines measures 0, with no outline.
int OverlayTextWidth(std::string_view utf8) {
    std::size_t widest = 0, line = 0;
    for (char32_t c : Decode(utf8)) {
        line = c == '\n' ? 0 : line + 1;
        widest = std::max(widest, line);
    }
    return widest == 0 ? 0 : static_cast<int>(widest) * kOverlayAdvance - kDot + 2 * kOutline;
}

// Draws a single line: a newline has no glyph and would come out as '?', so text is split
// beforehand, as RenderNotice does. The point x, y is the corner of the outline's margin; the
// letters' dots start kOutline further in.
void DrawOverlayText(Surface& surface, int x, int y, std::string_view utf8, Ink ink) {
    const std::vector<char32_t> text = Decode(utf8);
    if (text.empty()) return;
    // The letters' dots as a mask with room for the outline around them, then the outline
    // where the mask grown by its width reaches, then the fill.
    const int w = static_cast<int>(text.size()) * kOverlayAdvance + 2 * kOutline;
    // Nine rows of three pixels and the margin above and below make 31.
    const int h = kGlyphRows * kDot + 2 * kOutline;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(w) * h, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Bitmap glyph = GlyphOf(text[i]);
        for (int r = 0; r < kGlyphRows; ++r)
            for (int c = 0; c < kGlyphWidth; ++c) {
                if (!(glyph[r] & (0x10 >> c))) continue;
                // A dot in font row 2 and column 1 of the first character fills columns 5 to 7 and
                // rows 8 to 10 of the mask.
                const int left = kOutline + static_cast<int>(i) * kOverlayAdvance + c * kDot;
                for (int dy = 0; dy < kDot; ++dy)
                    std::fill_n(mask.begin() + (kOutline + r * kDot + dy) * w + left, kDot, 1);
            }
    }
    // Clips pixel by pixel, so text may hang over any side of the surface, negative positions
    // included.
    auto put = [&](int px, int py, Pixel p) {
        const int sx = x + px, sy = y + py;
        if (sx >= 0 && sy >= 0 && sx < surface.Width() && sy < surface.Height())
            surface.Row(sy)[sx] = p;
    };
    const Pixel outline = ToPixel(kOutlineColour);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // Letters are tested first, so that the outline of one dot never covers another. The
            // mask has no dots above kOutline, which keeps the row given to FillAt from going
            // negative.
            if (mask[py * w + px]) {
                put(px, py, FillAt(ink, py - kOutline));
                continue;
            }
            // Looks through the 5 x 5 square around the pixel until it meets a dot. The bounds
            // come before the read, as the square reaches outside the mask at its borders. A pixel
            // with no dot near is not written, and the surface shows through there.
            bool near = false;
            for (int dy = -kOutline; dy <= kOutline && !near; ++dy)
                for (int dx = -kOutline; dx <= kOutline && !near; ++dx) {
                    const int nx = px + dx, ny = py + dy;
                    near = nx >= 0 && ny >= 0 && nx < w && ny < h && mask[ny * w + nx];
                }
            if (near) put(px, py, outline);
        }
}

// Fills the whole with the edge colour and then the inside, which leaves a frame two pixels wide.
// The width must be at least twice kEdgeWidth, or the fill's start would lie past its end.
Surface OverlayPanel(int width, int height) {
    Surface panel(width, height);
    ClearSurface(panel, ToPixel(kEdge));
    for (int y = kEdgeWidth; y < height - kEdgeWidth; ++y)
        std::fill(panel.Row(y) + kEdgeWidth, panel.Row(y) + width - kEdgeWidth, ToPixel(kPanel));
    return panel;
}

// Leaves the edge and two more pixels free on each side: on a panel 100 wide the bar covers
// columns 4 to 95. It goes on before the text, which it would otherwise paint over.
void OverlayBar(Surface& panel, int y, int height) {
    FillRect(panel, Within(panel, {kEdgeWidth + 2, y, panel.Width() - kEdgeWidth - 2, y + height}),
             ToPixel(kBar));
}

Surface RenderNotice(std::string_view utf8) {
    // One character fewer than fit between the paddings. A line of this length measures its
    // advances + 1, and the spare character makes room for that extra pixel, so the panel does not
    // outgrow the surface's width.
    constexpr std::size_t kMaxChars = (kSurfaceWidth - 2 * kPadding) / kOverlayAdvance - 1;
    // Starts with one line, so empty text still gives a panel. The lengths count characters, which
    // the strings cannot tell, since č takes two bytes in them.
    std::vector<std::string> lines(1);
    std::vector<std::size_t> lengths(1, 0);
    for (char32_t c : Decode(utf8)) {
        if (c == '\n') {
            lines.emplace_back();
            lengths.push_back(0);
            continue;
        }
        lines.back() += Encode(c);
        ++lengths.back();
    }
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (lengths[l] <= kMaxChars) continue;
        // The end of a long line is kept: a path's file name says the most.
        std::vector<char32_t> text = Decode(lines[l]);
        // Keeps the last kMaxChars - 3 characters, so that with the three dots the line has
        // exactly kMaxChars. It works on decoded text, as a cut among the bytes could split a
        // character. The test above ensures there are more characters than are kept.
        text.erase(text.begin(), text.end() - static_cast<long>(kMaxChars - 3));
        lines[l] = "...";
        for (char32_t c : text) lines[l] += Encode(c);
    }
    // The least width is one advance, so a panel for empty text still has an inside.
    int widest = kOverlayAdvance;
    for (const std::string& line : lines) widest = std::max(widest, OverlayTextWidth(line));
    const int width = 2 * kPadding + widest;
    // The last line needs only its own 31 pixels and not a full line height, so the difference is
    // taken off and the padding below equals the one above.
    const int height = 2 * kPadding + static_cast<int>(lines.size()) * kOverlayLineHeight -
                       (kOverlayLineHeight - kGlyphRows * kDot - 2 * kOutline);
    Surface notice = OverlayPanel(width, height);
    // Each line is centred by its own width, measured after the shortening.
    for (std::size_t l = 0; l < lines.size(); ++l)
        DrawOverlayText(notice, (width - OverlayTextWidth(lines[l])) / 2,
                        kPadding + static_cast<int>(l) * kOverlayLineHeight, lines[l]);
    return notice;
}

Overlay NoticeOverlay(std::string_view utf8) {
    Overlay o{RenderNotice(utf8), 0, kNoticeTop, std::string(utf8)};
    // Set only now because the panel's width is known once the notice is drawn. The limit on line
    // length keeps the result from going negative.
    o.X = (kSurfaceWidth - o.Picture.Width()) / 2;
    return o;
}

}  // namespace brizolan
