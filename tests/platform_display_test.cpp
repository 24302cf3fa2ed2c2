// The drawing surface on the headless screen: when it can be drawn, the screen that cannot be
// had, and the lost screen that is restored with the pictures made again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/display.h"
#include "platform/error.h"
#include "platform/frame_convert.h"
#include "platform/headless/headless.h"
#include "support/error_message.h"
#include "support/fixture_data.h"
#include "support/surface_rows.h"

namespace brizolan::testing {

namespace {

bool Black(const Surface& surface) {
    return std::all_of(surface.Pixels().begin(), surface.Pixels().end(),
                       [](Pixel p) { return p == 0; });
}

// A surface whose pixels all differ from their neighbours.
Surface Numbered(int width, int height) {
    Surface surface(width, height);
    for (std::size_t i = 0; i < surface.Pixels().size(); ++i)
        surface.Pixels()[i] = static_cast<Pixel>(i * 7);
    return surface;
}

struct Screen {
    HeadlessDisplay Display;
    TDXImageList Images;
    TDXDraw Draw{Display, Images};

    Screen() { Images.Add(Record("dot", PictureFromRows({"a"}))); }
    TPictureCollectionItem& Dot() { return Images.FindPicture("dot"); }
    // Draws the dot at the origin and answers what the surface shows there.
    char DrawDot() {
        Dot().DrawPattern(Draw.OffscreenSurface(), 0, 0, 0);
        return PixelLetter(Draw.OffscreenSurface().At(0, 0));
    }
};

}  // namespace

TEST(Display, TheSurfaceIsReadyOnceInitializedAndShowsWhatWasDrawn) {
    Screen s;
    EXPECT_EQ(s.Draw.SurfaceWidth(), 150);  // the window's stored client size
    EXPECT_FALSE(s.Draw.SurfaceReady());
    EXPECT_FALSE(s.Dot().Readied());
    s.Draw.Present();
    EXPECT_EQ(s.Display.Presents, 0);

    s.Draw.SetClientSize(800, 600);
    s.Draw.Initialize();
    EXPECT_EQ(s.Draw.SurfaceWidth(), 800);
    EXPECT_EQ(s.Draw.SurfaceHeight(), 600);
    EXPECT_TRUE(s.Draw.SurfaceReady());
    EXPECT_TRUE(s.Dot().Readied());  // the pictures loaded before are readied now...
    s.Images.Add(Record("later", PictureFromRows({"b"})));
    EXPECT_TRUE(s.Images.FindPicture("later").Readied());  // ...and those loaded after at once

    EXPECT_EQ(s.DrawDot(), 'a');
    // The screen keeps each frame as it was presented (from the second on by taking the
    // surface's pixels in exchange), and that is the frame the drawing reports presented.
    for (char letter : {'a', 'b'}) {
        s.Images.FindPicture("dot").DrawPattern(s.Draw.OffscreenSurface(), 0, 0, 0);
        if (letter == 'b')
            s.Images.FindPicture("later").DrawPattern(s.Draw.OffscreenSurface(), 1, 0, 0);
        const Surface drawn = s.Draw.OffscreenSurface();
        s.Draw.Present();
        ASSERT_TRUE(s.Display.LastFrame.has_value());
        EXPECT_TRUE(std::equal(drawn.Pixels().begin(), drawn.Pixels().end(),
                               s.Display.LastFrame->Pixels().begin(),
                               s.Display.LastFrame->Pixels().end()))
            << letter;
        EXPECT_EQ(&s.Draw.PresentedFrame(), &*s.Display.LastFrame);
    }
    EXPECT_EQ(s.Display.Presents, 2);

    // A screen that keeps no frames leaves the pixels with the surface, which is then the
    // frame presented until the next tick paints over it.
    s.Display.KeepFrames = false;
    const Pixel* pixels = s.Draw.OffscreenSurface().Pixels().data();
    s.Draw.Present();
    EXPECT_EQ(s.Draw.OffscreenSurface().Pixels().data(), pixels);
    EXPECT_EQ(&s.Draw.PresentedFrame(), &s.Draw.OffscreenSurface());
    EXPECT_EQ(s.Display.Presents, 3);
}

TEST(Display, TheWindowsColoursAreTheScreenshotsForEveryPixelValue) {
    // Every RGB565 value, at every start within a vector and with every length of tail:
    // the fast forms give what the plain one gives, which is ToRgb's colour, opaque.
    std::vector<Pixel> all(65536 + 40);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<Pixel>(i * 40503u);
    for (std::size_t i = 0; i < 65536; ++i) all[i] = static_cast<Pixel>(i);
    std::vector<std::uint32_t> fast(all.size()), plain(all.size());
    ExpandRow(all.data(), fast.data(), all.size());
    ExpandRowPlain(all.data(), plain.data(), all.size());
    EXPECT_EQ(fast, plain);
    for (std::size_t i = 0; i < 65536; ++i)
        ASSERT_EQ(plain[i], 0xFF000000 | ToRgb(static_cast<Pixel>(i))) << i;
    EXPECT_EQ(plain[0xFFFF], 0xFFFFFFFFu);  // white stays white
    for (std::size_t start = 0; start < 17; ++start)
        for (std::size_t count = 0; count < 40; ++count) {
            std::vector<std::uint32_t> out(count + 2, 7);
            ExpandRow(all.data() + 1000 + start, out.data() + 1, count);
            EXPECT_EQ(out.front(), 7u);
            EXPECT_EQ(out.back(), 7u) << start << " " << count;  // nothing written past the end
            EXPECT_TRUE(std::equal(out.begin() + 1, out.end() - 1, plain.begin() + 1000 + start))
                << start << " " << count;
        }
}

// A window is sent only what changed since the frame it shows: the rows' changed spans,
// gathered into bands, and the frame kept for it brought up to the new one.
TEST(Display, TheChangesOfAFrameAreTheBandsOfRowsThatDiffer) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> changed;  // (x, y) of the pixels that change
        std::vector<Rect> bands;
    };
    const int far = 3 + kBandGap + 2;  // the first row that no longer joins row 3's band
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"one pixel", {{5, 3}}, {{5, 3, 6, 4}}},
        {"both edges of a row", {{0, 7}, {39, 7}}, {{0, 7, 40, 8}}},
        {"within the second block of a row", {{17, 7}, {33, 7}}, {{17, 7, 34, 8}}},
        {"rows close enough", {{9, 3}, {2, far - 1}}, {{2, 3, 10, far}}},
        {"rows too far apart", {{9, 3}, {2, far}}, {{9, 3, 10, 4}, {2, far, 3, far + 1}}},
        {"the last row", {{39, 29}}, {{39, 29, 40, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface shown = Numbered(40, 30);
        Surface frame = shown;
        for (auto [x, y] : c.changed) frame.Row(y)[x] ^= 0x0821;
        std::vector<Rect> bands = {{1, 1, 2, 2}};  // what was there before goes
        TakeChanges(frame, shown, bands);
        EXPECT_EQ(bands, c.bands);
        EXPECT_TRUE(
            std::equal(frame.Pixels().begin(), frame.Pixels().end(), shown.Pixels().begin()));
    }
    // A band widened into the window's rows goes to its place in them, and nothing else.
    Surface frame(40, 30);
    for (std::size_t i = 0; i < frame.Pixels().size(); ++i)
        frame.Pixels()[i] = static_cast<Pixel>(i * 40503u);
    const int pitch = 50 * 4;
    std::vector<std::uint32_t> window(50 * 30, 7);
    const Rect band{3, 4, 21, 9};
    ExpandArea(frame, band, window.data() + band.Top * 50 + band.Left, pitch);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
            const bool inside =
                x >= band.Left && x < band.Right && y >= band.Top && y < band.Bottom;
            ASSERT_EQ(window[y * 50 + x], inside ? 0xFF000000 | ToRgb(frame.At(x, y)) : 7u)
                << x << " " << y;
        }
}

