// The sprites: trees, ducks, the plane and its propeller, the explosion, smoke and cloud.
// Each is drawn in its own pixel box with light from the upper left; the shadows are added
// when a sprite is flattened (Keyed; what the plane can hit is rim-shaded by KeyedRim instead)
// or placed into a full picture (DrawShadowed).
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assets/art.h"
#include "tools/assets/paint.h"

namespace brizolan::art {
namespace {

struct Circle {
    double X, Y, R;
};

void CirclePath(cairo_t* cr, const Circle& c, double grow = 0, double dx = 0, double dy = 0) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.X + dx, c.Y + dy, std::max(0.5, c.R + grow), 0, 2 * M_PI);
}

// A round path whose radius wavers: r(a) = r (1 + wobble * sum of a few sines).
void WobblyCircle(cairo_t* cr, double cx, double cy, double r, double wobble, std::uint32_t seed,
                  double sx = 1, double sy = 1) {
    Random random(seed);
    double phase[3] = {random.Range(0, 6.28), random.Range(0, 6.28), random.Range(0, 6.28)};
    const int steps = 72;
    cairo_new_sub_path(cr);
    for (int i = 0; i <= steps; ++i) {
        double a = 2 * M_PI * i / steps;
        double k =
            1 + wobble * (0.5 * std::sin(3 * a + phase[0]) + 0.3 * std::sin(5 * a + phase[1]) +
                          0.2 * std::sin(9 * a + phase[2]));
        double x = cx + std::cos(a) * r * k * sx, y = cy + std::sin(a) * r * k * sy;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// A star of `spikes` needle tips, for conifer layers seen from above.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int spikes,
          double rotation, Random& random) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < spikes * 2; ++i) {
        double a = rotation + M_PI * i / spikes + random.Range(-0.06, 0.06);
        double r =
            (i % 2 == 0 ? outer * random.Range(0.9, 1.05) : inner * random.Range(0.92, 1.08));
        double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void RadialLight(cairo_t* cr, double cx, double cy, double r, std::uint32_t light,
                 std::uint32_t dark) {
    // Lit from the upper left: the bright spot sits up-left of the centre.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r * 1.1);
    auto stop = [&](double at, std::uint32_t c) {
        cairo_pattern_add_color_stop_rgb(p, at, ((c >> 16) & 0xFF) / 255.0,
                                         ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    };
    stop(0, light);
    stop(1, dark);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// ---- the round leafy tree -------------------------------------------------------------

std::vector<Circle> TreeLobes(double cx, double cy, double scale, std::uint32_t seed) {
    Random random(seed);
    std::vector<Circle> lobes = {{cx, cy, 14.5 * scale}};
    for (int k = 0; k < 7; ++k) {
        double a = 2 * M_PI * k / 7 + 0.3 + random.Range(-0.15, 0.15);
        double d = random.Range(10.5, 13) * scale;
        lobes.push_back(
            {cx + std::cos(a) * d, cy + std::sin(a) * d, random.Range(9.5, 11.5) * scale});
    }
    return lobes;
}

void Crown(cairo_t* cr, const std::vector<Circle>& lobes, std::uint32_t seed) {
    // Outline, dark body, lit body, highlights, then a grain of single leaves.
    for (const Circle& c : lobes) CirclePath(cr, c, 1.2);
    SetColour(cr, 0x183A1C);
    cairo_fill(cr);
    for (const Circle& c : lobes) CirclePath(cr, c);
    SetColour(cr, pal::LeafDark);
    cairo_fill(cr);
    for (const Circle& c : lobes) {
        CirclePath(cr, c, -2.2, -1.2, -1.4);
        RadialLight(cr, c.X - 1.2, c.Y - 1.4, c.R, pal::LeafLight, pal::Leaf);
        cairo_fill(cr);
    }
    for (const Circle& c : lobes) {
        CirclePath(cr, {c.X - c.R * 0.35, c.Y - c.R * 0.4, c.R * 0.38});
        SetColour(cr, pal::LeafHigh, 0.55);
        cairo_fill(cr);
    }
    cairo_save(cr);
    for (const Circle& c : lobes) CirclePath(cr, c, -0.5);
    cairo_clip(cr);
    Random random(seed);
    for (int i = 0; i < 90; ++i) {
        const Circle& c = lobes[i % lobes.size()];
        double a = random.Range(0, 2 * M_PI), d = std::sqrt(random.Unit()) * c.R;
        double x = c.X + std::cos(a) * d, y = c.Y + std::sin(a) * d;
        double light = -(std::cos(a) + std::sin(a));  // toward the upper left: lit
        SetColour(cr, light > 0 ? pal::LeafHigh : 0x1E4622, light > 0 ? 0.5 : 0.45);
        Ellipse(cr, x, y, 1.4, 0.9);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// ---- the conifer ----------------------------------------------------------------------

void ConiferLayers(cairo_t* cr, double cx, double cy, double scale, std::uint32_t seed) {
    Random random(seed);
    const double radii[] = {34, 27.5, 21, 14.5, 8};
    const int spikes[] = {15, 13, 11, 9, 7};
    const std::uint32_t colours[] = {pal::PineDark, pal::Pine, 0x2C6646, pal::PineLight,
                                     pal::PineHigh};
    for (int layer = 0; layer < 5; ++layer) {
        double shift = -0.9 * layer * scale;
        double r = radii[layer] * scale;
        double rotation = layer * 0.37;
        Random shape(seed * 7 + layer);
        if (layer == 0) {
            Random outline(seed * 7);
            Star(cr, cx, cy, r + 1.3, r * 0.68 + 1.3, spikes[0], rotation, outline);
            SetColour(cr, 0x0C2419);
            cairo_fill(cr);
        }
        Star(cr, cx + shift, cy + shift, r, r * 0.68, spikes[layer], rotation, shape);
        RadialLight(cr, cx + shift, cy + shift, r, Mix(colours[layer], 0xFFFFFF, 0.12),
                    Mix(colours[layer], 0x000000, 0.25));
        cairo_fill_preserve(cr);
        SetColour(cr, 0x0C2419, 0.45);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        // Needles: short strokes running out from the trunk.
        for (int i = 0; i < spikes[layer] * 2; ++i) {
            double a = random.Range(0, 2 * M_PI);
            double d0 = r * random.Range(0.3, 0.55), d1 = r * random.Range(0.7, 0.92);
            bool lit = std::cos(a) + std::sin(a) < 0;
            SetColour(cr, lit ? pal::PineHigh : 0x0C2419, lit ? 0.55 : 0.4);
            cairo_set_line_width(cr, 0.9);
            cairo_move_to(cr, cx + shift + std::cos(a) * d0, cy + shift + std::sin(a) * d0);
            cairo_line_to(cr, cx + shift + std::cos(a) * d1, cy + shift + std::sin(a) * d1);
            cairo_stroke(cr);
        }
    }
}

// ---- the duck -------------------------------------------------------------------------

// One wing, the left one, from the shoulder at the origin; the right is its mirror image.
void Wing(cairo_t* cr) {
    auto outline = [&] {
        cairo_move_to(cr, 0, -3);
        cairo_curve_to(cr, -6, -6, -13, -9, -19, -9.5);   // leading edge, swept back (up)
        cairo_curve_to(cr, -22, -9.5, -24, -8, -23, -6);  // the tip
        cairo_curve_to(cr, -17, -2, -10, 4, 0, 8);        // trailing edge
        cairo_close_path(cr);
    };
    outline();
    SetColour(cr, 0x2E2620);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -6, 0, 6);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.66, 0.61, 0.55);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.45, 0.40, 0.35);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Dark primaries at the tip with the gaps between them.
    cairo_save(cr);
    outline();
    cairo_clip(cr);
    SetColour(cr, 0x3B332C);
    cairo_rectangle(cr, -26, -12, 11, 20);
    cairo_fill(cr);
    SetColour(cr, 0x1C1612, 0.8);
    cairo_set_line_width(cr, 0.7);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, -15 - i * 2.2, -8.5 + i * 0.4);
        cairo_line_to(cr, -12 - i * 2.8, -1 + i * 0.8);
        cairo_stroke(cr);
    }
    // The blue speculum with its white edges on the trailing edge near the body.
    SetColour(cr, 0xFFFFFF);
    cairo_move_to(cr, -3, 2.2);
    cairo_line_to(cr, -10.5, -1.2);
    cairo_line_to(cr, -10, 3.8);
    cairo_line_to(cr, -3, 7.6);
    cairo_close_path(cr);
    cairo_fill(cr);
    SetColour(cr, 0x2F55B0);
    cairo_move_to(cr, -3.3, 3.2);
    cairo_line_to(cr, -10, 0.2);
    cairo_line_to(cr, -9.7, 3.0);
    cairo_line_to(cr, -3.3, 6.3);
    cairo_close_path(cr);
    cairo_fill(cr);
    // Covert feathers: a few soft lines.
    SetColour(cr, 0xD6CCBE, 0.5);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, -2, -2 + i * 1.6);
        cairo_curve_to(cr, -6, -4 + i * 1.6, -10, -5 + i * 1.7, -13, -5 + i * 2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The duck, heading down, with each wing turned about its shoulder by the given angles.
void DuckBody(cairo_t* cr, double leftWing, double rightWing, bool hit) {
    const double cx = 28, cy = 21;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_save(cr);
    cairo_translate(cr, cx - 5, cy - 3);
    cairo_rotate(cr, leftWing);
    Wing(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, cx + 5, cy - 3);
    cairo_scale(cr, -1, 1);
    cairo_rotate(cr, rightWing);
    Wing(cr);
    cairo_restore(cr);
    // The tail, up, with the drake's curled black feathers.
    cairo_move_to(cr, cx - 5, cy - 10);
    cairo_curve_to(cr, cx - 5, cy - 16, cx - 2, cy - 18, cx, cy - 19);
    cairo_curve_to(cr, cx + 2, cy - 18, cx + 5, cy - 16, cx + 5, cy - 10);
    cairo_close_path(cr);
    SetColour(cr, 0x2E2620);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke_preserve(cr);
    SetColour(cr, 0xE8E2D6);
    cairo_fill(cr);
    SetColour(cr, 0x1A1A1A);
    Ellipse(cr, cx, cy - 14, 2.2, 3);
    cairo_fill(cr);
    // The body.
    Ellipse(cr, cx, cy, 7.2, 12.5);
    SetColour(cr, 0x2E2620);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke_preserve(cr);
    RadialLight(cr, cx, cy, 11, 0xB0A392, 0x6E604F);
    cairo_fill(cr);
    SetColour(cr, 0x5C4A38, 0.5);
    cairo_set_line_width(cr, 0.7);
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, cx - 4, cy - 6 + i * 3.2);
        cairo_curve_to(cr, cx - 1, cy - 4.5 + i * 3.2, cx + 1, cy - 4.5 + i * 3.2, cx + 4,
                       cy - 6 + i * 3.2);
        cairo_stroke(cr);
    }
    // Chestnut breast, white neck ring, green head, yellow bill.
    Ellipse(cr, cx, cy + 9, 6.2, 4.2);
    SetColour(cr, 0x7A4426);
    cairo_fill(cr);
    Ellipse(cr, cx, cy + 12.3, 4.6, 1.8);
    SetColour(cr, 0xF4F1EA);
    cairo_fill(cr);
    Ellipse(cr, cx, cy + 17, 5.2, 5.6);
    SetColour(cr, 0x14301E);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke_preserve(cr);
    RadialLight(cr, cx, cy + 17, 5.4, 0x58B874, 0x1E5A38);
    cairo_fill(cr);
    cairo_move_to(cr, cx - 2.8, cy + 21);
    cairo_curve_to(cr, cx - 3.2, cy + 25.5, cx - 1.5, cy + 26.5, cx, cy + 26.5);
    cairo_curve_to(cr, cx + 1.5, cy + 26.5, cx + 3.2, cy + 25.5, cx + 2.8, cy + 21);
    cairo_close_path(cr);
    SetColour(cr, 0x5A3A10);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke_preserve(cr);
    SetColour(cr, 0xF0B23A);
    cairo_fill(cr);
    // Eyes on the sides of the head; crossed out when hit.
    for (int side = -1; side <= 1; side += 2) {
        double ex = cx + side * 3.3, ey = cy + 17.5;
        if (hit) {
            SetColour(cr, 0x101010);
            cairo_set_line_width(cr, 0.9);
            cairo_move_to(cr, ex - 1.1, ey - 1.1);
            cairo_line_to(cr, ex + 1.1, ey + 1.1);
            cairo_move_to(cr, ex + 1.1, ey - 1.1);
            cairo_line_to(cr, ex - 1.1, ey + 1.1);
            cairo_stroke(cr);
        } else {
            SetColour(cr, 0x101010);
            cairo_arc(cr, ex, ey, 0.95, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
}

void Feather(cairo_t* cr, double x, double y, double angle, double length, std::uint32_t colour) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    Ellipse(cr, 0, 0, length, length * 0.36);
    SetColour(cr, 0x2E2620);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke_preserve(cr);
    SetColour(cr, colour);
    cairo_fill(cr);
    SetColour(cr, 0x2E2620, 0.7);
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, -length, 0);
    cairo_line_to(cr, length * 0.9, 0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// ---- the plane ------------------------------------------------------------------------

void MirroredPath(cairo_t* cr, const std::vector<std::pair<double, double>>& half) {
    // `half` runs down the left side from the top of the centre line.
    cairo_move_to(cr, 60, half.front().second);
    for (const auto& [x, y] : half) cairo_line_to(cr, x, y);
    for (auto it = half.rbegin(); it != half.rend(); ++it)
        cairo_line_to(cr, 120 - it->first, it->second);
    cairo_close_path(cr);
}

void WingPath(cairo_t* cr) {
    cairo_move_to(cr, 60, 44);
    cairo_line_to(cr, 13, 47.5);
    cairo_curve_to(cr, 6, 48, 4.5, 52, 4.5, 55.5);
    cairo_curve_to(cr, 4.5, 59, 6, 62.5, 13, 63);
    cairo_line_to(cr, 60, 66);
    cairo_line_to(cr, 107, 63);
    cairo_curve_to(cr, 114, 62.5, 115.5, 59, 115.5, 55.5);
    cairo_curve_to(cr, 115.5, 52, 114, 48, 107, 47.5);
    cairo_close_path(cr);
}

void TailplanePath(cairo_t* cr) {
    cairo_move_to(cr, 60, 89);
    cairo_line_to(cr, 42, 91);
    cairo_curve_to(cr, 36, 91.5, 35, 95, 35, 96.5);
    cairo_curve_to(cr, 35, 99, 37, 101, 42, 101);
    cairo_line_to(cr, 78, 101);
    cairo_curve_to(cr, 83, 101, 85, 99, 85, 96.5);
    cairo_curve_to(cr, 85, 95, 84, 91.5, 78, 91);
    cairo_close_path(cr);
}

void FuselagePath(cairo_t* cr) {
    MirroredPath(cr, {{55, 27},
                      {50.5, 31},
                      {49.5, 40},
                      {49.5, 52},
                      {51, 70},
                      {54.5, 90},
                      {57, 103},
                      {58.5, 106}});
}

const std::uint32_t kPlaneLine = 0x3A1A14;

// Colours of the plane, so that the wreck can use the same drawing burnt.
struct PlaneColours {
    std::uint32_t Wing = pal::Red, WingLight = 0xE4604C, WingDark = pal::RedDark;
    std::uint32_t Body = pal::Cream, BodyLight = 0xFFF8E4, BodyDark = pal::CreamDark;
    std::uint32_t Metal = pal::Metal, MetalDark = pal::MetalDark, Line = kPlaneLine;
    bool Pilot = true;
};

void LinearY(cairo_t* cr, double y0, double y1, std::uint32_t a, std::uint32_t b) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, ((a >> 16) & 0xFF) / 255.0, ((a >> 8) & 0xFF) / 255.0,
                                     (a & 0xFF) / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, ((b >> 16) & 0xFF) / 255.0, ((b >> 8) & 0xFF) / 255.0,
                                     (b & 0xFF) / 255.0);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void LinearX3(cairo_t* cr, double x0, double x1, std::uint32_t a, std::uint32_t b,
              std::uint32_t c) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    auto stop = [&](double at, std::uint32_t v) {
        cairo_pattern_add_color_stop_rgb(p, at, ((v >> 16) & 0xFF) / 255.0,
                                         ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0);
    };
    stop(0, a);
    stop(0.4, b);
    stop(1, c);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void PlaneDrawing(cairo_t* cr, const PlaneColours& c, bool brokenWing) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 1.6);
    // Main wing.
    cairo_save(cr);
    if (brokenWing) {
        // The right wing is torn off past the roundel: clip it at a jagged line.
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 96, 0);
        cairo_line_to(cr, 98, 46);
        cairo_line_to(cr, 94, 52);
        cairo_line_to(cr, 99, 57);
        cairo_line_to(cr, 95, 62);
        cairo_line_to(cr, 97, 70);
        cairo_line_to(cr, 97, 110);
        cairo_line_to(cr, 0, 110);
        cairo_close_path(cr);
        cairo_clip(cr);
    }
    WingPath(cr);
    SetColour(cr, c.Line);
    cairo_stroke_preserve(cr);
    LinearY(cr, 46, 66, c.WingLight, c.WingDark);
    cairo_fill(cr);
    cairo_save(cr);
    WingPath(cr);
    cairo_clip(cr);
    // Ailerons and a rib or two.
    SetColour(cr, c.Line, 0.45);
    cairo_set_line_width(cr, 0.8);
    for (int side = 0; side < 2; ++side) {
        double x0 = side ? 120 - 14 : 14, x1 = side ? 120 - 38 : 38;
        cairo_move_to(cr, x0, 60);
        cairo_line_to(cr, x1, 61.2);
        cairo_line_to(cr, x1, 65);
        cairo_stroke(cr);
    }
    // Roundels.
    for (int side = 0; side < 2; ++side) {
        double x = side ? 88 : 32;
        cairo_arc(cr, x, 55.5, 6, 0, 2 * M_PI);
        SetColour(cr, c.Body);
        cairo_fill(cr);
        cairo_arc(cr, x, 55.5, 3.4, 0, 2 * M_PI);
        SetColour(cr, pal::Water);
        cairo_fill(cr);
        cairo_arc(cr, x, 55.5, 1.4, 0, 2 * M_PI);
        SetColour(cr, c.Wing);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_restore(cr);

    // Tailplane.
    TailplanePath(cr);
    SetColour(cr, c.Line);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke_preserve(cr);
    LinearY(cr, 90, 101, c.WingLight, c.WingDark);
    cairo_fill(cr);
    SetColour(cr, c.Line, 0.45);
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, 38, 97.5);
    cairo_line_to(cr, 82, 97.5);
    cairo_stroke(cr);

    // Fuselage, a cylinder lit from the left.
    FuselagePath(cr);
    SetColour(cr, c.Line);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke_preserve(cr);
    LinearX3(cr, 49, 71, c.BodyLight, c.Body, c.BodyDark);
    cairo_fill(cr);
    cairo_save(cr);
    FuselagePath(cr);
    cairo_clip(cr);
    // Red stripe along the spine and panel lines.
    SetColour(cr, c.Wing);
    cairo_rectangle(cr, 58.6, 76, 2.8, 30);
    cairo_fill(cr);
    SetColour(cr, c.Line, 0.35);
    cairo_set_line_width(cr, 0.7);
    for (double y : {45.0, 80.0, 92.0}) {
        cairo_move_to(cr, 45, y);
        cairo_line_to(cr, 75, y);
        cairo_stroke(cr);
    }
    // The engine cowling with its rings.
    cairo_rectangle(cr, 40, 20, 40, 22);
    LinearX3(cr, 49, 71, Mix(c.Metal, 0xFFFFFF, 0.35), c.Metal, c.MetalDark);
    cairo_fill(cr);
    SetColour(cr, c.MetalDark, 0.8);
    cairo_set_line_width(cr, 0.8);
    for (double y : {32.0, 41.5}) {
        cairo_move_to(cr, 45, y);
        cairo_line_to(cr, 75, y);
        cairo_stroke(cr);
    }
    // Soot behind the exhausts.
    for (int side = 0; side < 2; ++side) {
        double x = side ? 69.5 : 50.5;
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 42, 0, 60);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.2, 0.18, 0.16, 0.5);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.2, 0.18, 0.16, 0);
        cairo_set_source(cr, p);
        cairo_rectangle(cr, x - 1.5, 42, 3, 18);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    cairo_restore(cr);
    // Exhaust stubs.
    for (int side = 0; side < 2; ++side) {
        double x = side ? 70.2 : 47.8;
        RoundedRect(cr, x, 34, 2, 6, 0.8);
        SetColour(cr, 0x2A2A2E);
        cairo_fill(cr);
    }
    // Open cockpit with its windscreen and the pilot's leather helmet.
    Ellipse(cr, 60, 69, 5.6, 7.2);
    SetColour(cr, c.Line);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke_preserve(cr);
    SetColour(cr, 0x2B2A2C);
    cairo_fill(cr);
    if (c.Pilot) {
        cairo_arc(cr, 60, 70.5, 3.6, 0, 2 * M_PI);
        RadialLight(cr, 60, 70.5, 3.6, 0xA8764A, 0x5A3A22);
        cairo_fill(cr);
        SetColour(cr, 0x202020);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 56.5, 68.8);
        cairo_line_to(cr, 63.5, 68.8);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, 54.5, 61.5);
    cairo_curve_to(cr, 57, 59, 63, 59, 65.5, 61.5);
    cairo_line_to(cr, 64.5, 63);
    cairo_curve_to(cr, 62, 61.6, 58, 61.6, 55.5, 63);
    cairo_close_path(cr);
    SetColour(cr, 0xBFE0F0, 0.9);
    cairo_fill(cr);
    // Fin along the tail, seen edge-on.
    RoundedRect(cr, 58.6, 86, 2.8, 22, 1.2);
    SetColour(cr, c.Line);
    cairo_fill(cr);
    RoundedRect(cr, 59.2, 87, 1.6, 20, 0.8);
    SetColour(cr, c.WingLight);
    cairo_fill(cr);
    // Spinner on the nose.
    Ellipse(cr, 60, 25, 4.6, 5.2);
    SetColour(cr, c.Line);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke_preserve(cr);
    RadialLight(cr, 60, 25, 5, c.WingLight, c.WingDark);
    cairo_fill(cr);
}

