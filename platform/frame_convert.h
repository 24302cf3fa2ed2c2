#pragma once
// The frame widened from the surface's RGB565 to the 32-bit colour of a window (0xAARRGGBB,
// alpha opaque), each field by bit replication as ToRgb does: white stays white and every
// colour is exactly the one a screenshot of the frame holds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/surface.h"

namespace brizolan {

// Widens count pixels of one row. Uses AVX2 where the processor has it (chosen once, at
// the first call), SSE2 otherwise; the results are the same.
void ExpandRow(const Pixel* source, std::uint32_t* target, std::size_t count);
// The same, one plain pixel at a time: the reference the fast forms are held to.
void ExpandRowPlain(const Pixel* source, std::uint32_t* target, std::size_t count);
// Whether ExpandRow takes the AVX2 form on this processor.
bool ExpandUsesAvx2();

// Widens the whole surface into rows of pitch bytes at target.
void ExpandFrame(const Surface& surface, void* target, int pitch);
// Widens the part of the surface within area into rows of pitch bytes at target, where the
// area's top left pixel goes.
void ExpandArea(const Surface& surface, const Rect& area, void* target, int pitch);

// Brings shown up to frame (the two of one size), copying only the pixels that differ, and
// fills bands with where they were: rectangles of whole rows, top to bottom, each reaching
// across from the first to the last changed pixel of any of its rows. Rows with changes
// and at most kBandGap unchanged rows between them share a band, so that a sprite's rows
// are one rectangle and a window is sent a handful, not hundreds; a frame equal to shown
// gives none.
inline constexpr int kBandGap = 8;
void TakeChanges(const Surface& frame, Surface& shown, std::vector<Rect>& bands);
// The same where the caller knows where frame may differ from shown (rectangles that may
// overlap, damage): those parts alone are copied and given, merged into rectangles that
// overlap little (one around those that overlap, or whose rectangle around them is not much
// larger than they are), in no particular order. Nothing else of either frame is read.
void TakeDamage(const Surface& frame, std::span<const Rect> damage, Surface& shown,
                std::vector<Rect>& bands);

// The surface a window's copy of the frame was last brought up to, and that surface's count
// of changes then (Surface::Changes): where a present's damage starts.
struct PresentedFrom {
    const Surface* On = nullptr;
    std::uint64_t Changes = 0;
};
// Brings shown up to frame and fills bands as TakeDamage does where damage tells of every
// change since from (on the same surface, from its count then to its count now), else as
// TakeChanges does by comparing the two whole; from is then frame at its count now.
void TakePresented(const Surface& frame, const SurfaceDamage* damage, PresentedFrom& from,
                   Surface& shown, std::vector<Rect>& bands);

}  // namespace brizolan
