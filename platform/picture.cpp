#include "platform/picture.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "platform/data_file.h"
#include "platform/error.h"

namespace brizolan {

namespace {

#ifndef BRIZOLAN_NO_THREADS
// Threads that decode or ready a list's pictures: the eleven full-screen pictures of the
// game's data file take two rounds; each thread holds a picture's worth of decoding buffers
// (eight: 4 MB more at the peak than four, 45 ms less to start).
constexpr std::size_t kPictureThreads = 8;
#endif
// Pixels to ready below which threads beside the calling one would cost more than they save.
constexpr std::size_t kReadyAloneBelow = 1'000'000;
#ifndef BRIZOLAN_NO_THREADS

// The cores this process may run on: fewer than the machine has when it is bound to some
// (more threads than cores would only take turns and crowd each other's caches).
unsigned UsableCores() {
#ifdef __linux__
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}
#endif

// Runs work(i, scratch) for every i of the order that plan answers on up to kPictureThreads
// threads, or most (the calling one among them), each taking the next i not yet taken and
// lending its work a buffer of its own to reuse. The threads beside the calling one are started
// before it runs plan, so that their start (a millisecond or more) falls in its work. Every i
// is independent of the others; the first failure in the order of i, or plan's, is raised
// once all are done.
template <class Plan, class Work>
void ForEachPictureOf(const Plan& plan, const Work& work,
                      [[maybe_unused]] std::size_t most = SIZE_MAX) {
    std::vector<std::size_t> order;
    std::vector<std::exception_ptr> failures;
    std::exception_ptr planFailure;
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        std::vector<std::uint8_t> scratch;
        for (std::size_t k = next++; k < order.size(); k = next++) {
            try {
                work(order[k], scratch);
            } catch (...) {
                failures[order[k]] = std::current_exception();
            }
        }
    };
    auto planned = [&] {
        try {
            order = plan();
            failures.resize(order.size());
        } catch (...) {
            order.clear();
            planFailure = std::current_exception();
        }
    };
#ifdef BRIZOLAN_NO_THREADS
    planned();
    run();  // a build without threads (the browser's): the calling thread does all
#else
    {
        std::mutex mutex;
        std::condition_variable start;
        bool ready = false;
        const std::size_t threads = std::min<std::size_t>({UsableCores(), kPictureThreads, most});
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) {
            try {
                helpers.emplace_back([&] {
                    {
                        std::unique_lock lock(mutex);
                        start.wait(lock, [&] { return ready; });
                    }
                    run();
                });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the ones there are do the rest
            }
        }
        planned();
        {
            const std::lock_guard lock(mutex);
            ready = true;
        }
        start.notify_all();
        run();
    }  // the helpers are joined here
#endif
    if (planFailure) std::rethrow_exception(planFailure);
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

template <class Work>
void ForEachPicture(const std::vector<std::size_t>& order, const Work& work,
                    std::size_t most = SIZE_MAX) {
    ForEachPictureOf([&] { return order; }, work, std::min(most, order.size()));
}

// Indices of the items, the largest first, so that none is left to be done alone at the end.
template <class Size>
std::vector<std::size_t> LargestFirst(std::size_t count, const Size& size) {
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return size(a) > size(b); });
    return order;
}

}  // namespace

void TPictureCollectionItem::Prepare() {
    const int w = Picture.Width, h = Picture.Height;
    if (ItemWidth() == w && ItemHeight() == h) {
        patternColumns_ = patternRows_ = 1;
    } else if (ItemWidth() <= 0 || ItemHeight() <= 0 || ItemWidth() + SkipWidth <= 0 ||
               ItemHeight() + SkipHeight <= 0) {
        patternColumns_ = patternRows_ = 0;
    } else {
        patternColumns_ = (w + SkipWidth) / (ItemWidth() + SkipWidth);
        patternRows_ = (h + SkipHeight) / (ItemHeight() + SkipHeight);
    }
    maskStride_ = (w + 63) / 64;
    mask_.resize(static_cast<std::size_t>(maskStride_) * h);
    const std::uint32_t key = TransparentColor & 0xFFFFFF;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = Picture.Rgb.data() + static_cast<std::size_t>(y) * w;
        for (int i = 0; i < maskStride_; ++i) {
            const int x0 = i * 64, count = std::min(64, w - x0);
            std::uint64_t word = 0;
            for (int b = 0; b < count; ++b) word |= std::uint64_t{row[x0 + b] != key} << b;
            mask_[static_cast<std::size_t>(y) * maskStride_ + i] = word;
        }
    }
    const int iw = ItemWidth(), ih = ItemHeight();
    patternFull_.assign(static_cast<std::size_t>(PatternTotal()), true);
    for (int n = 0; n < PatternTotal(); ++n)
        for (int py = 0; py < ih && patternFull_[n]; ++py)
            for (int px = 0; px < iw; px += 64) {
                const int count = std::min(64, iw - px);
                const std::uint64_t all =
                    count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
                if (MaskBits(n, px, py) != all) {
                    patternFull_[n] = false;
                    break;
                }
            }
    readied_ = false;
}

