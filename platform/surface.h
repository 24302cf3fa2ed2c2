#pragma once
// The off-screen drawing surface: 16 bits per pixel (RGB565), rows top to bottom.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace brizolan {

using Pixel = std::uint16_t;

// A stored colour 0xRRGGBB reduced to the surface format.
constexpr Pixel ToPixel(std::uint32_t rgb) {
    return static_cast<Pixel>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) |
                              ((rgb >> 3) & 0x001F));
}

// count stored colours reduced to the surface format.
void ToPixels(const std::uint32_t* rgb, Pixel* out, std::size_t count);

// A surface pixel widened back to 0xRRGGBB (low bits copied from the high ones, so white
// stays white); used for screenshots.
constexpr std::uint32_t ToRgb(Pixel p) {
    std::uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// Rectangles have exclusive right and bottom edges.
struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const Rect&) const = default;
};

// Rectangles that only touch do not overlap.
constexpr bool Overlap(const Rect& a, const Rect& b) {
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// The part two rectangles share (empty where they do not overlap).
constexpr Rect Meet(const Rect& a, const Rect& b) {
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

// The smallest rectangle around both; an empty one adds nothing.
constexpr Rect Around(const Rect& a, const Rect& b) {
    if (a.Left >= a.Right || a.Top >= a.Bottom) return b;
    if (b.Left >= b.Right || b.Top >= b.Bottom) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

class Surface;

// Where a surface may have changed between two of its counts of changes (Surface::Changes):
// outside the rectangles, its pixels at count To are those it had at count From.
struct SurfaceDamage {
    const Surface* On = nullptr;
    std::uint64_t From = 0, To = 0;
    std::span<const Rect> Rects;
};

class Surface {
  public:
    Surface(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rect Bounds() const { return {0, 0, width_, height_}; }
    Pixel* Row(int y) {
        ++changes_.N;
        return pixels_.data() + static_cast<std::size_t>(y) * width_;
    }
    const Pixel* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    Pixel At(int x, int y) const { return Row(y)[x]; }
    std::span<Pixel> Pixels() {
        ++changes_.N;
        return pixels_;
    }
    std::span<const Pixel> Pixels() const { return pixels_; }
    // The surface follows the size of the window's client area; its contents are cleared.
    void Resize(int width, int height) {
        width_ = width;
        height_ = height;
        pixels_.assign(static_cast<std::size_t>(width) * height, 0);
        ++changes_.N;
    }

    // Exchanges the pixels of two surfaces of one size, without copying them.
    void Swap(Surface& other) {
        pixels_.swap(other.pixels_);
        ++changes_.N;
        ++other.changes_.N;
    }

    // Changes whenever the pixels may have: at every writable access, resize, swap or
    // assignment. Equal counts mean the surface still shows what it showed.
    std::uint64_t Changes() const { return changes_.N; }

  private:
    // A surface's own count: taking another's pixels is one more change of its own.
    struct ChangeCount {
        std::uint64_t N = 0;
        ChangeCount() = default;
        ChangeCount(const ChangeCount&) {}
        ChangeCount& operator=(const ChangeCount&) {
            ++N;
            return *this;
        }
    };
    int width_;
    int height_;
    std::vector<Pixel> pixels_;
    ChangeCount changes_;
};

// Fills the whole surface with the raw pixel value (0 is black), at once.
void ClearSurface(Surface& surface, Pixel value);
// Fills a rectangle of the surface with it, at once.
void FillRect(Surface& surface, const Rect& area, Pixel value);

// The part of a rectangle on the surface.
inline Rect Within(const Surface& surface, const Rect& r) {
    return Meet(r, surface.Bounds());
}

}  // namespace brizolan