// ---- the propeller --------------------------------------------------------------------

void Blade(cairo_t* cr, double x0, double x1, double thickness, std::uint32_t colour,
           std::uint32_t tip, bool withTip) {
    double length = std::abs(x1 - x0);
    if (length < 0.3) {
        cairo_arc(cr, x0, 4, thickness * 0.6, 0, 2 * M_PI);
        SetColour(cr, withTip ? tip : colour);
        cairo_fill(cr);
        return;
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, thickness + 1.4);
    SetColour(cr, 0x201812);
    cairo_move_to(cr, x0, 4);
    cairo_line_to(cr, x1, 4);
    cairo_stroke(cr);
    cairo_set_line_width(cr, thickness);
    SetColour(cr, colour);
    cairo_move_to(cr, x0, 4);
    cairo_line_to(cr, x1, 4);
    cairo_stroke(cr);
    if (withTip) {
        double dir = x1 > x0 ? 1 : -1;
        double t = std::min(2.6, length * 0.3);
        SetColour(cr, tip);
        cairo_move_to(cr, x1 - dir * t, 4);
        cairo_line_to(cr, x1, 4);
        cairo_stroke(cr);
    }
}

// ---- the explosion --------------------------------------------------------------------

void Fireball(cairo_t* cr, double cx, double cy, double r, double heat, std::uint32_t seed) {
    // Layers from the dark red rim in to the white-hot core; `heat` 1 is fresh, 0 spent.
    if (r <= 0.5) return;
    const std::uint32_t rim = Mix(pal::RedDark, pal::SmokeDark, 1 - heat);
    WobblyCircle(cr, cx, cy, r, 0.22, seed);
    SetColour(cr, rim);
    cairo_fill(cr);
    WobblyCircle(cr, cx - r * 0.05, cy - r * 0.05, r * 0.82, 0.25, seed + 1);
    SetColour(cr, Mix(pal::FireRed, pal::Smoke, 1 - heat));
    cairo_fill(cr);
    if (heat > 0.15) {
        WobblyCircle(cr, cx - r * 0.08, cy - r * 0.1, r * 0.62 * heat, 0.3, seed + 2);
        SetColour(cr, pal::Fire);
        cairo_fill(cr);
        WobblyCircle(cr, cx - r * 0.1, cy - r * 0.12, r * 0.38 * heat, 0.3, seed + 3);
        SetColour(cr, pal::FireHot);
        cairo_fill(cr);
    }
}

