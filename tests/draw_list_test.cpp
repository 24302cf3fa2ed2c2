// Frames whose drawing is put off and then keeps what the surface already shows: the count of
// a surface's changes that tells whether it still shows a frame, frame after frame of random
// drawing held to the same drawing done at once, pixel for pixel, and a scene of sprites that
// mostly stay, whose damage holds every pixel that changed.
#include "platform/draw_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/picture.h"
#include "support/fixture_data.h"

namespace brizolan::testing {

namespace {

std::unique_ptr<TPictureCollectionItem> Item(const StoredPicture& picture, int pw, int ph,
                                             bool transparent) {
    return ReadiedItem(picture, pw, ph, 0, 0, transparent);
}

std::uint32_t Colour(int x, int y, std::uint32_t seed) {
    return (seed + 0x010307u * static_cast<std::uint32_t>(x * 7 + y * 13)) & 0xFFFFFF;
}

// A round cloud of 20 x 14, keyed outside, to be mixed in.
std::unique_ptr<TPictureCollectionItem> Cloud() {
    return Item(Picture(20, 14,
                        [](int x, int y) {
                            return (x - 10) * (x - 10) + (y - 7) * (y - 7) < 40
                                       ? Colour(x, y, 0xA0B0C0)
                                       : kKey;
                        }),
                0, 0, true);
}

}  // namespace

// Reading and copying leave the count of changes alone; writing, assigning, swapping,
// resizing and clearing do not.
TEST(SurfaceChanges, TheCountMovesWithEveryWayOfChangingThePixels) {
    Surface s(64, 32), other(64, 32);
    const Surface& view = s;
    std::uint64_t before = s.Changes();
    (void)view.Row(3);
    (void)view.Pixels();
    (void)view.At(1, 1);
    Surface copy = s;
    EXPECT_EQ(s.Changes(), before);
    const std::vector<std::pair<const char*, void (*)(Surface&, Surface&)>> changes = {
        {"Row", [](Surface& a, Surface&) { a.Row(1)[0] = 5; }},
        {"Pixels", [](Surface& a, Surface&) { a.Pixels()[0] = 5; }},
        {"assignment", [](Surface& a, Surface& b) { a = b; }},
        {"Swap", [](Surface& a, Surface& b) { a.Swap(b); }},
        {"Resize", [](Surface& a, Surface&) { a.Resize(64, 32); }},
        {"ClearSurface", [](Surface& a, Surface&) { ClearSurface(a, 0); }},
    };
    for (const auto& [name, change] : changes) {
        before = s.Changes();
        change(s, other);
        EXPECT_NE(s.Changes(), before) << name;
    }
}

// Frames of a cover (a tiled ground, a backdrop, a fill) and random sprites and clouds over
// it, drawn put off into one surface and at once into another. Between some frames the cover
// changes or moves, the surface is written to from outside or the ground is made anew: then
// nothing may be kept. Every frame, both surfaces are equal.
TEST(DrawList, KeptFramesPaintWhatPaintingTheWholeFrameWould) {
    constexpr int kW = 160, kH = 120;
    const auto ground =
        Item(Picture(32, 24, [](int x, int y) { return Colour(x, y, 0x102030); }), 0, 0, false);
    const auto backdrop = Item(
        Picture(kW + 10, kH + 10, [](int x, int y) { return Colour(x, y, 0x405060); }), 0, 0, true);
    // Three patterns of 21 x 17: an ellipse, stripes, a block with keyed margins of different
    // widths; the key where not drawn.
    const auto sprites = Item(Picture(63, 17,
                                      [](int x, int y) -> std::uint32_t {
                                          const int n = x / 21, px = x % 21;
                                          const double dx = (px - 10) / 10.5, dy = (y - 8) / 8.5;
                                          const bool drawn =
                                              n == 0   ? dx * dx + dy * dy <= 1
                                              : n == 1 ? (px + y) % 4 < 2
                                                       : px >= 4 && px < 15 && y >= 3 && y < 12;
                                          return drawn ? Colour(x, y, 0x708090) : kKey;
                                      }),
                              21, 17, true);
    const auto cloud = Cloud();

    Surface put(kW, kH), now(kW, kH);
    DrawList list;
    std::mt19937 random(7);
    auto between = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    int cover = 0;  // 0 the ground, 1 the backdrop, 2 a fill
    int backdropX = 0, backdropY = 0, first = 5, shift = 3, kept = 0;
    for (int frame = 0; frame < 600; ++frame) {
        SCOPED_TRACE(frame);
        const int choice = between(0, 99);
        if (choice < 6) {  // each kept a while, mostly
            cover = between(0, 2);
            backdropX = between(-10, 0);
            backdropY = between(-10, 0);
        }
        if (choice >= 6 && choice < 8) shift = between(0, 31);
        if (choice >= 8 && choice < 10) first = between(0, 23);
        if (choice >= 10 && choice < 13) {  // made anew from other colours, as a reload would
            for (std::uint32_t& c : ground->Picture.Rgb) c ^= 0x0C0C0C;
            ground->Ready();
        }
        if (choice >= 13 && choice < 16) {  // the same pixel of both, written from outside
            const int x = between(0, kW - 1), y = between(0, kH - 1);
            put.Row(y)[x] ^= 1;
            now.Row(y)[x] ^= 1;
        }
        auto draw = [&](DrawTarget s) {
            if (cover == 0) ground->DrawTiled(s, 0, shift, first);
            if (cover == 1) backdrop->DrawPattern(s, backdropX, backdropY, 0);
            if (cover == 2) ClearSurface(s, choice % 3 ? 0x1234 : 0x4321);
            std::mt19937 same(static_cast<std::uint32_t>(frame));  // one scene for both
            auto in = [&](int lo, int hi) {
                return std::uniform_int_distribution<int>(lo, hi)(same);
            };
            const int count = in(0, 14);
            for (int i = 0; i < count; ++i) {
                const int x = in(-25, kW + 4), y = in(-20, kH + 3);
                if (in(0, 3) == 0) {
                    // Mostly at one size, as the game's clouds, sometimes at another.
                    const bool usual = in(0, 2) > 0;
                    const int w = usual ? 30 : in(5, 40), h = usual ? 21 : in(5, 30);
                    cloud->DrawBlended(s, {x, y, x + w, y + h}, 0, in(1, 255));
                } else
                    sprites->DrawPattern(s, x, y, in(0, 2));
            }
        };
        const std::uint64_t before = put.Changes();
        {
            DeferredDrawing deferred(put, list);
            draw(deferred.Target());
            EXPECT_EQ(put.Changes(), before) << "drawn before the frame was complete";
        }
        draw(now);
        kept += list.PaintedLast() < static_cast<std::int64_t>(kW) * kH;
        const Surface& a = put;
        const Surface& b = now;
        ASSERT_TRUE(std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin()));
    }
    // Most frames kept what showed: the test saw the path it is about.
    EXPECT_GT(kept, 400);
}

