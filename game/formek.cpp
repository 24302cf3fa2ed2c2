#include "game/formek.h"

#include <charconv>
#include <string>
#include <string_view>

#include "game/screens.h"
#include "game/text_lines.h"
#include "platform/error.h"
#include "sprites/game_sprites.h"

namespace brizolan {

namespace {
// The start-up.
constexpr int kCloudStartRange = 700;                      // a cloud starts at Random(700) across
constexpr int kCloud1StartY = -300, kCloud2StartY = -400;  // and this far above the screen
constexpr int kGroundZ = -3, kBackgroundZ = 6, kTreeZ = 2, kDuckZ = 5, kPlaneZ = 4;
constexpr int kObstacleSpread = 1000;  // an obstacle starts Random(1000) below its kind's base
constexpr int kPlaneStartX = 427, kPlaneStartY = 500;  // it rises from here as flying begins
constexpr double kPropellerSpeed = 0.02;               // patterns per millisecond

// The frame handler.
constexpr int kHealthIconStep = 40, kHealthIconX = -20, kHealthIconY = 10;  // icon j at 40j - 20
constexpr int kSmokeX = 45, kSmokeY = 30;  // the smoke beside the damaged plane, from its corner

// The clouds of mission level 5: two pairs drifting down a pixel a tick, each a cloud and a
// second one above it, more opaque in the later pair.
constexpr int kCloudWidth = 100, kCloudHeight = 70;  // the rectangle each cloud is stretched to
constexpr int kCloudSpawnLimit = 120;  // past this many re-entries the clouds drift away
constexpr int kSecondCloudModulus = 35, kSecondCloudStep = 20;  // its x: (x mod 35) x 20
constexpr int kCloud1Alpha = 110, kCloud1SecondAlpha = 140, kCloud1SecondAbove = 100;
constexpr int kCloud2Alpha = 170, kCloud2SecondAlpha = 200, kCloud2SecondAbove = 130;
constexpr int kCloud1Bottom = 700, kCloud2Bottom = 800;  // past this a cloud comes in again
constexpr int kCloudReentryRange = 800, kCloudReentryY = -70;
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
    // The pictures of the other languages are not decoded: a third of the data file's
    // pictures, and as much of the start-up, that the run never shows.
    ImageList.Skip = [shown = Game.TextLanguage](std::string_view name) {
        for (const Language other : {Language::Czech, Language::English}) {
            const std::string_view suffix = PictureSuffix(other);
            if (other != shown && !suffix.empty() && name.ends_with(suffix)) return true;
        }
        return false;
    };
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
    SetMainMenuFirst(Game);
    s.Screen = ScreenMainMenu;
    s.Level = 1;
    s.Health = Game.Assist.StartHealth;
    s.LevelCleared = false;
    s.ShowAuthors = false;
    s.GameMode = ModeNone;
    s.Cloud1X = Game.Random(kCloudStartRange);
    s.Cloud1Y = kCloud1StartY;
    s.Cloud2X = Game.Random(kCloudStartRange);
    s.Cloud2Y = kCloud2StartY;

    // The sprites, in the order in which they move every tick.
    auto& ground = DXSpriteEngine.Create<TBackgroundSprite>();
    ground.SetTileMap(1, 1);
    ground.PictureItem = &ImageList.FindPicture("texture");
    ground.SetZ(kGroundZ);
    ground.Tiled = true;

    auto& background = DXSpriteEngine.Create<TPozadiSprite>(Game);
    background.PictureItem = &ImageList.FindPicture("pozadi_menu");
    background.X = 0;
    background.Y = 0;
    background.SetZ(kBackgroundZ);
    background.Width = background.PictureItem->ItemWidth();
    background.Height = background.PictureItem->ItemHeight();