void SmokeCloud(cairo_t* cr, double cx, double cy, double r, double darkness, std::uint32_t seed) {
    Random random(seed);
    for (int i = 0; i < 7; ++i) {
        double a = random.Range(0, 2 * M_PI), d = random.Range(0, r * 0.55);
        double br = r * random.Range(0.35, 0.55);
        double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d;
        WobblyCircle(cr, x, y, br, 0.15, seed + i);
        RadialLight(cr, x, y, br, Mix(pal::SmokeLight, pal::SmokeDark, darkness * 0.6),
                    Mix(pal::Smoke, pal::SmokeDark, darkness));
        cairo_fill(cr);
    }
}

void Flames(cairo_t* cr, double x, double y, double size, std::uint32_t seed) {
    Random random(seed);
    for (int i = 0; i < 3; ++i) {
        double fx = x + random.Range(-size, size) * 0.6, fy = y + random.Range(-size, size) * 0.6;
        WobblyCircle(cr, fx, fy, size * 0.7, 0.3, seed + i);
        SetColour(cr, pal::FireRed);
        cairo_fill(cr);
        WobblyCircle(cr, fx - 0.5, fy - 0.5, size * 0.45, 0.3, seed + i + 9);
        SetColour(cr, pal::Fire);
        cairo_fill(cr);
        cairo_arc(cr, fx - 0.7, fy - 0.7, size * 0.2, 0, 2 * M_PI);
        SetColour(cr, pal::FireHot);
        cairo_fill(cr);
    }
}

