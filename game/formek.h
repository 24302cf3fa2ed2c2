#pragma once
// The game window: its seven components and its three handlers.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "game/game.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/draw_list.h"
#include "platform/input.h"
#include "platform/picture.h"
#include "platform/sprite_engine.h"
#include "platform/timer.h"
#include "platform/wave.h"

namespace brizolan {

class TFormek {
  public:
    // The devices of a backend; audio may be absent (then the game runs silent).
    TFormek(DisplayBackend& display, AudioDevice* audio, InputSource& input, int tickRate);

    TDXImageList ImageList;
    TDXDraw DXDraw;
    TDXTimer DXTimer;
    TDXSpriteEngine DXSpriteEngine;
    TDXInput DXInput;
    TDXWaveList WaveList;
    GameContext Game;

    // The creation handler: loads the data files, gives the state its start values and
    // makes all sprites. Throws GameError; the later steps are then not done.
    void FormCreate();
    // After FormCreate: the mission at the story picture of part 1 to 5, as if the part
    // before had just been cleared, with full health and the plane at its start place.
    void StartAtPart(int part);
    // The frame tick. Throws GameError when a picture or sound name is missing: the rest of
    // the tick is abandoned and the frame is not presented.
    void DXTimerTimer(int LagCount);
    // The key-down handler.
    void FormKeyDown(std::uint16_t key);

    // Runs a handler as the application does: a GameError that escapes it is reported (each
    // distinct message once) and the program goes on; any other exception passes on and
    // ends the run. Answers whether it ran through.
    bool RunHandler(const std::function<void()>& handler);
    std::function<void(const std::string&)> OnError;

    bool Closed() const { return closed_; }
    void Close() { closed_ = true; }
    // The seed for FormCreate; unset: from the clock.
    std::optional<std::uint32_t> Seed;
    std::uint32_t SeedUsed() const { return seedUsed_; }
    // The frame tick's drawing: what the last frame painted, say.
    const DrawList& FrameDraws() const { return frameDraws_; }

  private:
    // The frame tick's drawing, from the clear to the smoke.
    void DrawFrame();
    void CloudStep(DrawTarget target);
    bool closed_ = false;
    std::uint32_t seedUsed_ = 0;
    DrawList frameDraws_;  // the frame tick's drawing, while it is put off
    std::set<std::string> reported_;
};

}  // namespace brizolan
