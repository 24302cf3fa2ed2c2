// Every drawing operation against a plain version of its rule written here pixel by pixel:
// keyed and opaque patterns clipped at every edge, blended patterns at several weights and
// scales, the tiled ground, and a whole DrawAll with the sprites it leaves unpainted because
// a later one covers them. The drawing code takes short cuts (runs, masks, lanes, copied rows);
// these tests hold it to the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/picture.h"
#include "platform/sprite_engine.h"
#include "support/fixture_data.h"

namespace brizolan::testing {

namespace {

// --- The rules, one pixel at a time ------------------------------------------------------

bool OnSurface(const Surface& s, int x, int y) {
    return x >= 0 && y >= 0 && x < s.Width() && y < s.Height();
}

bool Keyed(const TPictureCollectionItem& item, std::uint32_t colour) {
    return item.Transparent && colour == (item.TransparentColor & 0xFFFFFF);
}

void ReferencePattern(const TPictureCollectionItem& item, Surface& s, int x, int y, int n) {
    if (n < 0 || n >= item.PatternTotal()) return;
    const Rect r = item.PatternRect(n);
    for (int py = 0; py < item.ItemHeight(); ++py)
        for (int px = 0; px < item.ItemWidth(); ++px) {
            const std::uint32_t colour = item.Picture.At(r.Left + px, r.Top + py);
            if (OnSurface(s, x + px, y + py) && !Keyed(item, colour))
                s.Row(y + py)[x + px] = ToPixel(colour);
        }
}

// Weight (alpha + 4) / 8 of 32 for the pattern; each colour field rounded down.
Pixel ReferenceMix(Pixel src, Pixel dst, int alpha) {
    const int a = (std::min(alpha, 255) + 4) / 8;
    auto field = [&](int shift, int bits) {
        const int mask = (1 << bits) - 1;
        return ((((src >> shift) & mask) * a + ((dst >> shift) & mask) * (32 - a)) / 32) << shift;
    };
    return static_cast<Pixel>(field(11, 5) | field(5, 6) | field(0, 5));
}

void ReferenceBlended(const TPictureCollectionItem& item, Surface& s, const Rect& dest, int n,
                      int alpha) {
    if (n < 0 || n >= item.PatternTotal() || alpha <= 0) return;
    const Rect r = item.PatternRect(n);
    for (int y = dest.Top; y < dest.Bottom; ++y)
        for (int x = dest.Left; x < dest.Right; ++x) {
            if (!OnSurface(s, x, y)) continue;
            // The nearest pattern pixel: the destination's offset scaled down, rounded down.
            const int px = r.Left + static_cast<int>(std::int64_t{x - dest.Left} *
                                                     item.ItemWidth() / dest.Width());
            const int py = r.Top + static_cast<int>(std::int64_t{y - dest.Top} * item.ItemHeight() /
                                                    dest.Height());
            const std::uint32_t colour = item.Picture.At(px, py);
            if (!Keyed(item, colour))
                s.Row(y)[x] = ReferenceMix(ToPixel(colour), s.Row(y)[x], alpha);
        }
}

// Cells of pattern 0 at (Trunc(X) mod w + i w, Trunc(Y) mod h + j h) for every i and j.
void ReferenceTiled(const TPictureCollectionItem& item, Surface& s, double x, double y) {
    const int w = item.ItemWidth(), h = item.ItemHeight();
    for (int cy = Trunc(y) % h - 2 * h; cy < s.Height() + h; cy += h)
        for (int cx = Trunc(x) % w - 2 * w; cx < s.Width() + w; cx += w)
            ReferencePattern(item, s, cx, cy, 0);
}

// --- Fixtures ----------------------------------------------------------------------------

// A colour of its own for nearly every pixel, never the key.
std::uint32_t Colour(int x, int y) {
    return (0x0A1B2Cu + 0x010307u * static_cast<std::uint32_t>(x * 7 + y * 13)) & 0xFFFFFF;
}

std::unique_ptr<TPictureCollectionItem> Item(const StoredPicture& picture, int pw, int ph,
                                             int skipW, int skipH, bool transparent) {
    return ReadiedItem(picture, pw, ph, skipW, skipH, transparent);
}

constexpr int kPw = 37, kPh = 23;  // the sprite sheet's pattern, 3 x 2 of them with skips 2 and 1

// Six patterns of different make: short runs, an ellipse of long runs, all drawn, nearly all
// keyed, a checker with holes, rows alternately empty and full. The skips between them hold
// colour that must never be drawn; one pixel is a colour that only the surface format makes
// equal to the key, and it is drawn.
std::unique_ptr<TPictureCollectionItem> Sheet(bool transparent) {
    const StoredPicture p =
        Picture(3 * kPw + 2 * 2, 2 * kPh + 1, [](int x, int y) -> std::uint32_t {
            const int column = x / (kPw + 2), row = y / (kPh + 1);
            const int px = x - column * (kPw + 2), py = y - row * (kPh + 1);
            if (px >= kPw || py >= kPh) return 0xFFFFFF;  // a skip
            const bool drawn = [&] {
                switch (row * 3 + column) {
                    case 0:
                        return px % 3 != 1;
                    case 1: {
                        const double dx = (px + 0.5 - kPw / 2.0) / (kPw / 2.0),
                                     dy = (py + 0.5 - kPh / 2.0) / (kPh / 2.0);
                        return dx * dx + dy * dy <= 1.0;
                    }
                    case 2:
                        return true;
                    case 3:
                        return px == 5 && py == 7;
                    case 4:
                        return (px / 2 + py / 2) % 3 != 0;
                    default:
                        return py % 2 == 0;
                }
            }();
            if (row == 0 && column == 2 && px == 3 && py == 3) return 0xFF00FE;
            return drawn ? Colour(x, y) : kKey;
        });
    return Item(p, kPw, kPh, 2, 1, transparent);
}

// A picture larger than the surface, keyed in a grid of holes.
std::unique_ptr<TPictureCollectionItem> Big(bool transparent) {
    return Item(
        Picture(80, 50,
                [](int x, int y) { return (x % 9 < 2 || y % 7 == 3) ? kKey : Colour(x, y); }),
        0, 0, 0, 0, transparent);
}

// Row r holds one run of r + 1 pixels: every length from 1 to 72 once.
std::unique_ptr<TPictureCollectionItem> Staircase(bool transparent) {
    return Item(
        Picture(80, 72,
                [](int x, int y) { return x >= y % 7 && x < y % 7 + y + 1 ? Colour(x, y) : kKey; }),
        0, 0, 0, 0, transparent);
}

constexpr int kSw = 61, kSh = 41;

// A surface of scattered values, so that every pixel left alone or mixed shows.
Surface Noise(int w = kSw, int h = kSh) {
    Surface s(w, h);
    std::uint32_t v = 12345;
    for (Pixel& p : s.Pixels()) {
        v = v * 1103515245u + 12345u;
        p = static_cast<Pixel>(v >> 12);
    }
    return s;
}

// The first pixel where two surfaces differ, for the message; "" when they are the same.
std::string FirstDifference(const Surface& a, const Surface& b) {
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.At(x, y) != b.At(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(a.At(x, y)) + " instead of " + std::to_string(b.At(x, y));
    return "";
}

}  // namespace

TEST(DrawReference, DrawPatternGivesThePixelsOfTheRuleAtEveryEdge) {
    struct Place {
        int X, Y;
    };
    // Inside; clipped at each edge and corner; wholly off each edge; far off.
    const Place places[] = {{10, 8},   {-20, 5},     {45, 5},  {5, -15}, {5, 30}, {-30, -20},
                            {50, -20}, {-30, 35},    {50, 35}, {-37, 0}, {61, 0}, {0, -23},
                            {0, 41},   {-200, -200}, {-1, -1}, {24, 18}};
    for (bool transparent : {true, false}) {
        const auto sheet = Sheet(transparent);
        for (const Place& p : places)
            for (int n = -1; n <= sheet->PatternTotal(); ++n) {
                SCOPED_TRACE(::testing::Message()
                             << (transparent ? "keyed" : "opaque") << " pattern " << n << " at "
                             << p.X << "," << p.Y);
                Surface drawn = Noise(), expected = Noise();
                sheet->DrawPattern(drawn, p.X, p.Y, n);
                ReferencePattern(*sheet, expected, p.X, p.Y, n);
                EXPECT_EQ(FirstDifference(drawn, expected), "");
            }
        // Larger than the surface: clipped on all four sides at once.
        const auto big = Big(transparent);
        for (const Place& p : {Place{-5, -3}, Place{-19, -9}, Place{0, 0}}) {
            SCOPED_TRACE(::testing::Message() << "big at " << p.X << "," << p.Y);
            Surface drawn = Noise(), expected = Noise();
            big->DrawPattern(drawn, p.X, p.Y, 0);
            ReferencePattern(*big, expected, p.X, p.Y, 0);
            EXPECT_EQ(FirstDifference(drawn, expected), "");
        }
        // Keyed only after it was readied.
        if (!transparent) {
            const auto late = Sheet(false);
            late->Transparent = true;
            for (int n = 0; n < late->PatternTotal(); ++n) {
                SCOPED_TRACE(::testing::Message() << "keyed after readying, pattern " << n);
                Surface drawn = Noise(), expected = Noise();
                late->DrawPattern(drawn, -3, 30, n);
                ReferencePattern(*late, expected, -3, 30, n);
                EXPECT_EQ(FirstDifference(drawn, expected), "");
            }
        }
        // Runs of every length, whole and cut off at the left.
        const auto staircase = Staircase(transparent);
        for (const Place& p : {Place{3, 2}, Place{-9, 5}}) {
            SCOPED_TRACE(::testing::Message() << "runs of every length at " << p.X << "," << p.Y);
            Surface drawn = Noise(100, 80), expected = Noise(100, 80);
            staircase->DrawPattern(drawn, p.X, p.Y, 0);
            ReferencePattern(*staircase, expected, p.X, p.Y, 0);
            EXPECT_EQ(FirstDifference(drawn, expected), "");
        }
    }
}

TEST(DrawReference, ClearSurfaceFillsEveryPixelWithTheRawValue) {
    // Values of two equal bytes are filled byte by byte, the others pixel by pixel.
    for (Pixel value : {Pixel{0}, Pixel{0xFFFF}, Pixel{0x4141}, Pixel{0xF81F}, Pixel{0x1234}}) {
        Surface s = Noise();
        ClearSurface(s, value);
        EXPECT_TRUE(std::all_of(s.Pixels().begin(), s.Pixels().end(), [&](Pixel p) {
            return p == value;
        })) << value;
    }
}

TEST(DrawReference, DrawBlendedGivesThePixelsOfTheRuleAtEveryWeightAndScale) {
    struct Case {
        Rect Dest;
        int N;
    };
    const Case cases[] = {
        {{10, 8, 10 + kPw, 8 + kPh}, 1},  // unscaled
        {{-20, -9, 54, 37}, 0},           // twice the size, clipped left and top
        {{30, 20, 80, 37}, 4},            // stretched unevenly, clipped right
        {{3, 30, 15, 39}, 1},             // shrunk
        {{20, 25, 29, 60}, 5},            // thin and tall, clipped at the bottom
        {{40, 3, 41, 4}, 2},              // one pixel
        {{-5, -5, 66, 46}, 0},            // over the whole surface
        {{-50, 3, -10, 20}, 1},           // wholly off the surface
        {{12, 12, 12, 30}, 1},            // no width
        {{0, 0, 10, 10}, 6},              // no such pattern
        {{0, 0, 10, 10}, -1},
    };
    for (bool transparent : {true, false}) {
        const auto sheet = Sheet(transparent);
        for (const Case& c : cases)
            for (int alpha : {-3, 0, 1, 4, 5, 60, 110, 140, 170, 200, 251, 255, 1000}) {
                SCOPED_TRACE(::testing::Message()
                             << (transparent ? "keyed" : "opaque") << " pattern " << c.N << " into "
                             << c.Dest.Left << "," << c.Dest.Top << "," << c.Dest.Right << ","
                             << c.Dest.Bottom << " alpha " << alpha);
                Surface drawn = Noise(), expected = Noise();
                sheet->DrawBlended(drawn, c.Dest, c.N, alpha);
                ReferenceBlended(*sheet, expected, c.Dest, c.N, alpha);
                EXPECT_EQ(FirstDifference(drawn, expected), "");
            }
    }
    // Rows wider than any screen the game knows, and a rectangle too large to be kept
    // stretched between calls.
    const auto big = Big(true);
    for (const Rect& dest : {Rect{-7, -20, 1400, 30}, Rect{-7, -200, 1400, 300}}) {
        Surface drawn = Noise(1500, 3), expected = Noise(1500, 3);
        big->DrawBlended(drawn, dest, 0, 140);
        ReferenceBlended(*big, expected, dest, 0, 140);
        EXPECT_EQ(FirstDifference(drawn, expected), "");
    }
    // The same size again after the key was switched off, and after the picture was made again.
    const auto sheet = Sheet(true);
    Surface drawn = Noise(), expected = Noise();
    sheet->DrawBlended(drawn, {5, 5, 45, 30}, 4, 200);
    sheet->Transparent = false;
    sheet->DrawBlended(drawn, {9, 2, 49, 27}, 4, 90);
    sheet->Picture.Rgb.assign(sheet->Picture.Rgb.size(), 0x123456);
    sheet->Prepare();
    sheet->Ready();
    sheet->DrawBlended(drawn, {1, 12, 41, 37}, 4, 255);
    auto reference = Sheet(true);
    ReferenceBlended(*reference, expected, {5, 5, 45, 30}, 4, 200);
    reference->Transparent = false;
    ReferenceBlended(*reference, expected, {9, 2, 49, 27}, 4, 90);
    reference->Picture.Rgb.assign(reference->Picture.Rgb.size(), 0x123456);
    ReferenceBlended(*reference, expected, {1, 12, 41, 37}, 4, 255);
    EXPECT_EQ(FirstDifference(drawn, expected), "");
}

TEST(DrawReference, TiledGroundGivesThePixelsOfTheRule) {
    struct Case {
        double X, Y;
        int SurfaceW, SurfaceH;
    };
    const Case cases[] = {{0, 0, kSw, kSh},      {3, 2, kSw, kSh},   {-4, -1, kSw, kSh},
                          {-1.9, 0.9, kSw, kSh}, {13, 11, kSw, kSh}, {0, 0, 5, 3},
                          {2, 4, 5, 3},          {0, 0, 14, 10},     {-3000, 77, kSw, kSh}};
    for (bool transparent : {true, false})
        for (bool withHoles : {true, false}) {
            const auto texture =
                Item(Picture(9, 7,
                             [&](int x, int y) {
                                 // The last column and row belong to no pattern.
                                 if (x == 8 || y == 6) return 0xFFFFFFu;
                                 return withHoles && (x + y) % 4 == 0 ? kKey : Colour(x, y);
                             }),
                     8, 6, 0, 0, transparent);
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message()
                             << (transparent ? "keyed" : "opaque") << (withHoles ? " holes" : "")
                             << " from " << c.X << "," << c.Y << " on " << c.SurfaceW << "x"
                             << c.SurfaceH);
                Surface drawn = Noise(c.SurfaceW, c.SurfaceH),
                        expected = Noise(c.SurfaceW, c.SurfaceH);
                TDXSpriteEngine engine(drawn);
                auto& ground = engine.Create<TBackgroundSprite>();
                ground.SetTileMap(1, 1);
                ground.PictureItem = texture.get();
                ground.Tiled = true;
                ground.X = c.X;
                ground.Y = c.Y;
                engine.DrawAll();
                ReferenceTiled(*texture, expected, c.X, c.Y);
                EXPECT_EQ(FirstDifference(drawn, expected), "");
            }
        }
}

