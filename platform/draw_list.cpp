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

void DrawList::Pattern(const TPictureCollectionItem* item, const Rect& area, int x, int y, int n) {
    Add({Kind::Pattern, item, area, 0, x, y, n, {}, item->Readying(), item->Transparent});
}

void DrawList::Blended(const TPictureCollectionItem* item, const Rect& area, const Rect& dest,
                       int n, int alpha) {
    Add({Kind::Blended, item, area, 0, alpha, 0, n, dest, item->Readying(), item->Transparent});
}

void DrawList::Tiled(const TPictureCollectionItem* item, const Rect& area, int n, int shift,
                     int first) {
    Add({Kind::Tiled, item, area, 0, shift, first, n, {}, item->Readying(), item->Transparent});
}

void DrawList::Match() {
    // How far ahead in the frame shown a command is looked for: a sprite gone or come shifts
    // the others by one or two, and a frame of new drawing is not searched through.
    constexpr std::size_t kLookAhead = 4;
    const std::size_t count = commands_.size(), shownCount = shown_.size();
    matched_.assign(count, 0);
    shownMatched_.assign(shownCount, 0);
    // Matched pairs keep their order in both frames, so a pixel that only matched commands
    // touch is painted by the same drawings in the same order as before.
    std::size_t next = 1;
    stay_.clear();
    for (std::size_t i = 1; i < count && next < shownCount; ++i) {
        const Command& c = commands_[i];
        // A mix drawn twice over a pixel is not the mix drawn once, and the drawings that
        // stay are drawn again in pieces that may overlap: a cloud is always drawn anew.
        if (c.What == Kind::Blended) continue;
        for (std::size_t j = next; j < shownCount && j < next + kLookAhead; ++j)
            if (c.Same(shown_[j])) {
                matched_[i] = shownMatched_[j] = 1;
                stay_.push_back(i);
                next = j + 1;
                break;
            }
    }
    restore_.clear();
    // The cover back where the frame shown drew what this one does not draw again...
    for (std::size_t j = 1; j < shownCount; ++j)
        if (!shownMatched_[j]) restore_.push_back(shown_[j].Area);
    // ...and where this frame's new drawing meets one that stays: there the one that stays
    // may come after it in this frame, and is drawn again over the cover in its order. Where
    // the new drawing meets nothing that stays, the surface shows the cover already.
    if (stay_.empty()) return;
    for (std::size_t i = 1; i < count; ++i) {
        if (matched_[i]) continue;
        const Rect& area = commands_[i].Area;
        for (const std::size_t k : stay_)
            if (Overlap(area, commands_[k].Area)) restore_.push_back(Meet(area, commands_[k].Area));
    }
}

void DrawList::PutCoverBack(Surface& surface) {
    // Painting the cover where nothing was drawn over it changes nothing, so rectangles that
    // follow one another (a line of glyphs, say) go back together where the rectangle around
    // them is not much larger than they are: a few long rows instead of many short ones.
    const Command& cover = commands_.front();
    Rect pending{};
    std::int64_t pendingArea = 0;
    auto put = [&] {
        Draw(surface, cover, pending);
        damage_.push_back(pending);
    };
    for (const Rect& r : restore_) {
        const Rect both = Around(pending, r);
        const std::int64_t sum = pendingArea + AreaOf(r);
        if (pendingArea > 0 && AreaOf(both) * 4 > sum * 5) {
            put();
            pending = r;
            pendingArea = AreaOf(r);
        } else {
            pending = both;
            pendingArea = sum;
        }
    }
    if (pendingArea > 0) put();
}

void DrawList::Replay(Surface& surface) {
    painted_ = 0;
    damage_.clear();
    damageFrom_ = surface.Changes();
    if (KeepShown(surface)) {
        Match();
        PutCoverBack(surface);
        // New drawing whole; drawing that stays only where the cover went back under it.
        const std::size_t pieces = damage_.size();
        for (std::size_t i = 1; i < commands_.size(); ++i) {
            const Command& c = commands_[i];
            if (!matched_[i]) {
                Draw(surface, c, surface.Bounds());
                damage_.push_back(c.Area);
                continue;
            }
            for (std::size_t k = 0; k < pieces; ++k)
                if (Overlap(c.Area, damage_[k])) Draw(surface, c, damage_[k]);
        }
    } else {
        for (const Command& c : commands_) Draw(surface, c, surface.Bounds());
        if (!commands_.empty()) damage_.push_back(surface.Bounds());
    }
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
