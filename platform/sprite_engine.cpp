#include "platform/sprite_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace brizolan {

// --- TSprite -------------------------------------------------------------------------

void TSprite::HandleCollision(TSprite&, bool&) {}
void TSprite::MoveStep(int) {}

Rect TSprite::BoxRect() const {
    const int x = Trunc(X), y = Trunc(Y);
    return {x, y, x + Width, y + Height};
}

bool TSprite::TestHit(TSprite&) {
    return true;
}

bool TSprite::Covers(const Rect&) const {
    return false;
}

bool TSprite::StartPainting() {
    engine_.painted_ = true;
    return !engine_.beneathCover_;
}

namespace {
bool Contains(const Rect& outer, const Rect& inner) {
    return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
           outer.Bottom >= inner.Bottom;
}
}  // namespace

void TSprite::SetZ(int z) {
    if (z == z_) return;
    z_ = z;
    engine_.TakeOutOfDrawOrder(this);
    engine_.InsertByZ(this);
}

void TSprite::MarkDead() {
    if (dead_) return;
    dead_ = true;
    engine_.deadList_.push_back(this);
}

int TSprite::CheckCollisions() {
    if (dead_ || !Collidable) return 0;
    int count = 0;
    bool done = false;
    const Rect r = BoxRect();
    auto meet = [&](TSprite& t) {
        if (!t.Collidable || &t == this || !Overlap(t.BoxRect(), r)) return;
        if (!TestHit(t) || !t.TestHit(*this)) return;
        ++count;
        HandleCollision(t, done);
        if (dead_ || !Collidable) done = true;
    };
    const std::size_t n = engine_.moveOrder_.size();
    if (const TSprite* only = HeedsOnly()) {
        // Only that sprite can be met, and the list holds it once if at all: looked for from
        // the end, where the plane that every obstacle heeds lies, made after them (a scan of
        // every sprite for each of them cost about a microsecond of the browser's tick).
        for (std::size_t i = n; i-- > 0;)
            if (engine_.moveOrder_[i].get() == only) {
                meet(*engine_.moveOrder_[i]);
                break;
            }
        return count;
    }
    // The done flag is handed to every handler, but the scan always visits every sprite.
    for (std::size_t i = 0; i < n; ++i) meet(*engine_.moveOrder_[i]);
    return count;
}

// --- TImageSprite --------------------------------------------------------------------

void TImageSprite::MoveStep(int MoveCount) {
    FramePos += MoveCount * FrameSpeed;
    if (FrameLooped) {
        if (FrameCount > 0) {
            // Wrap into [0, FrameCount), keeping the fraction.
            FramePos -= std::trunc(FramePos / FrameCount) * FrameCount;
            if (FramePos < 0) FramePos += FrameCount;
        } else {
            FramePos = 0;
        }
    } else {
        if (FramePos >= FrameCount) {
            FramePos = FrameCount - 1;
            FrameSpeed = 0;
        }
        if (FramePos < 0) {
            FramePos = 0;
            FrameSpeed = 0;
        }
    }
}

Rect TImageSprite::DrawRect() const {
    Rect r = BoxRect();
    if (!PictureItem) return r;
    const int dx = (Width - PictureItem->ItemWidth()) / 2;
    const int dy = (Height - PictureItem->ItemHeight()) / 2;
    return {r.Left + dx, r.Top + dy, r.Left + dx + PictureItem->ItemWidth(),
            r.Top + dy + PictureItem->ItemHeight()};
}

void TImageSprite::DrawSelf() {
    if (!PictureItem || !StartPainting()) return;
    const Rect r = DrawRect();
    PictureItem->DrawPattern(Engine().Target(), r.Left, r.Top, Pattern());
}

bool TImageSprite::Covers(const Rect& area) const {
    return PictureItem && PictureItem->Readied() && PictureItem->PatternOpaque(Pattern()) &&
           Contains(DrawRect(), area);
}

bool TImageSprite::TestHit(TSprite& other) {
    auto* o = dynamic_cast<TImageSprite*>(&other);
    if (!o || !PixelExact) return true;
    if (!PictureItem || !o->PictureItem) return false;
    const Rect a = DrawRect(), b = o->DrawRect();
    return PictureItem->PatternsMeet(Pattern(), *o->PictureItem, o->Pattern(), b.Left - a.Left,
                                     b.Top - a.Top);
}

// --- TBackgroundSprite ---------------------------------------------------------------

void TBackgroundSprite::SetTileMap(int columns, int rows) {
    mapWidth_ = std::max(columns, 0);
    mapHeight_ = std::max(rows, 0);
}

