// The picture list and its items: the pattern grid, the lookup by name, drawing a pattern
// clipped with its key colour left out, and drawing one stretched and blended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/picture.h"
#include "support/error_message.h"
#include "support/fixture_data.h"
#include "support/surface_rows.h"

namespace brizolan::testing {

namespace {

// The vector takes the row count first and the string the row length, so h counts rows and w
// letters: Filled(5, 4, '-') is four rows of five dashes.
std::vector<std::string> Filled(int w, int h, char c) {
    return std::vector<std::string>(h, std::string(w, c));
}

}  // namespace

// A pattern size of 0 takes the picture's whole width or height. Along each axis the count is
// (size + skip) / (pattern + skip), rounded down, as a gap is needed between patterns but not
// after the last. Width 11 cut by 5 with skip 1 gives 12 / 6 = 2 columns, width 10 gives 11 / 6 =
// 1.
TEST(PictureItem, IsCutIntoAGridOfPatternsNumberedRowByRow) {
    struct Case {
        int W, H, PatternW, PatternH, SkipW, SkipH;
        int ItemW, ItemH, Total;
        int N;
        // Right and Bottom are exclusive. In the 11 x 7 case pattern 3 is column 1 of row 1, so it
        // starts at 1 * (5 + 1) = 6 and 1 * (3 + 1) = 4 and ends at 11 and 7.
        Rect Place;  // where pattern n lies in the picture
    };
    const Case cases[] = {
        {10, 6, 0, 0, 0, 0, 10, 6, 1, 0, {0, 0, 10, 6}},
        {10, 6, 10, 6, 0, 0, 10, 6, 1, 0, {0, 0, 10, 6}},
        {10, 6, 10, 6, 4, 4, 10, 6, 1, 0, {0, 0, 10, 6}},
        {10, 6, 5, 3, 0, 0, 5, 3, 4, 1, {5, 0, 10, 3}},
        {10, 6, 5, 3, 0, 0, 5, 3, 4, 2, {0, 3, 5, 6}},
        {11, 7, 5, 3, 1, 1, 5, 3, 4, 3, {6, 4, 11, 7}},
        {10, 6, 5, 3, 1, 1, 5, 3, 1, 0, {0, 0, 5, 3}},  // the skips leave no room for a second
        {10, 6, 3, 0, 0, 0, 3, 6, 3, 2, {6, 0, 9, 6}},  // the last column is no pattern
        {10, 6, 0, 2, 0, 0, 10, 2, 3, 2, {0, 4, 10, 6}},
        {16, 4, 4, 4, 2, 0, 4, 4, 3, 2, {12, 0, 16, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H << " cut " << c.PatternW << "x"
                                          << c.PatternH << " skip " << c.SkipW << "," << c.SkipH);
        const auto item =
            RowsItem(Filled(c.W, c.H, 'a'), c.PatternW, c.PatternH, true, c.SkipW, c.SkipH);
        EXPECT_EQ(item->ItemWidth(), c.ItemW);
        EXPECT_EQ(item->ItemHeight(), c.ItemH);
        EXPECT_EQ(item->PatternTotal(), c.Total);
        EXPECT_EQ(item->PatternRect(c.N), c.Place);
    }
}

// Pattern 2 is the first of the second row, so it is read from column 0, row 3 of the sheet, past
// two pattern rows and one gap row. An 'o' in a result would mean that the step forgot the gap.
TEST(PictureItem, DrawPatternCopiesPatternNAndLeavesTheKeyColourOut) {
    // Four 3 x 2 patterns with gaps of one pixel ('o') between them; '.' is the key colour.
    const std::vector<std::string> sheet = {
        "a.aocc.", "aaaoccc", "ooooooo", ".eeog.g", "eeeoggg",
    };
    const auto keyed = RowsItem(sheet, 3, 2, true, 1, 1);
    // The same sheet without the key: its '.' pixels are then copied like other colours and show
    // as '.' on the surface.
    const auto opaque = RowsItem(sheet, 3, 2, false, 1, 1);
    struct Case {
        bool Transparent;
        int N;
        std::vector<std::string> Surface;  // drawn at (0, 0) over "bbb"
    };
    // A number outside 0 to 3 draws nothing and raises no error, whether the item is keyed or
    // opaque.
    const Case cases[] = {
        {true, 0, {"aba", "aaa"}},  {true, 1, {"ccb", "ccc"}},  {true, 2, {"bee", "eee"}},
        {true, 3, {"gbg", "ggg"}},  {true, -1, {"bbb", "bbb"}}, {true, 4, {"bbb", "bbb"}},
        {false, 0, {"a.a", "aaa"}}, {false, 3, {"g.g", "ggg"}}, {false, 4, {"bbb", "bbb"}},
    };
    ASSERT_EQ(keyed->PatternTotal(), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "pattern " << c.N << (c.Transparent ? " keyed" : " opaque"));
        // The sheet has no 'b', so a 'b' in the result is a pixel that the drawing left alone.
        Surface surface = SurfaceFromRows({"bbb", "bbb"});
        (c.Transparent ? keyed : opaque)->DrawPattern(surface, 0, 0, c.N);
        EXPECT_EQ(SurfaceRows(surface), c.Surface);
    }
}

// The 3 x 3 picture goes onto a surface of 5 x 4. Positions -3 and 5 across and -3 and 4 down are
// the first at which nothing shows, so an error of one at an edge would leave a stray row or
// column. At (-1, -1) the first row and column are cut off, leaving "ef" over "hi".
TEST(PictureItem, DrawPatternIsClippedAtEveryEdge) {
    const auto opaque = RowsItem({"abc", "def", "ghi"}, 0, 0, false);
    const auto keyed = RowsItem({"a.c", "d.f", "g.i"}, 0, 0, true);
    const std::vector<std::string> blank = Filled(5, 4, '-');
    struct Case {
        bool Transparent;
        int X, Y;
        std::vector<std::string> Surface;
    };
    const Case cases[] = {
        {false, 1, 1, {"-----", "-abc-", "-def-", "-ghi-"}},
        {false, -1, -1, {"ef---", "hi---", "-----", "-----"}},
        {false, 3, 2, {"-----", "-----", "---ab", "---de"}},
        {false, -2, 2, {"-----", "-----", "c----", "f----"}},
        {false, 2, -2, {"--ghi", "-----", "-----", "-----"}},
        {false, 4, 3, {"-----", "-----", "-----", "----a"}},
        {false, -3, 0, blank},
        {false, 5, 0, blank},
        {false, 0, 4, blank},
        {false, 0, -3, blank},
        {false, -200, -200, blank},
        {false, 100000, 100000, blank},
        {true, -1, -1, {"-f---", "-i---", "-----", "-----"}},
        {true, 3, 0, {"---a-", "---d-", "---g-", "-----"}},
        {true, -2, 1, {"-----", "c----", "f----", "i----"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.X << "," << c.Y << (c.Transparent ? " keyed" : ""));
        // A new surface is all zero pixels, which SurfaceRows shows as '-'.
        Surface surface(5, 4);
        (c.Transparent ? keyed : opaque)->DrawPattern(surface, c.X, c.Y, 0);
        EXPECT_EQ(SurfaceRows(surface), c.Surface);
    }
}

TEST(PictureItem, WideRowsWithManyKeyedGapsAreDrawnExactly) {
    struct Case {
        std::string Picture;  // one row
        int X;
        std::string Surface;  // 24 wide, drawn over '-'
    };
    // The 29 letters are wider than the surface, so even at 0 the right end is clipped. At -3
    // drawing starts with the fourth letter, a '.', so the gaps must move along with the letters.
    const std::string dots = "a.b.c.d.e.f.g.h.i.j.k.l.m.n.o";
    const Case cases[] = {
        {dots, 0, "a-b-c-d-e-f-g-h-i-j-k-l-"},
        {dots, -3, "-c-d-e-f-g-h-i-j-k-l-m-n"},
        {dots, 5, "-----a-b-c-d-e-f-g-h-i-j"},
        {dots, -26, "n-o---------------------"},
        {"aaaaaaaaaa.bbbbbbbbbb..c", 0, "aaaaaaaaaa-bbbbbbbbbb--c"},
        {"a..b...c....d.....e", 3, "---a--b---c----d-----e--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Picture + " at " + std::to_string(c.X));
        Surface surface(24, 1);
        RowsItem({c.Picture})->DrawPattern(surface, c.X, 0, 0);
        EXPECT_EQ(SurfaceRows(surface)[0], c.Surface);
    }
    // Stretched and blended, a wide row gives what a single pixel gives.
    Surface surface = SurfaceFromRows({std::string(20, 'c')});
    // Three source pixels over 24 columns make 8 columns each. Two are clipped at either side,
    // which leaves 6 of 'a', 8 untouched under the key and 6 of 'b'.
    RowsItem({"a.b"})->DrawBlended(surface, {-2, 0, 22, 1}, 0, 255);
    EXPECT_EQ(SurfaceRows(surface)[0], "aaaaaaccccccccbbbbbb");
    const auto white = RowsItem({"o"});
    Surface one(1, 1), wide(21, 1);
    white->DrawBlended(one, {0, 0, 1, 1}, 0, 128);
    // Both surfaces start black and use the same alpha, so a column that differs from the single
    // pixel was blended by another rule.
    white->DrawBlended(wide, {0, 0, 21, 1}, 0, 128);
    for (int x = 0; x < 21; ++x) EXPECT_EQ(wide.At(x, 0), one.At(0, 0)) << x;
}

// The key has to be compared before the colours are reduced, since several stored colours share
// one 16-bit pixel. With key 0x102030 the colour 0x122330 also reduces to red 2, green 8, blue 6,
// and must still be drawn.
TEST(PictureItem, TheKeyIsMatchedOnTheStoredColourNotOnItsSixteenBitForm) {
    struct Case {
        std::uint32_t Key;
        std::uint32_t Colour;
        bool Drawn;
    };
    const Case cases[] = {
        {kKey, kKey, false},
        {kKey, 0xFE01FE, true},  // reduces to the key's 16-bit pixel, yet is another colour
        {kKey, 0xFF00FE, true},
        {0x000000, 0x000000, false},
        {0x000000, 0x070301, true},  // drawn, as black
        {0x102030, 0x122330, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.Colour << " keyed by " << c.Key);
        PictureRecord record = Record("one", Picture(1, 1, [&](int, int) { return c.Colour; }));
        // The key is set before the item is made and readied, because readying is where the stored
        // colours are turned into pixels.
        record.TransparentColor = c.Key;
        auto item = MakePictureItem(record);
        item->Ready();
        // The 'b' beneath tells a pixel drawn as black from one left out: 0x070301 under key 0
        // must turn it to 0, while 0x000000 must leave it.
        Surface surface = SurfaceFromRows({"b"});
        item->DrawPattern(surface, 0, 0, 0);
        EXPECT_EQ(surface.At(0, 0), c.Drawn ? ToPixel(c.Colour) : LetterPixel('b'));
        EXPECT_EQ(item->Opaque(0, 0, 0), c.Drawn);  // the hit test sees the same pixels
    }
}

// The low bits are cut off, not rounded: red and blue keep their top 5 bits, green its top 6.
// 0x123456 gives 2, 13 and 10, which pack to 0x1000 + 0x01A0 + 0x000A = 0x11AA. 0x070300 lies just
// below the first step of red and green and becomes 0.
TEST(PictureItem, ReadyingConvertsTheStoredColoursToRgb565) {
    struct Case {
        std::uint32_t Colour;
        Pixel Converted;
    };
    const Case cases[] = {
        {0xFFFFFF, 0xFFFF}, {0x000000, 0x0000}, {0xFF0000, 0xF800}, {0x00FF00, 0x07E0},
        {0x0000FF, 0x001F}, {0x080400, 0x0820}, {0x070300, 0x0000}, {0x123456, 0x11AA},
    };
    for (const Case& c : cases) {
        auto item = MakePictureItem(
            Record("one", Picture(1, 1, [&](int, int) { return c.Colour; }), 0, 0, false));
        item->Ready();
        Surface surface(1, 1);
        item->DrawPattern(surface, 0, 0, 0);
        EXPECT_EQ(surface.At(0, 0), c.Converted) << std::hex << c.Colour;
    }
}

// The source column is the offset into the rectangle times the pattern's width over the
// rectangle's, rounded down; rows go alike. Two columns over three give 0, 0, 1, hence "aab", and
// four over two give 0 and 2, hence "ac".
TEST(PictureItem, DrawBlendedStretchesThePatternToTheRectangleByNearestPixel) {
    const auto quarters = RowsItem({"ab", "cd"}, 0, 0, false);
    const auto sixteen = RowsItem({"abcd", "efgh", "ijkl", "mnoa"}, 0, 0, false);
    const auto keyed = RowsItem({"a."});
    const auto unkeyed = RowsItem({"a."}, 0, 0, false);
    const std::vector<std::string> blank = Filled(4, 4, '-');
    struct Case {
        // Borrowed from the items above, which outlive the table.
        const TPictureCollectionItem* Item;
        Rect Into;
        std::vector<std::string> Surface;  // drawn over "----" rows at alpha 255
    };
    // In the case from -3 to 1, surface column 0 is offset 3 of 4, so it reads source column 3 * 2
    // / 4 = 1 and shows 'b' and 'd'. A rectangle without width draws nothing.
    const Case cases[] = {
        {quarters.get(), {0, 0, 4, 4}, {"aabb", "aabb", "ccdd", "ccdd"}},
        {quarters.get(), {1, 1, 3, 2}, {"----", "-ab-", "----", "----"}},
        {quarters.get(), {0, 0, 3, 4}, {"aab-", "aab-", "ccd-", "ccd-"}},
        {quarters.get(), {0, 0, 1, 1}, {"a---", "----", "----", "----"}},
        {sixteen.get(), {0, 0, 2, 2}, {"ac--", "ik--", "----", "----"}},
        // Clipped: the scaling follows the whole rectangle, not the part on the surface.
        {quarters.get(), {-2, -2, 2, 2}, {"dd--", "dd--", "----", "----"}},
        {quarters.get(), {2, 2, 6, 6}, {"----", "----", "--aa", "--aa"}},
        {quarters.get(), {-3, 1, 1, 3}, {"----", "b---", "d---", "----"}},
        {quarters.get(), {0, 0, 0, 4}, blank},
        {quarters.get(), {-10, -10, -6, -6}, blank},
        {quarters.get(), {4, 0, 8, 4}, blank},
        // Keyed pixels are left out.
        {keyed.get(), {0, 0, 4, 2}, {"aa--", "aa--", "----", "----"}},
        {unkeyed.get(), {0, 0, 4, 2}, {"aa..", "aa..", "----", "----"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "into " << c.Into.Left << "," << c.Into.Top << " - "
                                          << c.Into.Right << "," << c.Into.Bottom);
        Surface surface(4, 4);
        c.Item->DrawBlended(surface, c.Into, 0, 255);
        EXPECT_EQ(SurfaceRows(surface), c.Surface);
    }
}

TEST(PictureItem, DrawBlendedMixesMoreOfThePatternTheLargerTheAlpha) {
    auto white = MakePictureItem(
        Record("white", Picture(1, 1, [](int, int) { return 0xFFFFFFu; }), 0, 0, false));
    white->Ready();
    // Each call blends onto a fresh black pixel, so the result is the pattern's share alone and
    // earlier calls leave no trace in it.
    auto blend = [&](int alpha, int n = 0) {
        Surface surface(1, 1);  // black
        white->DrawBlended(surface, {0, 0, 1, 1}, n, alpha);
        return surface.At(0, 0);
    };
    EXPECT_EQ(blend(255), 0xFFFF);  // the pattern alone
    EXPECT_EQ(blend(0), 0);
    // An alpha below 0 acts as 0 and must not wrap round to a strong one.
    EXPECT_EQ(blend(-5), 0);
    // Even at full alpha, a pattern number that does not exist leaves the surface black.
    EXPECT_EQ(blend(255, -1), 0);
    EXPECT_EQ(blend(255, 1), 0);
    // Red, green and blue each grow with alpha; half way is about half.
    int last[3] = {0, 0, 0};
    for (int alpha : {32, 64, 128, 192, 254}) {
        const Pixel p = blend(alpha);
        // RGB565 holds red in the top 5 bits, green in the middle 6 and blue in the low 5, so full
        // white is 31, 63, 31 and the halves below are near 16 and 32.
        const int channel[3] = {p >> 11, (p >> 5) & 0x3F, p & 0x1F};
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(channel[i], last[i]) << "alpha " << alpha << " channel " << i;
            last[i] = channel[i];
        }
        if (alpha == 128) {
            EXPECT_NEAR(channel[0], 16, 3);
            EXPECT_NEAR(channel[1], 32, 6);
        }
    }
}

// A later picture of the same name hides the earlier one but does not replace it: all three keep
// their places, and item 0 can still be had by its index.
TEST(PictureList, FindsNamesWithoutRegardToCaseAndTheLastLoadedWins) {
    TDXImageList list;
    list.Add(Record("Strom1", PictureFromRows({"a"})));
    list.Add(Record("kachna", PictureFromRows({"b"})));
    list.Add(Record("STROM1", PictureFromRows({"c"})));
    ASSERT_EQ(list.Count(), 3u);
    struct Case {
        const char* Name;
        int Item;  // -1: not found
    };
    // Only case is ignored. A trailing space, a mere beginning of a name and the empty name all
    // fail.
    for (const Case& c :
         {Case{"strom1", 2}, Case{"Strom1", 2}, Case{"sTrOm1", 2}, Case{"KACHNA", 1},
          Case{"kachna", 1}, Case{"kachna ", -1}, Case{"strom", -1}, Case{"", -1}}) {
        SCOPED_TRACE(c.Name);
        if (c.Item >= 0) {
            // Addresses are compared, as items 0 and 2 differ in name only by case.
            EXPECT_EQ(&list.FindPicture(c.Name), &list.Item(c.Item));
        } else {
            EXPECT_EQ(ErrorMessage([&] { list.FindPicture(c.Name); }),
                      "Image '" + std::string(c.Name) + "' not found");
            // For the same missing name FindPicture throws, while TryFindPicture answers with
            // null.
            EXPECT_EQ(list.TryFindPicture(c.Name), nullptr);
        }
    }
}

// The name is made before the list holds it, and each call of In must answer for the list as it
// then is. A result kept from an earlier call would be wrong after an Add, for another list or
// after a Clear.
TEST(PictureList, ARememberedNameFollowsTheListAsFindPictureWould) {
    TDXImageList list, other;
    const RememberedPicture tree("strom1");
    EXPECT_EQ(ErrorMessage([&] { tree.In(list); }), "Image 'strom1' not found");
    // The failed lookup before must not stick: once the picture is added, the same object finds
    // it.
    list.Add(Record("Strom1", PictureFromRows({"a"})));
    EXPECT_EQ(&tree.In(list), &list.Item(0));
    list.Add(Record("STROM1", PictureFromRows({"b"})));  // the last loaded wins
    EXPECT_EQ(&tree.In(list), &list.Item(1));
    other.Add(Record("strom1", PictureFromRows({"c"})));  // asked of another list
    EXPECT_EQ(&tree.In(other), &other.Item(0));
    // The items are gone now, so a kept pointer would dangle; the lookup has to fail as it did at
    // the start.
    list.Clear();
    EXPECT_EQ(ErrorMessage([&] { tree.In(list); }), "Image 'strom1' not found");
}

TEST(Surface, ClearSurfaceFillsEveryPixelWithTheRawValue) {
    Surface surface = SurfaceFromRows({"abc", "def"});
    // The value is a 16-bit pixel as the surface stores it, not a 0xRRGGBB colour, and goes in
    // without conversion.
    ClearSurface(surface, LetterPixel('g'));
    EXPECT_EQ(SurfaceRows(surface), (std::vector<std::string>{"ggg", "ggg"}));
    ClearSurface(surface, 0);
    EXPECT_EQ(SurfaceRows(surface), (std::vector<std::string>{"---", "---"}));
}

}  // namespace brizolan::testing