    struct Obstacles {
        const char* picture;
        int count;
        int z;
        int yBase;  // Y = Random(kObstacleSpread) + yBase: all above the screen
    };
    for (const Obstacles& kind :
         {Obstacles{"strom1", 11, kTreeZ, -1500}, Obstacles{"strom2", 6, kTreeZ, -1500},
          Obstacles{"kachna", 5, kDuckZ, -1800}}) {
        for (int i = 0; i < kind.count; ++i) {
            auto& obstacle = DXSpriteEngine.Create<TStromSprite>(Game);
            obstacle.PictureItem = &ImageList.FindPicture(kind.picture);
            obstacle.X = Game.Random(Game.ClientWidth - obstacle.PictureItem->ItemWidth());
            obstacle.Y = Game.Random(kObstacleSpread) + kind.yBase;
            obstacle.SetZ(kind.z);
            obstacle.Width = obstacle.PictureItem->ItemWidth();
            obstacle.Height = obstacle.PictureItem->ItemHeight();
        }
    }

    auto& plane = DXSpriteEngine.Create<TLetadloSprite>(Game);
    plane.PictureItem = &ImageList.FindPicture("letadlo");
    plane.X = kPlaneStartX;
    plane.Y = kPlaneStartY;
    plane.SetZ(kPlaneZ);
    plane.Width = plane.PictureItem->ItemWidth();
    plane.Height = plane.PictureItem->ItemHeight();
    Game.Plane = &plane;