// Told where the frame may differ (the draw list's damage), the present copies only those
// parts and sends rectangles around them that overlap little; the rest of the frame is not
// read, so a pixel changed outside the damage stays as it was shown.
TEST(Display, TheDamageOfAFrameIsCopiedAndGatheredIntoFewRectangles) {
    struct Case {
        const char* what;
        std::vector<Rect> damage;
        std::vector<Rect> bands;  // in any order
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {}},
        {"an empty rectangle", {{5, 5, 5, 9}}, {}},
        {"one rectangle", {{3, 4, 9, 7}}, {{3, 4, 9, 7}}},
        {"cut to the frame", {{-3, -2, 5, 4}, {36, 27, 45, 33}}, {{0, 0, 5, 4}, {36, 27, 40, 30}}},
        {"overlapping", {{2, 2, 10, 10}, {5, 5, 12, 12}}, {{2, 2, 12, 12}}},
        {"a sprite moved down a row", {{10, 10, 20, 20}, {10, 11, 20, 21}}, {{10, 10, 20, 21}}},
        {"close by, little more around them", {{0, 0, 10, 10}, {0, 11, 10, 20}}, {{0, 0, 10, 20}}},
        {"far apart", {{0, 0, 4, 4}, {30, 20, 36, 26}}, {{0, 0, 4, 4}, {30, 20, 36, 26}}},
        {"one between two joins them",
         {{0, 0, 6, 6}, {20, 0, 26, 6}, {4, 1, 22, 5}},
         {{0, 0, 26, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface shown = Numbered(40, 30);
        Surface frame = shown;
        for (Pixel& p : frame.Pixels()) p ^= 0x0821;  // every pixel differs
        const Surface before = shown;
        std::vector<Rect> bands = {{1, 1, 2, 2}};  // what was there before goes
        TakeDamage(frame, c.damage, shown, bands);
        auto sorted = [](std::vector<Rect> r) {
            std::sort(r.begin(), r.end(), [](const Rect& a, const Rect& b) {
                return std::tie(a.Top, a.Left) < std::tie(b.Top, b.Left);
            });
            return r;
        };
        EXPECT_EQ(sorted(bands), sorted(c.bands));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inside = std::any_of(bands.begin(), bands.end(), [&](const Rect& b) {
                    return x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom;
                });
                ASSERT_EQ(shown.At(x, y), inside ? frame.At(x, y) : before.At(x, y))
                    << x << " " << y;
            }
    }
}

// A window's present takes the damage instead of comparing only where it tells of every
// change since the frame kept: from that surface at its count then, to its count now. Any
// other damage is compared away, so a change it leaves out still reaches the window.
TEST(Display, ThePresentTakesTheDamageOnlyWhereItStartsAtTheFrameKept) {
    struct Case {
        const char* what;
        bool given;
        int from, to;        // the damage's counts, less the frame's before and after the change
        bool onOther;        // the damage is of another surface
        bool keptFromOther;  // the frame kept was brought up to another surface
        bool taken;
    };
    const std::vector<Case> cases = {
        {"from the frame kept to now", true, 0, 0, false, false, true},
        {"none given", false, 0, 0, false, false, false},
        {"from an earlier count", true, -1, 0, false, false, false},
        {"from a later count", true, 1, 0, false, false, false},
        {"to an earlier count", true, 0, -1, false, false, false},
        {"of another surface", true, 0, 0, true, false, false},
        {"the frame kept from another surface", true, 0, 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface frame(40, 30), other(40, 30);
        Surface shown = frame;
        PresentedFrom from{c.keptFromOther ? &other : &frame, frame.Changes()};
        const std::uint64_t before = frame.Changes();
        frame.Row(5)[5] = 1;    // within the damage
        frame.Row(20)[30] = 1;  // outside it
        const std::vector<Rect> rects = {{4, 4, 8, 8}};
        const SurfaceDamage damage{c.onOther ? &other : &frame, before + c.from,
                                   frame.Changes() + c.to, rects};
        std::vector<Rect> bands;
        TakePresented(frame, c.given ? &damage : nullptr, from, shown, bands);
        const std::vector<Rect> compared = {{5, 5, 6, 6}, {30, 20, 31, 21}};
        EXPECT_EQ(bands, c.taken ? rects : compared);
        EXPECT_EQ(shown.At(5, 5), 1);
        EXPECT_EQ(shown.At(30, 20), c.taken ? 0 : 1);
        EXPECT_EQ(from.On, &frame);
        EXPECT_EQ(from.Changes, frame.Changes());
    }
}

TEST(Display, AScreenThatCannotBeHadLeavesTheSurfaceUnreadyForGood) {
    EXPECT_EQ(DisplayModeError(1024, 768, 32), "Display mode cannot be changed (1024x768 32bit)");
    Screen s;
    s.Display.FailOpen = true;
    s.Draw.SetClientSize(800, 600);
    EXPECT_EQ(ErrorMessage([&] { s.Draw.Initialize(); }),
              "Display mode cannot be changed (800x600 16bit)");
    for (int tick = 0; tick < 3; ++tick) EXPECT_FALSE(s.Draw.SurfaceReady());
    s.Draw.Present();
    EXPECT_EQ(s.Display.Presents, 0);
}

TEST(Display, ALostScreenIsRestoredClearedAndThePicturesAreMadeAgainFromTheStoredOnes) {
    Screen s;
    s.Draw.SetClientSize(800, 600);
    s.Draw.Initialize();
    ASSERT_EQ(s.DrawDot(), 'a');
    // The stored picture is what the pictures are made from again, so a change to it shows
    // only after the restore.
    s.Dot().Picture.Rgb[0] = PictureFromRows({"c"}).Rgb[0];
    ClearSurface(s.Draw.OffscreenSurface(), 0);
    EXPECT_EQ(s.DrawDot(), 'a');

    s.Display.LoseNext = true;
    EXPECT_TRUE(s.Draw.SurfaceReady());
    EXPECT_TRUE(Black(s.Draw.OffscreenSurface()));  // cleared
    EXPECT_EQ(s.DrawDot(), 'c');
}

TEST(Display, AScreenThatCannotBeRestoredStaysUnreadyUntilItCan) {
    Screen s;
    s.Draw.SetClientSize(800, 600);
    s.Draw.Initialize();
    s.DrawDot();
    s.Display.LoseNext = true;
    s.Display.Restorable = false;
    for (int tick = 0; tick < 3; ++tick) EXPECT_FALSE(s.Draw.SurfaceReady()) << tick;
    s.Draw.Present();
    EXPECT_EQ(s.Display.Presents, 0);
    s.Display.Restorable = true;
    EXPECT_TRUE(s.Draw.SurfaceReady());
    EXPECT_TRUE(Black(s.Draw.OffscreenSurface()));
    s.Draw.Present();
    EXPECT_EQ(s.Display.Presents, 1);
}

}  // namespace brizolan::testing
