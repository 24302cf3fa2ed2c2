// The sprite engine: the move order, the draw order by Z, dead sprites, drawing, collisions,
// and the image and background sprites' own steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "platform/sprite_engine.h"
#include "support/surface_rows.h"

namespace brizolan::testing {

namespace {

// An image sprite that writes what the engine asks of it into a log, by its id.
class Probe : public TImageSprite {
  public:
    Probe(TDXSpriteEngine& engine, std::vector<std::string>& log)
        : TImageSprite(engine), log_(log) {}
    ~Probe() override { log_.push_back("destroy " + std::to_string(Id())); }

    void MoveStep(int n) override {
        log_.push_back("move " + std::to_string(Id()) + " " + std::to_string(n));
        if (onMove) onMove();
    }
    void DrawSelf() override { log_.push_back("draw " + std::to_string(Id())); }
    void HandleCollision(TSprite& other, bool& done) override {
        log_.push_back("hit " + std::to_string(other.Id()) + (done ? " done" : ""));
        if (onCollision) onCollision();
    }
    bool TestHit(TSprite& other) override {
        ++tests;
        return hits && TImageSprite::TestHit(other);
    }
    const TSprite* HeedsOnly() const override { return only; }

    std::function<void()> onMove, onCollision;
    const TSprite* only = nullptr;  // unset: every sprite
    bool hits = true;
    int tests = 0;  // TestHit calls

  private:
    std::vector<std::string>& log_;
};

// A surface, an engine on it and the log of its probes (declared first, so that it outlives
// the engine that destroys them).
struct Scene {
    std::vector<std::string> Log;
    Surface Canvas{40, 30};
    TDXSpriteEngine Engine{Canvas};

