/*
 * Widens rows of 16-bit pixels into opaque 32-bit ones, and finds the rectangles in which a new
 * frame differs from the copy last shown. The widening has three forms that hand their leftovers
 * down: sixteen pixels at a time, then eight, then one. Chosen picks the form once, and the row,
 * frame and area calls go through it. The other half brings shown up to frame and lists the
 * rectangles: from a damage list when it covers the whole time since the last call, else by
 * comparison. A PresentedFrom therefore belongs to one shown surface from call to call.
 */
#include "platform/frame_convert.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace brizolan {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;

// The fields widened in 16-bit lanes, R8 = r5 << 3 | r5 >> 2 and so on, put together as
// the lanes 0xFFRR and 0xGGBB, then interleaved into 0xFFRRGGBB.
inline void WidenSse2(__m128i p, __m128i& low, __m128i& high) {
    // For 0x8410 red is 0x80 | 4 = 0x84: five bits in place, their upper three repeated below. The
    // shift by 13 leaves just those three, so it needs no mask.
    const __m128i r = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 8), _mm_set1_epi16(0xF8)),
                                   _mm_srli_epi16(p, 13));
    // Green has six bits, so only its upper two are repeated: 0x8410 gives 0x80 | 2 = 0x82.
    const __m128i g = _mm_or_si128(_mm_and_si128(_mm_srli_epi16(p, 3), _mm_set1_epi16(0xFC)),
                                   _mm_and_si128(_mm_srli_epi16(p, 9), _mm_set1_epi16(0x03)));
    const __m128i b = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(p, 3), _mm_set1_epi16(0xF8)),
                                   _mm_and_si128(_mm_srli_epi16(p, 2), _mm_set1_epi16(0x07)));
    const __m128i gb = _mm_or_si128(_mm_slli_epi16(g, 8), b);
    const __m128i ar = _mm_or_si128(r, _mm_set1_epi16(static_cast<short>(0xFF00)));
    // In little-endian memory the first lane of a pair is the low half of the 32-bit pixel, so gb
    // goes before ar.
    low = _mm_unpacklo_epi16(gb, ar);
    high = _mm_unpackhi_epi16(gb, ar);
}

void ExpandSse2(const Pixel* source, std::uint32_t* target, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        __m128i low, high;
        WidenSse2(p, low, high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i + 4), high);
    }
    // At most seven pixels are left: a count of 19 takes two rounds of eight and leaves three.
    ExpandRowPlain(source + i, target + i, count - i);
}

// Lets a single function use AVX2 whatever the build's flags. Such a function may be entered only
// after the processor check in Chosen.
#define BRIZOLAN_AVX2 __attribute__((target("avx2")))

// The same as WidenSse2 on sixteen pixels; each interleave works within a 128-bit half.
BRIZOLAN_AVX2 inline void WidenAvx2(__m256i p, __m256i& low, __m256i& high) {
    const __m256i r =
        _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(p, 8), _mm256_set1_epi16(0xF8)),
                        _mm256_srli_epi16(p, 13));
    const __m256i g =
        _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(p, 3), _mm256_set1_epi16(0xFC)),
                        _mm256_and_si256(_mm256_srli_epi16(p, 9), _mm256_set1_epi16(0x03)));
    const __m256i b =
        _mm256_or_si256(_mm256_and_si256(_mm256_slli_epi16(p, 3), _mm256_set1_epi16(0xF8)),
                        _mm256_and_si256(_mm256_srli_epi16(p, 2), _mm256_set1_epi16(0x07)));
    const __m256i gb = _mm256_or_si256(_mm256_slli_epi16(g, 8), b);
    const __m256i ar = _mm256_or_si256(r, _mm256_set1_epi16(static_cast<short>(0xFF00)));
    // Low gets pixels 0 to 3 and 8 to 11, high gets 4 to 7 and 12 to 15.
    low = _mm256_unpacklo_epi16(gb, ar);
    high = _mm256_unpackhi_epi16(gb, ar);
}

// Sixteen pixels at a time; the halves of the two interleaved results are put back in the
// pixels' order before they are stored.
BRIZOLAN_AVX2 void ExpandAvx2(const Pixel* source, std::uint32_t* target, std::size_t count) {
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        __m256i low, high;
        WidenAvx2(p, low, high);
        // 0x20 joins the lower halves, pixels 0 to 7; 0x31 below joins the upper ones, 8 to 15.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i),
                            _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i + 8),
                            _mm256_permute2x128_si256(low, high, 0x31));
    }
    ExpandSse2(source + i, target + i, count - i);
}

using ExpandFunction = void (*)(const Pixel*, std::uint32_t*, std::size_t);

// The static is set once, even with several threads calling, so ExpandUsesAvx2 reports the very
// form the other calls run.
ExpandFunction Chosen() {
    static const ExpandFunction chosen = __builtin_cpu_supports("avx2") ? ExpandAvx2 : ExpandSse2;
    return chosen;
}

}  // namespace

void ExpandRowPlain(const Pixel* source, std::uint32_t* target, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) target[i] = kOpaque | ToRgb(source[i]);
}

void ExpandRow(const Pixel* source, std::uint32_t* target, std::size_t count) {
    Chosen()(source, target, count);
}

bool ExpandUsesAvx2() {
    return Chosen() == ExpandAvx2;
}