void Scorch(cairo_t* cr, double cx, double cy, double r, std::uint32_t seed) {
    // The burnt ground: a ragged dark patch that breaks up into specks at its rim.
    WobblyCircle(cr, cx, cy, r * 0.8, 0.25, seed);
    SetColour(cr, 0x2A241C);
    cairo_fill(cr);
    WobblyCircle(cr, cx, cy, r * 0.55, 0.25, seed + 1);
    SetColour(cr, 0x1A1612);
    cairo_fill(cr);
    Random random(seed);
    for (int i = 0; i < 70; ++i) {
        double a = random.Range(0, 2 * M_PI), d = r * random.Range(0.7, 1.05);
        cairo_arc(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, random.Range(0.8, 2.2), 0,
                  2 * M_PI);
        SetColour(cr, i % 3 ? 0x2A241C : 0x3A3128);
        cairo_fill(cr);
    }
}

void Debris(cairo_t* cr, double cx, double cy, int frame) {
    // Bits of the plane thrown out in straight lines, turning as they fly.
    Random random(77);
    for (int i = 0; i < 12; ++i) {
        double a = 2 * M_PI * i / 12 + random.Range(-0.2, 0.2);
        double speed = random.Range(5.5, 8.5);
        double spin = random.Range(-1.2, 1.2);
        double size = random.Range(2.5, 4.5);
        bool red = i % 3 == 0;
        double d = speed * frame;
        if (d > 60 || frame == 0) continue;
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * d, cy + std::sin(a) * d);
        cairo_rotate(cr, spin * frame);
        cairo_move_to(cr, -size, -size * 0.4);
        cairo_line_to(cr, size * 0.8, -size * 0.7);
        cairo_line_to(cr, size, size * 0.5);
        cairo_line_to(cr, -size * 0.5, size * 0.6);
        cairo_close_path(cr);
        SetColour(cr, 0x1A1410);
        cairo_set_line_width(cr, 1);
        cairo_stroke_preserve(cr);
        SetColour(cr, red ? pal::RedDark : pal::MetalDark);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

}  // namespace