TEST(DrawReference, TestHitMeetsWhereBothPatternsHaveAPixelOfTheirOwn) {
    // Pattern pairs of the sheet (patterns at every column of the picture, with skips) and of
    // the staircase (wider than one mask word), at offsets all round each other.
    const auto sheet = Sheet(true);
    const auto staircase = Staircase(true);
    struct Pair {
        const TPictureCollectionItem* A;
        int Na;
        const TPictureCollectionItem* B;
        int Nb;
    };
    const Pair pairs[] = {{sheet.get(), 1, sheet.get(), 4},
                          {sheet.get(), 0, sheet.get(), 5},
                          {sheet.get(), 2, sheet.get(), 3},
                          {staircase.get(), 0, sheet.get(), 4},
                          {sheet.get(), 1, staircase.get(), 0}};
    auto referenceMeet = [](const Pair& p, int dx, int dy) {
        for (int y = 0; y < p.A->ItemHeight(); ++y)
            for (int x = 0; x < p.A->ItemWidth(); ++x)
                if (p.A->Opaque(p.Na, x, y) && p.B->Opaque(p.Nb, x - dx, y - dy)) return true;
        return false;
    };
    Surface surface(10, 10);
    TDXSpriteEngine engine(surface);
    auto place = [&](const TPictureCollectionItem* item, int n, int x, int y) -> TImageSprite& {
        auto& s = engine.Create<TImageSprite>();
        s.PictureItem = const_cast<TPictureCollectionItem*>(item);
        s.Width = item->ItemWidth();
        s.Height = item->ItemHeight();
        s.FrameStart = n;
        s.X = x;
        s.Y = y;
        s.PixelExact = true;
        return s;
    };
    for (const Pair& p : pairs) {
        TImageSprite& a = place(p.A, p.Na, 0, 0);
        TImageSprite& b = place(p.B, p.Nb, 0, 0);
        int meetings = 0;
        for (int dy = -p.B->ItemHeight() - 1; dy <= p.A->ItemHeight() + 1; dy += 3)
            for (int dx = -p.B->ItemWidth() - 1; dx <= p.A->ItemWidth() + 1; dx += 4) {
                b.X = dx;
                b.Y = dy;
                const bool expected = referenceMeet(p, dx, dy);
                meetings += expected;
                ASSERT_EQ(a.TestHit(b), expected)
                    << p.Na << " and " << p.Nb << " at " << dx << "," << dy;
                ASSERT_EQ(b.TestHit(a), expected)
                    << p.Nb << " and " << p.Na << " at " << -dx << "," << -dy;
            }
        EXPECT_GT(meetings, 0);
    }
}