bool TPictureCollectionItem::PatternOpaque(int n) const {
    if (n < 0 || n >= PatternTotal()) return false;
    return !Transparent || patternFull_[n];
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
    auto word = [&](int i) -> std::uint64_t { return (i >= 0 && i < maskStride_) ? row[i] : 0; };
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

bool TPictureCollectionItem::PatternsMeet(int n, const TPictureCollectionItem& other, int m, int dx,
                                          int dy) const {
    if (n < 0 || n >= PatternTotal() || m < 0 || m >= other.PatternTotal()) return false;
    // The common part, in the columns and rows of pattern n.
    const int left = std::max(0, dx), right = std::min(ItemWidth(), dx + other.ItemWidth());
    const int top = std::max(0, dy), bottom = std::min(ItemHeight(), dy + other.ItemHeight());
    const Rect a = PatternRect(n), b = other.PatternRect(m);
    // Both pictures are read from a column of their own at 0 or right of it: 64 bits from
    // there are the word it lies in and the next one, shifted together.
    auto bits = [](const TPictureCollectionItem& item, int x, int y) {
        const std::uint64_t* row =
            item.mask_.data() + static_cast<std::size_t>(y) * item.maskStride_;
        const int word = x >> 6, shift = x & 63;
        std::uint64_t got = row[word] >> shift;
        if (shift && word + 1 < item.maskStride_) got |= row[word + 1] << (64 - shift);
        return got;
    };
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; x += 64) {
            std::uint64_t both =
                bits(*this, a.Left + x, a.Top + y) & bits(other, b.Left + x - dx, b.Top + y - dy);
            if (right - x < 64) both &= (std::uint64_t{1} << (right - x)) - 1;
            if (both) return true;
        }
    return false;
}

