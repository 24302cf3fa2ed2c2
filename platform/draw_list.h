#pragma once
// A frame's drawing put off until the frame is complete, so that what the surface already
// shows is not painted again. A frame tick paints every pixel (the ground or the backdrop)
// and then sprites, text and clouds over it, all through a target (below) that records the
// drawing into a list instead of drawing it at once. When the surface still shows the frame
// before and both start with the same cover in the same place, only what the frame before
// drew over its cover gets the cover back; the rest of the surface stays as it is.
//
// Every drawing operation writes a pixel from its source and from that same pixel of the
// surface alone, so a pixel that no operation of the frame before touched after its cover
// still shows the cover, and painting the cover again where the others were gives every
// pixel what painting the whole frame would.
//
// What is drawn again just as the frame before drew it (the same picture, pattern and place,
// in the same order among the others) is left as it is: a pixel that only such drawings
// touch already shows what the new frame would paint there. Only what the two frames drew
// differently gets the cover back, and the drawing that stayed is drawn again only there.

#include <cstdint>
#include <vector>

#include "platform/surface.h"

namespace brizolan {

class TPictureCollectionItem;

class DrawList {
  public:
    DrawList() {
        commands_.reserve(kReserved);
        shown_.reserve(kReserved);
        matched_.reserve(kReserved);
        shownMatched_.reserve(kReserved);
        stay_.reserve(kReserved);
        restore_.reserve(kReserved);
        damage_.reserve(kReserved);
    }

    // What the drawing operations put off, each with the part of the surface it may touch.
    void Fill(const Rect& area, Pixel value) {
        Add({Kind::Fill, nullptr, area, value, 0, 0, 0, {}, 0, false});
    }
    void Pattern(const TPictureCollectionItem* item, const Rect& area, int x, int y, int n);
    void Blended(const TPictureCollectionItem* item, const Rect& area, const Rect& dest, int n,
                 int alpha);
    void Tiled(const TPictureCollectionItem* item, const Rect& area, int n, int shift, int first);

    // Draws the list into the surface, in the order it was made, and empties it.
    void Replay(Surface& surface);
    // What the last Replay painted: the whole surface, or less where it kept what was shown.
    std::int64_t PaintedLast() const { return painted_; }
    // Where the last Replay may have changed the surface it drew into (the whole surface
    // where it kept nothing), for a screen that sends only what changed.
    SurfaceDamage Damage() const { return {shownOn_, damageFrom_, shownChanges_, damage_}; }

  private:
    static constexpr std::size_t kReserved = 512;  // more than the busiest frame draws
    enum class Kind { Fill, Pattern, Blended, Tiled };
    struct Command {
        Kind What;
        const TPictureCollectionItem* Item;
        Rect Area;  // within the surface
        Pixel Value;
        int A, B, N;  // x, y / alpha / shift, first
        Rect Dest;
        std::uint64_t Readying;  // the item's, when it was put off
        bool Keyed;              // the item's Transparent then
        // Whether the two draw the same pixels at the same place (from the same picture).
        bool Same(const Command& o) const {
            return What == o.What && Item == o.Item && Area == o.Area && Value == o.Value &&
                   A == o.A && B == o.B && N == o.N && Dest == o.Dest && Readying == o.Readying &&
                   Keyed == o.Keyed;
        }
    };
    void Add(const Command& command) {
        if (command.Area.Left < command.Area.Right && command.Area.Top < command.Area.Bottom)
            commands_.push_back(command);
    }
    void Draw(Surface& surface, const Command& c, const Rect& clip);
    // Whether the command paints every pixel of the surface.
    bool Covers(const Command& c, const Surface& surface) const;
    // Whether the surface shows the frame last drawn, and this frame starts with the cover
    // that one did: then only what that frame drew over its cover needs the cover again.
    bool KeepShown(const Surface& surface) const;
    // Pairs the commands drawn again as the frame shown drew them (matched_, shownMatched_),
    // in the same order in both, and gathers where the cover goes back (restore_).
    void Match();
    void PutCoverBack(Surface& surface);

    std::vector<Command> commands_;
    std::vector<Command> shown_;                // the frame the surface shows, as it was drawn
    std::vector<char> matched_, shownMatched_;  // per command: drawn again as before
    std::vector<std::size_t> stay_;             // the matched commands, in order
    std::vector<Rect> restore_;                 // where the cover goes back, before merging
    std::vector<Rect> damage_;                  // where the last Replay painted
    std::uint64_t damageFrom_ = 0;              // the surface's count of changes before it
    const Surface* shownOn_ = nullptr;
    std::uint64_t shownChanges_ = 0;   // the surface's count of changes after it was drawn
    std::uint64_t shownReadying_ = 0;  // its cover's item's, when it was drawn
    std::int64_t painted_ = 0;
};

// Where the picture operations draw: into the surface at once, or into a list that puts the
// drawing off until the frame is complete. A surface given for a target is drawn at once; the
// surface itself never knows of a list.
class DrawTarget {
  public:
    DrawTarget(Surface& surface) : surface_(&surface) {}  // at once
    DrawTarget(Surface& surface, DrawList& list) : surface_(&surface), list_(&list) {}

    Surface& Into() const { return *surface_; }
    // The list the drawing goes into; null while it is drawn at once.
    DrawList* Deferred() const { return list_; }
    Rect Bounds() const { return surface_->Bounds(); }

  private:
    Surface* surface_;
    DrawList* list_ = nullptr;
};

// Fills the target's whole surface with the raw pixel value, at once or put off.
void ClearSurface(DrawTarget target, Pixel value);

// While it lives, what is drawn through its target goes into the list; when it ends the list
// is drawn into the surface (also when the frame is left by an exception, so that the surface
// holds what it would have held).
class DeferredDrawing {
  public:
    DeferredDrawing(Surface& surface, DrawList& list) : target_(surface, list) {}
    ~DeferredDrawing() { target_.Deferred()->Replay(target_.Into()); }
    DeferredDrawing(const DeferredDrawing&) = delete;
    DeferredDrawing& operator=(const DeferredDrawing&) = delete;

    DrawTarget Target() const { return target_; }

  private:
    DrawTarget target_;
};

}  // namespace brizolan
