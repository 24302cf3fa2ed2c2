// The pictures in the order of the data file, with the pattern grid of each.
#include <cmath>

#include "tools/assets/art.h"
#include "tools/assets/paint.h"

namespace brizolan::art {
namespace {

// Patterns laid side by side in rows of `columns`, as the game cuts them.
StoredPicture Strip(const std::vector<StoredPicture>& patterns, int columns) {
    const int w = patterns.front().Width, h = patterns.front().Height;
    const int rows = (static_cast<int>(patterns.size()) + columns - 1) / columns;
    StoredPicture sheet{
        w * columns, h * rows,
        std::vector<std::uint32_t>(static_cast<std::size_t>(w) * columns * h * rows, kKey)};
    for (std::size_t i = 0; i < patterns.size(); ++i)
        Blit(sheet, patterns[i], static_cast<int>(i % columns) * w,
             static_cast<int>(i / columns) * h);
    return sheet;
}

PictureItem Sprite(const char* name, StoredPicture picture, int pw = 0, int ph = 0) {
    return {name, std::move(picture), pw, ph, true};
}

}  // namespace

std::vector<PictureItem> SpritePictures() {
    // The shadows all fall the same way, longer for what stands higher.
    const SpriteShadow tree{6, 6, 2.2, 0.6}, tall{8, 8, 2.8, 0.6}, flier{5, 6, 1.8, 0.5};
    std::vector<PictureItem> items;
    items.push_back(Sprite("strom1", Keyed(64, 64, DrawRoundTree, tree)));
    items.push_back(Sprite("strom1_deform", Keyed(64, 64, DrawRoundTreeBroken, {4, 4, 1.5, 0.5})));
    items.push_back(Sprite("strom2", Keyed(88, 88, DrawConifer, tall)));
    items.push_back(Sprite("strom2_deform", Keyed(88, 88, DrawConiferBroken, {4, 4, 1.5, 0.5})));
    items.push_back(Sprite("kachna", Keyed(56, 48, DrawDuck, flier)));
    items.push_back(Sprite("kachna_mrtva", Keyed(56, 48, DrawDuckHit, flier)));
    items.push_back(Sprite("letadlo", Keyed(120, 110, DrawPlane, {4, 5, 1.8, 0.5})));

    std::vector<StoredPicture> propeller;
    for (int k = 0; k < 8; ++k)
        propeller.push_back(Keyed(22, 8, [k](cairo_t* cr) { DrawPropeller(cr, k * M_PI / 8); }));
    items.push_back(Sprite("vrtule", Strip(propeller, 8), 22, 8));

    std::vector<StoredPicture> explosion;
    for (int k = 0; k < 10; ++k)
        explosion.push_back(Keyed(128, 128, [k](cairo_t* cr) { DrawExplosion(cr, k); }));
    items.push_back(Sprite("vybuch", Strip(explosion, 10), 128, 128));

    std::vector<StoredPicture> smoke;
    for (int k = 0; k < 40; ++k) smoke.push_back(SmokePattern(k));
    items.push_back(Sprite("Kour", Strip(smoke, 8), 32, 32));

    items.push_back(Sprite("mrak", CloudPicture()));
    items.push_back(Sprite("vrtule_menu", Keyed(32, 32, DrawMenuPropeller, {2, 2, 1, 0.5})));
    return items;
}

std::vector<PictureItem> AllPictures() {
    std::vector<PictureItem> items;
    items.push_back({"texture", GroundTile()});
    for (PictureItem& item : SpritePictures()) items.push_back(std::move(item));
    items.push_back(FontPicture());
    for (PictureItem& item : ScreenPictures()) items.push_back(std::move(item));
    return items;
}

}  // namespace brizolan::art