namespace {

// A row of several runs averaging fewer columns than this is drawn by its mask in one pass
// instead of one copy per run: a run's copy costs about as much as that many pixels selected.
constexpr int kSelectColumnsPerRun = 64;

// Eight pixels at a time; the compiler maps these onto the machine's vector registers.
using PixelLanes = Pixel __attribute__((vector_size(16)));
constexpr int kLanes = 8;

inline PixelLanes Load(const Pixel* p) {
    PixelLanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void Store(Pixel* p, const PixelLanes& v) {
    std::memcpy(p, &v, sizeof v);
}

// Copies a row of pixels between two pictures. Natively the C library's copy; in
// WebAssembly, whose C library copies anything under 512 bytes one 32-bit word at a time (the
// browser's tick spent two thirds of itself there), the lanes up to that size, the last group
// overlapping the one before.
inline void CopyPixels(Pixel* to, const Pixel* from, std::size_t n) {
#if defined(__wasm__)
    constexpr std::size_t kWordCopyBelow = 512 / sizeof(Pixel);
    if (n >= kLanes && n < kWordCopyBelow) {
        std::size_t i = 0;
        for (; i + kLanes <= n; i += kLanes) Store(to + i, Load(from + i));
        if (i < n) Store(to + n - kLanes, Load(from + n - kLanes));
        return;
    }
#endif
    std::memcpy(to, from, n * sizeof(Pixel));
}

// Copies a run of pixels. Copying a pixel twice gives the same pixel, so each size class
// copies a fixed number of lane groups from both ends, overlapping in the middle: the runs of
// a sprite go without a loop or a call.
inline void CopyRun(Pixel* to, const Pixel* from, int n) {
    auto lanes = [&](int i) { Store(to + i, Load(from + i)); };
    if (n <= kLanes) {
        if (n >= 4) {
            std::uint64_t head, tail;
            std::memcpy(&head, from, sizeof head);
            std::memcpy(&tail, from + n - 4, sizeof tail);
            std::memcpy(to, &head, sizeof head);
            std::memcpy(to + n - 4, &tail, sizeof tail);
        } else {
            for (int i = 0; i < n; ++i) to[i] = from[i];
        }
    } else if (n <= 2 * kLanes) {
        lanes(0);
        lanes(n - kLanes);
    } else if (n <= 4 * kLanes) {
        lanes(0);
        lanes(kLanes);
        lanes(n - 2 * kLanes);
        lanes(n - kLanes);
    } else if (n <= 8 * kLanes) {
        for (int i = 0; i < 4; ++i) lanes(i * kLanes);
        for (int i = 4; i > 0; --i) lanes(n - i * kLanes);
    } else {
        CopyPixels(to, from, static_cast<std::size_t>(n));
    }
}

// Copies the drawn pixels of a row and keeps the others: to = (from & drawn) | (to & ~drawn).
// Doing it twice gives the same row, so the last group of lanes may overlap the one before.
inline void SelectRow(Pixel* to, const Pixel* from, const Pixel* drawn, int n) {
    if (n >= kLanes) {
        auto group = [&](int i) {
            const PixelLanes m = Load(drawn + i);
            Store(to + i, (Load(from + i) & m) | (Load(to + i) & ~m));
        };
        int i = 0;
        for (; i + kLanes <= n; i += kLanes) group(i);
        if (i < n) group(n - kLanes);
        return;
    }
    for (int i = 0; i < n; ++i)
        to[i] = static_cast<Pixel>((from[i] & drawn[i]) | (to[i] & ~drawn[i]));
}

#if defined(__x86_64__) || defined(__i386__)
// The wide copy below needs AVX2, which is chosen at run time: the build stays plain x86-64.
#define BRIZOLAN_WIDE __attribute__((target("avx2")))

// Copies n pixels, sixteen at a time with the last group overlapping the one before.
BRIZOLAN_WIDE inline void CopyWide(Pixel* to, const Pixel* from, int n) {
    using Wide = Pixel __attribute__((vector_size(32)));
    constexpr int kWide = 16;
    if (n < kWide) return CopyRun(to, from, n);
    for (int i = 0;; i += kWide) {
        const bool last = i + kWide >= n;
        if (last) i = n - kWide;
        Wide v;
        std::memcpy(&v, from + i, sizeof v);
        std::memcpy(to + i, &v, sizeof v);
        if (last) return;
    }
}

#else
// Elsewhere (WebAssembly) the eight-pixel lanes.
#define BRIZOLAN_WIDE
inline void CopyWide(Pixel* to, const Pixel* from, int n) {
    CopyRun(to, from, n);
}
#endif

// Rows of a tiling's part from the pattern's own rows: row y of the surface (to, each stride
// pixels after the one before) shows pattern row (row + y) mod height (each patternStride after
// the one before, from pattern), its columns from start on, wrapping at width.
BRIZOLAN_WIDE void TileRowsWide(Pixel* to, int stride, int columns, int rows, const Pixel* pattern,
                                int patternStride, int width, int height, int row, int start) {
    for (int y = 0; y < rows; ++y, to += stride) {
        const Pixel* from = pattern + static_cast<std::size_t>(row) * patternStride;
        for (int x = 0, column = start; x < columns; column = 0) {
            const int count = std::min(columns - x, width - column);
            CopyWide(to + x, from + column, count);
            x += count;
        }
        if (++row == height) row = 0;
    }
}

constexpr int kFullWeight = 32;  // the weight of the pattern alone

// Each colour field becomes (src x a + dst x (32 - a)) / 32, rounded down. The largest
// product, 63 x 32, fits in 16 bits, so eight pixels are mixed at once.
template <class T>
inline T Mix565(T src, T dst, T a) {
    const T b = kFullWeight - a;
    const T red = ((src >> 11) * a + (dst >> 11) * b) >> 5;
    const T green = (((src >> 5) & 0x3F) * a + ((dst >> 5) & 0x3F) * b) >> 5;
    const T blue = ((src & 0x1F) * a + (dst & 0x1F) * b) >> 5;
    return (red << 11) | (green << 5) | blue;
}

// Mixes a row of source pixels into the surface with weight a of 32 for the source, leaving
// the surface pixels where keep is all ones. The lanes run to the end of the row: the last
// ones end at its last pixel and overlap the ones before, mixed from the surface as it was
// before any lane was stored (kept aside), so that no pixel is mixed twice and none is left
// to a loop of its own. Only a row shorter than the lanes goes pixel by pixel.
void BlendRowSse2(Pixel* to, const Pixel* src, const Pixel* keep, int n, Pixel a) {
    if (n < kLanes) {
        for (int i = 0; i < n; ++i)
            if (!keep[i]) to[i] = static_cast<Pixel>(Mix565<unsigned>(src[i], to[i], a));
        return;
    }
    const PixelLanes weight = PixelLanes{} + a, under = Load(to + n - kLanes);
    for (int i = 0;; i += kLanes) {
        const bool last = i + kLanes >= n;
        if (last) i = n - kLanes;
        const PixelLanes d = last ? under : Load(to + i), k = Load(keep + i);
        Store(to + i, (Mix565(Load(src + i), d, weight) & ~k) | (d & k));
        if (last) return;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same mix on sixteen pixels at a time, for processors with AVX2 (chosen at run time:
// the build stays plain x86-64).
using WideLanes = Pixel __attribute__((vector_size(32)));

__attribute__((target("avx2"))) void BlendRowAvx2(Pixel* to, const Pixel* src, const Pixel* keep,
                                                  int n, Pixel a) {
    if (n < 16) return BlendRowSse2(to, src, keep, n, a);
    const WideLanes weight = WideLanes{} + a,
                    rest = WideLanes{} + static_cast<Pixel>(kFullWeight - a);
    WideLanes under;
    std::memcpy(&under, to + n - 16, sizeof under);
    for (int i = 0;; i += 16) {
        const bool last = i + 16 >= n;
        if (last) i = n - 16;
        WideLanes d, k, s;
        if (last)
            d = under;
        else
            std::memcpy(&d, to + i, sizeof d);
        std::memcpy(&k, keep + i, sizeof k);
        std::memcpy(&s, src + i, sizeof s);
        const WideLanes red = ((s >> 11) * weight + (d >> 11) * rest) >> 5;
        const WideLanes green = (((s >> 5) & 0x3F) * weight + ((d >> 5) & 0x3F) * rest) >> 5;
        const WideLanes blue = ((s & 0x1F) * weight + (d & 0x1F) * rest) >> 5;
        const WideLanes mixed = (red << 11) | (green << 5) | blue;
        const WideLanes out = (mixed & ~k) | (d & k);
        std::memcpy(to + i, &out, sizeof out);
        if (last) return;
    }
}

using BlendRowFunction = void (*)(Pixel*, const Pixel*, const Pixel*, int, Pixel);

void BlendRow(Pixel* to, const Pixel* src, const Pixel* keep, int n, Pixel a) {
    static const BlendRowFunction chosen =
        __builtin_cpu_supports("avx2") ? BlendRowAvx2 : BlendRowSse2;
    chosen(to, src, keep, n, a);
}
#else
// Elsewhere (WebAssembly) the portable lanes alone.
void BlendRow(Pixel* to, const Pixel* src, const Pixel* keep, int n, Pixel a) {
    BlendRowSse2(to, src, keep, n, a);
}
#endif

}  // namespace

int TPictureCollectionItem::NextEdge(int x0, int x, int width, int y, bool drawn) const {
    // The first column from x on, within width, whose pixel is drawn (or keyed), 64 at a time.
    while (x < width) {
        const int count = std::min(64, width - x);
        std::uint64_t bits = PictureBits(x0 + x, y);
        if (!drawn) bits = ~bits;
        if (count < 64) bits &= (std::uint64_t{1} << count) - 1;
        if (bits) return x + std::countr_zero(bits);
        x += count;
    }
    return width;
}

void TPictureCollectionItem::Ready() {
    // Items are readied on several threads at once.
    static std::atomic<std::uint64_t> readyings{0};
    readying_ = ++readyings;
    const int w = Picture.Width, h = Picture.Height;
    pixels_.resize(static_cast<std::size_t>(w) * h);
    ToPixels(Picture.Rgb.data(), pixels_.data(), pixels_.size());
    runs_.clear();
    packed_.clear();
    spans_.clear();
    patternSelect_.clear();
    drawnBounds_.clear();
    drawnMask_.clear();
    stretched_.Pattern = -1;
    tiled_.Pattern = -1;
    // The runs only where the key is left out; an item that is not Transparent is copied
    // row by row and needs none.
    runsKeyed_ = Transparent;
    readied_ = true;
    if (!Transparent) return;
    const int total = PatternTotal(), iw = ItemWidth(), ih = ItemHeight();
    spans_.reserve(static_cast<std::size_t>(total) * ih);
    std::size_t drawn = 0;
    for (std::uint64_t word : mask_) drawn += static_cast<std::size_t>(std::popcount(word));
    packed_.reserve(drawn);
    patternSelect_.assign(static_cast<std::size_t>(total), false);
    drawnBounds_.assign(static_cast<std::size_t>(total), Rect{});
    bool anySelect = false;
    for (int n = 0; n < total; ++n) {
        const Rect r = PatternRect(n);
        Rect& bounds = drawnBounds_[n];
        for (int row = 0; row < ih; ++row) {
            const int y = r.Top + row;
            RowSpan span{static_cast<std::uint32_t>(runs_.size()), 0, 0, 0, false};
            for (int x = 0; x < iw;) {
                x = NextEdge(r.Left, x, iw, y, true);
                const int start = x;
                x = NextEdge(r.Left, x, iw, y, false);
                if (x == start) continue;
                if (span.Runs == 0) span.Left = static_cast<std::uint16_t>(start);
                span.Right = static_cast<std::uint16_t>(x);
                ++span.Runs;
                runs_.push_back({static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(start),
                                 static_cast<std::uint16_t>(x - start),
                                 static_cast<std::uint32_t>(packed_.size())});
                const Pixel* from = pixels_.data() + static_cast<std::size_t>(y) * w + r.Left;
                packed_.insert(packed_.end(), from + start, from + x);
            }
            span.Select =
                span.Runs > 1 && span.Right - span.Left < span.Runs * kSelectColumnsPerRun;
            if (span.Select) patternSelect_[n] = anySelect = true;
            spans_.push_back(span);
            if (span.Runs > 0) bounds = Around(bounds, {span.Left, row, span.Right, row + 1});
        }
    }
    if (anySelect) {
        drawnMask_.resize(pixels_.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                drawnMask_[static_cast<std::size_t>(y) * w + x] = KeyAt(x, y) ? 0 : 0xFFFF;
    }
}

Rect TPictureCollectionItem::DrawnRect(int n) const {
    if (Transparent && runsKeyed_ && n >= 0 && static_cast<std::size_t>(n) < drawnBounds_.size())
        return drawnBounds_[n];
    return {0, 0, ItemWidth(), ItemHeight()};
}

void TPictureCollectionItem::DrawPattern(DrawTarget target, int x, int y, int n) const {
    if (n < 0 || n >= PatternTotal() || !readied_) return;
    Surface& surface = target.Into();
    if (DrawList* list = target.Deferred()) {
        // What the frame's list keeps is where the pattern can change the surface.
        const Rect d = DrawnRect(n);
        return list->Pattern(
            this, Within(surface, {x + d.Left, y + d.Top, x + d.Right, y + d.Bottom}), x, y, n);
    }
    DrawPatternIn(surface, x, y, n, surface.Bounds());
}

void TPictureCollectionItem::DrawPatternIn(Surface& surface, int x, int y, int n,
                                           const Rect& clip) const {
    const int iw = ItemWidth(), ih = ItemHeight();
    // The part of the pattern that lands within the clip, in pattern coordinates.
    const int sx0 = std::max(0, clip.Left - x), sy0 = std::max(0, clip.Top - y);
    const int sx1 = std::min(iw, clip.Right - x), sy1 = std::min(ih, clip.Bottom - y);
    if (sx0 >= sx1 || sy0 >= sy1) return;
    const Rect src = PatternRect(n);
    const int w = Picture.Width, stride = surface.Width(), rows = sy1 - sy0;
    // Row by row: the pattern row in the picture, and where column 0 of the pattern lands on
    // the surface (an offset, as it may lie left of the surface).
    std::size_t from = static_cast<std::size_t>(src.Top + sy0) * w + src.Left;
    std::ptrdiff_t to = static_cast<std::ptrdiff_t>(y + sy0) * stride + x;
    Pixel* const surfacePixels = surface.Pixels().data();
    if (!Transparent) {
        // Rows that lie back to back in the picture and on the surface alike (a picture as
        // wide as the surface, drawn at its left edge) are one copy.
        if (sx0 == 0 && sx1 == iw && iw == w && iw == stride) {
            std::memcpy(surfacePixels + to, pixels_.data() + from,
                        static_cast<std::size_t>(rows) * iw * sizeof(Pixel));
            return;
        }
        for (int r = 0; r < rows; ++r, from += w, to += stride)
            CopyPixels(surfacePixels + to + sx0, pixels_.data() + from + sx0,
                       static_cast<std::size_t>(sx1 - sx0));
        return;
    }
    if (!runsKeyed_) {
        // Made Transparent after it was readied: pixel by pixel from the key mask.
        for (int r = 0; r < rows; ++r, from += w, to += stride)
            for (int px = sx0; px < sx1; ++px)
                if (!KeyAt(src.Left + px, src.Top + sy0 + r))
                    surfacePixels[to + px] = pixels_[from + px];
        return;
    }
    const RowSpan* span = spans_.data() + static_cast<std::size_t>(n) * ih + sy0;
    if (sx0 == 0 && sx1 == iw && !patternSelect_[n]) {
        // No column cut off and no row drawn by the mask: the runs of the visible rows as
        // they are, one after another.
        const Run* run = runs_.data() + span[0].FirstRun;
        const Run* end = runs_.data() + span[rows - 1].FirstRun + span[rows - 1].Runs;
        const std::ptrdiff_t corner = static_cast<std::ptrdiff_t>(y) * stride + x;
        for (; run != end; ++run)
            CopyRun(surfacePixels + corner + static_cast<std::ptrdiff_t>(run->Row) * stride +
                        run->Start,
                    packed_.data() + run->Packed, run->Length);
        return;
    }
    for (int r = 0; r < rows; ++r, ++span, from += w, to += stride) {
        const RowSpan row = *span;
        if (row.Select) {
            const int a = std::max<int>(row.Left, sx0), b = std::min<int>(row.Right, sx1);
            if (a < b)
                SelectRow(surfacePixels + to + a, pixels_.data() + from + a,
                          drawnMask_.data() + from + a, b - a);
            continue;
        }
        const Run* run = runs_.data() + row.FirstRun;
        for (const Run* end = run + row.Runs; run != end; ++run) {
            const int a = std::max<int>(run->Start, sx0),
                      b = std::min<int>(run->Start + run->Length, sx1);
            if (a < b)
                CopyRun(surfacePixels + to + a, packed_.data() + run->Packed + (a - run->Start),
                        b - a);
        }
    }
}

void TPictureCollectionItem::DrawTiled(DrawTarget target, int n, int shift, int first) const {
    if (DrawList* list = target.Deferred())
        return list->Tiled(this, target.Bounds(), n, shift, first);
    DrawTiledIn(target.Into(), n, shift, first, target.Bounds());
}

void TPictureCollectionItem::DrawTiledIn(Surface& surface, int n, int shift, int first,
                                         const Rect& clip) const {
    const int width = surface.Width(), h = ItemHeight();
    const Pixel* band = TiledRows(n, width, shift);
    if (!band || h <= 0 || clip.Left >= clip.Right) return;
    const std::size_t columns = static_cast<std::size_t>(clip.Width());
    // Row y shows the tiled row (first + y) mod h. Whole rows: as many of them in one copy as
    // follow one another in the tiling; a part of rows: row by row.
    int row = (first + clip.Top) % h;
    if (columns == static_cast<std::size_t>(width)) {
        for (int y = clip.Top; y < clip.Bottom;) {
            const int rows = std::min(clip.Bottom - y, h - row);
            std::memcpy(surface.Row(y), band + static_cast<std::size_t>(row) * width,
                        static_cast<std::size_t>(rows) * width * sizeof(Pixel));
            y += rows;
            row = 0;
        }
        return;
    }
    // A part of rows (the cover put back under what moved): copied from the pattern's own
    // rows, a piece each time the part passes the pattern's right edge, without a call per
    // row. The pattern (32 KB for the ground) stays in the caches, where the tiled rows of the
    // surface's width (200 KB) were read from farther away.
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = __builtin_cpu_supports("avx2");
#else
    constexpr bool wide = true;
#endif
    if (wide && clip.Left + shift >= 0) {
        const Rect src = PatternRect(n);
        TileRowsWide(surface.Row(clip.Top) + clip.Left, width, clip.Width(), clip.Height(),
                     pixels_.data() + static_cast<std::size_t>(src.Top) * Picture.Width + src.Left,
                     Picture.Width, ItemWidth(), h, row, (clip.Left + shift) % ItemWidth());
        return;
    }
    Pixel* to = surface.Row(clip.Top) + clip.Left;
    const Pixel* from = band + clip.Left;
    for (int y = clip.Top; y < clip.Bottom; ++y, to += width) {
        CopyPixels(to, from + static_cast<std::size_t>(row) * width, columns);
        if (++row == h) row = 0;
    }
}

const Pixel* TPictureCollectionItem::TiledRows(int n, int width, int shift) const {
    if (n < 0 || n >= PatternTotal() || !readied_ || width <= 0) return nullptr;
    Tiling& t = tiled_;
    if (t.Pattern != n || t.Width != width || t.Shift != shift) {
        const int iw = ItemWidth(), ih = ItemHeight();
        const Rect src = PatternRect(n);
        t.Pixels.resize(static_cast<std::size_t>(width) * ih);
        for (int y = 0; y < ih; ++y) {
            const Pixel* from =
                pixels_.data() + static_cast<std::size_t>(src.Top + y) * Picture.Width;
            Pixel* to = t.Pixels.data() + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x) to[x] = from[src.Left + (x + shift) % iw];
        }
        t.Pattern = n;
        t.Width = width;
        t.Shift = shift;
    }
    return t.Pixels.data();
}

void TPictureCollectionItem::GatherRow(int py, const int* columns, int count, Pixel* pixels,
                                       Pixel* keep) const {
    const Pixel* row = pixels_.data() + static_cast<std::size_t>(py) * Picture.Width;
    const std::uint64_t* bits = mask_.data() + static_cast<std::size_t>(py) * maskStride_;
    const std::uint64_t keyed = Transparent ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        const int px = columns[i];
        pixels[i] = row[px];
        // 0 - 1 is all ones: a keyed pixel of a Transparent item keeps what lies beneath.
        keep[i] = static_cast<Pixel>(0 - (keyed & ~(bits[px >> 6] >> (px & 63))));
    }
}

void TPictureCollectionItem::DrawBlended(DrawTarget target, const Rect& dest, int n,
                                         int alpha) const {
    if (n < 0 || n >= PatternTotal() || alpha <= 0 || !readied_) return;
    if (dest.Width() <= 0 || dest.Height() <= 0) return;
    Surface& surface = target.Into();
    if (DrawList* list = target.Deferred()) {
        // What the frame's list keeps is where the mix can change the surface: the mixed
        // pixels' span when the pattern was last stretched to this size, else the rectangle.
        const Stretched& st = stretched_;
        Rect area = dest;
        if (st.Holds(n, dest.Width(), dest.Height(), Transparent))
            area = {dest.Left + st.Bounds.Left, dest.Top + st.Bounds.Top,
                    dest.Left + st.Bounds.Right, dest.Top + st.Bounds.Bottom};
        return list->Blended(this, Within(surface, area), dest, n, alpha);
    }
    DrawBlendedIn(surface, dest, n, alpha, surface.Bounds());
}

void TPictureCollectionItem::DrawBlendedIn(Surface& surface, const Rect& dest, int n, int alpha,
                                           const Rect& clip) const {
    const int dw = dest.Width(), dh = dest.Height();
    const Pixel a = static_cast<Pixel>((std::min(alpha, 255) + 4) >> 3);  // 0..32
    const int iw = ItemWidth(), ih = ItemHeight();
    const Rect src = PatternRect(n);
    const int x0 = std::max(dest.Left, clip.Left), x1 = std::min(dest.Right, clip.Right);
    const int y0 = std::max(dest.Top, clip.Top), y1 = std::min(dest.Bottom, clip.Bottom);
    if (x0 >= x1 || y0 >= y1) return;
    auto sourceColumn = [&](int x) {
        return src.Left + static_cast<int>(static_cast<std::int64_t>(x) * iw / dw);
    };
    auto sourceRow = [&](int y) {
        return src.Top + static_cast<int>(static_cast<std::int64_t>(y) * ih / dh);
    };
    const int count = x1 - x0;

    // Stretched once for its size and kept; a rectangle too large to keep is stretched row by
    // row as it is drawn.
    constexpr std::int64_t kStretchedLimit = 1 << 18;  // pixels
    if (static_cast<std::int64_t>(dw) * dh <= kStretchedLimit) {
        Stretched& st = stretched_;
        if (!st.Holds(n, dw, dh, Transparent)) {
            std::vector<int> columns(static_cast<std::size_t>(dw));
            for (int x = 0; x < dw; ++x) columns[x] = sourceColumn(x);
            st.Pixels.resize(static_cast<std::size_t>(dw) * dh);
            st.Keep.resize(st.Pixels.size());
            st.Mixed.assign(static_cast<std::size_t>(dh), {0, 0});
            st.Bounds = {};
            for (int y = 0; y < dh; ++y) {
                Pixel* keep = st.Keep.data() + static_cast<std::size_t>(y) * dw;
                GatherRow(sourceRow(y), columns.data(), dw,
                          st.Pixels.data() + static_cast<std::size_t>(y) * dw, keep);
                int left = 0, right = dw;
                while (left < right && keep[left]) ++left;
                while (right > left && keep[right - 1]) --right;
                st.Mixed[y] = {left, right};
                st.Bounds = Around(st.Bounds, {left, y, right, y + 1});
            }
            st.Pattern = n;
            st.Width = dw;
            st.Height = dh;
            st.Transparent = Transparent;
        }
        for (int y = y0; y < y1; ++y) {
            // The mixed columns of the row, within the part on the surface.
            const auto [left, right] = st.Mixed[y - dest.Top];
            const int from = std::max(x0, dest.Left + left), to = std::min(x1, dest.Left + right);
            if (from >= to) continue;
            const std::size_t at = static_cast<std::size_t>(y - dest.Top) * dw + (from - dest.Left);
            BlendRow(surface.Row(y) + from, st.Pixels.data() + at, st.Keep.data() + at, to - from,
                     a);
        }
        return;
    }
    std::vector<int> columns(static_cast<std::size_t>(count));
    std::vector<Pixel> pixels(columns.size()), keep(columns.size());
    for (int x = x0; x < x1; ++x) columns[x - x0] = sourceColumn(x - dest.Left);
    for (int y = y0; y < y1; ++y) {
        GatherRow(sourceRow(y - dest.Top), columns.data(), count, pixels.data(), keep.data());
        BlendRow(surface.Row(y) + x0, pixels.data(), keep.data(), count, a);
    }
}

namespace {

// The item of a record with its settings and without its picture.
std::unique_ptr<TPictureCollectionItem> ItemOf(const PictureRecord& record) {
    auto item = std::make_unique<TPictureCollectionItem>();
    item->Name = record.Name;
    item->PatternWidth = record.PatternWidth;
    item->PatternHeight = record.PatternHeight;
    item->SkipWidth = record.SkipWidth;
    item->SkipHeight = record.SkipHeight;
    item->Transparent = record.Transparent;
    item->TransparentColor = record.TransparentColor;
    item->SystemMemory = record.SystemMemory;
    return item;
}

// A pattern larger than its picture cuts into nothing: the file is corrupt.
void CheckPatternFits(const TPictureCollectionItem& item, int width, int height) {
    if (item.PatternWidth > width || item.PatternHeight > height)
        throw GameError(kInvalidStreamFormat);
}

// Decodes the item's picture from its payload and cuts it into patterns.
void MakeWhole(TPictureCollectionItem& item, std::span<const std::uint8_t> png) {
    item.Picture = DecodePng(png);
    CheckPatternFits(item, item.Picture.Width, item.Picture.Height);
    item.Prepare();
}

}  // namespace

std::unique_ptr<TPictureCollectionItem> MakePictureItem(const PictureRecord& record) {
    auto item = ItemOf(record);
    MakeWhole(*item, record.Png);
    return item;
}

namespace {

// Gives the whole pages of a payload that has served back to the system, so that the block
// of payloads shrinks as the pictures that take its place grow: it goes whole only when the
// last is converted, and its pages would be held until then.
void ForgetPayload(std::span<const std::uint8_t> png) {
#ifdef __linux__
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(png.data()) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(png.data()) + png.size()) & ~(page - 1);
    // The bytes read as zeros if touched again; nothing reads them.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
#else
    (void)png;
#endif
}

}  // namespace

// The conversions put off: each entry an item of the list, its payload, and how far it is.
// Every field but the items' pictures is the mutex's; an item is the converting thread's from
// Waiting to Done, and after that the list's alone.
struct TDXImageList::Later {
    enum class State { Waiting, Converting, Done };
    struct Entry {
        TPictureCollectionItem* Item;
        std::span<const std::uint8_t> Png;  // in Payloads
        State Now = State::Waiting;
        std::exception_ptr Failure;
    };
    // The payloads, side by side in one block that goes at once when every entry is Done: in
    // blocks of their own they would leave holes between the pictures.
    std::unique_ptr<std::uint8_t[]> Payloads;
    std::mutex Mutex;
    std::condition_variable Finished;
    std::vector<Entry> Entries;
    std::size_t Next = 0;  // where the thread looks for the next entry Waiting
    bool Stop = false;
    // The entries not Done well, counted down (released) as each is: none left, every item is
    // whole and seen so by whoever reads none (acquired).
    std::atomic<std::size_t> Left{0};
#ifndef BRIZOLAN_NO_THREADS
    std::thread Converter;
#endif
};

TDXImageList::TDXImageList() = default;

TDXImageList::~TDXImageList() {
    StopLater();
}

void TDXImageList::StopLater() {
    if (!later_) return;
    // What is not converted yet is left so: the thread ends after the item it is at.
    {
        const std::lock_guard lock(later_->Mutex);
        later_->Stop = true;
    }
#ifndef BRIZOLAN_NO_THREADS
    if (later_->Converter.joinable()) later_->Converter.join();
#endif
    later_.reset();
}

TDXImageList::TDXImageList(TDXImageList&& other) {
    *this = std::move(other);
}

TDXImageList& TDXImageList::operator=(TDXImageList&& other) {
    if (this == &other) return *this;
    Clear();
    other.FinishAll();
    Skip = std::move(other.Skip);
    items_ = std::move(other.items_);
    byName_ = std::move(other.byName_);
    ready_ = other.ready_;
    version_ = other.version_;
    other.items_.clear();
    other.byName_.clear();
    other.Changed();
    return *this;
}

void TDXImageList::Convert(std::size_t at) const {
    Later& later = *later_;
    Later::Entry& entry = later.Entries[at];
    std::exception_ptr failure;
    try {
        MakeWhole(*entry.Item, entry.Png);
    } catch (...) {
        failure = std::current_exception();
    }
    ForgetPayload(entry.Png);
    std::unique_lock lock(later.Mutex);
    // The surface may have been made meanwhile: the item is readied as every other was.
    while (!failure && ready_ && !entry.Item->Readied()) {
        lock.unlock();
        try {
            entry.Item->Ready();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
    }
    entry.Failure = failure;
    entry.Now = Later::State::Done;
    // A failed conversion is not counted off: its look-ups keep taking the way that rethrows.
    if (!failure && later.Left.fetch_sub(1, std::memory_order_release) == 1)
        later.Payloads.reset();  // the last one has served
    later.Finished.notify_all();
}

void TDXImageList::Finish(const TPictureCollectionItem& item) const {
    if (!later_ || item.laterEntry_ < 0 || later_->Left.load(std::memory_order_acquire) == 0)
        return;
    Later& later = *later_;
    const auto at = static_cast<std::size_t>(item.laterEntry_);
    Later::Entry& entry = later.Entries[at];
    std::unique_lock lock(later.Mutex);
    if (entry.Now == Later::State::Waiting) {
        entry.Now = Later::State::Converting;
        lock.unlock();
        Convert(at);
        lock.lock();
    }
    later.Finished.wait(lock, [&] { return entry.Now == Later::State::Done; });
    if (entry.Failure) std::rethrow_exception(entry.Failure);
}

void TDXImageList::FinishAll() {
    if (!later_) return;
    for (const Later::Entry& entry : later_->Entries) Finish(*entry.Item);
#ifndef BRIZOLAN_NO_THREADS
    if (later_->Converter.joinable()) later_->Converter.join();  // it has nothing left
#endif
    later_.reset();
}

void TDXImageList::LoadDataFile(const std::string& fileName) {
    std::vector<std::uint8_t> bytes;
    std::vector<PictureInPlace> records;
    std::vector<std::unique_ptr<TPictureCollectionItem>> loaded;
    std::vector<char> whole;  // per item: made whole here, not put off
    // The payloads, copied out of the file's bytes: each at its place in one block.
    std::unique_ptr<std::uint8_t[]> payloads;
    std::vector<std::size_t> placed;
    try {
        // Checking and decoding the pictures is most of the start-up; they are done side by
        // side, the threads starting while the file is read. A payload that the quick path
        // takes is checked whole here (its stream inflated into the thread's buffer), its
        // conversion put off; any other is decoded.
        ForEachPictureOf(
            [&] {
                bytes = ReadDataFile(fileName, DataFileKind::Pictures);
                records = ParsePictureFileInPlace(bytes);
                if (Skip)
                    std::erase_if(records,
                                  [&](const PictureInPlace& r) { return Skip(r.Record.Name); });
                loaded.resize(records.size());
                whole.assign(records.size(), true);
                placed.resize(records.size());
                std::size_t size = 0;
                for (std::size_t i = 0; i < records.size(); ++i) {
                    placed[i] = size;
                    size += records[i].Png.size();
                }
#ifndef BRIZOLAN_NO_THREADS
                payloads.reset(new std::uint8_t[size]);  // each byte copied before it is read
#endif
                return LargestFirst(records.size(),
                                    [&](std::size_t i) { return records[i].Png.size(); });
            },
            [&](std::size_t i, std::vector<std::uint8_t>& scratch) {
                loaded[i] = ItemOf(records[i].Record);
#ifndef BRIZOLAN_NO_THREADS
                // The payload is copied out of the file's bytes, which go when the load
                // ends (with those of the pictures left out), and checked in the copy while
                // it is in the cache.
                const std::span<std::uint8_t> png(payloads.get() + placed[i],
                                                  records[i].Png.size());
                std::copy(records[i].Png.begin(), records[i].Png.end(), png.begin());
                if (const std::optional<PictureSize> size = CheckDataFilePicture(png, scratch)) {
                    CheckPatternFits(*loaded[i], size->Width, size->Height);
                    records[i].Png = png;
                    whole[i] = false;
                    return;
                }
#else
                (void)scratch;  // one thread: every picture is made whole here
#endif
                MakeWhole(*loaded[i], records[i].Png);
            });
    } catch (const GameError& e) {
        throw NamingTheFile(e, fileName);
    }
    std::vector<std::uint8_t>().swap(bytes);  // before the pictures take their memory
    Clear();
    auto later = std::make_unique<Later>();
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        TPictureCollectionItem& item = *loaded[i];
        if (whole[i]) {
            if (ready_) item.Ready();
        } else {
            item.laterEntry_ = static_cast<int>(later->Entries.size());
            later->Entries.push_back({&item, records[i].Png, Later::State::Waiting, nullptr});
        }
        byName_.insert_or_assign(item.Name, &item);
        items_.push_back(std::move(loaded[i]));
    }
    Changed();
    if (later->Entries.empty()) return;
    later->Payloads = std::move(payloads);  // the entries' payloads stay where they are
    later->Left = later->Entries.size();
    later_ = std::move(later);
#ifndef BRIZOLAN_NO_THREADS
    // One thread beside the program's own converts the items in the file's order, those
    // that a look-up has not taken first.
    try {
        later_->Converter = std::thread([this] {
            Later& l = *later_;
            for (;;) {
                std::unique_lock lock(l.Mutex);
                while (l.Next < l.Entries.size() && l.Entries[l.Next].Now != Later::State::Waiting)
                    ++l.Next;
                if (l.Stop || l.Next == l.Entries.size()) return;
                const std::size_t at = l.Next++;
                l.Entries[at].Now = Later::State::Converting;
                lock.unlock();
                Convert(at);
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: each item is made whole at its first look-up.
    }
#endif
}

void TDXImageList::Add(const PictureRecord& record) {
    Add(MakePictureItem(record));
}

void TDXImageList::Add(std::unique_ptr<TPictureCollectionItem> item) {
    FinishAll();
    if (ready_) item->Ready();
    byName_.insert_or_assign(item->Name, item.get());  // the one added last of a name is found
    items_.push_back(std::move(item));
    Changed();
}

void TDXImageList::Changed() {
    // One count for all lists, so that a version never repeats on another list either.
    static std::atomic<std::uint64_t> versions{0};
    version_ = ++versions;
}

void TDXImageList::Clear() {
    StopLater();  // the conversions still to do are of items that go now
    byName_.clear();
    items_.clear();
    Changed();
}

TPictureCollectionItem* TDXImageList::TryFindPicture(std::string_view name) const {
    const auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    Finish(*it->second);
    return it->second;
}

TPictureCollectionItem& TDXImageList::FindPicture(std::string_view name) const {
    if (TPictureCollectionItem* item = TryFindPicture(name)) return *item;
    throw GameError("Image '" + std::string(name) + "' not found");
}

void TDXImageList::ReadyAll() {
    // Readied again (the surface was lost and is back): every item, all made whole first.
    if (ready_) FinishAll();
    // The items whole by now are readied here; those still converting are readied by
    // whoever converts them, as they see ready_ once they are done.
    std::vector<TPictureCollectionItem*> now;
    {
        std::unique_lock<std::mutex> lock;
        if (later_) lock = std::unique_lock(later_->Mutex);
        ready_ = true;
        for (const auto& item : items_) {
            const Later::Entry* entry =
                later_ && item->laterEntry_ >= 0
                    ? &later_->Entries[static_cast<std::size_t>(item->laterEntry_)]
                    : nullptr;
            // A conversion that failed left no picture to ready; its look-ups throw.
            if (!entry || (entry->Now == Later::State::Done && !entry->Failure))
                now.push_back(item.get());
        }
    }
    // A thread takes a millisecond to start, about what readying two full-screen pictures
    // takes: the few the first frame has made whole are readied on this one alone.
    std::size_t pixels = 0;
    for (const TPictureCollectionItem* item : now) pixels += item->Picture.Rgb.size();
    ForEachPicture(
        LargestFirst(now.size(), [&](std::size_t i) { return now[i]->Picture.Rgb.size(); }),
        [&](std::size_t i, std::vector<std::uint8_t>&) { now[i]->Ready(); },
        pixels < kReadyAloneBelow ? 1 : SIZE_MAX);
}

}  // namespace brizolan