Rect TBackgroundSprite::BoxRect() const {
    if (Tiled) return Engine().SurfaceRect();
    const int w = PictureItem ? PictureItem->ItemWidth() : 0;
    const int h = PictureItem ? PictureItem->ItemHeight() : 0;
    const int x = Trunc(X), y = Trunc(Y);
    return {x, y, x + w * mapWidth_, y + h * mapHeight_};
}

bool TBackgroundSprite::Covers(const Rect& area) const {
    // Tiled, the cells reach one beyond every edge of the surface.
    return Tiled && PictureItem && PictureItem->Readied() && PictureItem->ItemWidth() > 0 &&
           PictureItem->ItemHeight() > 0 && PictureItem->PatternOpaque(0) &&
           Contains(BoxRect(), area);
}

void TBackgroundSprite::DrawSelf() {
    if (!PictureItem || !StartPainting()) return;
    const int w = PictureItem->ItemWidth(), h = PictureItem->ItemHeight();
    if (w <= 0 || h <= 0) return;
    const DrawTarget s = Engine().Target();
    if (!Tiled) {
        for (int j = 0; j < mapHeight_; ++j)
            for (int i = 0; i < mapWidth_; ++i)
                PictureItem->DrawPattern(s, Trunc(X) + i * w, Trunc(Y) + j * h, 0);
        return;
    }
    // Cells from one beyond the left and top edges to one beyond the right and bottom.
    const int x0 = Trunc(X) % w - w, y0 = Trunc(Y) % h - h;
    const int width = s.Bounds().Width(), height = s.Bounds().Height();
    // An opaque texture repeats every w columns and every h rows: its rows tiled across the
    // width are made once (the picture keeps them), and each row of the surface is a copy of
    // the one that lands on it. A few long copies cost far less than a copy per cell.
    if (PictureItem->PatternOpaque(0)) {
        PictureItem->DrawTiled(s, 0, -x0 % w, -y0 % h);
        return;
    }
    for (int y = y0; y < height + h; y += h)
        for (int x = x0; x < width + w; x += w) PictureItem->DrawPattern(s, x, y, 0);
}

// --- TDXSpriteEngine -----------------------------------------------------------------

void TDXSpriteEngine::Adopt(std::unique_ptr<TSprite> sprite) {
    sprite->id_ = nextId_++;
    InsertByZ(sprite.get());
    moveOrder_.push_back(std::move(sprite));
}

void TDXSpriteEngine::InsertByZ(TSprite* sprite) {
    // Binary search that stops before every sprite of greater or equal Z: among equal Z the
    // sprite inserted last is drawn first.
    int lo = 0, hi = static_cast<int>(drawOrder_.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (drawOrder_[mid]->Z() < sprite->Z())
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    drawOrder_.insert(drawOrder_.begin() + lo, sprite);
}

void TDXSpriteEngine::TakeOutOfDrawOrder(TSprite* sprite) {
    drawOrder_.erase(std::find(drawOrder_.begin(), drawOrder_.end(), sprite));
}

void TDXSpriteEngine::MoveAll(int MoveCount) {
    const std::size_t n = moveOrder_.size();
    for (std::size_t i = 0; i < n; ++i) moveOrder_[i]->MoveStep(MoveCount);
}

void TDXSpriteEngine::RemoveDead() {
    while (!deadList_.empty()) {
        TSprite* sprite = deadList_.back();
        deadList_.pop_back();
        TakeOutOfDrawOrder(sprite);
        moveOrder_.erase(std::find_if(moveOrder_.begin(), moveOrder_.end(),
                                      [&](const auto& p) { return p.get() == sprite; }));
    }
}

std::ptrdiff_t TDXSpriteEngine::CoverIndex() const {
    const Rect screen = SurfaceRect();
    for (std::size_t i = drawOrder_.size(); i-- > 0;) {
        const TSprite& sprite = *drawOrder_[i];
        if (sprite.paintsItself_ && Overlap(sprite.BoxRect(), screen) && sprite.Covers(screen))
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

void TDXSpriteEngine::DrawAll(DrawTarget target) {
    const Rect screen = SurfaceRect();
    // Every sprite is asked to draw itself; those beneath the last one that covers the whole
    // surface leave out their painting, which would be painted over.
    const std::ptrdiff_t cover = CoverIndex();
    struct Reset {
        TDXSpriteEngine& engine;
        ~Reset() {
            engine.beneathCover_ = false;
            engine.target_ = engine.surface_;
        }
    } reset{*this};  // also when a DrawSelf throws
    target_ = target;
    for (std::size_t i = 0; i < drawOrder_.size(); ++i) {
        TSprite& sprite = *drawOrder_[i];
        if (!Overlap(sprite.BoxRect(), screen)) continue;
        beneathCover_ = static_cast<std::ptrdiff_t>(i) < cover;
        painted_ = false;
        sprite.DrawSelf();
        sprite.paintsItself_ = painted_;
    }
}

}  // namespace brizolan