    Probe& Make(int z = 0, Rect box = {}) {
        Probe& p = Engine.Create<Probe>(Log);
        p.SetZ(z);
        p.X = box.Left;
        p.Y = box.Top;
        p.Width = box.Width();
        p.Height = box.Height();
        return p;
    }
    std::vector<int> MoveIds() const {
        std::vector<int> ids;
        for (std::size_t i = 0; i < Engine.Count(); ++i) ids.push_back(Engine.MoveOrder(i).Id());
        return ids;
    }
    std::vector<int> DrawIds() const {
        std::vector<int> ids;
        for (std::size_t i = 0; i < Engine.Count(); ++i) ids.push_back(Engine.DrawOrder(i).Id());
        return ids;
    }
};

std::vector<int> Ids(std::initializer_list<int> ids) {
    return ids;
}

}  // namespace

TEST(SpriteEngine, MoveAllGoesInCreationOrderOverTheSpritesThereWhenItStarts) {
    Scene s;
    Probe& first = s.Make(5);
    s.Make(1);
    s.Make(3);
    // A sprite made during the loop is moved from the next MoveAll on.
    bool made = false;
    first.onMove = [&] {
        if (!made) s.Make(0);
        made = true;
    };
    s.Engine.MoveAll(7);
    EXPECT_EQ(s.Log, (std::vector<std::string>{"move 0 7", "move 1 7", "move 2 7"}));
    EXPECT_EQ(s.MoveIds(), Ids({0, 1, 2, 3}));
    s.Log.clear();
    s.Engine.MoveAll(1);
    EXPECT_EQ(s.Log, (std::vector<std::string>{"move 0 1", "move 1 1", "move 2 1", "move 3 1"}));
}

TEST(SpriteEngine, DrawOrderSortsByZAndPutsTheLastInsertedFirstAmongEqualZ) {
    struct Case {
        std::vector<int> Zs;                       // given right after creation, in order
        std::vector<std::pair<int, int>> Changes;  // then (id, new Z)
        std::vector<int> Drawn;                    // ids, bottom first
    };
    const Case cases[] = {
        {{0, 0, 0}, {}, {2, 1, 0}},
        {{3, 1, 2}, {}, {1, 2, 0}},
        {{2, 2, 1, 2}, {}, {2, 3, 1, 0}},
        {{-1, -5, -1}, {}, {1, 2, 0}},
        // The game's start: ground, backdrop, two trees, a duck, the plane, the propeller.
        {{-3, 6, 2, 2, 5, 4, 4}, {}, {0, 3, 2, 6, 5, 4, 1}},
        // Setting the Z a sprite already has keeps its place...
        {{1, 1, 1}, {{0, 1}}, {2, 1, 0}},
        {{1, 1, 1}, {{2, 1}, {1, 1}}, {2, 1, 0}},
        // ...a changed one is inserted again, first among its equals.
        {{1, 1, 1}, {{0, 2}, {0, 1}}, {0, 2, 1}},
        {{1, 2, 3}, {{2, 0}}, {2, 0, 1}},
        {{1, 2, 3}, {{0, 3}}, {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Zs) + " then " +
                     ::testing::PrintToString(c.Changes));
        Scene s;
        for (int z : c.Zs) s.Make(z);
        for (auto [id, z] : c.Changes) s.Engine.MoveOrder(id).SetZ(z);
        EXPECT_EQ(s.DrawIds(), c.Drawn);
        std::vector<int> created(c.Zs.size());
        for (std::size_t i = 0; i < created.size(); ++i) created[i] = static_cast<int>(i);
        EXPECT_EQ(s.MoveIds(), created);  // the Z never changes the move order
    }
}

TEST(SpriteEngine, MarkedSpritesStayUntilRemoveDeadDestroysThemLastMarkedFirst) {
    Scene s;
    for (int i = 0; i < 4; ++i) s.Make(i, {0, 0, 5, 5});
    Probe& one = dynamic_cast<Probe&>(s.Engine.MoveOrder(1));
    one.MarkDead();
    s.Engine.MoveOrder(3).MarkDead();
    one.MarkDead();  // a second mark does nothing
    s.Engine.MoveOrder(0).MarkDead();
    ASSERT_EQ(s.Engine.DeadList().size(), 3u);
    EXPECT_TRUE(one.Dead());

    // Marked sprites still move and draw until they are removed.
    s.Engine.MoveAll(1);
    s.Engine.DrawAll();
    EXPECT_EQ(s.Log, (std::vector<std::string>{"move 0 1", "move 1 1", "move 2 1", "move 3 1",
                                               "draw 0", "draw 1", "draw 2", "draw 3"}));
    s.Log.clear();
    s.Engine.RemoveDead();
    EXPECT_EQ(s.Log, (std::vector<std::string>{"destroy 0", "destroy 3", "destroy 1"}));
    EXPECT_TRUE(s.Engine.DeadList().empty());
    EXPECT_EQ(s.MoveIds(), Ids({2}));
    EXPECT_EQ(s.DrawIds(), Ids({2}));
}

TEST(SpriteEngine, DrawAllDrawsInZOrderTheSpritesWhoseBoxOverlapsTheSurface) {
    struct Case {
        double X, Y;
        int W, H;
        bool Drawn;  // on the 40 x 30 surface; edges that only touch do not overlap
    };
    const Case cases[] = {
        {0, 0, 10, 10, true},
        {-10, 0, 10, 10, false},
        {-9, 0, 10, 10, true},
        {40, 0, 10, 10, false},
        {39, 0, 10, 10, true},
        {0, -10, 10, 10, false},
        {0, -9, 10, 10, true},
        {0, 30, 10, 10, false},
        {0, 29, 10, 10, true},
        {-20, -20, 80, 80, true},
        // Positions are cut toward zero: -9.5 is -9 (the box reaches x 0), -10.5 is -10.
        {-9.5, 0, 10, 10, true},
        {-10.5, 0, 10, 10, false},
        {39.9, 0, 10, 10, true},
    };
    Scene s;
    std::vector<std::string> expected;
    const int n = static_cast<int>(std::size(cases));
    for (int i = 0; i < n; ++i) {
        // Z falls with the id, so the draw order is the reverse of the table.
        Probe& p = s.Make(-i, {0, 0, cases[i].W, cases[i].H});
        p.X = cases[i].X;
        p.Y = cases[i].Y;
    }
    for (int i = n - 1; i >= 0; --i)
        if (cases[i].Drawn) expected.push_back("draw " + std::to_string(i));
    s.Engine.DrawAll();
    EXPECT_EQ(s.Log, expected);
}

TEST(SpriteEngine, WhatIsDrawnLaterCoversWhatLiesBeneathExceptAtKeyedPixels) {
    // The ground tiles 'a'; a 1 x 1 'd' sits at (1, 1) above it; the top picture comes last.
    const auto texture = RowsItem({"a"}, 0, 0, false);
    const auto dot = RowsItem({"d"});
    struct Case {
        std::vector<std::string> Top;
        bool Transparent;
        double X;
        std::vector<std::string> Surface;
    };
    const Case cases[] = {
        {{"bbbb", "b..b", "bbbb"}, true, 0, {"bbbb", "bdab", "bbbb"}},
        {{"bbbb", "b..b", "bbbb"}, false, 0, {"bbbb", "b..b", "bbbb"}},
        {{"cccc", "cccc", "cccc"}, true, 0, {"cccc", "cccc", "cccc"}},
        {{"cccc", "cccc", "cccc"}, true, 1, {"accc", "accc", "accc"}},
        {{"cccc", "cccc", "cccc"}, true, -1, {"ccca", "ccca", "ccca"}},
        {{"....", "....", "...."}, true, 0, {"aaaa", "adaa", "aaaa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Top) + " at " + ::testing::PrintToString(c.X));
        const auto top = RowsItem(c.Top, 0, 0, c.Transparent);
        Surface surface(4, 3);
        TDXSpriteEngine engine(surface);
        auto& ground = engine.Create<TBackgroundSprite>();
        ground.SetTileMap(1, 1);
        ground.PictureItem = texture.get();
        ground.Tiled = true;
        ground.SetZ(-3);
        auto& cover = engine.Create<TImageSprite>();
        cover.PictureItem = top.get();
        cover.X = c.X;
        cover.Width = 4;
        cover.Height = 3;
        cover.SetZ(2);
        auto& middle = engine.Create<TImageSprite>();
        middle.PictureItem = dot.get();
        middle.X = middle.Y = 1;
        middle.Width = middle.Height = 1;
        middle.SetZ(1);
        // The same frame twice over: what one frame learnt of the sprites must not change
        // the next.
        for (int frame = 0; frame < 3; ++frame) {
            ClearSurface(surface, 0);
            engine.DrawAll();
            EXPECT_EQ(SurfaceRows(surface), c.Surface) << "frame " << frame;
        }
    }
}

// DrawAll lends its target to the sprites for that DrawAll alone: through a frame's target
// they draw into its list, which reaches the surface when the frame ends; afterwards, also
// after a DrawSelf threw, a sprite draws into the surface at once.
TEST(SpriteEngine, DrawAllLendsItsTargetToTheSpritesForThatDrawAllAlone) {
    struct Failing : TSprite {
        using TSprite::TSprite;
        bool Fail = false;
        void DrawSelf() override {
            if (Fail) throw std::runtime_error("failed");
        }
    };
    using Rows = std::vector<std::string>;
    const auto dot = RowsItem({"d"});
    Surface surface(3, 1);
    TDXSpriteEngine engine(surface);
    auto& sprite = engine.Create<TImageSprite>();
    sprite.PictureItem = dot.get();
    sprite.Width = sprite.Height = 1;
    auto& failing = engine.Create<Failing>();
    failing.Width = failing.Height = 1;
    failing.SetZ(1);  // drawn after the dot
    DrawList list;
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        ClearSurface(surface, 0);
        failing.Fail = fail;
        try {
            const DeferredDrawing frame(surface, list);
            engine.DrawAll(frame.Target());
            EXPECT_EQ(SurfaceRows(surface), (Rows{"---"})) << "drawn before the frame ended";
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(fail);
        }
        EXPECT_EQ(SurfaceRows(surface), (Rows{"d--"}));
        EXPECT_EQ(engine.Target().Deferred(), nullptr);
        sprite.X = 2;
        sprite.DrawSelf();
        EXPECT_EQ(SurfaceRows(surface), (Rows{"d-d"}));
        sprite.X = 0;
    }
}

TEST(SpriteEngine, ASpriteThatCoveredTheSurfaceHidesNothingOnceItNoLongerDoes) {
    const auto texture = RowsItem({"a"}, 0, 0, false);
    const auto dot = RowsItem({"d"});
    const auto solid = RowsItem({"cccc", "cccc", "cccc"});
    const auto holed = RowsItem({"cccc", "c..c", "cccc"});
    Surface surface(4, 3);
    TDXSpriteEngine engine(surface);
    auto& ground = engine.Create<TBackgroundSprite>();
    ground.SetTileMap(1, 1);
    ground.PictureItem = texture.get();
    ground.Tiled = true;
    ground.SetZ(-3);
    auto& middle = engine.Create<TImageSprite>();
    middle.PictureItem = dot.get();
    middle.X = middle.Y = 1;
    middle.Width = middle.Height = 1;
    middle.SetZ(1);
    auto& cover = engine.Create<TImageSprite>();
    cover.PictureItem = solid.get();
    cover.Width = 4;
    cover.Height = 3;
    cover.SetZ(2);
    auto frame = [&] {
        ClearSurface(surface, 0);
        engine.DrawAll();
        return SurfaceRows(surface);
    };
    using Rows = std::vector<std::string>;
    EXPECT_EQ(frame(), (Rows{"cccc", "cccc", "cccc"}));
    EXPECT_EQ(frame(), (Rows{"cccc", "cccc", "cccc"}));
    cover.Y = 1;  // moved off the top row
    EXPECT_EQ(frame(), (Rows{"aaaa", "cccc", "cccc"}));
    cover.Y = 0;
    EXPECT_EQ(frame(), (Rows{"cccc", "cccc", "cccc"}));
    cover.FrameStart = 1;  // a pattern the picture does not have: nothing drawn
    EXPECT_EQ(frame(), (Rows{"aaaa", "adaa", "aaaa"}));
    cover.FrameStart = 0;
    EXPECT_EQ(frame(), (Rows{"cccc", "cccc", "cccc"}));
    cover.PictureItem = holed.get();
    EXPECT_EQ(frame(), (Rows{"cccc", "cdac", "cccc"}));
    cover.PictureItem = solid.get();
    EXPECT_EQ(frame(), (Rows{"cccc", "cccc", "cccc"}));
    cover.SetZ(0);  // now beneath the dot
    EXPECT_EQ(frame(), (Rows{"cccc", "cdcc", "cccc"}));

    // A class that draws itself otherwise is never taken to cover anything, whatever its
    // picture.
    struct Unpainted : TImageSprite {
        using TImageSprite::TImageSprite;
        void DrawSelf() override {}
    };
    cover.MarkDead();
    engine.RemoveDead();
    auto& unpainted = engine.Create<Unpainted>();
    unpainted.PictureItem = solid.get();
    unpainted.Width = 4;
    unpainted.Height = 3;
    unpainted.SetZ(2);
    EXPECT_EQ(frame(), (Rows{"aaaa", "adaa", "aaaa"}));
    EXPECT_EQ(frame(), (Rows{"aaaa", "adaa", "aaaa"}));
}

TEST(SpriteCollisions, CountOnlyCollidableSpritesWhoseBoxesOverlap) {
    struct Case {
        Rect Other;
        bool Collidable;
        int Count;  // against the asker's box (10, 10)-(20, 20)
    };
    const Case cases[] = {
        {{19, 19, 24, 24}, true, 1}, {{6, 6, 11, 11}, true, 1},    {{10, 10, 20, 20}, true, 1},
        {{20, 10, 25, 15}, true, 0}, {{5, 10, 10, 15}, true, 0},   {{10, 20, 15, 25}, true, 0},
        {{10, 5, 15, 10}, true, 0},  {{12, 12, 14, 14}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Other.Left) + "," +
                     ::testing::PrintToString(c.Other.Top));
        Scene s;
        Probe& asker = s.Make(0, {10, 10, 20, 20});
        Probe& other = s.Make(0, c.Other);
        other.Collidable = c.Collidable;
        EXPECT_EQ(asker.CheckCollisions(), c.Count);
        EXPECT_EQ(s.Log.size(), static_cast<std::size_t>(c.Count));
    }
}

TEST(SpriteCollisions, BothSpritesMustAgreeOnTheHit) {
    struct Case {
        bool AskerHits, OtherHits;
        int Count;
    };
    for (const Case& c : {Case{true, true, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
        Scene s;
        Probe& asker = s.Make(0, {0, 0, 10, 10});
        Probe& other = s.Make(0, {5, 5, 15, 15});
        asker.hits = c.AskerHits;
        other.hits = c.OtherHits;
        EXPECT_EQ(asker.CheckCollisions(), c.Count) << c.AskerHits << c.OtherHits;
    }
}

TEST(SpriteCollisions, EveryTouchingSpriteGetsItsOwnCallAndTheScanIsNeverCutShort) {
    Scene s;
    s.Make(0, {5, 5, 15, 15});                 // 0: made before the asker
    Probe& asker = s.Make(0, {0, 0, 10, 10});  // 1
    s.Make(0, {8, 0, 18, 10});                 // 2
    s.Make(0, {0, 8, 10, 18});                 // 3: marked dead, still met
    s.Make(0, {10, 10, 20, 20});               // 4: only touches the corner
    Probe& aside = s.Make(0, {2, 2, 4, 4});    // 5: not collidable
    aside.Collidable = false;
    s.Engine.MoveOrder(3).MarkDead();
    // The asker dies at its first hit, as a tree does; the others are still handed to it,
    // with the done flag set.
    asker.onCollision = [&] { asker.MarkDead(); };
    EXPECT_EQ(asker.CheckCollisions(), 3);
    EXPECT_EQ(s.Log, (std::vector<std::string>{"hit 0", "hit 2 done", "hit 3 done"}));

    s.Log.clear();
    EXPECT_EQ(asker.CheckCollisions(), 0);  // a dead asker meets nothing
    s.Engine.MoveOrder(2).Collidable = false;
    Probe& quiet = dynamic_cast<Probe&>(s.Engine.MoveOrder(2));
    EXPECT_EQ(quiet.CheckCollisions(), 0);  // nor does one that is not collidable
    EXPECT_TRUE(s.Log.empty());
}

TEST(SpriteCollisions, SpritesTheAskerDoesNotHeedAreNeitherTestedNorCalledNorCounted) {
    Scene s;
    Probe& asker = s.Make(0, {0, 0, 10, 10});
    Probe& first = s.Make(0, {5, 5, 15, 15});
    Probe& heeded = s.Make(0, {2, 2, 8, 8});
    Probe& last = s.Make(0, {0, 0, 10, 10});
    asker.only = &heeded;
    EXPECT_EQ(asker.CheckCollisions(), 1);
    EXPECT_EQ(s.Log, (std::vector<std::string>{"hit 2"}));
    EXPECT_EQ(asker.tests, 1);
    EXPECT_EQ(std::tuple(first.tests, heeded.tests, last.tests), std::tuple(0, 1, 0));

    // Heeding a sprite the engine does not hold, itself, or one that is not collidable meets
    // nothing, however the others overlap.
    Scene other;
    Probe& stranger = other.Make(0, {0, 0, 10, 10});
    s.Log.clear();
    for (const TSprite* only :
         {static_cast<const TSprite*>(&stranger), static_cast<const TSprite*>(&asker)}) {
        asker.only = only;
        EXPECT_EQ(asker.CheckCollisions(), 0);
    }
    asker.only = &heeded;
    heeded.Collidable = false;
    EXPECT_EQ(asker.CheckCollisions(), 0);
    EXPECT_TRUE(s.Log.empty());
}

TEST(SpriteCollisions, BackgroundSpritesAreNeverMet) {
    Scene s;
    auto& ground = s.Engine.Create<TBackgroundSprite>();
    ground.Tiled = true;
    Probe& plane = s.Make(0, {0, 0, 10, 10});
    EXPECT_FALSE(ground.Collidable);
    EXPECT_EQ(ground.BoxRect(), s.Canvas.Bounds());
    EXPECT_EQ(plane.CheckCollisions(), 0);
}

TEST(SpriteHitTest, ComparesTheOpaquePixelsOfTheCurrentPatternsWhereTheyAreDrawn) {
    // Pattern 0 is opaque at its top-left pixel only, pattern 1 at its bottom-right one.
    const auto two = RowsItem({"a.......", "........", "........", ".......a"}, 4, 4);
    const auto dot = RowsItem({"a"});
    struct Case {
        int Pattern;
        int BoxW, BoxH;  // the asker's box at (10, 10); its 4 x 4 picture is centred in it
        int DotX, DotY;
        bool PixelExact;
        bool Hit;
    };
    const Case cases[] = {
        {0, 4, 4, 10, 10, true, true},
        {0, 4, 4, 11, 10, true, false},
        {0, 4, 4, 10, 11, true, false},
        {0, 4, 4, 9, 10, true, false},
        {1, 4, 4, 13, 13, true, true},
        {1, 4, 4, 10, 10, true, false},
        {1, 4, 4, 12, 13, true, false},
        // A box larger than the picture: the picture moves by (6 - 4) div 2 = 1.
        {0, 6, 6, 11, 11, true, true},
        {0, 6, 6, 10, 10, true, false},
        // Smaller: (3 - 4) div 2 is 0 (toward zero), (2 - 4) div 2 is -1.
        {0, 3, 3, 10, 10, true, true},
        {0, 2, 2, 9, 9, true, true},
        {0, 2, 2, 10, 10, true, false},
        // Without PixelExact any answer is yes.
        {0, 4, 4, 12, 12, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pattern " << c.Pattern << " box " << c.BoxW << " dot "
                                          << c.DotX << "," << c.DotY);
        Scene s;
        auto& asker = s.Engine.Create<TImageSprite>();
        asker.PictureItem = two.get();
        asker.X = asker.Y = 10;
        asker.Width = c.BoxW;
        asker.Height = c.BoxH;
        asker.FrameCount = 2;
        asker.FramePos = c.Pattern + 0.5;
        asker.PixelExact = c.PixelExact;
        auto& other = s.Engine.Create<TImageSprite>();
        other.PictureItem = dot.get();
        other.X = c.DotX;
        other.Y = c.DotY;
        other.Width = other.Height = 1;
        EXPECT_EQ(asker.TestHit(other), c.Hit);
    }
    // A sprite that is no image sprite is always hit.
    Scene s;
    auto& asker = s.Engine.Create<TImageSprite>();
    asker.PictureItem = two.get();
    asker.PixelExact = true;
    EXPECT_TRUE(asker.TestHit(s.Engine.Create<TSprite>()));
}

TEST(SpriteHitTest, FindsTheOneSharedPixelAcrossWidePictures) {
    // Pictures wider than 64 pixels, one opaque pixel each, at any offset from each other.
    struct Case {
        int Ax, AColumn;  // the first sprite's x and the column of its opaque pixel (of 130)
        int Bx, BColumn;  // the second's (of 90)
        bool Hit;
    };
    const Case cases[] = {
        {-5, 70, 65, 0, true},    {-5, 70, 64, 0, false},  {-5, 70, 66, 0, false},
        {-5, 70, -15, 80, true},  {-5, 129, 35, 89, true}, {-5, 129, 36, 89, false},
        {-5, 0, -68, 63, true},   {-5, 0, -69, 64, true},  {-5, 0, -70, 64, false},
        {100, 64, 74, 89, false}, {100, 63, 74, 89, true},
    };
    auto line = [](int width, int column) {
        std::string row(width, '.');
        row[column] = 'a';
        return RowsItem({row});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.Ax << "+" << c.AColumn << " against " << c.Bx << "+" << c.BColumn);
        const auto a = line(130, c.AColumn), b = line(90, c.BColumn);
        Scene s;
        auto& first = s.Engine.Create<TImageSprite>();
        auto& second = s.Engine.Create<TImageSprite>();
        first.PictureItem = a.get();
        second.PictureItem = b.get();
        first.X = c.Ax;
        second.X = c.Bx;
        first.Width = 130;
        second.Width = 90;
        first.Height = second.Height = 1;
        first.PixelExact = second.PixelExact = true;
        EXPECT_EQ(first.TestHit(second), c.Hit);
        EXPECT_EQ(second.TestHit(first), c.Hit);
    }
}

TEST(ImageSprite, BaseMoveStepAdvancesTheAnimation) {
    struct Case {
        double Pos, Speed;
        int Count;
        bool Looped;
        int MoveCount;
        double ExpectedPos, ExpectedSpeed;
    };
    const Case cases[] = {
        // Looped: wraps into [0, FrameCount) and keeps the fraction.
        {0, 0.25, 4, true, 18, 0.5, 0.25},
        {3.5, 1, 4, true, 1, 0.5, 1},
        {0, 1, 4, true, 4, 0, 1},
        {0, 0.02, 8, true, 1000, 4, 0.02},
        {0, -0.5, 4, true, 3, 2.5, -0.5},
        {0, -1, 4, true, 9, 3, -1},
        {2.5, 1, 0, true, 3, 0, 1},
        {2.5, 1, -1, true, 3, 0, 1},
        // Not looped: held at the last pattern, or at 0 going backwards, and stopped there.
        {0, 1, 4, false, 10, 3, 0},
        {0, 1, 4, false, 4, 3, 0},
        {0, 0.5, 4, false, 7, 3.5, 0.5},
        {1, -1, 4, false, 3, 0, 0},
        {0, 0.02, 0, false, 10, 0, 0},
        {2.7, 0, 4, false, 100, 2.7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Pos << " + " << c.MoveCount << " x " << c.Speed
                                          << " of " << c.Count << (c.Looped ? " looped" : ""));
        Scene s;
        auto& sprite = s.Engine.Create<TImageSprite>();
        sprite.FramePos = c.Pos;
        sprite.FrameSpeed = c.Speed;
        sprite.FrameCount = c.Count;
        sprite.FrameLooped = c.Looped;
        sprite.MoveStep(c.MoveCount);
        EXPECT_NEAR(sprite.FramePos, c.ExpectedPos, 1e-9);
        EXPECT_EQ(sprite.FrameSpeed, c.ExpectedSpeed);
    }
}

TEST(ImageSprite, PatternIsTheAnimationPositionCutTowardZeroFromFrameStart) {
    struct Case {
        double Pos;
        int Start, Pattern;
    };
    for (const Case& c :
         {Case{2.99, 0, 2}, Case{2.99, 3, 5}, Case{-0.5, 0, 0}, Case{-1.5, 2, 1}, Case{0, 0, 0}}) {
        Scene s;
        auto& sprite = s.Engine.Create<TImageSprite>();
        sprite.FramePos = c.Pos;
        sprite.FrameStart = c.Start;
        EXPECT_EQ(sprite.Pattern(), c.Pattern) << c.Pos << " from " << c.Start;
    }
}

TEST(ImageSprite, TruncCutsTowardZeroAndHoldsFarValuesInRange) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        double V;
        int Expected;
    };
    for (const Case& c : {Case{2.7, 2}, Case{-2.7, -2}, Case{-0.5, 0}, Case{1e300, kMax},
                          Case{-1e300, kMin}, Case{std::nan(""), 0}})
        EXPECT_EQ(Trunc(c.V), c.Expected) << c.V;
}

