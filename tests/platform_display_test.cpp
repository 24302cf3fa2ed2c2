// The drawing surface on the headless screen: when it can be drawn, the screen that cannot be
// had, and the lost screen that is restored with the pictures made again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/error.h"
#include "platform/frame_convert.h"
#include "platform/headless/headless.h"
#include "support/fixture_data.h"
#include "support/surface_rows.h"

namespace brizolan::testing {

namespace {

bool Black(const Surface& surface) {
    return std::all_of(surface.Pixels().begin(), surface.Pixels().end(),
                       [](Pixel p) { return p == 0; });
}

struct Screen {
    HeadlessDisplay display;
    TDXImageList images;
    TDXDraw draw{display, images};

    Screen() { images.Add(Record("dot", PictureFromRows({"a"}))); }
    TPictureCollectionItem& Dot() { return images.FindPicture("dot"); }
    // Draws the dot at the origin and answers what the surface shows there.
    char DrawDot() {
        Dot().DrawPattern(draw.OffscreenSurface(), 0, 0, 0);
        return PixelLetter(draw.OffscreenSurface().At(0, 0));
    }
};

}  // namespace

TEST(Display, TheSurfaceIsReadyOnceInitializedAndShowsWhatWasDrawn) {
    Screen s;
    EXPECT_EQ(s.draw.SurfaceWidth(), 150);  // the window's stored client size
    EXPECT_FALSE(s.draw.SurfaceReady());
    EXPECT_FALSE(s.Dot().Readied());
    s.draw.Present();
    EXPECT_EQ(s.display.Presents, 0);

    s.draw.SetClientSize(800, 600);
    s.draw.Initialize();
    EXPECT_EQ(s.draw.SurfaceWidth(), 800);
    EXPECT_EQ(s.draw.SurfaceHeight(), 600);
    EXPECT_TRUE(s.draw.SurfaceReady());
    EXPECT_TRUE(s.Dot().Readied());  // the pictures loaded before are readied now...
    s.images.Add(Record("later", PictureFromRows({"b"})));
    EXPECT_TRUE(s.images.FindPicture("later").Readied());  // ...and those loaded after at once

    EXPECT_EQ(s.DrawDot(), 'a');
    // The screen keeps each frame as it was presented (from the second on by taking the
    // surface's pixels in exchange), and that is the frame the drawing reports presented.
    for (char letter : {'a', 'b'}) {
        s.images.FindPicture("dot").DrawPattern(s.draw.OffscreenSurface(), 0, 0, 0);
        if (letter == 'b')
            s.images.FindPicture("later").DrawPattern(s.draw.OffscreenSurface(), 1, 0, 0);
        const Surface drawn = s.draw.OffscreenSurface();
        s.draw.Present();
        ASSERT_TRUE(s.display.LastFrame.has_value());
        EXPECT_TRUE(std::equal(drawn.Pixels().begin(), drawn.Pixels().end(),
                               s.display.LastFrame->Pixels().begin(),
                               s.display.LastFrame->Pixels().end()))
            << letter;
        EXPECT_EQ(&s.draw.PresentedFrame(), &*s.display.LastFrame);
    }
    EXPECT_EQ(s.display.Presents, 2);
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

TEST(Display, AScreenThatCannotBeHadLeavesTheSurfaceUnreadyForGood) {
    EXPECT_EQ(DisplayModeError(1024, 768, 32), "Display mode cannot be changed (1024x768 32bit)");
    Screen s;
    s.display.FailOpen = true;
    s.draw.SetClientSize(800, 600);
    try {
        s.draw.Initialize();
        ADD_FAILURE() << "opened";
    } catch (const GameError& e) {
        EXPECT_EQ(std::string(e.what()), "Display mode cannot be changed (800x600 16bit)");
    }
    for (int tick = 0; tick < 3; ++tick) EXPECT_FALSE(s.draw.SurfaceReady());
    s.draw.Present();
    EXPECT_EQ(s.display.Presents, 0);
}

TEST(Display, ALostScreenIsRestoredClearedAndThePicturesAreMadeAgainFromTheStoredOnes) {
    Screen s;
    s.draw.SetClientSize(800, 600);
    s.draw.Initialize();
    ASSERT_EQ(s.DrawDot(), 'a');
    // The stored picture is what the pictures are made from again, so a change to it shows
    // only after the restore.
    s.Dot().Picture.Rgb[0] = PictureFromRows({"c"}).Rgb[0];
    ClearSurface(s.draw.OffscreenSurface(), 0);
    EXPECT_EQ(s.DrawDot(), 'a');

    s.display.LoseNext = true;
    EXPECT_TRUE(s.draw.SurfaceReady());
    EXPECT_TRUE(Black(s.draw.OffscreenSurface()));  // cleared
    EXPECT_EQ(s.DrawDot(), 'c');
}

TEST(Display, AScreenThatCannotBeRestoredStaysUnreadyUntilItCan) {
    Screen s;
    s.draw.SetClientSize(800, 600);
    s.draw.Initialize();
    s.DrawDot();
    s.display.LoseNext = true;
    s.display.Restorable = false;
    for (int tick = 0; tick < 3; ++tick) EXPECT_FALSE(s.draw.SurfaceReady()) << tick;
    s.draw.Present();
    EXPECT_EQ(s.display.Presents, 0);
    s.display.Restorable = true;
    EXPECT_TRUE(s.draw.SurfaceReady());
    EXPECT_TRUE(Black(s.draw.OffscreenSurface()));
    s.draw.Present();
    EXPECT_EQ(s.display.Presents, 1);
}

}  // namespace brizolan::testing
