// The built pictures that are drawn over the game with a 1-bit colour key: no pixel drawn
// alone (a dither leaves dots that touch no other drawn pixel), at their own size and at the
// size the game draws them, and the menu backdrop's panel wide enough for the longest line
// the game writes on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/codec.h"
#include "platform/data_file.h"

namespace brizolan {
namespace {

StoredPicture Built(const std::string& name, std::uint32_t& key) {
    for (const PictureRecord& r :
         ParsePictureFile(ReadFileBytes(std::string(BRIZOLAN_DATA_DIR) + "/Data.orv")))
        if (r.Name == name) {
            key = r.TransparentColor;
            return DecodePng(r.Png);
        }
    ADD_FAILURE() << "no picture " << name;
    return {};
}

TEST(Art, KeyedOverlaysHaveNoDitheredDots) {
    // The cloud is drawn at half its size, taking every other pixel: its feathered edge must
    // hold no lone dot there either.
    const struct {
        const char* Name;
        int Step;
    } cases[] = {{"Kour", 1}, {"mrak", 1}, {"mrak", 2}, {"vrtule_menu", 1}};
    for (const auto& c : cases) {
        std::uint32_t key = 0;
        const StoredPicture p = Built(c.Name, key);
        const int w = p.Width / c.Step, h = p.Height / c.Step;
        auto drawn = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < w && y < h && p.At(x * c.Step, y * c.Step) != key;
        };
        int dots = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                dots += drawn(x, y) && !drawn(x - 1, y) && !drawn(x + 1, y) && !drawn(x, y - 1) &&
                        !drawn(x, y + 1);
        EXPECT_EQ(dots, 0) << c.Name << " every " << c.Step << " px";
    }
}

TEST(Art, TheMenuPanelHoldsTheNoticeLine) {
    // "Tato volba zatím nefunguje!": 27 glyphs 20 px apart from x 70, on the row at y 50 to
    // 80. The panel is darker than the ground round it: along that row, from the cursor's
    // x 50 to the line's end, every pixel lies on it, and so does the line's end plus a margin.
    std::uint32_t key = 0;
    const StoredPicture p = Built("pozadi_menu", key);
    auto brightness = [&](int x, int y) {
        const std::uint32_t c = p.At(x, y);
        return static_cast<int>(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF));
    };
    int darkest = 0;
    for (int y : {55, 65, 75})
        for (int x = 50; x < 70 + 27 * 20 + 10; ++x) darkest = std::max(darkest, brightness(x, y));
    EXPECT_LT(darkest, 330);  // on the panel
    // The icons of the quit question (y 10 to 42) stand above the panel, on the ground.
    int above = 0;
    for (int x = 20; x < 140; ++x) above = std::max(above, brightness(x, 40));
    EXPECT_GT(above, 330);
}

}  // namespace
}  // namespace brizolan