void DrawRoundTree(cairo_t* cr) {
    Crown(cr, TreeLobes(29, 28, 1, 101), 102);
}

void DrawRoundTreeBroken(cairo_t* cr) {
    const double cx = 29, cy = 28;
    std::vector<Circle> lobes = TreeLobes(cx, cy, 0.92, 101);
    // Scattered leaves first, so the pieces lie on them.
    Random random(103);
    for (int i = 0; i < 22; ++i) {
        double a = random.Range(0, 2 * M_PI), d = random.Range(14, 27);
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * d, cy + std::sin(a) * d);
        cairo_rotate(cr, random.Range(0, M_PI));
        Ellipse(cr, 0, 0, 2.3, 1.3);
        SetColour(cr, 0x183A1C);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke_preserve(cr);
        SetColour(cr, i % 2 ? pal::LeafLight : pal::Leaf);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // The snapped trunk lying across the gap, with its splintered end.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - 9, cy + 12);
    cairo_line_to(cr, cx + 10, cy - 11);
    SetColour(cr, pal::BarkDark);
    cairo_set_line_width(cr, 7.5);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - 9, cy + 12);
    cairo_line_to(cr, cx + 10, cy - 11);
    SetColour(cr, pal::Bark);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    SetColour(cr, pal::Wood);
    cairo_move_to(cr, cx + 8, cy - 13);
    cairo_line_to(cr, cx + 14, cy - 14);
    cairo_line_to(cr, cx + 11, cy - 10.5);
    cairo_line_to(cr, cx + 15, cy - 9);
    cairo_line_to(cr, cx + 9, cy - 7.5);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The crown split in two, each half thrown aside and turned.
    for (int half = 0; half < 2; ++half) {
        cairo_save(cr);
        double sign = half ? 1 : -1;
        cairo_translate(cr, cx + sign * 7, cy + sign * 4);
        cairo_rotate(cr, sign * 0.35);
        cairo_translate(cr, -cx, -cy);
        // The split runs along the trunk: keep the lobes on this half's side of it.
        cairo_move_to(cr, cx - 40, cy - 40 * 1.2);
        cairo_line_to(cr, cx + 40, cy + 40 * 1.2);
        cairo_line_to(cr, cx + sign * 60, cy - sign * 60);
        cairo_close_path(cr);
        cairo_clip(cr);
        std::vector<Circle> part;
        for (const Circle& c : lobes) part.push_back({c.X, c.Y, c.R * 0.85});
        Crown(cr, part, 104 + half);
        cairo_restore(cr);
    }
    // Broken twigs sticking out.
    SetColour(cr, pal::BarkDark);
    cairo_set_line_width(cr, 1.5);
    for (int i = 0; i < 5; ++i) {
        double a = random.Range(0, 2 * M_PI);
        cairo_move_to(cr, cx + std::cos(a) * 18, cy + std::sin(a) * 18);
        cairo_line_to(cr, cx + std::cos(a + 0.2) * 25, cy + std::sin(a + 0.2) * 25);
        cairo_stroke(cr);
    }
}

void DrawConifer(cairo_t* cr) {
    ConiferLayers(cr, 41, 41, 1, 201);
}

void DrawSnowyConifer(cairo_t* cr) {
    ConiferLayers(cr, 41, 41, 1, 211);
    // Snow lies on the branches' upper-left sides, where the sun is.
    Random random(212);
    for (int i = 0; i < 46; ++i) {
        double a = random.Range(M_PI * 0.8, M_PI * 1.7), d = random.Range(4, 31);
        double x = 41 + std::cos(a) * d, y = 41 + std::sin(a) * d;
        Ellipse(cr, x, y, random.Range(1.6, 3.2), random.Range(1.2, 2.2));
        SetColour(cr, i % 3 ? pal::Snow : pal::SnowShade);
        cairo_fill(cr);
    }
}