// A scene as the game's: sprites that mostly stay where they are from frame to frame, some
// moving, changing pattern, going, coming or changing places in the order, clouds drawn
// anew over them, over a ground. Drawn put off and at once, both surfaces are equal in every
// frame; every pixel that changed since the frame before lies in the list's damage; and
// what stayed is not painted again.
TEST(DrawList, DrawingThatStaysIsLeftAsItIsAndTheDamageHoldsWhatChanged) {
    constexpr int kW = 160, kH = 120;
    const auto ground =
        Item(Picture(32, 24, [](int x, int y) { return Colour(x, y, 0x102030); }), 0, 0, false);
    const auto sprites =
        Item(Picture(60, 16,
                     [](int x, int y) -> std::uint32_t {
                         const int n = x / 20, px = x % 20;
                         const bool drawn = n == 0 ? (px - 10) * (px - 10) + (y - 8) * (y - 8) < 60
                                            : n == 1 ? (px + y) % 3 == 0
                                                     : px > 2 && y > 3;
                         return drawn ? Colour(x, y, 0x708090) : kKey;
                     }),
             20, 16, true);
    const auto cloud = Cloud();
    struct Sprite {
        int X, Y, N;
    };
    std::mt19937 random(11);
    auto between = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    std::vector<Sprite> scene;
    for (int i = 0; i < 12; ++i)
        scene.push_back({between(-10, kW - 10), between(-8, kH - 8), i % 3});
    Surface put(kW, kH), now(kW, kH);
    DrawList list;
    std::int64_t paintedKept = 0;
    int kept = 0;
    for (int frame = 0; frame < 400; ++frame) {
        SCOPED_TRACE(frame);
        for (int change = between(0, 3); change > 0; --change) {
            Sprite& s =
                scene[static_cast<std::size_t>(between(0, static_cast<int>(scene.size()) - 1))];
            switch (between(0, 5)) {
                case 0:
                    s.Y += between(1, 3);
                    break;
                case 1:
                    s.X += between(-2, 2);
                    break;
                case 2:
                    s.N = (s.N + 1) % 3;
                    break;
                case 3:
                    if (scene.size() > 4) scene.erase(scene.begin() + between(0, 3));
                    break;
                case 4:
                    scene.push_back({between(0, kW - 20), between(0, kH - 16), between(0, 2)});
                    break;
                case 5: {
                    const std::size_t i =
                        static_cast<std::size_t>(between(0, static_cast<int>(scene.size()) - 2));
                    std::swap(scene[i], scene[i + 1]);
                    break;
                }
            }
        }
        if (frame % 50 == 49) {  // the ground made anew: nothing may be kept
            for (std::uint32_t& c : ground->Picture.Rgb) c ^= 0x0C0C0C;
            ground->Ready();
        }
        const int clouds = frame % 4;
        auto draw = [&](DrawTarget target) {
            ground->DrawTiled(target, 0, 3, 5);
            for (std::size_t i = 0; i < scene.size(); ++i) {
                const Sprite& s = scene[i];
                sprites->DrawPattern(target, s.X, s.Y, s.N);
                if (static_cast<int>(i) < clouds)
                    cloud->DrawBlended(target, {s.X + 5, s.Y + 3, s.X + 35, s.Y + 24}, 0, 90);
            }
        };
        const Surface before = put;
        {
            DeferredDrawing deferred(put, list);
            draw(deferred.Target());
        }
        draw(now);
        const Surface& a = put;
        const Surface& b = now;
        ASSERT_TRUE(std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin()));
        const SurfaceDamage damage = list.Damage();
        EXPECT_EQ(damage.On, &put);
        EXPECT_EQ(damage.To, put.Changes());
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                if (a.At(x, y) == before.At(x, y)) continue;
                ASSERT_TRUE(std::any_of(damage.Rects.begin(), damage.Rects.end(),
                                        [&](const Rect& r) {
                                            return x >= r.Left && x < r.Right && y >= r.Top &&
                                                   y < r.Bottom;
                                        }))
                    << "changed outside the damage at " << x << " " << y;
            }
        if (list.PaintedLast() < static_cast<std::int64_t>(kW) * kH) {
            ++kept;
            paintedKept += list.PaintedLast();
        }
    }
    // Most frames kept what showed, and painted little of what stayed: all the sprites'
    // rectangles and their cover would be more than this.
    ASSERT_GT(kept, 300);
    EXPECT_LT(paintedKept / kept, 12 * 20 * 16);
}

}  // namespace brizolan::testing
