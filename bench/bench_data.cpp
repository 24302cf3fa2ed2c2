#include "bench_data.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "platform/error.h"
#include "platform/input.h"
#include "support/fixture_data.h"

// Every allocation of the program is counted, so that a benchmark can show what its
// operation allocates; not under AddressSanitizer, which has an operator new of its own.
namespace {
std::atomic<std::uint64_t> allocations{0};
}

#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The sized ones are declared by <new> only where sized deallocation is on (clang leaves it
// off by default).
void operator delete(void* p, std::size_t) noexcept;
void operator delete[](void* p, std::size_t) noexcept;
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace brizolan::bench {

namespace {

// Tries both files by really loading them, so a missing or unreadable one rejects the folder.
// Exceptions other than GameError pass through.
bool Loads(const std::string& dir) {
    try {
        TDXImageList pictures;
        TDXWaveList waves;
        pictures.LoadDataFile(dir + "/Data.orv");
        waves.LoadDataFile(dir + "/Sound.orv");
        return true;
    } catch (const GameError&) {
        return false;
    }
}

struct Data {
    std::string Dir;
    bool Built = false;
    bool Temporary = false;

    Data() {
        if (Loads(BRIZOLAN_DATA_DIR)) {
            Dir = BRIZOLAN_DATA_DIR;
            Built = true;
        } else {
            Dir = testing::TempDir("bench");
            Temporary = true;
            testing::WriteGameData(Dir);
        }
    }
    ~Data() {
        std::error_code ignored;
        // Only the generated folder is removed, never the built one; the error code keeps a failed
        // removal from throwing out of the destructor.
        if (Temporary) std::filesystem::remove_all(Dir, ignored);
    }
};

const Data& TheData() {
    static const Data data;
    return data;
}

}  // namespace

const std::string& DataDir() {
    return TheData().Dir;
}
bool BuiltData() {
    return TheData().Built;
}

const TDXImageList& Pictures() {
    static const TDXImageList pictures = [] {
        TDXImageList list;
        list.LoadDataFile(DataDir() + "/Data.orv");
        list.ReadyAll();
        return list;
    }();
    return pictures;
}

// Without built data, a drawn picture takes the name and place of the real one, so a benchmark
// runs either way, though on different pixels.
TPictureCollectionItem& KeyedSprite() {
    if (BuiltData()) return Pictures().FindPicture("letadlo");
    static const std::unique_ptr<TPictureCollectionItem> item = [] {
        auto i = std::make_unique<TPictureCollectionItem>();
        i->Name = "letadlo";
        i->Picture = testing::Picture(120, 100, [](int x, int y) {
            // The half measures from pixel centres, which makes the ellipse symmetric in the 120
            // by 100 picture.
            const double dx = (x + 0.5 - 60) / 60, dy = (y + 0.5 - 50) / 50;
            const bool inside = dx * dx + dy * dy <= 1.0;
            // Cuts away the lower corners and every fifth 12 by 10 cell along the rows: pixel (24,
            // 30) lies in cell 2, 3, whose sum 5 is cut. Keyed gaps thus also fall inside the
            // shape.
            const bool cut = (y > 60 && (x < 30 || x >= 90)) || (x / 12 + y / 10) % 5 == 0;
            // Adding x varies the colour by column; blue goes from 40 to at most 159, so nothing
            // carries into green.
            return inside && !cut ? 0xC62828u + static_cast<std::uint32_t>(x) : testing::kKey;
        });
        i->Transparent = true;
        i->TransparentColor = testing::kKey;
        i->Prepare();
        i->Ready();
        return i;
    }();
    return *item;
}

std::uint64_t Allocations() {
    return allocations.load(std::memory_order_relaxed);
}

GameRun::GameRun(DisplayBackend* screen) : Formek(screen ? *screen : Display, &Audio, Input, 100) {
    Formek.Seed = 1;
    testing::InFolder in(DataDir());
    Formek.FormCreate();
    Formek.DXDraw.Initialize();
}

void GameRun::Tick(int count, int lag) {
    for (int i = 0; i < count; ++i) {
        // The audio moves on before the game does, by 16000 for a lag of 16; the cast comes first
        // so the product is computed in 64 bits.
        Audio.Advance(static_cast<std::uint64_t>(lag) * 1000);
        Formek.DXTimerTimer(lag);
    }
}

void GameRun::Key(std::uint16_t key) {
    Formek.FormKeyDown(key);
}

TImageSprite& GameRun::Image(int id) {
    TDXSpriteEngine& engine = Formek.DXSpriteEngine;
    // Searches by id, as positions need not match ids. A sprite of another class makes the cast
    // throw std::bad_cast.
    for (std::size_t i = 0; i < engine.Count(); ++i)
        if (engine.MoveOrder(i).Id() == id) return dynamic_cast<TImageSprite&>(engine.MoveOrder(i));
    throw GameError("no sprite number " + std::to_string(id));
}

void GameRun::Save() {
    savedState_ = State();
    savedSeed_ = Formek.Game.Random.SeedValue();
    savedSprites_.clear();
    TDXSpriteEngine& engine = Formek.DXSpriteEngine;
    for (std::size_t i = 0; i < engine.Count(); ++i) {
        TSprite& s = engine.MoveOrder(i);
        // Keeps a pointer to the sprite, not a copy, so the sprite must still live when Restore
        // runs. The image fields stay zero for other classes, and Restore skips them by the same
        // cast.
        SpriteState saved{&s, s.X, s.Y, s.Z(), s.Collidable, nullptr, 0, 0, 0, 0, false, false};
        if (auto* image = dynamic_cast<TImageSprite*>(&s)) {
            saved.picture = image->PictureItem;
            saved.frameCount = image->FrameCount;
            saved.frameStart = image->FrameStart;
            saved.framePos = image->FramePos;
            saved.frameSpeed = image->FrameSpeed;
            saved.frameLooped = image->FrameLooped;
            saved.pixelExact = image->PixelExact;
        }
        savedSprites_.push_back(saved);
    }
}

bool GameRun::Restore() {
    TDXSpriteEngine& engine = Formek.DXSpriteEngine;
    // A different count means sprites were added or removed since Save; this returns before
    // anything has been changed.
    if (engine.Count() != savedSprites_.size()) return false;
    State() = savedState_;
    // With the generator set back too, the ticks that follow draw the same random numbers again.
    Formek.Game.Random.Seed(savedSeed_);
    for (const SpriteState& saved : savedSprites_) {
        TSprite& s = *saved.sprite;
        s.X = saved.x;
        s.Y = saved.y;
        s.SetZ(saved.z);
        s.Collidable = saved.collidable;
        if (auto* image = dynamic_cast<TImageSprite*>(&s)) {
            image->PictureItem = saved.picture;
            image->FrameCount = saved.frameCount;
            image->FrameStart = saved.frameStart;
            image->FramePos = saved.framePos;
            image->FrameSpeed = saved.frameSpeed;
            image->FrameLooped = saved.frameLooped;
            image->PixelExact = saved.pixelExact;
        }
    }
    return true;
}

// The main menu once its lines have slid in.
void MainMenu(GameRun& run) {
    run.Tick(400);
}

// Mission level 1 in flight: "Nová Hra", "Smrtonosná mise", Enter on the story, the start
// picture gone; then the eleven trees of the level on the screen, clear of the plane.
void MissionLevel1(GameRun& run) {
    run.Tick(400);
    for (int i = 0; i < 3; ++i) {
        run.Key(vk::Return);
        run.Tick(20);
    }
    for (int i = 0; i < 1000 && run.State().LevelPhase != PhaseFlying; ++i) run.Tick();
    run.Tick(20);
    for (int id = 2; id <= 12; ++id) {
        const int slot = id - 2;
        run.Image(id).X = 30 + 130 * (slot % 6);
        run.Image(id).Y = 40 + 170 * (slot / 6) + 25 * (slot % 2);
    }
}

// Mission level 5 in flight with the clouds, the smoke of a damaged plane (Health 2) and all
// 22 obstacles on the screen, clear of the plane.
void MissionLevel5(GameRun& run) {
    MissionLevel1(run);
    GameState& s = run.State();
    s.Level = 5;
    s.Health = 2;
    s.SpawnCount = 10;
    for (int id = 2; id <= 23; ++id) {
        const int slot = id - 2;
        run.Image(id).X = 20 + 130 * (slot % 6);
        run.Image(id).Y = 10 + 120 * (slot / 6) + 20 * (slot % 2);
    }
    s.Cloud1X = 150;  // its pair at x 200, 100 higher
    s.Cloud1Y = 250;
    s.Cloud2X = 500;  // its pair at x 200, 130 higher
    s.Cloud2Y = 380;
}

// The crash in mission level 5: a tree on the plane takes the last point of health; the
// explosion is half way through and the crash message is sliding in.
void Crash(GameRun& run) {
    MissionLevel5(run);
    run.State().Health = 1;
    run.Image(2).X = run.Image(24).X;
    run.Image(2).Y = run.Image(24).Y;
    run.Tick(30);
}

}  // namespace brizolan::bench
