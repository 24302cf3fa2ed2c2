// art_sheet: lays the built pictures out for looking at them, the sprites over the ground as
// the game draws them (key colour left out, patterns cut from the grid) and one made-up game
// screen with the plane, its propeller and smoke, trees, ducks, a cloud and text in Font1.
//   art_sheet --fonts DEJAVU_DIR DATA_FILE_OR_MANIFEST OUT_PREFIX
// writes OUT_PREFIX-sprites.png and OUT_PREFIX-scene.png.
#include <cstdio>
#include <exception>
#include <map>
#include <string>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/font_order.h"
#include "tools/assets/art.h"
#include "tools/assets/paint.h"
#include "tools/orv/orv.h"

namespace {

using namespace brizolan;

// A decoded picture with the record that says how to cut it. A pattern size of zero or less falls
// back to the whole picture, which then counts as one pattern, number 0.
struct Item {
    StoredPicture Picture;
    PictureRecord Record;
    // Patterns per row. Run sets it once Picture and Record are filled in, since Width() needs
    // both, and keeps it at 1 or more because Draw divides by it.
    int Columns = 1;
    int Width() const { return Record.PatternWidth > 0 ? Record.PatternWidth : Picture.Width; }
    int Height() const { return Record.PatternHeight > 0 ? Record.PatternHeight : Picture.Height; }
};

// Repeats the tile from the top left corner by remainder, cutting it off at the right and bottom
// edges. It overwrites every pixel, so it has to run before anything is drawn on `into`; the tile
// must not be empty.
void Tile(StoredPicture& into, const StoredPicture& tile) {
    for (int y = 0; y < into.Height; ++y)
        for (int x = 0; x < into.Width; ++x)
            into.Rgb[static_cast<std::size_t>(y) * into.Width + x] =
                tile.At(x % tile.Width, y % tile.Height);
}

// Pattern n of an item at (x, y), `zoom` times bigger, the key colour left out.
void Draw(StoredPicture& into, const Item& item, int n, int x, int y, int zoom = 1) {
    // Patterns are numbered along the rows: with 4 columns, n = 6 is column 2 of row 1, so the cut
    // starts at (2 * Width, Height).
    int px = (n % item.Columns) * item.Width(), py = (n / item.Columns) * item.Height();
    for (int j = 0; j < item.Height() * zoom; ++j)
        for (int i = 0; i < item.Width() * zoom; ++i) {
            int tx = x + i, ty = y + j;
            // Clipping is per target pixel, so a sprite may hang over any edge. Only the target is
            // tested here; n has to be a pattern the picture holds.
            if (tx < 0 || ty < 0 || tx >= into.Width || ty >= into.Height) continue;
            // Whole-number division repeats each source pixel: at zoom 2, i = 0 and 1 read column
            // px, i = 2 and 3 read px + 1.
            std::uint32_t c = item.Picture.At(px + i / zoom, py + j / zoom);
            if (item.Record.Transparent && c == item.Record.TransparentColor) continue;
            into.Rgb[static_cast<std::size_t>(ty) * into.Width + tx] = c;
        }
}

// Stretched to w x h by the nearest pixel and mixed in by alpha, as the game draws clouds.
void DrawBlended(StoredPicture& into, const Item& item, int x, int y, int w, int h, int alpha) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Samples the whole picture, not one pattern. As i < w, the truncated quotient stays
            // below the picture's width: 200 pixels squeezed into w = 100 read column 198 at i =
            // 99.
            std::uint32_t c =
                item.Picture.At(i * item.Picture.Width / w, j * item.Picture.Height / h);
            // Pixels are picked, never averaged, so the key colour arrives unchanged and an exact
            // comparison is enough.
            if (c == item.Record.TransparentColor) continue;
            int tx = x + i, ty = y + j;
            if (tx < 0 || ty < 0 || tx >= into.Width || ty >= into.Height) continue;
            std::uint32_t& d = into.Rgb[static_cast<std::size_t>(ty) * into.Width + tx];
            d = art::Mix(d, c, alpha / 255.0);
        }
}

void Text(StoredPicture& into, const Item& font, const std::string& utf8, int x, int y) {
    // Decode UTF-8 and find each character's place in the font's character string.
    auto decode = [](const std::string& s) {
        std::vector<std::uint32_t> out;
        for (std::size_t i = 0; i < s.size();) {
            unsigned char c = s[i];
            std::uint32_t cp = c;
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for 1, 2 or 3 following
            // bytes, which add six bits each. For "ř", C5 99 gives 5, then 5 << 6 | 0x19 = 0x159.
            if (extra) cp = c & (0x3F >> extra);
            for (int k = 1; k <= extra; ++k) cp = cp << 6 | (s[i + k] & 0x3F);
            out.push_back(cp);
            i += 1 + extra;
        }
        return out;
    };
    std::vector<std::uint32_t> order = decode(kFontOrder);
    for (std::uint32_t cp : decode(utf8)) {
        // The position in kFontOrder is the pattern number in the font picture. A character not
        // found there draws nothing but still takes up its 20 pixels.
        for (std::size_t n = 0; n < order.size(); ++n)
            if (order[n] == cp) Draw(into, font, static_cast<int>(n), x, y);
        x += 20;
    }
}

