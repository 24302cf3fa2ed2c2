// The ground tile: a meadow with a strip of field and a footpath, lit from the upper left.
// Everything on it is drawn nine times, shifted by a tile each way, so whatever crosses an
// edge comes back in on the other side and the tile repeats without a seam.
#include <cmath>

#include "tools/assets/art.h"
#include "tools/assets/paint.h"

namespace brizolan::art {
namespace {

constexpr int kTile = 128;

void Wrapped(cairo_t* cr, const DrawFn& draw) {
    for (int dy = -kTile; dy <= kTile; dy += kTile)
        for (int dx = -kTile; dx <= kTile; dx += kTile) {
            cairo_save(cr);
            cairo_translate(cr, dx, dy);
            draw(cr);
            cairo_restore(cr);
        }
}

// The meadow's colour at a pixel: slow patches of lighter and darker grass with a fine grain.
void PaintMeadow(Canvas& canvas) {
    cairo_surface_flush(canvas.surface());
    unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    int stride = cairo_image_surface_get_stride(canvas.surface());
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x) {
            double patches = Fbm(x / 32.0, y / 32.0, kTile / 32, 3, 11);
            double grain = Noise(x / 2.0, y / 2.0, kTile / 2, 23);
            double blades = Noise(x / 1.0, y / 3.0, kTile, 37);  // long in y: grass blades
            double t = 0.15 + 0.7 * patches + 0.18 * (grain - 0.5) + 0.14 * (blades - 0.5);
            std::uint32_t c = t < 0.5 ? Mix(pal::GrassDark, pal::Grass, t * 2)
                                      : Mix(pal::Grass, pal::GrassLight, (t - 0.5) * 2);
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = 0xFF000000u | c;
        }
    cairo_surface_mark_dirty(canvas.surface());
}

// A hay meadow, mown in stripes a shade paler than the grass around it, and a patch of dark
// clover. The meadow runs over the right edge, so the plots of neighbouring tiles join into
// long uneven bands.
void PlotPath(cairo_t* cr) {
    cairo_move_to(cr, 70, 16);
    cairo_curve_to(cr, 96, 6, 126, 20, 150, 10);
    cairo_curve_to(cr, 156, 30, 146, 48, 152, 66);
    cairo_curve_to(cr, 124, 74, 98, 58, 74, 70);
    cairo_curve_to(cr, 62, 52, 76, 36, 70, 16);
    cairo_close_path(cr);
}

void DrawField(cairo_t* cr) {
    PlotPath(cr);
    SetColour(cr, 0x98BC5A);
    cairo_fill(cr);
    cairo_save(cr);
    PlotPath(cr);
    cairo_clip(cr);
    for (int row = 0; row < 12; ++row) {
        double y = 6 + row * 6.0;
        cairo_move_to(cr, 60, y);
        cairo_curve_to(cr, 90, y - 3, 120, y + 3, 160, y);
        SetColour(cr, row % 2 ? 0xA8C866 : 0x8CB050, 0.8);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // Two rows of hay left to dry.
    for (int row = 0; row < 2; ++row) {
        double y = 30 + row * 18.0;
        cairo_move_to(cr, 80, y + 1);
        cairo_curve_to(cr, 100, y - 2, 126, y + 3, 146, y);
        SetColour(cr, pal::ShadowTone, 0.22);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        cairo_move_to(cr, 80, y);
        cairo_curve_to(cr, 100, y - 3, 126, y + 2, 146, y - 1);
        SetColour(cr, pal::WheatLight, 0.75);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void DrawClover(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 22, 34);
    cairo_scale(cr, 1.3, 1);
    cairo_arc(cr, 0, 0, 13, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(22, 34, 4, 22, 34, 18);
    cairo_pattern_add_color_stop_rgba(p, 0, 0x3F / 255.0, 0x7E / 255.0, 0x30 / 255.0, 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 0x3F / 255.0, 0x7E / 255.0, 0x30 / 255.0, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A few bushes about the meadow, each with its shadow.
void DrawBushes(cairo_t* cr) {
    const double bushes[][3] = {{66, 22, 4.2}, {60, 60, 3.4}, {8, 70, 3.8}, {108, 116, 3.2}};
    for (const auto& b : bushes) {
        double x = b[0], y = b[1], r = b[2];
        SetColour(cr, pal::ShadowTone, 0.35);
        cairo_arc(cr, x + 2.2, y + 2.4, r, 0, 2 * M_PI);
        cairo_fill(cr);
        SetColour(cr, 0x2F6A2C);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        SetColour(cr, pal::LeafLight);
        cairo_arc(cr, x - r * 0.3, y - r * 0.3, r * 0.5, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// A cart track crosses the tile and meets itself at the left and right edges, so it runs
// across the screen and the plane flies over it.
void PathCurve(cairo_t* cr) {
    cairo_move_to(cr, -4, 92);
    cairo_curve_to(cr, 24, 84, 40, 104, 64, 98);
    cairo_curve_to(cr, 88, 92, 104, 86, kTile + 4, 92);
}

void DrawPath(cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_save(cr);
    cairo_translate(cr, 1, 1.5);
    PathCurve(cr);
    SetColour(cr, pal::ShadowTone, 0.25);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_restore(cr);
    PathCurve(cr);
    SetColour(cr, pal::PathDark);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    PathCurve(cr);
    SetColour(cr, pal::Path);
    cairo_set_line_width(cr, 5.4);
    cairo_stroke(cr);
    // Two wheel ruts with grass between them.
    for (double shift : {-1.5, 1.5}) {
        cairo_save(cr);
        cairo_translate(cr, 0, shift);
        PathCurve(cr);
        cairo_restore(cr);
        SetColour(cr, pal::PathDark, 0.7);
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    PathCurve(cr);
    SetColour(cr, pal::Grass, 0.45);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

void DrawFlowers(cairo_t* cr) {
    Random random(5);
    const std::uint32_t colours[] = {0xFFFFFF, 0xF6E15A, 0xE98FB5, 0xFFFFFF};
    for (int cluster = 0; cluster < 6; ++cluster) {
        double cx = random.Range(0, kTile), cy = random.Range(0, kTile);
        if (cy < 70 && (cx > 56 || cx < 24)) cy += 44;  // keep them off the plot and the track
        if (cy > 80 && cy < 108) cy -= 26;
        std::uint32_t colour = colours[cluster % 4];
        for (int i = 0; i < 5; ++i) {
            double x = cx + random.Range(-5, 5), y = cy + random.Range(-5, 5);
            SetColour(cr, pal::GrassDark, 0.6);
            cairo_arc(cr, x + 0.6, y + 0.6, 1.1, 0, 2 * M_PI);
            cairo_fill(cr);
            SetColour(cr, colour);
            cairo_arc(cr, x, y, 0.9, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
}

// Low tufts of darker grass, each with a little shadow down-right.
void DrawTufts(cairo_t* cr) {
    Random random(9);
    for (int i = 0; i < 10; ++i) {
        double x = random.Range(0, kTile), y = random.Range(0, kTile);
        if (y < 70 && (x > 56 || x < 24)) x = 28 + random.Range(0, 26);
        if (y > 82 && y < 106) y -= 30;
        double r = random.Range(2.0, 3.5);
        SetColour(cr, pal::ShadowTone, 0.25);
        Ellipse(cr, x + 1.5, y + 1.5, r, r * 0.8);
        cairo_fill(cr);
        SetColour(cr, pal::GrassDark);
        Ellipse(cr, x, y, r, r * 0.8);
        cairo_fill(cr);
        SetColour(cr, pal::GrassLight, 0.8);
        Ellipse(cr, x - r * 0.3, y - r * 0.3, r * 0.45, r * 0.35);
        cairo_fill(cr);
    }
}

}  // namespace

StoredPicture GroundTile() {
    Canvas canvas(kTile, kTile);
    PaintMeadow(canvas);
    cairo_t* cr = canvas.cr();
    Wrapped(cr, DrawClover);
    Wrapped(cr, DrawTufts);
    Wrapped(cr, DrawField);
    Wrapped(cr, DrawBushes);
    Wrapped(cr, DrawPath);
    Wrapped(cr, DrawFlowers);
    return Opaque(canvas);
}

void PaintGround(cairo_t* cr, int width, int height) {
    static const StoredPicture tile = GroundTile();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kTile, kTile);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kTile; ++y)
        for (int x = 0; x < kTile; ++x)
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = 0xFF000000u | tile.At(x, y);
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

}  // namespace brizolan::art