TEST(ImageSprite, DrawSelfCentresThePictureInTheBoxAndShowsTheCurrentPattern) {
    const auto item = RowsItem({"aaaabbbb", "aaaabbbb", "aaaabbbb", "aaaabbbb"}, 4, 4);
    struct Case {
        double X, Y;
        int W, H;
        double FramePos;
        std::vector<std::string> Surface;
    };
    const Case cases[] = {
        {1, 1, 4, 4, 0, {"------", "-aaaa-", "-aaaa-", "-aaaa-", "-aaaa-", "------"}},
        {0, 0, 6, 6, 1.7, {"------", "-bbbb-", "-bbbb-", "-bbbb-", "-bbbb-", "------"}},
        {0, 0, 5, 6, 0, {"------", "aaaa--", "aaaa--", "aaaa--", "aaaa--", "------"}},
        // (1 - 4) div 2 = -1 and (3 - 4) div 2 = 0: cut toward zero, also when negative.
        {2, 1, 1, 3, 0, {"------", "-aaaa-", "-aaaa-", "-aaaa-", "-aaaa-", "------"}},
        {0.9, -0.9, 8, 4, 0, {"--aaaa", "--aaaa", "--aaaa", "--aaaa", "------", "------"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.X << "," << c.Y << " box " << c.W << "x" << c.H);
        std::vector<std::string> log;
        Surface surface(6, 6);
        TDXSpriteEngine engine(surface);
        auto& sprite = engine.Create<TImageSprite>();
        sprite.PictureItem = item.get();
        sprite.X = c.X;
        sprite.Y = c.Y;
        sprite.Width = c.W;
        sprite.Height = c.H;
        sprite.FrameCount = 2;
        sprite.FramePos = c.FramePos;
        sprite.DrawSelf();
        EXPECT_EQ(SurfaceRows(surface), c.Surface);
    }
}

TEST(BackgroundSprite, TilesPatternZeroOverTheWholeSurfaceFromItsPositionModuloTheTile) {
    // Pattern 0 is the left 3 x 2 of the picture; the fourth column belongs to no pattern.
    const auto texture = RowsItem({"abcd", "efgh"}, 3, 0, false);
    const auto keyed = RowsItem({"a.cd", ".fgh"}, 3, 0, true);
    struct Case {
        TPictureCollectionItem* Texture;
        double X, Y;
        std::vector<std::string> Surface;
    };
    const Case cases[] = {
        {texture.get(), 0, 0, {"abcabcab", "efgefgef", "abcabcab", "efgefgef", "abcabcab"}},
        {texture.get(), 1, 0, {"cabcabca", "gefgefge", "cabcabca", "gefgefge", "cabcabca"}},
        {texture.get(), -1, -1, {"fgefgefg", "bcabcabc", "fgefgefg", "bcabcabc", "fgefgefg"}},
        {texture.get(), -1.9, 0.9, {"bcabcabc", "fgefgefg", "bcabcabc", "fgefgefg", "bcabcabc"}},
        {texture.get(), 7, 3, {"gefgefge", "cabcabca", "gefgefge", "cabcabca", "gefgefge"}},
        {texture.get(), -3000, 0, {"abcabcab", "efgefgef", "abcabcab", "efgefgef", "abcabcab"}},
        // Keyed pixels show what lay on the surface before.
        {keyed.get(), 1, 0, {"caicaica", "gjfgjfgj", "cakcakca", "glfglfgl", "camcamca"}},
        {keyed.get(), -1, -1, {"fgifgifg", "jcajcajc", "fgkfgkfg", "lcalcalc", "fgmfgmfg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.X << "," << c.Y);
        Surface surface(8, 5);
        TDXSpriteEngine engine(surface);
        auto& ground = engine.Create<TBackgroundSprite>();
        ground.SetTileMap(1, 1);
        ground.PictureItem = c.Texture;
        ground.Tiled = true;
        ground.X = c.X;
        ground.Y = c.Y;
        EXPECT_EQ(ground.BoxRect(), surface.Bounds());
        for (int frame = 0; frame < 2; ++frame) {
            surface = SurfaceFromRows({"iiiiiiii", "jjjjjjjj", "kkkkkkkk", "llllllll", "mmmmmmmm"});
            engine.DrawAll();
            EXPECT_EQ(SurfaceRows(surface), c.Surface) << "frame " << frame;
        }
    }
}

}  // namespace brizolan::testing
