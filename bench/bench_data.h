#pragma once
// What the benchmarks stand on: the data files, the picture list read from them, a count of
// the allocations made, and the whole game on the headless backend with a way to put a
// scene back as it was before each measured tick.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/formek.h"
#include "platform/headless/headless.h"

namespace brizolan::bench {

// The folder holding Data.orv and Sound.orv: the ones the build made, or, while the build
// has none that load, the test fixtures written into a temporary folder.
const std::string& DataDir();
// Whether DataDir holds the built data files (false: the fixtures).
bool BuiltData();

// The pictures of Data.orv, readied for drawing; read once per run.
const TDXImageList& Pictures();

// A plane-sized sprite of a realistic shape: the built "letadlo", or, on the fixtures
// (plain ellipses), an ellipse of the plane's size with the wings cut in and holes through.
TPictureCollectionItem& KeyedSprite();

// Allocations made through operator new since the program started.
std::uint64_t Allocations();

// The game as the program runs it headless: FormCreate and the first showing of the window,
// in the data folder, with a fixed seed. With a screen given, the game shows its frames
// there instead of on the headless one.
class GameRun {
  public:
    explicit GameRun(DisplayBackend* screen = nullptr);

    void Tick(int count = 1, int lag = 10);
    void Key(std::uint16_t key);
    GameState& State() { return Formek.Game.State; }
    // The image sprite created as number id (0 the ground, 1 the background picture, 2 to 12
    // the "strom1" trees, 13 to 18 the "strom2" trees, 19 to 23 the ducks, 24 the plane, 25
    // the propeller).
    TImageSprite& Image(int id);

    // Remembers the game state, the random generator and every sprite's place, picture and
    // animation; Restore puts them back and answers false when a sprite has been removed
    // since (a scene that loses sprites cannot be repeated).
    void Save();
    bool Restore();

    HeadlessDisplay Display;
    HeadlessAudio Audio;
    HeadlessInput Input;
    TFormek Formek;

  private:
    struct SpriteState {
        TSprite* sprite;
        double x, y;
        int z;
        bool collidable;
        TPictureCollectionItem* picture;
        int frameCount, frameStart;
        double framePos, frameSpeed;
        bool frameLooped, pixelExact;
    };
    GameState savedState_;
    std::uint32_t savedSeed_ = 0;
    std::vector<SpriteState> savedSprites_;
};

// The scenes the tick benchmarks measure, each reached from the start: the main menu once
// its lines have slid in; mission level 1 in flight with its eleven trees on the screen;
// mission level 5 with the clouds, a damaged plane's smoke and all 22 obstacles on the
// screen; the crash there, the explosion half way through.
void MainMenu(GameRun& run);
void MissionLevel1(GameRun& run);
void MissionLevel5(GameRun& run);
void Crash(GameRun& run);

}  // namespace brizolan::bench
