// The program's icon at the sizes desktops ask for: the game's red plane seen from above on a
// square of grass. At 256 px it is the game's own drawing, scaled down; up to 48 px a
// simpler plane set on the pixel grid (wings, fuselage, tail and propeller, each ringed by a
// dark line one pixel wide), since the whole drawing would blur into a smudge at 16 px.
#include <cmath>

#include "tools/assets/art.h"
#include "tools/assets/paint.h"

namespace brizolan::art {
namespace {

constexpr std::uint32_t kGrass = 0x66A044, kGrassDark = 0x4F8A36;

void Grass(cairo_t* cr, int size) {
    SetColour(cr, kGrassDark);
    cairo_paint(cr);
    const double edge = std::max(1.0, size / 32.0);
    SetColour(cr, kGrass);
    cairo_rectangle(cr, edge, edge, size - 2 * edge, size - 2 * edge);
    cairo_fill(cr);
}

// A part of the small plane, in sixteenths of the icon, rounded to whole pixels so that
// every edge is sharp: the outline colour over the whole box, the part's colour one pixel in.
void Part(cairo_t* cr, int size, double x0, double y0, double x1, double y1, std::uint32_t fill) {
    auto px = [size](double v) { return std::round(v * size / 16.0); };
    const double l = px(x0), t = px(y0), r = px(x1), b = px(y1);
    SetColour(cr, pal::Outline);
    cairo_rectangle(cr, l, t, r - l, b - t);
    cairo_fill(cr);
    if (r - l > 2 && b - t > 2) {
        SetColour(cr, fill);
        cairo_rectangle(cr, l + 1, t + 1, r - l - 2, b - t - 2);
        cairo_fill(cr);
    }
}

StoredPicture SmallIcon(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Grass(cr, size);
    Part(cr, size, 0.5, 4.5, 15.5, 9, 0xC8372D);      // the wings
    Part(cr, size, 4.5, 11.5, 11.5, 14.5, 0xC8372D);  // the tail plane
    Part(cr, size, 6.5, 2, 9.5, 15.5, 0xF1E6C8);      // the fuselage
    Part(cr, size, 6.5, 1.5, 9.5, 3.5, 0xC8372D);     // the red nose
    Part(cr, size, 3, 0.5, 13, 1.5, 0x4A4E56);        // the propeller's blur
    return Opaque(canvas);
}

StoredPicture LargeIcon(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    Grass(cr, size);
    // The plane's picture is 120 x 110 with its propeller at (49, 21); it fills nine tenths.
    const double scale = size * 0.9 / 120;
    cairo_translate(cr, (size - 120 * scale) / 2, (size - 110 * scale) / 2);
    cairo_scale(cr, scale, scale);
    DrawPlane(cr);
    cairo_translate(cr, 49, 21);
    DrawPropeller(cr, 0.4);
    return Opaque(canvas);
}

}  // namespace

std::vector<std::pair<int, StoredPicture>> IconPictures() {
    std::vector<std::pair<int, StoredPicture>> icons;
    for (int size : {16, 24, 32, 48, 256})
        icons.emplace_back(size, size < 64 ? SmallIcon(size) : LargeIcon(size));
    return icons;
}

}  // namespace brizolan::art
