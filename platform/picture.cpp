#include "platform/picture.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/data_file.h"
#include "platform/error.h"

namespace brizolan {

void TPictureCollectionItem::Prepare() {
    const int w = Picture.Width, h = Picture.Height;
    const int iw = ItemWidth(), ih = ItemHeight();
    if (iw == w && ih == h) {
        patternColumns_ = patternRows_ = 1;
    } else if (iw <= 0 || ih <= 0 || iw + SkipWidth <= 0 || ih + SkipHeight <= 0) {
        patternColumns_ = patternRows_ = 0;
    } else {
        patternColumns_ = (w + SkipWidth) / (iw + SkipWidth);
        patternRows_ = (h + SkipHeight) / (ih + SkipHeight);
    }
    maskStride_ = (w + 63) / 64;
    mask_.assign(static_cast<std::size_t>(maskStride_) * h, 0);
    const std::uint32_t key = TransparentColor & 0xFFFFFF;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Picture.At(x, y) != key)
                mask_[static_cast<std::size_t>(y) * maskStride_ + (x >> 6)] |= std::uint64_t{1}
                                                                               << (x & 63);
    readied_ = false;
}

Rect TPictureCollectionItem::PatternRect(int n) const {
    const int c = n % std::max(patternColumns_, 1), r = n / std::max(patternColumns_, 1);
    const int left = c * (ItemWidth() + SkipWidth), top = r * (ItemHeight() + SkipHeight);
    return {left, top, left + ItemWidth(), top + ItemHeight()};
}

bool TPictureCollectionItem::Opaque(int n, int px, int py) const {
    if (n < 0 || n >= PatternTotal() || px < 0 || py < 0 || px >= ItemWidth() || py >= ItemHeight())
        return false;
    Rect r = PatternRect(n);
    return !KeyAt(r.Left + px, r.Top + py);
}

std::uint64_t TPictureCollectionItem::PictureBits(int x, int y) const {
    // 64 bits of picture row y from column x on; x may be negative or past the end.
    const std::uint64_t* row = mask_.data() + static_cast<std::size_t>(y) * maskStride_;
    auto word = [&](int i) -> std::uint64_t {
        return (i >= 0 && i < maskStride_) ? row[i] : 0;
    };
    const int wi = x >= 0 ? x / 64 : -((63 - x) / 64);
    const int shift = x - wi * 64;
    std::uint64_t lo = word(wi) >> shift;
    std::uint64_t hi = shift ? word(wi + 1) << (64 - shift) : 0;
    return lo | hi;
}

std::uint64_t TPictureCollectionItem::MaskBits(int n, int px, int py) const {
    if (n < 0 || n >= PatternTotal() || py < 0 || py >= ItemHeight()) return 0;
    const int iw = ItemWidth();
    if (px >= iw || px <= -64) return 0;
    Rect r = PatternRect(n);
    std::uint64_t bits = PictureBits(r.Left + px, r.Top + py);
    // Keep only the columns inside the pattern: [max(0,-px), iw - px).
    const int first = px < 0 ? -px : 0;
    const int end = iw - px;  // > 0
    if (first > 0) bits &= ~std::uint64_t{0} << first;
    if (end < 64) bits &= (std::uint64_t{1} << end) - 1;
    return bits;
}

