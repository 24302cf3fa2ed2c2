#include "platform/draw_list.h"

#include "platform/picture.h"

namespace brizolan {

namespace {
std::int64_t AreaOf(const Rect& r) {
    return r.Left < r.Right && r.Top < r.Bottom ? static_cast<std::int64_t>(r.Width()) * r.Height()
                                                : 0;
}
}  // namespace

void DrawList::Draw(Surface& surface, const Command& c, const Rect& clip) {
    const Rect area = Meet(c.Area, clip);
    if (area.Left >= area.Right || area.Top >= area.Bottom) return;
    painted_ += AreaOf(area);
    switch (c.What) {
        case Kind::Fill:
            FillRect(surface, area, c.Value);
            break;
        case Kind::Pattern:
            // Clipped to its whole rectangle where it can be, which draws its runs uncut.
            c.Item->DrawPatternIn(surface, c.A, c.B, c.N, clip);
            break;
        case Kind::Blended:
            c.Item->DrawBlendedIn(surface, c.Dest, c.N, c.A, clip);
            break;
        case Kind::Tiled:
            c.Item->DrawTiledIn(surface, c.N, c.A, c.B, area);
            break;
    }
}

bool DrawList::Covers(const Command& c, const Surface& surface) const {
    if (c.Area != surface.Bounds()) return false;
    switch (c.What) {
        case Kind::Fill:
        case Kind::Tiled:  // the tiling's pixels are copied as they are, keyed or not
            return true;
        case Kind::Pattern:
            return c.Item->PatternOpaque(c.N);
        case Kind::Blended:
            return false;
    }
    return false;
}

bool DrawList::KeepShown(const Surface& surface) const {
    if (commands_.empty() || shown_.empty() || shownOn_ != &surface ||
        surface.Changes() != shownChanges_)
        return false;
    const Command& now = commands_.front();
    const Command& was = shown_.front();
    if (!Covers(now, surface) || now.What != was.What || now.Item != was.Item ||
        (now.Item && now.Item->Readying() != shownReadying_) || now.N != was.N)
        return false;
    // The same cover in the same place: the same value, position, or shift and first row.
    return now.What == Kind::Fill ? now.Value == was.Value : now.A == was.A && now.B == was.B;
}

void DrawList::Replay(Surface& surface) {
    painted_ = 0;
    const bool kept = KeepShown(surface);
    if (kept) {
        // The cover back where the frame shown drew over it. Painting the cover where nothing
        // was drawn over it changes nothing, so rectangles that follow one another in the
        // list (a line of glyphs, say) go back together where the rectangle around them is
        // not much larger than they are: a few long rows instead of many short ones.
        const Command& cover = commands_.front();
        Rect pending{};
        std::int64_t pendingArea = 0;
        for (std::size_t i = 1; i < shown_.size(); ++i) {
            const Rect r = shown_[i].Area;
            const Rect both = Around(pending, r);
            const std::int64_t sum = pendingArea + AreaOf(r);
            if (pendingArea > 0 && AreaOf(both) * 4 > sum * 5) {
                Draw(surface, cover, pending);
                pending = r;
                pendingArea = AreaOf(r);
            } else {
                pending = both;
                pendingArea = sum;
            }
        }
        if (pendingArea > 0) Draw(surface, cover, pending);
    }
    for (std::size_t i = kept ? 1 : 0; i < commands_.size(); ++i)
        Draw(surface, commands_[i], surface.Bounds());
    const Command* cover = commands_.empty() ? nullptr : &commands_.front();
    shownReadying_ = cover && cover->Item ? cover->Item->Readying() : 0;
    shown_.swap(commands_);
    commands_.clear();
    shownOn_ = &surface;
    shownChanges_ = surface.Changes();
}

void ClearSurface(DrawTarget target, Pixel value) {
    if (DrawList* list = target.Deferred()) return list->Fill(target.Bounds(), value);
    ClearSurface(target.Into(), value);
}

}  // namespace brizolan