void DrawConiferBroken(cairo_t* cr) {
    Random random(203);
    // Needles and twigs strewn about.
    for (int i = 0; i < 40; ++i) {
        double x = random.Range(6, 80), y = random.Range(6, 80);
        double a = random.Range(0, M_PI);
        SetColour(cr, i % 3 ? pal::Pine : pal::BarkDark);
        cairo_set_line_width(cr, 1.3);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + std::cos(a) * 3.5, y + std::sin(a) * 3.5);
        cairo_stroke(cr);
    }
    // The fallen top: the crown pressed flat along the trunk, lying to the lower right.
    cairo_save(cr);
    cairo_translate(cr, 48, 50);
    cairo_rotate(cr, 0.75);
    cairo_scale(cr, 1.0, 0.5);
    ConiferLayers(cr, 0, 0, 0.9, 204);
    cairo_restore(cr);
    // The trunk it fell from and the stump, rings showing.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 24, 24);
    cairo_line_to(cr, 38, 38);
    SetColour(cr, pal::BarkDark);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_move_to(cr, 24, 24);
    cairo_line_to(cr, 38, 38);
    SetColour(cr, pal::Bark);
    cairo_set_line_width(cr, 5.5);
    cairo_stroke(cr);
    cairo_arc(cr, 22, 22, 7, 0, 2 * M_PI);
    SetColour(cr, pal::BarkDark);
    cairo_fill(cr);
    cairo_arc(cr, 22, 22, 5.4, 0, 2 * M_PI);
    SetColour(cr, pal::Wood);
    cairo_fill(cr);
    SetColour(cr, pal::Bark, 0.7);
    cairo_set_line_width(cr, 0.7);
    for (double r : {1.5, 3.0, 4.3}) {
        cairo_arc(cr, 22, 22, r, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
    // Splinters on the stump's broken edge.
    SetColour(cr, pal::Wood);
    cairo_move_to(cr, 25, 26);
    cairo_line_to(cr, 31, 27);
    cairo_line_to(cr, 27, 29);
    cairo_line_to(cr, 30, 32);
    cairo_line_to(cr, 24, 29);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void DrawDuck(cairo_t* cr) {
    DuckBody(cr, 0, 0, false);
}

void DrawDuckHit(cairo_t* cr) {
    Random random(303);
    const std::uint32_t colours[] = {0xE8E2D6, 0x8A7B68, 0x7A4426, 0xB0A392};
    for (int i = 0; i < 9; ++i) {
        double a = 2 * M_PI * i / 9 + random.Range(-0.3, 0.3);
        double d = random.Range(14, 21);
        Feather(cr, 28 + std::cos(a) * d * 1.1, 24 + std::sin(a) * d * 0.85, random.Range(0, M_PI),
                random.Range(2.5, 3.8), colours[i % 4]);
    }
    // Tumbling: turned over sideways, one wing flung up, one folded.
    cairo_save(cr);
    cairo_translate(cr, 28, 24);
    cairo_rotate(cr, 2.3);
    cairo_scale(cr, 0.9, 0.9);
    cairo_translate(cr, -28, -21);
    DuckBody(cr, -0.6, 0.9, true);
    cairo_restore(cr);
}

void DrawPlane(cairo_t* cr) {
    PlaneDrawing(cr, PlaneColours{}, false);
}

void DrawPropeller(cairo_t* cr, double angle) {
    // The disc turns across the flight, seen edge-on from above: a blade at `angle` shows
    // as a line of half-length 10 |cos angle|. The tip coming toward us is lit and drawn
    // over the hub; the one going away is darker and under it.
    const double r = 10.2;
    double nearX = 11 + r * std::cos(angle), farX = 11 - r * std::cos(angle);
    // The disc the blades sweep, a checker of grey across the two middle rows: it stays
    // put while the blade moves, so the eye sees a turning propeller.
    for (int row = 3; row <= 4; ++row)
        for (int x = (row + 1) % 2; x < 22; x += 2) {
            SetColour(cr, 0x6E665C);
            cairo_rectangle(cr, x, row, 1, 1);
            cairo_fill(cr);
        }
    Blade(cr, 11, farX, 2.2, 0x5A3D22, 0xB89A3A, true);
    cairo_arc(cr, 11, 4, 2.6, 0, 2 * M_PI);
    SetColour(cr, 0x201812);
    cairo_fill(cr);
    cairo_arc(cr, 11, 4, 1.8, 0, 2 * M_PI);
    SetColour(cr, pal::Metal);
    cairo_fill(cr);
    Blade(cr, 11, nearX, 2.8, 0x8A5E34, 0xF4CF3A, true);
    cairo_arc(cr, 10.6, 3.6, 0.8, 0, 2 * M_PI);
    SetColour(cr, 0xE0E4EA);
    cairo_fill(cr);
}

void DrawExplosion(cairo_t* cr, int frame) {
    const double cx = 64, cy = 64;
    // The plane's box sits centred in the explosion's, 4 px in and 9 px down.
    auto wreck = [&](bool flames) {
        Scorch(cr, cx, cy, 50, 401);
        cairo_save(cr);
        cairo_translate(cr, 4, 9);
        PlaneColours burnt;
        burnt.Wing = 0x3A2A24;
        burnt.WingLight = 0x54403A;
        burnt.WingDark = 0x2A1E1A;
        burnt.Body = 0x5A5048;
        burnt.BodyLight = 0x6E625A;
        burnt.BodyDark = 0x3A322C;
        burnt.Metal = 0x4A4A4E;
        burnt.MetalDark = 0x2A2A2E;
        burnt.Line = 0x120E0C;
        burnt.Pilot = false;
        cairo_translate(cr, 60, 55);
        cairo_rotate(cr, -0.18);
        cairo_translate(cr, -60, -55);
        PlaneDrawing(cr, burnt, true);
        cairo_restore(cr);
        // The torn-off wing tip lying apart.
        cairo_save(cr);
        cairo_translate(cr, 112, 84);
        cairo_rotate(cr, 0.7);
        RoundedRect(cr, -8, -5, 16, 10, 4);
        SetColour(cr, 0x120E0C);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke_preserve(cr);
        SetColour(cr, 0x3A2A24);
        cairo_fill(cr);
        cairo_restore(cr);
        if (flames) {
            Flames(cr, cx - 2, cy - 26, 6, 410);
            Flames(cr, cx + 22, cy - 2, 5, 411);
            Flames(cr, cx - 26, cy + 2, 4, 412);
        }
    };
    switch (frame) {
        case 0:
        case 1: {
            // The flash: a white-hot star over the engine.
            double r = frame == 0 ? 22 : 34;
            cairo_save(cr);
            Random random(420 + frame);
            Star(cr, cx, cy - 22 + frame * 10, r, r * 0.38, 9, 0.2 * frame, random);
            SetColour(cr, pal::Fire);
            cairo_fill(cr);
            cairo_restore(cr);
            Fireball(cr, cx, cy - 22 + frame * 10, r * 0.6, 1, 430 + frame);
            cairo_arc(cr, cx - 2, cy - 24 + frame * 10, r * 0.3, 0, 2 * M_PI);
            SetColour(cr, 0xFFFBEA);
            cairo_fill(cr);
            Debris(cr, cx, cy, frame);
            break;
        }
        case 2:
        case 3:
        case 4:
        case 5: {
            const double radius[] = {44, 52, 56, 56};
            const double heat[] = {1, 0.95, 0.8, 0.6};
            int i = frame - 2;
            if (frame >= 4) SmokeCloud(cr, cx + 4, cy + 4, radius[i] + 4, 0.5, 440 + frame);
            Fireball(cr, cx, cy, radius[i], heat[i], 450 + frame);
            // Secondary bursts around the rim.
            Random random(460 + frame);
            for (int k = 0; k < 4; ++k) {
                double a = random.Range(0, 2 * M_PI), d = radius[i] * 0.7;
                Fireball(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, radius[i] * 0.3, heat[i],
                         470 + frame * 5 + k);
            }
            Debris(cr, cx, cy, frame);
            break;
        }
        case 6:
        case 7:
        case 8: {
            int i = frame - 6;
            wreck(false);
            const double radius[] = {44, 34, 22};
            SmokeCloud(cr, cx + 6 + i * 4, cy + 6 + i * 4, radius[i] + 8, 0.7 - 0.2 * i,
                       480 + frame);
            Fireball(cr, cx - 2, cy - 6, radius[i] * 0.8, 0.45 - 0.1 * i, 490 + frame);
            Debris(cr, cx, cy, frame);
            break;
        }
        default: {
            wreck(true);
            // Thin smoke rising from the fires, drifting down-right with the wind.
            SmokeCloud(cr, cx + 8, cy - 18, 9, 0.8, 499);
            SmokeCloud(cr, cx + 30, cy + 8, 7, 0.8, 498);
            break;
        }
    }
}

void DrawMenuPropeller(cairo_t* cr) {
    const double cx = 15, cy = 15;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int b = 0; b < 3; ++b) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -M_PI / 2 + b * 2 * M_PI / 3 + 0.35);
        auto blade = [&] {
            cairo_move_to(cr, 1.5, -2.2);
            cairo_curve_to(cr, 6, -3.8, 12, -3.6, 13.6, -1.2);
            cairo_curve_to(cr, 14.2, 0.6, 13, 2.2, 11, 2.4);
            cairo_curve_to(cr, 7, 2.6, 4, 2.4, 1.5, 2.2);
            cairo_close_path(cr);
        };
        blade();
        SetColour(cr, 0x201812);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke_preserve(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, -3, 0, 3);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.78, 0.58, 0.34);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.45, 0.29, 0.15);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_save(cr);
        blade();
        cairo_clip(cr);
        SetColour(cr, 0xF4CF3A);
        cairo_rectangle(cr, 10.4, -5, 5, 10);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_restore(cr);
    }
    cairo_arc(cr, cx, cy, 4.2, 0, 2 * M_PI);
    SetColour(cr, 0x201812);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 3.2, 0, 2 * M_PI);
    RadialLight(cr, cx, cy, 3.2, 0xE4604C, pal::RedDark);
    cairo_fill(cr);
    cairo_arc(cr, cx - 1, cy - 1, 0.9, 0, 2 * M_PI);
    SetColour(cr, 0xFFE8E0);
    cairo_fill(cr);
}

