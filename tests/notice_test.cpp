// The notices' own font: every text fits on the game's picture, and the letters the Czech
// notices need are there.
#include "platform/notice.h"

#include <gtest/gtest.h>

#include "platform/display.h"

namespace brizolan {
namespace {

std::vector<Pixel> Pixels(const Surface& s) {
    return {s.Pixels().begin(), s.Pixels().end()};
}

TEST(Notices, TextsFitAndTheFontHasWhatTheNoticesSay) {
    // One line and two: the box grows with the text; a long path keeps its end and fits.
    const Surface pause = RenderNotice("Pauza");
    const Surface two = RenderNotice("Pauza\nPauza");
    EXPECT_EQ(two.Width(), pause.Width());
    EXPECT_GT(two.Height(), pause.Height());
    const std::string path = "~/Pictures/Brizolan/" + std::string(200, 'x') + "/2026-12-18.png";
    const Surface longOne = RenderNotice(path);
    EXPECT_LE(longOne.Width(), kSurfaceWidth);

    // A character the font lacks is a question mark, and so is a broken sequence; what the
    // notices write is there, an accented letter as its own picture.
    const auto question = Pixels(RenderNotice("?"));
    EXPECT_EQ(Pixels(RenderNotice("€")), question);
    EXPECT_EQ(Pixels(RenderNotice("\xC3")), question);
    for (const char* c : {"í", "ž", "ů", "ě", "·", ":", "-", ".", "~", "/", "%", "E", "k"})
        EXPECT_NE(Pixels(RenderNotice(c)), question) << c;
    for (auto [base, accented] : {std::pair{"i", "í"}, {"z", "ž"}, {"u", "ů"}, {"e", "ě"}})
        EXPECT_NE(Pixels(RenderNotice(base)), Pixels(RenderNotice(accented))) << accented;
}

}  // namespace
}  // namespace brizolan
