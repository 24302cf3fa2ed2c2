// The sprite engine's hit tests and the picture list's look-up by name.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench_data.h"
#include "platform/sprite_engine.h"

namespace brizolan::bench {

namespace {

// Two plane-sized sprites, the second moved by (dx, dy) from the first, tested pixel-exact.
void TestHitPair(benchmark::State& state, int dx, int dy, bool expected) {
    Surface surface(800, 600);
    TDXSpriteEngine engine(surface);
    TPictureCollectionItem& item = KeyedSprite();
    auto place = [&](double x, double y) -> TImageSprite& {
        auto& s = engine.Create<TImageSprite>();
        s.PictureItem = &item;
        s.Width = item.ItemWidth();
        s.Height = item.ItemHeight();
        s.X = x;
        s.Y = y;
        s.PixelExact = true;
        return s;
    };
    TImageSprite& a = place(300, 200);
    TImageSprite& b = place(300 + dx, 200 + dy);
    if (a.TestHit(b) != expected) state.SkipWithError("the pair does not meet as intended");
    for (auto _ : state) benchmark::DoNotOptimize(a.TestHit(b));
}

// Overlapping by most of their area: the first rows in common already meet.
void TestHitOverlapping(benchmark::State& state) {
    TestHitPair(state, 40, 30, true);
}

// Boxes overlapping at the corners only, where both pictures are keyed: every row of the
// common part is compared and nothing meets, the slowest answer.
void TestHitCornersOnly(benchmark::State& state) {
    const TPictureCollectionItem& item = KeyedSprite();
    TestHitPair(state, item.ItemWidth() - 24, item.ItemHeight() - 20, false);
}

// One obstacle's collision scan over all 26 sprites, on a scene in flight: it overlaps two
// other trees, every other sprite lies elsewhere.
void CheckCollisionsScan(benchmark::State& state) {
    GameRun run;
    run.Tick();  // the obstacles' and the plane's move steps make them pixel-exact
    for (int id = 2; id <= 23; ++id) {
        run.Image(id).X = 40 + 30 * (id - 2);
        run.Image(id).Y = -400;
    }
    TImageSprite& obstacle = run.Image(2);
    obstacle.X = 300;
    obstacle.Y = 300;
    run.Image(3).X = 330;
    run.Image(3).Y = 320;
    run.Image(4).X = 260;
    run.Image(4).Y = 280;
    int met = 0;
    for (auto _ : state) benchmark::DoNotOptimize(met = obstacle.CheckCollisions());
    state.counters["met"] = met;
}

// FindPicture among n items: eight names the game asks for in every tick, in other letter
// cases, among filler items; one iteration looks up all eight.
void FindPictureAmong(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    static constexpr std::array<const char*, 8> kNames = {
        "Font1",  "vrtule_menu",   "Kour",          "mrak",
        "autori", "pribeh_cast_3", "strom1_deform", "kachna_mrtva"};
    static constexpr std::array<const char*, 8> kAsked = {
        "FONT1",  "Vrtule_Menu",   "kour",          "MRAK",
        "Autori", "PRIBEH_cast_3", "strom1_DEFORM", "Kachna_mrtva"};
    TDXImageList list;
    for (int i = 0; i < n - static_cast<int>(kNames.size()); ++i) {
        auto item = std::make_unique<TPictureCollectionItem>();
        item->Name = "item_" + std::to_string(i);
        list.Add(std::move(item));
    }
    for (const char* name : kNames) {
        auto item = std::make_unique<TPictureCollectionItem>();
        item->Name = name;
        list.Add(std::move(item));
    }
    for (auto _ : state)
        for (const char* name : kAsked) benchmark::DoNotOptimize(&list.FindPicture(name));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kAsked.size()));
}

}  // namespace

BENCHMARK(TestHitOverlapping)->Name("test_hit/overlapping");
BENCHMARK(TestHitCornersOnly)->Name("test_hit/corners_only");
BENCHMARK(CheckCollisionsScan)->Name("check_collisions/26_sprites");
BENCHMARK(FindPictureAmong)->Name("find_picture")->Arg(30)->Arg(3000);

}  // namespace brizolan::bench
