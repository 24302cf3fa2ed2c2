#pragma once
// The game's four sprite classes. Each adds nothing to the image sprite but its move step
// (and the obstacles' collision handler); what they share they read and write in the game
// state.
#include "game/game.h"
#include "platform/sprite_engine.h"

namespace brizolan {

// The background picture: the menu backdrop over everything, the start picture sliding
// away at a level's start, the destination sliding in at the end; and the level flow.
class TPozadiSprite : public TImageSprite {
  public:
    TPozadiSprite(TDXSpriteEngine& engine, GameContext& game) : TImageSprite(engine), game_(game) {}
    void MoveStep(int MoveCount) override;
    const char* ClassName() const override { return "TPozadiSprite"; }

  private:
    GameContext& game_;
};

// A tree or a duck coming down the screen; its kind is the picture it shows.
class TStromSprite : public TImageSprite {
  public:
    TStromSprite(TDXSpriteEngine& engine, GameContext& game) : TImageSprite(engine), game_(game) {}
    void HandleCollision(TSprite& other, bool& done) override;
    // The handler acts on the plane alone.
    const TSprite* HeedsOnly() const override { return game_.Plane; }
    void MoveStep(int MoveCount) override;
    const char* ClassName() const override { return "TStromSprite"; }

  private:
    GameContext& game_;
};

// The player's plane.
class TLetadloSprite : public TImageSprite {
  public:
    TLetadloSprite(TDXSpriteEngine& engine, GameContext& game)
        : TImageSprite(engine), game_(game) {}
    void MoveStep(int MoveCount) override;
    // The health is used up: the plane explodes.
    void Crash();
    const char* ClassName() const override { return "TLetadloSprite"; }

  private:
    GameContext& game_;
};

// Where the propeller sits on the plane: its top-left corner from the plane's.
constexpr int kHubOffsetX = 49, kHubOffsetY = 21;

// The propeller on the plane's nose.
class TVrtuleSprite : public TImageSprite {
  public:
    TVrtuleSprite(TDXSpriteEngine& engine, GameContext& game) : TImageSprite(engine), game_(game) {}
    void MoveStep(int MoveCount) override;
    const char* ClassName() const override { return "TVrtuleSprite"; }

  private:
    GameContext& game_;
};

}  // namespace brizolan