namespace {

// The smoke is a field of density. Under a 1-bit key a soft edge can only be dithered, and a
// dither reads as dots; so the puffs are solid where they are at least half there, with a
// line of `outline` round them: a pixel just outside that touches a solid one, where the
// density has not quite run out.
StoredPicture SolidPuffs(int width, int height, const std::vector<double>& density,
                         const std::vector<std::uint32_t>& shades, std::uint32_t outline) {
    StoredPicture picture{
        width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, kKey)};
    auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * width + x; };
    auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && density[at(x, y)] >= 0.5;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (solid(x, y)) {
                const std::uint32_t c = shades[at(x, y)];
                picture.Rgb[at(x, y)] = c == kKey ? 0xFE00FE : c;
                continue;
            }
            if (density[at(x, y)] < 0.08) continue;
            if (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1))
                picture.Rgb[at(x, y)] = outline;
        }
    return picture;
}

// The smoke's greys, soot to the palest edge: a few steps rather than a smooth ramp, so the
// puffs keep crisp edges between their shades at the game's size.
std::uint32_t SmokeShade(double t) {
    constexpr std::uint32_t kRamp[] = {0x161413, 0x292624, 0x3D3936, 0x534F4B,
                                       0x6A6662, 0x85807B, 0xA29D97, 0xBDB8B1};
    constexpr int kSteps = sizeof kRamp / sizeof kRamp[0];
    return kRamp[std::clamp(static_cast<int>(t * kSteps), 0, kSteps - 1)];
}

}  // namespace

StoredPicture SmokePattern(int frame) {
    // The damaged engine trails smoke: the game draws the cell at (45, 30) of the plane, so
    // the cowling ends at y = 12 and the engine's middle is x = 15. Five puffs a fifth of the
    // cycle apart string out into one trail from the cowling to the cell's far edge, so that
    // a dark streak of smoke lies over the plane in every pattern. Each puff is born small,
    // dense and sooty over the cowling and swells as the propeller's wash blows it back, paling
    // and fraying until it leaves the cell; pattern 39 runs on into 0.
    constexpr int kSize = 32;
    constexpr int kPuffs = 5;
    auto smooth = [](double a, double b, double v) {
        double t = std::clamp((v - a) / (b - a), 0.0, 1.0);
        return t * t * (3 - 2 * t);
    };
    struct Billow {
        double X, Y, R, Fade, Age;
        double PuffX, PuffY, PuffR;
    };
    std::vector<Billow> billows;
    for (int k = 0; k < kPuffs; ++k) {
        double age = std::fmod(frame / 40.0 + static_cast<double>(k) / kPuffs, 1.0);
        Random random(520 + k);
        // The wash turns the trail a little from side to side as it goes back.
        double cx = 15.5 + 2.5 * age * std::sin(2 * M_PI * age + k * 1.3);
        double cy = 7 + 22 * age;
        double r = 2.4 + 8.5 * std::pow(age, 0.9);
        double fade = std::min(1.0, age / 0.04) * (1 - smooth(0.6, 1, age));
        // A middle billow and a ring of smaller ones round it, drawn out along the trail.
        billows.push_back({cx, cy, r * 0.8, fade, age, cx, cy, r});
        for (int j = 0; j < 4; ++j) {
            double a = 2 * M_PI * j / 4 + random.Range(-0.5, 0.5) + 1.1 * age;
            double d = r * (0.45 + 0.25 * age);
            billows.push_back({cx + std::cos(a) * d * 1.3, cy + std::sin(a) * d * 1.1,
                               r * random.Range(0.5, 0.62), fade, age, cx, cy, r});
        }
    }
    // Oldest first, so that a younger puff can lie over an older one.
    std::stable_sort(billows.begin(), billows.end(),
                     [](const Billow& a, const Billow& b) { return a.Age > b.Age; });
    std::vector<double> density(static_cast<std::size_t>(kSize) * kSize, 0);
    std::vector<std::uint32_t> shades(density.size(), kKey);
    auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * kSize + x; };
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            double best = 0, owner = 2;
            std::uint32_t colour = kKey;
            for (const Billow& b : billows) {
                double dx = (x + 0.5 - b.X) / b.R, dy = (y + 0.5 - b.Y) / b.R;
                double d = std::sqrt(dx * dx + dy * dy);
                // Older smoke is torn more, so the trail frays toward its far end.
                double churn = Noise((x - b.X) / 2.2, (y - b.Y) / 2.2 + b.Age * 2, 64, 523) - 0.5;
                double here =
                    std::clamp((1 - d + (0.2 + 0.9 * b.Age) * churn) / 0.3, 0.0, 1.0) * b.Fade;
                // A younger puff lies over an older one where it is at least half there.
                if (here > best || (here >= 0.5 && b.Age < owner)) {
                    best = std::max(best, here);
                    owner = b.Age;
                    // Soot-dark when fresh, greyer as it ages; each billow lit up-left and
                    // darkest down-right, the puff lighter toward its edge.
                    double px = (x + 0.5 - b.PuffX) / b.PuffR, py = (y + 0.5 - b.PuffY) / b.PuffR;
                    double edge = std::clamp(std::sqrt(px * px + py * py), 0.0, 1.0);
                    double lit = std::clamp(0.3 - 0.6 * (dx + dy) - 0.3 * d, 0.0, 1.0);
                    double tone = std::clamp(0.6 * edge * edge + 0.5 * b.Age, 0.0, 1.0);
                    colour = SmokeShade(tone * (0.62 + 0.38 * lit));
                }
            }
            // A soft edge inside the cell, so that nothing is cut off straight.
            auto inset = [](double v) { return std::clamp((v + 0.5) / 2.0, 0.0, 1.0); };
            best *= inset(x) * inset(kSize - 1 - x) * inset(y) * inset(kSize - 1 - y);
            density[at(x, y)] = best;
            shades[at(x, y)] = colour;
        }
    return SolidPuffs(kSize, kSize, density, shades, 0x2A2725);
}

