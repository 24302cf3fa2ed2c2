#pragma once
// The sprite engine and its three sprite classes. The engine owns every sprite; it moves
// them in the order of their creation and draws them in the order of their Z.
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "platform/draw_list.h"
#include "platform/picture.h"
#include "platform/surface.h"

namespace brizolan {

class TDXSpriteEngine;

// Cuts toward zero, as positions are turned into pixels; far-off values are held at the
// ends of the int range instead of overflowing.
inline int Trunc(double v) {
    if (!(v > std::numeric_limits<int>::min())) return v != v ? 0 : std::numeric_limits<int>::min();
    if (!(v < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

class TSprite {
  public:
    explicit TSprite(TDXSpriteEngine& engine) : engine_(engine) {}
    virtual ~TSprite() = default;
    TSprite(const TSprite&) = delete;
    TSprite& operator=(const TSprite&) = delete;

    // The overridable operations, in slot order.
    // Called by CheckCollisions once for every sprite this one touches.
    virtual void HandleCollision(TSprite& other, bool& done);
    // Draws the sprite through the engine's Target(); DrawAll calls it when the box is on the
    // surface.
    virtual void DrawSelf() {}
    // Called once per tick by MoveAll with the milliseconds since the previous tick.
    virtual void MoveStep(int MoveCount);
    // (Trunc(X), Trunc(Y)) with the size Width x Height.
    virtual Rect BoxRect() const;
    virtual bool TestHit(TSprite& other);
    // The one sprite HandleCollision acts on, for a sprite whose handler heeds one alone (a
    // tree's acts on the plane only, among two dozen sprites): CheckCollisions then tests
    // that one alone, and the others get neither box nor pixel tests and are neither
    // handled nor counted. Null: every sprite is tested.
    virtual const TSprite* HeedsOnly() const { return nullptr; }
    // Whether DrawSelf paints every pixel of the area with opaque pixels of its own. The
    // engine then leaves out the painting of every sprite beneath and the clear before it;
    // it trusts the answer only of a sprite whose last DrawSelf went through its class's
    // own painting (StartPainting), so a class that draws otherwise is never taken for one.
    virtual bool Covers(const Rect& area) const;

    // For traces and the class tests the game makes ("is the other one the plane?").
    virtual const char* ClassName() const { return "TSprite"; }

    double X = 0, Y = 0;
    int Width = 0, Height = 0;
    bool Collidable = true;

    int Z() const { return z_; }
    // Sets Z and sorts the sprite into the draw order again; an unchanged Z keeps its place.
    void SetZ(int z);
    bool Dead() const { return dead_; }
    // Marks the sprite for the next RemoveDead; a second call does nothing.
    void MarkDead();
    // Calls HandleCollision for every collidable sprite that touches this one (and that it
    // heeds), and answers their number.
    int CheckCollisions();

    TDXSpriteEngine& Engine() const { return engine_; }
    // Index of creation: 0 for the first sprite made on the engine.
    int Id() const { return id_; }

  protected:
    // Called by the painting of the classes below before they paint: answers false while a
    // sprite drawn later covers the whole surface, so that nothing of this one would show.
    bool StartPainting();

  private:
    friend class TDXSpriteEngine;
    TDXSpriteEngine& engine_;
    int z_ = 0;
    bool dead_ = false;
    int id_ = 0;
    bool paintsItself_ = false;  // its last DrawSelf in DrawAll called StartPainting
};

class TImageSprite : public TSprite {
  public:
    using TSprite::TSprite;

    TPictureCollectionItem* PictureItem = nullptr;
    int FrameCount = 0;
    int FrameStart = 0;
    double FramePos = 0;
    double FrameSpeed = 0;  // patterns per unit of the move count (per millisecond)
    bool FrameLooped = false;
    bool PixelExact = false;

    void DrawSelf() override;
    // The base move step: advances the animation.
    void MoveStep(int MoveCount) override;
    bool TestHit(TSprite& other) override;
    bool Covers(const Rect& area) const override;
    const char* ClassName() const override { return "TImageSprite"; }

    // The pattern shown now.
    int Pattern() const { return Trunc(FramePos) + FrameStart; }
    // The box moved so that a picture of another size stands centred in it.
    Rect DrawRect() const;
};

class TBackgroundSprite : public TSprite {
  public:
    explicit TBackgroundSprite(TDXSpriteEngine& engine) : TSprite(engine) { Collidable = false; }

    TPictureCollectionItem* PictureItem = nullptr;
    bool Tiled = false;

    // Sizes the tile map; every cell shows pattern 0.
    void SetTileMap(int columns, int rows);
    int MapWidth() const { return mapWidth_; }
    int MapHeight() const { return mapHeight_; }

    void DrawSelf() override;
    // The whole surface when tiled, else the map's cells at the position.
    Rect BoxRect() const override;
    bool Covers(const Rect& area) const override;
    const char* ClassName() const override { return "TBackgroundSprite"; }

  private:
    int mapWidth_ = 0, mapHeight_ = 0;
};

class TDXSpriteEngine {
  public:
    explicit TDXSpriteEngine(Surface& surface) : surface_(surface), target_(surface) {}
    TDXSpriteEngine(const TDXSpriteEngine&) = delete;
    TDXSpriteEngine& operator=(const TDXSpriteEngine&) = delete;

    // Makes a sprite at X 0, Y 0, Z 0: last in the move order, sorted into the draw order.
    template <class T, class... Args>
    T& Create(Args&&... args) {
        auto sprite = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *sprite;
        Adopt(std::move(sprite));
        return ref;
    }

    // MoveStep of every sprite in creation order; the count is taken before the loop.
    void MoveAll(int MoveCount);
    // Destroys the sprites marked dead, the last marked first.
    void RemoveDead();
    // DrawSelf of every sprite in Z order whose box overlaps the surface, into the surface at
    // once or through a target of the engine's surface (a frame's list).
    void DrawAll() { DrawAll(surface_); }
    void DrawAll(DrawTarget target);
    // Whether DrawAll will paint every pixel of the surface, so that clearing it first would
    // change nothing.
    bool CoversSurface() const { return CoverIndex() >= 0; }

    std::size_t Count() const { return moveOrder_.size(); }
    TSprite& MoveOrder(std::size_t i) const { return *moveOrder_[i]; }
    TSprite& DrawOrder(std::size_t i) const { return *drawOrder_[i]; }
    const std::vector<TSprite*>& DeadList() const { return deadList_; }

    Surface& OffscreenSurface() const { return surface_; }
    // Where a sprite draws itself: the target of the DrawAll under way, else the surface at
    // once.
    DrawTarget Target() const { return target_; }
    Rect SurfaceRect() const { return surface_.Bounds(); }

  private:
    friend class TSprite;
    void Adopt(std::unique_ptr<TSprite> sprite);
    void InsertByZ(TSprite* sprite);
    void TakeOutOfDrawOrder(TSprite* sprite);
    // The last sprite in the draw order that is drawn and covers the whole surface; -1 if none.
    std::ptrdiff_t CoverIndex() const;

    Surface& surface_;
    DrawTarget target_;
    std::vector<std::unique_ptr<TSprite>> moveOrder_;
    std::vector<TSprite*> drawOrder_;
    std::vector<TSprite*> deadList_;
    int nextId_ = 0;
    bool beneathCover_ = false;  // while DrawAll draws a sprite that a later one covers
    bool painted_ = false;       // StartPainting was called in the current DrawSelf
};

}  // namespace brizolan