// A sprite class that draws nothing of its picture.
class Hollow : public TImageSprite {
  public:
    using TImageSprite::TImageSprite;
    void DrawSelf() override {}
};

TEST(DrawReference, AFrameLeavingOutWhatIsCoveredGivesThePixelsOfClearingAndDrawingEverything) {
    const auto sheet = Sheet(true);
    const auto full = Item(Picture(kSw, kSh, Colour), 0, 0, 0, 0, false);
    // Keyed, but with no pixel of the key colour, and the same with one.
    const auto fullKeyed = Item(Picture(kSw, kSh, Colour), 0, 0, 0, 0, true);
    const auto holed = Item(
        Picture(kSw, kSh, [](int x, int y) { return x == 30 && y == 20 ? kKey : Colour(x, y); }), 0,
        0, 0, 0, true);
    const auto texture =
        Item(Picture(8, 6, [](int x, int y) { return Colour(x + 50, y); }), 0, 0, 0, 0, false);

    struct Case {
        const char* What;
        const TPictureCollectionItem* Cover;  // a full-surface sprite drawn between the others
        int CoverX, CoverY;
        bool Hollow;   // its class draws nothing
        bool Ground;   // a tiled opaque ground beneath everything
        bool Covered;  // whether the frame needs no clear
    };
    const Case cases[] = {
        {"opaque picture over the surface", full.get(), 0, 0, false, false, true},
        {"keyed picture with no key pixel", fullKeyed.get(), 0, 0, false, false, true},
        {"keyed picture with a hole", holed.get(), 0, 0, false, false, false},
        {"opaque picture one pixel off", full.get(), 1, 0, false, false, false},
        {"opaque picture one pixel up", full.get(), 0, -1, false, true, true},
        {"a class that draws nothing", full.get(), 0, 0, true, false, false},
        {"only the ground", nullptr, 0, 0, false, true, true},
        {"nothing covers", nullptr, 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Surface drawn(kSw, kSh);
        TDXSpriteEngine engine(drawn);
        if (c.Ground) {
            auto& g = engine.Create<TBackgroundSprite>();
            g.SetTileMap(1, 1);
            g.PictureItem = texture.get();
            g.Tiled = true;
            g.SetZ(-3);
        }
        auto image = [&](const TPictureCollectionItem* item, int z, int x, int y, int pattern,
                         bool hollow) {
            TImageSprite& s = hollow ? engine.Create<Hollow>() : engine.Create<TImageSprite>();
            s.PictureItem = const_cast<TPictureCollectionItem*>(item);
            s.Width = item->ItemWidth();
            s.Height = item->ItemHeight();
            s.X = x;
            s.Y = y;
            s.FrameStart = pattern;
            s.SetZ(z);
            return &s;
        };
        // Sprites beneath the cover, and one above it.
        std::vector<TImageSprite*> drawnByRule = {image(sheet.get(), 1, 3, 4, 0, false),
                                                  image(sheet.get(), 2, 30, 20, 4, false)};
        if (c.Cover) {
            TImageSprite* cover = image(c.Cover, 3, c.CoverX, c.CoverY, 0, c.Hollow);
            if (!c.Hollow) drawnByRule.push_back(cover);
        }
        drawnByRule.push_back(image(sheet.get(), 4, 12, 10, 1, false));

        // The first frame learns which sprites paint their own pictures; the second is judged,
        // drawn over scattered values as a frame that leaves out the clear would be.
        engine.DrawAll();
        drawn = Noise();
        EXPECT_EQ(engine.CoversSurface(), c.Covered);
        if (!engine.CoversSurface()) ClearSurface(drawn, 0);
        engine.DrawAll();

        Surface expected(kSw, kSh);
        if (c.Ground) ReferenceTiled(*texture, expected, 0, 0);
        for (TImageSprite* s : drawnByRule) {
            const Rect r = s->DrawRect();
            ReferencePattern(*s->PictureItem, expected, r.Left, r.Top, s->Pattern());
        }
        EXPECT_EQ(FirstDifference(drawn, expected), "");
    }
}

}  // namespace brizolan::testing