void ExpandFrame(const Surface& surface, void* target, int pitch) {
    // Stepped as bytes, because pitch may be more than the width times four.
    auto* row = static_cast<std::uint8_t*>(target);
    const ExpandFunction expand = Chosen();
    for (int y = 0; y < surface.Height(); ++y, row += pitch)
        expand(surface.Row(y), reinterpret_cast<std::uint32_t*>(row),
               static_cast<std::size_t>(surface.Width()));
}

// The area is not clipped here: it must lie within the surface, and target needs room for its
// rows.
void ExpandArea(const Surface& surface, const Rect& area, void* target, int pitch) {
    auto* row = static_cast<std::uint8_t*>(target);
    const ExpandFunction expand = Chosen();
    for (int y = area.Top; y < area.Bottom; ++y, row += pitch)
        expand(surface.Row(y) + area.Left, reinterpret_cast<std::uint32_t*>(row),
               static_cast<std::size_t>(area.Width()));
}

namespace {

constexpr int kBlock = 16;  // pixels compared at a time while looking for the changed span

// The first pixel from which a and b differ, looking from left; count when none does.
int FirstDifference(const Pixel* a, const Pixel* b, int count) {
    // Equal blocks are skipped whole, then single pixels: with the first difference at 37, x goes
    // 16, 32, then by ones to 37.
    int x = 0;
    while (x + kBlock <= count && std::memcmp(a + x, b + x, kBlock * sizeof(Pixel)) == 0)
        x += kBlock;
    while (x < count && a[x] == b[x]) ++x;
    return x;
}

// One past the last pixel in which a and b differ, above from; from when none does.
int LastDifference(const Pixel* a, const Pixel* b, int from, int count) {
    // With count 100, from 37 and the last difference at 50, blocks bring x to 52 and single steps
    // to 51.
    int x = count;
    while (x - kBlock >= from &&
           std::memcmp(a + x - kBlock, b + x - kBlock, kBlock * sizeof(Pixel)) == 0)
        x -= kBlock;
    while (x > from && a[x - 1] == b[x - 1]) --x;
    return x;
}

}  // namespace

void TakeChanges(const Surface& frame, Surface& shown, std::vector<Rect>& bands) {
    bands.clear();
    const int width = frame.Width();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * sizeof(Pixel);
    for (int y = 0; y < frame.Height(); ++y) {
        const Pixel* source = frame.Row(y);
        const Pixel* before = static_cast<const Surface&>(shown).Row(y);
        // Past this test the row has a difference, so left is below width and right is above left.
        if (std::memcmp(source, before, rowBytes) == 0) continue;
        const int left = FirstDifference(source, before, width);
        const int right = LastDifference(source, before, left, width);
        std::memcpy(shown.Row(y) + left, source + left,
                    static_cast<std::size_t>(right - left) * sizeof(Pixel));
        // The difference is the number of unchanged rows between: after a band with Bottom 11, row
        // 19 still joins (8) and row 20 starts a new one (9).
        if (!bands.empty() && y - bands.back().Bottom <= kBandGap) {
            Rect& band = bands.back();
            band.Left = std::min(band.Left, left);
            band.Right = std::max(band.Right, right);
            band.Bottom = y + 1;
        } else {
            bands.push_back({left, y, right, y + 1});
        }
    }
}

void TakeDamage(const Surface& frame, std::span<const Rect> damage, Surface& shown,
                std::vector<Rect>& bands) {
    bands.clear();
    // Worked out in 64 bits, so that the products and the factors 4 and 5 below do not overflow.
    auto area = [](const Rect& r) { return static_cast<std::int64_t>(r.Width()) * r.Height(); };
    for (const Rect& given : damage) {
        Rect r = Meet(given, frame.Bounds());
        if (r.Left >= r.Right || r.Top >= r.Bottom) continue;
        // Into the rectangles so far where it overlaps one or lies close by; the rectangle it
        // grows into is looked at against the ones after it.
        for (std::size_t i = 0; i < bands.size();) {
            const Rect both = Around(bands[i], r);
            // Merges when the surrounding rectangle is at most a quarter larger than the two areas
            // together. Two 10 x 10 squares side by side merge across a gap of 5 (1000 <= 1000)
            // but not of 6 (1040).
            if (Overlap(bands[i], r) || area(both) * 4 <= (area(bands[i]) + area(r)) * 5) {
                r = both;
                // The last rectangle fills the hole, and i stays so that it is looked at next.
                bands[i] = bands.back();
                bands.pop_back();
            } else {
                ++i;
            }
        }
        bands.push_back(r);
    }
    // The size of one pixel; the band's width is multiplied in below.
    const std::size_t rowBytes = sizeof(Pixel);
    for (const Rect& band : bands)
        for (int y = band.Top; y < band.Bottom; ++y)
            std::memcpy(shown.Row(y) + band.Left, frame.Row(y) + band.Left,
                        static_cast<std::size_t>(band.Width()) * rowBytes);
}

void TakePresented(const Surface& frame, const SurfaceDamage* damage, PresentedFrom& from,
                   Surface& shown, std::vector<Rect>& bands) {
    // The damage must start exactly where from stands and end at the frame's present count. With
    // from at 40 and a list starting at 42, the changes between would be missed, so the frames are
    // compared.
    if (damage && damage->On == &frame && from.On == &frame && damage->From == from.Changes &&
        damage->To == frame.Changes())
        TakeDamage(frame, damage->Rects, shown, bands);
    else
        TakeChanges(frame, shown, bands);
    // Set after either path, since shown now matches the frame and the next damage must start
    // here.
    from = {&frame, frame.Changes()};
}

}  // namespace brizolan
