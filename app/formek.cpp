#include "app/formek.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "game/screens.h"
#include "game/text_lines.h"
#include "platform/error.h"
#include "sprites/game_sprites.h"

namespace brizolan {

namespace {
constexpr int kCloudWidth = 100, kCloudHeight = 70;  // the rectangle each cloud is stretched to
constexpr int kCloudSpawnLimit = 120;  // past this many re-entries the clouds drift away
}  // namespace

TFormek::TFormek(DisplayBackend& display, AudioDevice* audio, InputSource& input, int tickRate)
    : DXDraw(display, ImageList),
      DXTimer(tickRate),
      DXSpriteEngine(DXDraw.OffscreenSurface()),
      DXInput(input),
      Game(DXDraw, ImageList, WaveList, DXInput, DXSpriteEngine) {
    WaveList.SetDevice(audio);
    Game.Close = [this] { Close(); };
}

void TFormek::FormCreate() {
    GameState& s = Game.State;
    ImageList.LoadDataFile("Data.orv");
    WaveList.LoadDataFile("Sound.orv");
    seedUsed_ = Seed ? *Seed : ClockSeed();
    Game.Random.Seed(seedUsed_);
    DXDraw.SetClientSize(kSurfaceWidth, kSurfaceHeight);
    Game.ClientWidth = kSurfaceWidth;
    DXDraw.ShowCursor(false);
    s.Crashed = 0;
    s.LevelPhase = PhaseIntro;
    s.SpawnCount = 0;
    SetMainMenuLines(s);
    s.TextX1 = DXDraw.SurfaceWidth();
    s.TextX2 = DXDraw.SurfaceWidth() + 30;
    s.TextX3 = DXDraw.SurfaceWidth() + 60;
    s.TextX4 = -20 * static_cast<std::int32_t>(s.TextLine4.size());
    s.Screen = ScreenMainMenu;
    s.MenuCursor = 1;
    s.Level = 1;
    s.Health = 3;
    s.LevelCleared = false;
    s.ShowAuthors = false;
    s.GameMode = ModeNone;
    s.Cloud1X = Game.Random(700);
    s.Cloud1Y = -300;
    s.Cloud2X = Game.Random(700);
    s.Cloud2Y = -400;

    // The sprites, in the order in which they move every tick.
    auto& ground = DXSpriteEngine.Create<TBackgroundSprite>();
    ground.SetTileMap(1, 1);
    ground.PictureItem = &ImageList.FindPicture("texture");
    ground.SetZ(-3);
    ground.Tiled = true;

    auto& background = DXSpriteEngine.Create<TPozadiSprite>(Game);
    background.PictureItem = &ImageList.FindPicture("pozadi_menu");
    background.X = 0;
    background.Y = 0;
    background.SetZ(6);
    background.Width = background.PictureItem->ItemWidth();
    background.Height = background.PictureItem->ItemHeight();

    struct Obstacles {
        const char* picture;
        int count;
        int z;
        int yBase;  // Y = Random(1000) + yBase: all above the screen
    };
    for (const Obstacles& kind :
         {Obstacles{"strom1", 11, 2, -1500}, Obstacles{"strom2", 6, 2, -1500},
          Obstacles{"kachna", 5, 5, -1800}}) {
        for (int i = 0; i < kind.count; ++i) {
            auto& obstacle = DXSpriteEngine.Create<TStromSprite>(Game);
            obstacle.PictureItem = &ImageList.FindPicture(kind.picture);
            obstacle.X = Game.Random(Game.ClientWidth - obstacle.PictureItem->ItemWidth());
            obstacle.Y = Game.Random(1000) + kind.yBase;
            obstacle.SetZ(kind.z);
            obstacle.Width = obstacle.PictureItem->ItemWidth();
            obstacle.Height = obstacle.PictureItem->ItemHeight();
        }
    }

    auto& plane = DXSpriteEngine.Create<TLetadloSprite>(Game);
    plane.PictureItem = &ImageList.FindPicture("letadlo");
    plane.X = 427;
    plane.Y = 500;
    plane.SetZ(4);
    plane.Width = plane.PictureItem->ItemWidth();
    plane.Height = plane.PictureItem->ItemHeight();

    auto& propeller = DXSpriteEngine.Create<TVrtuleSprite>(Game);
    propeller.PictureItem = &ImageList.FindPicture("vrtule");
    propeller.X = 476;  // the plane's place + the hub offset (49, 21)
    propeller.Y = 521;
    propeller.SetZ(4);
    propeller.FrameCount = propeller.PictureItem->PatternTotal();
    propeller.FrameSpeed = 0.02;
    propeller.FrameLooped = true;
    propeller.Width = propeller.PictureItem->ItemWidth();
    propeller.Height = propeller.PictureItem->ItemHeight();
}

void TFormek::DXTimerTimer(int LagCount) {
    GameState& s = Game.State;
    Surface& surface = DXDraw.OffscreenSurface();
    auto drawFull = [&](std::string_view name) {
        ImageList.FindPicture(name).DrawPattern(surface, 0, 0, 0);
    };
    // "pribeh_cast_" and a level number, written into a buffer of the tick: no allocation.
    char story[32];
    auto storyName = [&](int level) {
        const int length = std::snprintf(story, sizeof story, "pribeh_cast_%d", level);
        return std::string_view(story, static_cast<std::size_t>(length));
    };

    if (!DXDraw.SurfaceReady()) return;
    DXInput.PollInput();
    DXSpriteEngine.MoveAll(LagCount);
    DXSpriteEngine.RemoveDead();
    // Left out when the sprites paint every pixel anyway (the menu backdrop, the ground).
    if (!DXSpriteEngine.CoversSurface()) ClearSurface(surface, 0);
    DXSpriteEngine.DrawAll();
    DrawTextLines(Game);

    // The picture overlays of the current screen.
    if (s.ShowAuthors) drawFull("autori");
    if (s.Screen == ScreenLevelDone && s.GameMode == ModeMission && s.Level < 5)
        drawFull(storyName(s.Level + 1));
    if (s.Screen == ScreenStory) drawFull(storyName(s.Level));
    if (s.Screen == ScreenEnding1) drawFull("zaver_1");
    if (s.Screen == ScreenEnding2) drawFull("zaver_2");
    if (s.GameMode == ModeMission && s.Level == 5 &&
        (s.Screen == ScreenPlaying || s.Screen == ScreenCrashed))
        CloudStep();

    // One health icon per point.
    if (s.Screen == ScreenPlaying || s.Screen == ScreenQuitQuery)
        for (int j = 1; j <= s.Health; ++j)
            ImageList.FindPicture("vrtule_menu").DrawPattern(surface, 40 * j - 20, 10, 0);

    // The smoke cycle goes on in every drawn tick; it shows only beside the damaged plane.
    s.SmokeFrame = static_cast<std::uint8_t>(s.SmokeFrame + 1);
    if (s.SmokeFrame == ImageList.FindPicture("Kour").PatternTotal()) s.SmokeFrame = 0;
    if ((s.Health == 1 || s.Health == 2) && s.Screen == ScreenPlaying)
        ImageList.FindPicture("Kour").DrawPattern(
            surface, Trunc(static_cast<double>(s.PlaneX)) + 45,
            Trunc(static_cast<double>(s.PlaneY)) + 30, s.SmokeFrame);

    DXDraw.Present();
}

void TFormek::CloudStep() {
    GameState& s = Game.State;
    Surface& surface = DXDraw.OffscreenSurface();
    auto cloud = [&](int x, int y, int alpha) {
        ImageList.FindPicture("mrak").DrawBlended(
            surface, {x, y, x + kCloudWidth, y + kCloudHeight}, 0, alpha);
    };
    // The second cloud of a pair stands at (x mod 35) x 20; mod keeps the dividend's sign.
    cloud(s.Cloud1X, s.Cloud1Y, 110);
    cloud((s.Cloud1X % 35) * 20, s.Cloud1Y - 100, 140);
    s.Cloud1Y += 1;
    if (s.Cloud1Y > 700 && s.SpawnCount < kCloudSpawnLimit) {
        // The cloud's height stands where its width would be expected; kept as it plays.
        s.Cloud1X = Game.Random(800) - ImageList.FindPicture("mrak").ItemHeight();
        s.Cloud1Y = -70;
    }
    cloud(s.Cloud2X, s.Cloud2Y, 170);
    cloud((s.Cloud2X % 35) * 20, s.Cloud2Y - 130, 200);
    s.Cloud2Y += 1;
    if (s.Cloud2Y > 800 && s.SpawnCount < kCloudSpawnLimit) {
        s.Cloud2X = Game.Random(800) - ImageList.FindPicture("mrak").ItemHeight();
        s.Cloud2Y = -70;
    }
}

void TFormek::FormKeyDown(std::uint16_t key) {
    brizolan::FormKeyDown(Game, key);
}

bool TFormek::RunHandler(const std::function<void()>& handler) {
    std::string message;
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        message = e.what();
    }
    // A missing name fails again in every tick that asks for it; one report is enough.
    if (reported_.insert(message).second && OnError) OnError(message);
    return false;
}

}  // namespace brizolan