void TPictureCollectionItem::Ready() {
    const int w = Picture.Width, h = Picture.Height;
    pixels_.resize(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = ToPixel(Picture.Rgb[i]);
    runs_.clear();
    runIndex_.clear();
    const int columns = patternColumns_, iw = ItemWidth(), step = iw + SkipWidth;
    runIndex_.reserve(static_cast<std::size_t>(h) * columns + 1);
    for (int y = 0; y < h; ++y) {
        for (int c = 0; c < columns; ++c) {
            runIndex_.push_back(static_cast<std::uint32_t>(runs_.size()));
            const int x0 = c * step;
            int x = 0;
            while (x < iw) {
                while (x < iw && KeyAt(x0 + x, y)) ++x;
                const int start = x;
                while (x < iw && !KeyAt(x0 + x, y)) ++x;
                if (x > start)
                    runs_.push_back({static_cast<std::uint16_t>(start),
                                     static_cast<std::uint16_t>(x - start)});
            }
        }
    }
    runIndex_.push_back(static_cast<std::uint32_t>(runs_.size()));
    readied_ = true;
}

void TPictureCollectionItem::DrawPattern(Surface& surface, int x, int y, int n) const {
    if (n < 0 || n >= PatternTotal() || !readied_) return;
    const int iw = ItemWidth(), ih = ItemHeight();
    // The part of the pattern that lands on the surface, in pattern coordinates.
    const int sx0 = std::max(0, -x), sy0 = std::max(0, -y);
    const int sx1 = std::min(iw, surface.Width() - x), sy1 = std::min(ih, surface.Height() - y);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const Rect src = PatternRect(n);
    const int column = n % patternColumns_;
    const int w = Picture.Width;
    for (int sy = sy0; sy < sy1; ++sy) {
        const int py = src.Top + sy;
        const Pixel* from = pixels_.data() + static_cast<std::size_t>(py) * w + src.Left;
        Pixel* to = surface.Row(y + sy) + x;
        if (!Transparent) {
            std::memcpy(to + sx0, from + sx0, static_cast<std::size_t>(sx1 - sx0) * sizeof(Pixel));
            continue;
        }
        const std::size_t cell = static_cast<std::size_t>(py) * patternColumns_ + column;
        for (std::uint32_t i = runIndex_[cell], e = runIndex_[cell + 1]; i < e; ++i) {
            const int a = std::max<int>(runs_[i].Start, sx0);
            const int b = std::min<int>(runs_[i].Start + runs_[i].Length, sx1);
            if (a < b) std::memcpy(to + a, from + a, static_cast<std::size_t>(b - a) * sizeof(Pixel));
        }
    }
}

namespace {

// Mixes two RGB565 pixels with weight a of 32 for the first: the green field is moved apart
// from red and blue so that one multiply handles all three.
inline Pixel Mix565(Pixel src, Pixel dst, std::uint32_t a) {
    std::uint32_t s = (src | static_cast<std::uint32_t>(src) << 16) & 0x07E0F81F;
    std::uint32_t d = (dst | static_cast<std::uint32_t>(dst) << 16) & 0x07E0F81F;
    std::uint32_t m = (d + (((s - d) * a) >> 5)) & 0x07E0F81F;
    return static_cast<Pixel>(m | m >> 16);
}

}  // namespace

void TPictureCollectionItem::DrawBlended(Surface& surface, const Rect& dest, int n, int alpha) const {
    if (n < 0 || n >= PatternTotal() || alpha <= 0 || !readied_) return;
    const int dw = dest.Width(), dh = dest.Height();
    if (dw <= 0 || dh <= 0) return;
    const std::uint32_t a = static_cast<std::uint32_t>(std::min(alpha, 255) + 4) >> 3;  // 0..32
    const int iw = ItemWidth(), ih = ItemHeight();
    const Rect src = PatternRect(n);
    const int x0 = std::max(dest.Left, 0), x1 = std::min(dest.Right, surface.Width());
    const int y0 = std::max(dest.Top, 0), y1 = std::min(dest.Bottom, surface.Height());
    if (x0 >= x1 || y0 >= y1) return;
    // Source column of each destination column, computed once per call.
    int columns[1024];
    std::vector<int> many;
    int* sx = columns;
    if (x1 - x0 > 1024) {
        many.resize(x1 - x0);
        sx = many.data();
    }
    for (int x = x0; x < x1; ++x)
        sx[x - x0] = src.Left + static_cast<int>(static_cast<std::int64_t>(x - dest.Left) * iw / dw);
    const int w = Picture.Width;
    for (int y = y0; y < y1; ++y) {
        const int py = src.Top + static_cast<int>(static_cast<std::int64_t>(y - dest.Top) * ih / dh);
        const Pixel* from = pixels_.data() + static_cast<std::size_t>(py) * w;
        Pixel* to = surface.Row(y);
        for (int x = x0; x < x1; ++x) {
            const int px = sx[x - x0];
            if (Transparent && KeyAt(px, py)) continue;
            to[x] = Mix565(from[px], to[x], a);
        }
    }
}

std::unique_ptr<TPictureCollectionItem> MakePictureItem(const PictureRecord& record) {
    auto item = std::make_unique<TPictureCollectionItem>();
    item->Name = record.Name;
    item->Picture = DecodePng(record.Png);
    item->PatternWidth = record.PatternWidth;
    item->PatternHeight = record.PatternHeight;
    item->SkipWidth = record.SkipWidth;
    item->SkipHeight = record.SkipHeight;
    item->Transparent = record.Transparent;
    item->TransparentColor = record.TransparentColor;
    item->SystemMemory = record.SystemMemory;
    // A pattern larger than its picture cuts into nothing: the file is corrupt.
    if (item->ItemWidth() > item->Picture.Width || item->ItemHeight() > item->Picture.Height)
        throw GameError(kInvalidStreamFormat);
    item->Prepare();
    return item;
}

void TDXImageList::LoadDataFile(const std::string& fileName) {
    const std::vector<std::uint8_t> bytes = ReadFileBytes(fileName);
    std::vector<std::unique_ptr<TPictureCollectionItem>> loaded;
    for (const PictureRecord& record : ParsePictureFile(bytes)) loaded.push_back(MakePictureItem(record));
    Clear();
    for (auto& item : loaded) Add(std::move(item));
}

void TDXImageList::Add(const PictureRecord& record) { Add(MakePictureItem(record)); }

void TDXImageList::Add(std::unique_ptr<TPictureCollectionItem> item) {
    if (ready_) item->Ready();
    byName_.insert_or_assign(item->Name, item.get());
    items_.push_back(std::move(item));
}

void TDXImageList::Clear() {
    byName_.clear();
    items_.clear();
}

TPictureCollectionItem* TDXImageList::TryFindPicture(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

TPictureCollectionItem& TDXImageList::FindPicture(std::string_view name) const {
    if (TPictureCollectionItem* item = TryFindPicture(name)) return *item;
    throw GameError("Image '" + std::string(name) + "' not found");
}

void TDXImageList::ReadyAll() {
    for (auto& item : items_) item->Ready();
    ready_ = true;
}

}  // namespace brizolan
