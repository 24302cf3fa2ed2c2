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
    // The game's collision test counts every pixel that is not the key colour, so what the
    // plane can hit carries no soft shadow around it: each is shaded on its own down-right
    // rim, deeper for what stands higher, with at most a thin contact line outside.
    struct Solid {
        const char* Name;
        int Width, Height;
        void (*Draw)(cairo_t*);
        RimShade Shade;
    };
    const Solid solids[] = {
        {"strom1", 64, 64, DrawRoundTree, {4, 4, 1.5, 0.6, 2}},
        {"strom1_deform", 64, 64, DrawRoundTreeBroken, {2, 2, 1, 0.4, 1}},
        {"strom2", 88, 88, DrawConifer, {4.5, 4.5, 1.5, 0.6, 2}},
        {"strom2_deform", 88, 88, DrawConiferBroken, {2, 2, 1, 0.4, 1}},
        {"kachna", 56, 48, DrawDuck, {2, 2, 1, 0.4, 1}},
        {"kachna_mrtva", 56, 48, DrawDuckHit, {2, 2, 1, 0.4, 1}},
        {"letadlo", 120, 110, DrawPlane, {2.5, 2.5, 1, 0.4, 1}},
    };
    constexpr int kHitSpread = 2;  // how far, at most, a sprite may reach past its drawing
    std::vector<PictureItem> items;
    for (const Solid& s : solids) {
        StoredPicture picture = KeyedRim(s.Width, s.Height, s.Draw, s.Shade);
        CheckHitArea(s.Name, picture, s.Draw, kHitSpread);
        items.push_back(Sprite(s.Name, std::move(picture)));
    }

    std::vector<StoredPicture> propeller;
    for (int k = 0; k < 8; ++k) {
        auto draw = [k](cairo_t* cr) { DrawPropeller(cr, k * M_PI / 8); };
        propeller.push_back(Keyed(22, 8, draw));
        CheckHitArea("vrtule", propeller.back(), draw, 0);
    }
    items.push_back(Sprite("vrtule", Strip(propeller, 8), 22, 8));

    std::vector<StoredPicture> explosion;
    for (int k = 0; k < 10; ++k)
        explosion.push_back(Keyed(128, 128, [k](cairo_t* cr) { DrawExplosion(cr, k); }));
    items.push_back(Sprite("vybuch", Strip(explosion, 10), 128, 128));

    std::vector<StoredPicture> smoke;
    for (int k = 0; k < 40; ++k) smoke.push_back(SmokePattern(k));
    items.push_back(Sprite("Kour", Strip(smoke, 8), 32, 32));

    items.push_back(Sprite("mrak", CloudPicture()));
    // The menu cursor and health icon: shaded on its own rim with a solid contact line, not a
    // soft shadow, which the key colour would cut into a checkerboard of dots.
    items.push_back(
        Sprite("vrtule_menu", KeyedRim(32, 32, DrawMenuPropeller, {1.5, 1.5, 1, 0.45, 1})));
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