int Run(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: art_sheet DATA_FILE_OR_MANIFEST OUT_PREFIX FONT_DIR\n", stderr);
        return 2;
    }
    std::string source = argv[1], prefix = argv[2];
    std::vector<PictureRecord> records = source.size() > 9 && source.ends_with(".manifest")
                                             ? orv::LoadManifest(source).Pictures
                                             : orv::ReadDataFile(source).Pictures;
    std::map<std::string, Item> items;
    // Keyed by name, so a later record with the same name replaces the earlier one.
    for (PictureRecord& r : records) {
        Item item{DecodePng(r.Png), r};
        item.Columns = std::max(1, item.Picture.Width / item.Width());
        items[r.Name] = std::move(item);
    }
    // A missing name makes at() throw, which main reports. The reference stays good because the
    // map is not changed after this.
    const Item& ground = items.at("texture");

    // The sprites, twice their size, over the ground.
    StoredPicture sprites{1400, 1200, std::vector<std::uint32_t>(1400 * 1200)};
    Tile(sprites, ground.Picture);
    int x = 10, y = 10, rowHeight = 0;
    auto place = [&](const std::string& name, int n, int zoom) {
        const Item& item = items.at(name);
        int w = item.Width() * zoom, h = item.Height() * zoom;
        // Starts a new row when the sprite would cross the 10 pixel right margin, moving down by
        // the tallest sprite of the row just ended.
        if (x + w > sprites.Width - 10) x = 10, y += rowHeight + 10, rowHeight = 0;
        Draw(sprites, item, n, x, y, zoom);
        x += w + 10;
        rowHeight = std::max(rowHeight, h);
    };
    for (const char* name : {"strom1", "strom1_deform", "strom2", "strom2_deform", "kachna",
                             "kachna_mrtva", "letadlo", "vrtule_menu", "mrak"})
        place(name, 0, 2);
    for (int n = 0; n < 8; ++n) place("vrtule", n, 3);
    // Closes the row by hand so that the next group starts at the left, below the tallest sprite
    // so far.
    x = 10, y += rowHeight + 10, rowHeight = 0;
    for (int n = 0; n < 10; ++n) place("vybuch", n, 1);
    x = 10, y += rowHeight + 10, rowHeight = 0;
    for (int n = 0; n < 40; ++n) place("Kour", n, 2);
    x = 10, y += rowHeight + 10, rowHeight = 0;
    for (int n = 0; n < 81; ++n) place("Font1", n, 1);
    WriteFileBytes(prefix + "-sprites.png", EncodePng(sprites));

    // A game screen.
    StoredPicture scene{800, 600, std::vector<std::uint32_t>(800 * 600)};
    // Drawing order is depth from here on: ground first, then sprites, clouds and text, each
    // covering what is already there.
    Tile(scene, ground.Picture);
    Draw(scene, items.at("strom1"), 0, 90, 300);
    Draw(scene, items.at("strom2"), 0, 600, 120);
    Draw(scene, items.at("strom1"), 0, 660, 380);
    Draw(scene, items.at("strom1_deform"), 0, 200, 420);
    Draw(scene, items.at("strom2_deform"), 0, 520, 460);
    Draw(scene, items.at("kachna"), 0, 300, 90);
    Draw(scene, items.at("kachna"), 0, 380, 140);
    Draw(scene, items.at("kachna_mrtva"), 0, 120, 150);
    Draw(scene, items.at("letadlo"), 0, 340, 330);
    // The propeller sits at (49, 21) from the plane's corner, here and on the second plane, so it
    // must follow its plane and move with it.
    Draw(scene, items.at("vrtule"), 3, 340 + 49, 330 + 21);
    Draw(scene, items.at("Kour"), 12, 340 + 45, 330 + 30);
    Draw(scene, items.at("letadlo"), 0, 560, 300);
    Draw(scene, items.at("vrtule"), 0, 560 + 49, 300 + 21);
    Draw(scene, items.at("vybuch"), 4, 30, 20);
    Draw(scene, items.at("vybuch"), 9, 660, 10);
    DrawBlended(scene, items.at("mrak"), 180, 230, 100, 70, 150);
    DrawBlended(scene, items.at("mrak"), 480, 40, 100, 70, 200);
    for (int i = 0; i < 3; ++i) Draw(scene, items.at("vrtule_menu"), 0, 700 + i * 30, 560);
    Text(scene, items.at("Font1"), "Nová Hra", 60, 50);
    Text(scene, items.at("Font1"), "Autoři", 60, 95);
    Text(scene, items.at("Font1"), "Severní základna lehne popelem!", 10, 520);
    Text(scene, items.at("Font1"), "ěščřžýáíé úů ?!/() 1234567890 +=", 10, 555);
    WriteFileBytes(prefix + "-scene.png", EncodePng(scene));
    return 0;
}

}  // namespace

// Exit codes: 0 when both pictures are written, 1 for an exception, 2 for a wrong number of
// arguments.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art_sheet: %s\n", e.what());
        return 1;
    }
}