    auto& propeller = DXSpriteEngine.Create<TVrtuleSprite>(Game);
    propeller.PictureItem = &ImageList.FindPicture("vrtule");
    propeller.X = kPlaneStartX + kHubOffsetX;
    propeller.Y = kPlaneStartY + kHubOffsetY;
    propeller.SetZ(kPlaneZ);
    propeller.FrameCount = propeller.PictureItem->PatternTotal();
    propeller.FrameSpeed = kPropellerSpeed;
    propeller.FrameLooped = true;
    propeller.Width = propeller.PictureItem->ItemWidth();
    propeller.Height = propeller.PictureItem->ItemHeight();
}

void TFormek::StartAtPart(int part) {
    GameState& s = Game.State;
    SetBlank(Game);
    s.GameMode = ModeMission;
    s.MenuCursor = 0;
    s.Health = Game.Assist.StartHealth;
    if (part <= 1) {
        // As "Smrtonosná mise" leaves it: the story of part 1, the intro still to come.
        s.Screen = ScreenStory;
        s.Level = 1;
        return;
    }
    // As the end of the part before leaves it: its story picture over the menu backdrop,
    // and Enter starts the part in flight.
    s.Screen = ScreenLevelDone;
    s.Level = part - 1;
    s.LevelCleared = true;
    s.LevelPhase = PhaseFlying;
}

void TFormek::DXTimerTimer(int LagCount) {
    if (!DXDraw.SurfaceReady()) return;
    DXInput.PollInput();
    DXSpriteEngine.MoveAll(LagCount);
    DXSpriteEngine.RemoveDead();
    DrawFrame();
    const SurfaceDamage damage = frameDraws_.Damage();
    DXDraw.Present(&damage);
}

void TFormek::DrawFrame() {
    GameState& s = Game.State;
    // Drawn when the frame is complete, keeping what the surface still shows (draw_list.h).
    const DeferredDrawing frame(DXDraw.OffscreenSurface(), frameDraws_);
    const DrawTarget target = frame.Target();
    auto drawFull = [&](std::string_view name) {
        Game.FindPictureInLanguage(name).DrawPattern(target, 0, 0, 0);
    };
    // "pribeh_cast_" and a level number, written into a buffer of the tick: no allocation,
    // and no printf, whose C library in the browser takes microseconds for it.
    char story[32] = "pribeh_cast_";
    auto storyName = [&](int level) {
        constexpr std::size_t kPrefix = sizeof "pribeh_cast_" - 1;
        const char* end = std::to_chars(story + kPrefix, story + sizeof story, level).ptr;
        return std::string_view(story, static_cast<std::size_t>(end - story));
    };

    // Left out when the sprites paint every pixel anyway (the menu backdrop, the ground).
    if (!DXSpriteEngine.CoversSurface()) ClearSurface(target, 0);
    DXSpriteEngine.DrawAll(target);
    DrawTextLines(Game, target);

    // The picture overlays of the current screen.
    if (s.ShowAuthors) drawFull("autori");
    if (s.Screen == ScreenLevelDone && s.GameMode == ModeMission && s.Level < 5)
        drawFull(storyName(s.Level + 1));
    if (s.Screen == ScreenStory) drawFull(storyName(s.Level));
    if (s.Screen == ScreenEnding1) drawFull("zaver_1");
    if (s.Screen == ScreenEnding2) drawFull("zaver_2");
    if (s.GameMode == ModeMission && s.Level == 5 &&
        (s.Screen == ScreenPlaying || s.Screen == ScreenCrashed))
        CloudStep(target);

    // One health icon per point.
    if (s.Screen == ScreenPlaying || s.Screen == ScreenQuitQuery)
        for (int j = 1; j <= s.Health; ++j)
            Game.FindPicture(Game.Drawn.VrtuleMenu)
                .DrawPattern(target, kHealthIconStep * j + kHealthIconX, kHealthIconY, 0);

    // A run with assists says so where it ends.
    if (s.Screen == ScreenCrashed || s.Screen == ScreenEnding1 || s.Screen == ScreenEnding2)
        DrawAssistNote(Game, target);

    // The smoke cycle goes on in every drawn tick; it shows only beside the damaged plane.
    s.SmokeFrame = static_cast<std::uint8_t>(s.SmokeFrame + 1);
    if (s.SmokeFrame == Game.FindPicture(Game.Drawn.Kour).PatternTotal()) s.SmokeFrame = 0;
    if (s.Health > 0 && Damaged(s.Health, Game.Assist) && s.Screen == ScreenPlaying)
        Game.FindPicture(Game.Drawn.Kour)
            .DrawPattern(target, Trunc(static_cast<double>(s.PlaneX)) + kSmokeX,
                         Trunc(static_cast<double>(s.PlaneY)) + kSmokeY, s.SmokeFrame);
}

void TFormek::CloudStep(DrawTarget target) {
    GameState& s = Game.State;
    auto cloud = [&](int x, int y, int alpha) {
        Game.FindPicture(Game.Drawn.Mrak)
            .DrawBlended(target, {x, y, x + kCloudWidth, y + kCloudHeight}, 0, alpha);
    };
    // The second cloud of a pair stands at (x mod 35) x 20; mod keeps the dividend's sign.
    auto second = [](int x) { return (x % kSecondCloudModulus) * kSecondCloudStep; };
    // The cloud's height stands where its width would be expected; kept as it plays.
    auto reentryX = [&] {
        return Game.Random(kCloudReentryRange) - Game.FindPicture(Game.Drawn.Mrak).ItemHeight();
    };
    cloud(s.Cloud1X, s.Cloud1Y, kCloud1Alpha);
    cloud(second(s.Cloud1X), s.Cloud1Y - kCloud1SecondAbove, kCloud1SecondAlpha);
    s.Cloud1Y += 1;
    if (s.Cloud1Y > kCloud1Bottom && s.SpawnCount < kCloudSpawnLimit) {
        s.Cloud1X = reentryX();
        s.Cloud1Y = kCloudReentryY;
    }
    cloud(s.Cloud2X, s.Cloud2Y, kCloud2Alpha);
    cloud(second(s.Cloud2X), s.Cloud2Y - kCloud2SecondAbove, kCloud2SecondAlpha);
    s.Cloud2Y += 1;
    if (s.Cloud2Y > kCloud2Bottom && s.SpawnCount < kCloudSpawnLimit) {
        s.Cloud2X = reentryX();
        s.Cloud2Y = kCloudReentryY;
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
    } catch (const GameError& e) {
        // Only the game's own error: anything else is a fault of the program, which ends
        // the run instead of being reported once and played on.
        message = e.what();
    }
    // A missing name fails again in every tick that asks for it; one report is enough.
    if (reported_.insert(message).second && OnError) OnError(message);
    return false;
}

}  // namespace brizolan