StoredPicture CloudPicture() {
    // A heap of round billows seen from above, filling the box. The game draws it blended at
    // 110 to 200 of 255 and at half its size, taking every other pixel, so what the player
    // sees is the even pixels. The picture has no transparency of its own: every pixel that
    // is not the key is mixed in at the game's alpha. So the cloud is solid and as bright as
    // it can be where it is thick, white on the sunlit tops and grey-blue only on the
    // undersides, with no outline; its edge is feathered by leaving out more and more of the
    // game's pixels toward the outside, in clumps of at least two so that no dot stands alone.
    constexpr int kWidth = 200, kHeight = 140;
    struct Billow {
        double X, Y, R;
    };
    Random random(601);
    std::vector<Billow> billows;
    // Big ones along the middle, smaller ones round them for a lumpy edge.
    for (int i = 0; i < 6; ++i) {
        double t = i / 5.0;
        billows.push_back({44 + t * 112 + random.Range(-5, 5), 70 + random.Range(-8, 8),
                           27 + 14 * std::sin(M_PI * t) + random.Range(-3, 3)});
    }
    for (int i = 0; i < 16; ++i) {
        double a = 2 * M_PI * i / 16 + random.Range(-0.15, 0.15);
        double rx = 68 + random.Range(-8, 4), ry = 38 + random.Range(-6, 3);
        billows.push_back({100 + std::cos(a) * rx, 70 + std::sin(a) * ry, random.Range(10, 17)});
    }
    auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * kWidth + x; };
    constexpr double kFold = 3.5;  // how softly two billows meet, in pixels of height
    // The heap's height over each pixel (the highest billow's dome) and how much cloud there
    // is, its edge roughened by noise.
    std::vector<double> height(static_cast<std::size_t>(kWidth) * kHeight, 0);
    std::vector<double> density(height.size(), 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double h = 0, v = -kWidth;
            for (const Billow& b : billows) {
                double dx = (x + 0.5 - b.X) / b.R, dy = (y + 0.5 - b.Y) / b.R;
                double d2 = dx * dx + dy * dy;
                h += std::exp(b.R * std::sqrt(std::max(0.0, 1 - d2)) / kFold);
                v = std::max(v, b.R * (1 - std::sqrt(d2)));  // pixels inside its edge
            }
            double wisp = Fbm(x / 12.0, y / 12.0, 64, 3, 603) - 0.5;
            height[at(x, y)] = kFold * std::log(h);
            // Solid inside the billows' edge, thinning out over a dozen pixels beyond it.
            density[at(x, y)] = std::clamp(0.5 + (v + 10 * wisp) / 26, 0.0, 1.0);
        }
    // Lit from the upper left and a little from above: the tops white, the faces turned away
    // grey-blue, deepest in the folds between billows.
    const double lx = -0.55, ly = -0.55, lz = 0.63;
    StoredPicture picture{
        kWidth, kHeight,
        std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth) * kHeight, kKey)};
    auto shade = [&](int x, int y) {
        auto h = [&](int px, int py) {
            return height[at(std::clamp(px, 0, kWidth - 1), std::clamp(py, 0, kHeight - 1))];
        };
        double gx = (h(x + 1, y) - h(x - 1, y)) / 2, gy = (h(x, y + 1) - h(x, y - 1)) / 2;
        double n = std::sqrt(gx * gx + gy * gy + 1);
        double lambert = (-gx * lx - gy * ly + lz) / n;
        double light = std::clamp((lambert - 0.25) / 0.45, 0.0, 1.0);
        return light > 0.5 ? Mix(0xEEF3F9, 0xFFFFFF, (light - 0.5) / 0.5)
                           : Mix(0xA4B3CA, 0xEEF3F9, light / 0.5);
    };
    // The feather, on the game's pixels: kept where the density beats a noise of about two
    // pixels' grain, so that what is kept comes in wisps and clumps rather than a checker.
    constexpr int kGameWidth = kWidth / 2, kGameHeight = kHeight / 2;
    std::vector<char> kept(static_cast<std::size_t>(kGameWidth) * kGameHeight, 0);
    auto gameAt = [&](int gx, int gy) { return static_cast<std::size_t>(gy) * kGameWidth + gx; };
    for (int gy = 0; gy < kGameHeight; ++gy)
        for (int gx = 0; gx < kGameWidth; ++gx) {
            double v = density[at(2 * gx, 2 * gy)];
            double feather = std::clamp((v - 0.05) / 0.45, 0.0, 1.0);  // 0.5 and more: solid
            kept[gameAt(gx, gy)] = feather > Noise(gx / 1.6, gy / 1.6, 64, 604);
        }
    // A kept pixel with no kept neighbour would be a lone dot: left out.
    auto keptAt = [&](int gx, int gy) {
        return gx >= 0 && gy >= 0 && gx < kGameWidth && gy < kGameHeight && kept[gameAt(gx, gy)];
    };
    std::vector<char> shown = kept;
    for (int gy = 0; gy < kGameHeight; ++gy)
        for (int gx = 0; gx < kGameWidth; ++gx)
            if (kept[gameAt(gx, gy)] && !keptAt(gx - 1, gy) && !keptAt(gx + 1, gy) &&
                !keptAt(gx, gy - 1) && !keptAt(gx, gy + 1))
                shown[gameAt(gx, gy)] = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (shown[gameAt(x / 2, y / 2)]) picture.Rgb[at(x, y)] = shade(x, y);
    return picture;
}

}  // namespace brizolan::art
