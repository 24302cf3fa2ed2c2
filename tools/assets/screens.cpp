// The full-screen pictures: the menu backdrop, the two airfields, the authors' page, the
// five story pages and the two endings. They are made of the same ground and the same
// sprite drawings as the game, larger, with Pango text over calm panels.
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/language.h"
#include "tools/assets/art.h"
#include "tools/assets/paint.h"

namespace brizolan::art {
namespace {

// Each scene function paints one 800 by 600 canvas from back to front (ground or snow, buildings
// and plants, the plane, a darkening veil, panels, then text) and flattens it with Opaque into a
// PictureItem. Sprite drawings go through Place, which adds their soft shadow, and translated
// words go through Text, which throws rather than let a Czech line through. StoryPage gives the
// five story pages one layout and BaseBuildings gives two pictures the same base. Scattered
// details come from fixed seeds, so their random sequences repeat on each run. ScreenPictures
// calls the scenes in order, and that order becomes the order of its result.
constexpr int kW = 800, kH = 600;

// A text of the pictures in the language, from its catalogue (po/). The build stops at a
// text the catalogue does not translate: a Czech line in the English pictures would go unseen.
std::string Text(Language language, std::string_view czech, std::string_view context = {}) {
    // The view returned may point at the argument itself, which is how the next test recognises a
    // text that has no translation.
    const std::string_view text = Translate(language, czech, context);
    // Compares addresses, not letters. A translation spelled exactly like the Czech passes,
    // because it lives elsewhere in memory; only getting the very same view back counts as
    // untranslated. Comparing with == on the views would reject such words.
    if (language != Language::Czech && text.data() == czech.data())
        throw std::runtime_error("po/" + std::string(LanguageCode(language)) +
                                 ".po does not translate \"" + std::string(czech) + "\"");
    return std::string(text);
}

// ---- ground --------------------------------------------------------------------------

StoredPicture SnowTile() {
    // The pixels are written straight into the surface's memory, so Cairo has to be told: flush
    // before the first access, mark dirty after the last. The same pair frames the other pixel
    // loops in these scenes.
    Canvas canvas(128, 128);
    cairo_surface_flush(canvas.surface());
    unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    // The stride is in bytes and may be more than width times 4, so a row is found by stepping the
    // byte pointer first and only then casting it to 32-bit pixels.
    int stride = cairo_image_surface_get_stride(canvas.surface());
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // 128 px over 32 px per lattice cell gives 4 cells, the period passed here, so the
            // drifts join up where the tile repeats. Changing the tile size or the divisor means
            // changing the period with it.
            double drifts = Fbm(x / 32.0, y / 32.0, 4, 3, 71);
            double grain = Noise(x / 1.5, y / 1.5, 85, 73);
            // Drifts and grain both at 0.5 give 0.2 + 0.09 + 0 = 0.29, and the next line then
            // mixes in 0.29 * 0.55, about 16% of the shade. Low drifts go below zero (0.1 gives
            // -0.07), so the clamp turns them into plain snow. Even at t = 1 the shade stays at
            // 55%.
            double t = std::clamp(0.2 + 0.9 * (drifts - 0.4) + 0.12 * (grain - 0.5), 0.0, 1.0);
            std::uint32_t c = Mix(pal::Snow, pal::SnowShade, t * 0.55);
            if (grain > 0.93) c = 0xFFFFFF;  // glints
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = 0xFF000000u | c;
        }
    cairo_surface_mark_dirty(canvas.surface());
    return Opaque(canvas);
}

// Covers the rectangle with repeats of the tile. The pattern is anchored at the origin of the
// current user space, not at (x, y): a rectangle starting at x 100 begins with the tile's column
// 100, so neighbouring rectangles line up. The context's current path must be empty on entry,
// since the rectangle is added to it and filled along with it.
void PaintTile(cairo_t* cr, const StoredPicture& tile, double x, double y, double w, double h) {
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, tile.Width, tile.Height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int j = 0; j < tile.Height; ++j)
        for (int i = 0; i < tile.Width; ++i)
            reinterpret_cast<std::uint32_t*>(data + j * stride)[i] = 0xFF000000u | tile.At(i, j);
    cairo_surface_mark_dirty(surface);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // Nearest sampling copies the tile's pixels as they are instead of blending them when the
    // origin is not on a whole pixel.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    // The saved state brings the caller's own source back afterwards, and with it drops the
    // context's hold on this pattern. Pattern and surface are counted references, so each create
    // above needs its one destroy below.
    cairo_save(cr);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
}

void PaintSnow(cairo_t* cr, double x, double y, double w, double h) {
    // Built on the first call and kept for the rest of the run, so the noise is worked out once
    // however many pictures have snow.
    static const StoredPicture tile = SnowTile();
    PaintTile(cr, tile, x, y, w, h);
}

// Snow lying over the ground from the top down to about `edge`, its rim broken into drifts.
void SnowOver(cairo_t* cr, double edge, std::uint32_t seed) {
    // Snow and mask are always the full canvas size, even for the smaller story frame, where the
    // caller's clip cuts off the rest. Both are placed at the origin of the caller's user space,
    // so `edge` is measured from there too.
    Canvas snow(kW, kH);
    PaintSnow(snow.cr(), 0, 0, kW, kH);
    Canvas mask(kW, kH);
    cairo_surface_flush(mask.surface());
    unsigned char* data = cairo_image_surface_get_data(mask.surface());
    int stride = cairo_image_surface_get_stride(mask.surface());
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            double n = Fbm(x / 40.0, y / 40.0, 64, 4, seed);
            // At y = edge with noise 0.5 this is 0. Each 60 px further up adds 1, and noise 0.7
            // adds 0.44, which pushes the rim about 26 px lower at that spot.
            double d = (edge - y) / 60.0 + (n - 0.5) * 2.2;
            // The factor 3 sets how soft the rim is: cover goes from none to full while d goes
            // from 0 to 1/3, which is 20 px of height where the noise is even.
            double a = std::clamp(d * 3, 0.0, 1.0);
            std::uint32_t alpha = static_cast<std::uint32_t>(std::lround(a * 255));
            // A mask is read for its alpha only, so the colour bits stay zero. Zero colour is also
            // valid at any alpha in Cairo's premultiplied format.
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = alpha << 24;
        }
    cairo_surface_mark_dirty(mask.surface());
    cairo_save(cr);
    cairo_set_source_surface(cr, snow.surface(), 0, 0);
    // Paints the snow through the mask, so the ground already on the canvas shows wherever the
    // alpha is below full. The ground therefore has to be painted first.
    cairo_mask_surface(cr, mask.surface(), 0, 0);
    cairo_restore(cr);
}

// ---- placing the sprite drawings -----------------------------------------------------

using Drawing = void (*)(cairo_t*);

// Draws a sprite with its box's top-left at (x, y), `scale` times its size, turned by
// `angle` about the box's centre; the shadow falls `lift` sprite pixels down-right on the
// screen whatever the turn.
void Place(cairo_t* cr, const DrawFn& draw, double boxW, double boxH, double x, double y,
           double scale, double lift, double angle = 0) {
    // The turn and scale happen inside the drawing function, while the shadow's offset is given
    // outside it, in the caller's units; that keeps the shadow falling the same way at any angle.
    // Lift 16 at scale 1.05 gives an offset of 16.8 across and 18.48 down with a blur of 1.26 +
    // 4.2 = 5.46, so a higher thing has a farther and softer shadow.
    DrawShadowed(
        cr,
        [&](cairo_t* c) {
            // Cairo applies the last transform to the points first: the box's centre moves to the
            // origin, is scaled, turned, and only then carried to its place. A 120 by 110 box at
            // (292, 175) and scale 1.4 turns about (292 + 84, 175 + 77) = (376, 252).
            cairo_translate(c, x + boxW * scale / 2, y + boxH * scale / 2);
            cairo_rotate(c, angle);
            cairo_scale(c, scale, scale);
            cairo_translate(c, -boxW / 2, -boxH / 2);
            draw(c);
        },
        lift * scale, lift * scale * 1.1, 1.2 * scale + lift * 0.25 * scale);
}

// The box given here is the size the sprite itself is drawn at in SpritePictures. Without a turn
// the box size cancels out of the transforms, but with one a wrong box would move the pivot off
// the drawing's centre.
void Tree(cairo_t* cr, double x, double y, double scale = 1) {
    Place(cr, DrawRoundTree, 64, 64, x, y, scale, 4.5);
}
void Conifer(cairo_t* cr, double x, double y, double scale = 1, double angle = 0) {
    Place(cr, DrawConifer, 88, 88, x, y, scale, 6, angle);
}
void SnowyConifer(cairo_t* cr, double x, double y, double scale = 1, double angle = 0) {
    Place(cr, DrawSnowyConifer, 88, 88, x, y, scale, 6, angle);
}
// A lift of 8 throws the shadow farther than a tree's 4.5 or a conifer's 6, which makes the duck
// read as flying above them.
void Duck(cairo_t* cr, double x, double y, double scale = 1, double angle = 0) {
    Place(cr, DrawDuck, 56, 48, x, y, scale, 8, angle);
}
void Plane(cairo_t* cr, double x, double y, double scale, double lift, double angle = 0,
           double propeller = 0.3) {
    // Plane and propeller are painted by one function, so they turn together and share one shadow.
    // Placed separately, the propeller would cast its own shadow onto the plane.
    Place(
        cr,
        [propeller](cairo_t* c) {
            DrawPlane(c);
            cairo_save(c);
            // The propeller's place in the plane's own 120 by 110 box, the same point LargeIcon
            // uses. It is set before scale and turn are applied, so it holds for any placing.
            cairo_translate(c, 49, 21);
            DrawPropeller(c, propeller);
            cairo_restore(c);
        },
        120, 110, x, y, scale, lift, angle);
}

// A cloud for the larger pictures: soft billows of white, shaded blue-grey underneath, and
// its shadow on the ground far below it.
void SoftCloud(cairo_t* cr, double x, double y, double w, double h, std::uint32_t seed) {
    // The seed alone fixes the cloud's form, and the order of the draws below is part of it: one
    // more random call would reshape each billow that follows.
    Random random(seed);
    std::vector<std::array<double, 3>> billows;
    for (int i = 0; i < 14; ++i) {
        double t = random.Unit();
        double bx = x + w * (0.15 + 0.7 * t),
               by = y + h * (0.5 + random.Range(-0.22, 0.22) * std::sin(M_PI * t));
        // The sine makes billows large in the middle and small at the ends: before the random
        // factor the radius is 0.44 h at t = 0.5 and 0.22 h at t = 0 or 1.
        double r = h * (0.22 + 0.22 * std::sin(M_PI * t)) * random.Range(0.8, 1.15);
        billows.push_back({bx, by, r});
    }
    // Each pass goes over all the billows before the next begins: shadows, then blue-grey bodies,
    // then white tops. Doing all three for one billow at a time would lay the next one's shadow
    // over the white of the last.
    for (int pass = 0; pass < 3; ++pass) {
        for (const auto& b : billows) {
            double bx = b[0], by = b[1], r = b[2];
            if (pass == 0) {
                // Moved before the gradient is made, so gradient and disc shift together. For a
                // cloud of 300 by 150 that is 36 px right and 52.5 px down.
                bx += w * 0.12, by += h * 0.35;  // the shadow
            }
            cairo_pattern_t* p =
                cairo_pattern_create_radial(bx - r * 0.3, by - r * 0.35, r * 0.1, bx, by, r);
            if (pass == 0) {
                cairo_pattern_add_color_stop_rgba(p, 0, 0.11, 0.17, 0.08, 0.16);
                cairo_pattern_add_color_stop_rgba(p, 1, 0.11, 0.17, 0.08, 0);
            } else if (pass == 1) {
                cairo_pattern_add_color_stop_rgba(p, 0, 0.80, 0.85, 0.91, 0.9);
                cairo_pattern_add_color_stop_rgba(p, 0.75, 0.72, 0.78, 0.86, 0.75);
                cairo_pattern_add_color_stop_rgba(p, 1, 0.72, 0.78, 0.86, 0);
            } else {
                // The last pass needs a gradient of another shape, so the one made above is freed
                // before its pointer is reused; otherwise one pattern would leak for each billow.
                cairo_pattern_destroy(p);
                p = cairo_pattern_create_radial(bx - r * 0.3, by - r * 0.35, r * 0.05,
                                                bx - r * 0.15, by - r * 0.15, r * 0.8);
                cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.95);
                cairo_pattern_add_color_stop_rgba(p, 0.7, 1, 1, 1, 0.6);
                cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
            }
            cairo_set_source(cr, p);
            // The disc is a little larger than the gradient. Past its last stop the gradient stays
            // at alpha 0, so the disc's rim is invisible and the billow fades out instead of
            // ending in an edge.
            cairo_arc(cr, bx, by, r * 1.05, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    }
}

// ---- buildings and things on the airfields ---------------------------------------------

// A hangar from above: a curved roof of corrugated sheet, lit from the left, doors at the end
// facing `doors` (1: down, -1: up).
void Hangar(cairo_t* cr, double x, double y, double w, double h, bool snowy,
            const std::string& label = {}) {
    // Roof, ribs and skylights form one drawing with one shadow. The label is left out of it and
    // painted on afterwards, so it casts none.
    DrawShadowed(
        cr,
        [&](cairo_t* c) {
            RoundedRect(c, x, y, w, h, 3);
            cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + w, 0);
            std::uint32_t light = snowy ? 0xF6F9FB : 0xB9C0C6, mid = snowy ? 0xDCE6EE : 0x8F979F,
                          dark = snowy ? 0xA9BACB : 0x5F666E;
            auto stop = [&](double at, std::uint32_t v) {
                cairo_pattern_add_color_stop_rgb(p, at, ((v >> 16) & 0xFF) / 255.0,
                                                 ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0);
            };
            stop(0, mid);
            stop(0.3, light);
            stop(1, dark);
            cairo_set_source(c, p);
            cairo_fill_preserve(c);
            cairo_pattern_destroy(p);
            SetColour(c, 0x2E3238);
            cairo_set_line_width(c, 1.5);
            cairo_stroke(c);
            // Corrugation ribs.
            SetColour(c, 0x2E3238, snowy ? 0.12 : 0.25);
            cairo_set_line_width(c, 1);
            // One rib each 6 px, kept off the right edge by 3: a roof 120 wide gets 19 of them, at
            // 6 to 114.
            for (double rx = x + 6; rx < x + w - 3; rx += 6) {
                cairo_move_to(c, rx, y + 2);
                cairo_line_to(c, rx, y + h - 2);
                cairo_stroke(c);
            }
            // Under snow the skylights are left out. On a bare roof 150 long the rows start at 14,
            // 40, 66, 92 and 118, each a pair filled as one path.
            if (!snowy) {
                // Rows of skylights.
                for (double ry = y + 14; ry < y + h - 10; ry += 26) {
                    RoundedRect(c, x + w * 0.25, ry, w * 0.12, 10, 2);
                    RoundedRect(c, x + w * 0.62, ry, w * 0.12, 10, 2);
                    SetColour(c, 0x9CC8E0, 0.85);
                    cairo_fill(c);
                }
            }
        },
        6, 7, 3, 0.5);
    if (!label.empty()) {
        TextStyle style;
        style.Font = "DejaVu Sans Bold 17px";
        style.Fill = style.Fill2 = snowy ? 0xC8372D : 0xF1E6C8;
        style.Outline = 0x2E3238;
        style.OutlineWidth = 1.5;
        style.ShadowOffset = 0;
        double tw, th;
        MeasureText(cr, label, style, tw, th);
        cairo_save(cr);
        // After a quarter turn clockwise the text runs down the picture and its lines grow to the
        // left. Its origin therefore goes half the text's height right of the roof's middle and
        // half its length above it, which centres the label both ways.
        cairo_translate(cr, x + w / 2 + th / 2, y + h / 2 - tw / 2);
        cairo_rotate(cr, M_PI / 2);
        DrawText(cr, label, 0, 0, style);
        cairo_restore(cr);
    }
}

// Takes the centre line and width rather than a left edge, so CentreLine and the numbers can share
// the same cx. Top and bottom may lie outside the picture; callers use that to let the strip run
// off an edge.
void Runway(cairo_t* cr, double cx, double top, double bottom, double width, bool snowy) {
    double x = cx - width / 2;
    // Gravel shoulders, then the concrete with its seams.
    RoundedRect(cr, x - 8, top - 8, width + 16, bottom - top + 16, 6);
    SetColour(cr, snowy ? 0xB8C4CE : 0xA89F8A);
    cairo_fill(cr);
    cairo_rectangle(cr, x, top, width, bottom - top);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + width, 0);
    cairo_pattern_add_color_stop_rgb(p, 0, snowy ? 0.60 : 0.58, snowy ? 0.65 : 0.58,
                                     snowy ? 0.70 : 0.56);
    cairo_pattern_add_color_stop_rgb(p, 1, snowy ? 0.50 : 0.47, snowy ? 0.55 : 0.47,
                                     snowy ? 0.61 : 0.46);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, 0x3A3A3A, 0.18);
    cairo_set_line_width(cr, 1);
    for (double y = top + 40; y < bottom; y += 40) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + width, y);
        cairo_stroke(cr);
    }
    // The seed comes from the position, so each runway has its own specks and the same ones on
    // each run. cx * 7 + top must not be negative, because turning a negative number into the
    // unsigned seed is undefined; with cx 400 and top -40 it is 2760.
    Random random(cx * 7 + top);
    for (int i = 0; i < 140; ++i) {
        SetColour(cr, i % 2 ? 0x4A4A48 : 0x9A9A96, 0.25);
        cairo_arc(cr, x + random.Range(2, width - 2), random.Range(top, bottom),
                  random.Range(0.6, 1.6), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // Edge lines.
    SetColour(cr, 0xF2F2EE, 0.9);
    // Both edge lines go into one path and are filled together, drawn after the seams and specks
    // so that nothing dirties them.
    cairo_rectangle(cr, x + 4, top, 2, bottom - top);
    cairo_rectangle(cr, x + width - 6, top, 2, bottom - top);
    cairo_fill(cr);
    if (snowy) {
        // Ploughed snow banks along both sides.
        for (int side = 0; side < 2; ++side) {
            double bx = side ? x + width + 8 : x - 8;
            for (double y = top - 6; y < bottom + 6; y += 9) {
                // The radius swings between 3.5 and 8.5 px, and adding `side` shifts the wave so
                // that the two banks do not mirror each other.
                double r = 6 + 2.5 * std::sin(y * 0.37 + side);
                cairo_arc(cr, bx + (side ? 2 : -2), y, r, 0, 2 * M_PI);
                SetColour(cr, pal::SnowShade);
                cairo_fill(cr);
                // A smaller, paler disc one pixel left and 1.5 px up leaves the shade showing at
                // the lower right, in keeping with light from the upper left.
                cairo_arc(cr, bx + (side ? 1 : -3), y - 1.5, r * 0.8, 0, 2 * M_PI);
                SetColour(cr, 0xFAFCFE);
                cairo_fill(cr);
            }
        }
    }
}

void CentreLine(cairo_t* cr, double cx, double top, double bottom) {
    SetColour(cr, 0xF4F4F0);
    // Dashes of 24 px with gaps of 20. The last is cut at `bottom`: from 280 to 560 the seventh
    // starts at 544 and is only 16 px long.
    for (double y = top; y < bottom; y += 44) {
        cairo_rectangle(cr, cx - 2, y, 4, std::min(24.0, bottom - y));
        cairo_fill(cr);
    }
}

void ThresholdBars(cairo_t* cr, double cx, double y, double width) {
    SetColour(cr, 0xF4F4F0);
    // A width of 140 gives 8 bars at a pitch of (140 - 18) / 8 = 15.25, each 10.25 wide with 5
    // between. Below 16 there are no bars, and the loop that divides by their number does not run.
    int bars = static_cast<int>(width / 16);
    for (int i = 0; i < bars; ++i) {
        double bx = cx - width / 2 + 9 + i * (width - 18) / bars;
        cairo_rectangle(cr, bx, y, (width - 18) / bars - 5, 34);
        cairo_fill(cr);
    }
}

void PaintedNumber(cairo_t* cr, const char* number, double cx, double y) {
    TextStyle style;
    style.Font = "DejaVu Sans Bold Condensed 46px";
    // One colour for top and bottom, with no outline and no shadow, makes the digits lie flat like
    // paint on concrete.
    style.Fill = style.Fill2 = 0xF4F4F0;
    style.OutlineWidth = 0;
    style.ShadowOffset = 0;
    double tw, th;
    MeasureText(cr, number, style, tw, th);
    DrawText(cr, number, cx - tw / 2, y, style);
}

void Windsock(cairo_t* cr, double x, double y) {
    DrawShadowed(
        cr,
        [&](cairo_t* c) {
            cairo_arc(c, x, y, 2.5, 0, 2 * M_PI);
            SetColour(c, pal::MetalDark);
            cairo_fill(c);
            // Blown toward the lower right, red and white bands.
            for (int i = 0; i < 5; ++i) {
                double t0 = i / 5.0, t1 = (i + 1) / 5.0;
                double len = 30, w0 = 6 * (1 - t0 * 0.45), w1 = 6 * (1 - t1 * 0.45);
                // The sock points along (0.8, 0.6), a vector of length 1, and its width is laid
                // off along the perpendicular (-0.6, 0.8). Half the width shrinks from 6 at the
                // mouth to 3.3 at the tip. Each band ends at the t where the next begins, so no
                // gap opens between the colours.
                double ax = x + 3 + t0 * len * 0.8, ay = y + t0 * len * 0.6;
                double bx = x + 3 + t1 * len * 0.8, by = y + t1 * len * 0.6;
                cairo_move_to(c, ax - w0 * 0.6, ay + w0 * 0.8);
                cairo_line_to(c, ax + w0 * 0.6, ay - w0 * 0.8);
                cairo_line_to(c, bx + w1 * 0.6, by - w1 * 0.8);
                cairo_line_to(c, bx - w1 * 0.6, by + w1 * 0.8);
                cairo_close_path(c);
                SetColour(c, i % 2 ? 0xF4F4F0 : 0xE2521E);
                cairo_fill(c);
            }
        },
        4, 4, 1.5, 0.4);
}

void Tower(cairo_t* cr, double x, double y) {
    // The shadow falls 10 across and 11 down, against 6 and 7 for a hangar; this distance is what
    // shows the tower as the taller building.
    DrawShadowed(
        cr,
        [&](cairo_t* c) {
            RoundedRect(c, x, y, 44, 44, 3);
            SetColour(c, 0xE4DCCB);
            cairo_fill_preserve(c);
            SetColour(c, 0x3A342C);
            cairo_set_line_width(c, 1.5);
            cairo_stroke(c);
            // The glazed cab on top with its roof.
            RoundedRect(c, x + 8, y + 8, 28, 28, 3);
            SetColour(c, 0x5C8FB0);
            cairo_fill_preserve(c);
            SetColour(c, 0x2B3A44);
            cairo_stroke(c);
            RoundedRect(c, x + 12, y + 12, 20, 20, 2);
            SetColour(c, 0x8A5A3A);
            cairo_fill(c);
            cairo_move_to(c, x + 22, y + 12);
            cairo_line_to(c, x + 22, y + 32);
            SetColour(c, 0x5E3C26);
            cairo_stroke(c);
        },
        10, 11, 3, 0.5);
}

void FuelTank(cairo_t* cr, double x, double y, double r, bool snowy) {
    DrawShadowed(
        cr,
        [&](cairo_t* c) {
            cairo_arc(c, x, y, r, 0, 2 * M_PI);
            SetColour(c, 0x3A3A3A);
            cairo_fill(c);
            // The second disc is 1.5 px smaller than the dark one beneath it, and the ring left
            // over is the tank's outline.
            cairo_arc(c, x, y, r - 1.5, 0, 2 * M_PI);
            cairo_pattern_t* p =
                cairo_pattern_create_radial(x - r * 0.4, y - r * 0.4, r * 0.1, x, y, r);
            cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
            cairo_pattern_add_color_stop_rgb(p, 1, snowy ? 0.72 : 0.62, snowy ? 0.78 : 0.66,
                                             snowy ? 0.85 : 0.68);
            cairo_set_source(c, p);
            cairo_fill(c);
            cairo_pattern_destroy(p);
            cairo_arc(c, x, y, r * 0.25, 0, 2 * M_PI);
            SetColour(c, 0x6A6A6A);
            cairo_fill(c);
        },
        5, 6, 2, 0.5);
}

// A little person seen from above, waving.
void Person(cairo_t* cr, double x, double y, std::uint32_t coat, double wave) {
    DrawShadowed(
        cr,
        [&](cairo_t* c) {
            // Arms, body and head are laid one over the other in that order. The arms are stroked
            // twice, dark at 3.4 and in the coat's colour at 2.2, which leaves a dark rim of 0.6
            // px on each side.
            cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
            SetColour(c, 0x2A2420);
            cairo_set_line_width(c, 3.4);
            cairo_move_to(c, x - 5, y + 1);
            // `wave` lifts the left hand and lowers the right one by the same amount: with 2 they
            // end 8 and 4 px above y. A negative value swaps them, so two people can wave
            // differently.
            cairo_line_to(c, x - 8, y - 6 - wave);
            cairo_move_to(c, x + 5, y + 1);
            cairo_line_to(c, x + 8, y - 6 + wave);
            cairo_stroke(c);
            SetColour(c, coat);
            cairo_set_line_width(c, 2.2);
            cairo_move_to(c, x - 5, y + 1);
            cairo_line_to(c, x - 8, y - 6 - wave);
            cairo_move_to(c, x + 5, y + 1);
            cairo_line_to(c, x + 8, y - 6 + wave);
            cairo_stroke(c);
            Ellipse(c, x, y + 1, 6, 4);
            SetColour(c, 0x2A2420);
            cairo_fill(c);
            Ellipse(c, x, y + 1, 5, 3.2);
            SetColour(c, coat);
            cairo_fill(c);
            cairo_arc(c, x, y, 2.8, 0, 2 * M_PI);
            SetColour(c, 0x4A3020);
            cairo_fill(c);
        },
        3, 3, 1, 0.45);
}

// The flag of the base on its pole, the cloth blowing toward the lower right.
void Flag(cairo_t* cr, double x, double y) {
    DrawShadowed(
        cr,
        [&](cairo_t* c) {
            auto cloth = [&](double t, double side) {
                // Point t along the cloth (0 at the pole), side -1 top edge, 1 bottom edge.
                double along = t * 54, across = side * 17;
                double wave = 3 * std::sin(t * 5.5);
                // The cloth's axes are (0.92, 0.39) along and (-0.39, 0.92) across, close to unit
                // length and at right angles. The ripple is zero at t = 0, so the cloth stays
                // fixed at the pole, and it depends on t alone, so both edges ripple together.
                return std::pair(x + along * 0.92 - across * 0.39 + wave * 0.3,
                                 y + along * 0.39 + across * 0.92 + wave);
            };
            // Builds a strip of cloth by walking out along one edge and back along the other in 12
            // steps, enough for the straight pieces to follow the ripple. The white and red halves
            // share the edge at side 0, so they meet exactly.
            auto quad = [&](double t0, double t1, double s0, double s1, std::uint32_t colour) {
                const int steps = 12;
                cairo_new_path(c);
                for (int i = 0; i <= steps; ++i) {
                    auto [px, py] = cloth(t0 + (t1 - t0) * i / steps, s0);
                    i == 0 ? cairo_move_to(c, px, py) : cairo_line_to(c, px, py);
                }
                for (int i = steps; i >= 0; --i) {
                    auto [px, py] = cloth(t0 + (t1 - t0) * i / steps, s1);
                    cairo_line_to(c, px, py);
                }
                cairo_close_path(c);
                SetColour(c, colour);
                cairo_fill(c);
            };
            quad(0, 1, -1, 0, 0xF6F6F2);
            quad(0, 1, 0, 1, 0xD7141A);
            // The blue wedge from the hoist to the middle.
            cairo_new_path(c);
            // The wedge's corners come from the same cloth function, so they sit on the rippled
            // flag. It is painted after both halves, which run beneath it right up to the pole.
            auto [ax, ay] = cloth(0, -1);
            auto [bx, by] = cloth(0.5, 0);
            auto [cx2, cy2] = cloth(0, 1);
            cairo_move_to(c, ax, ay);
            cairo_line_to(c, bx, by);
            cairo_line_to(c, cx2, cy2);
            cairo_close_path(c);
            SetColour(c, 0x11457E);
            cairo_fill(c);
            // The pole's top is drawn last because it stands at the middle of the hoist and has to
            // cover the cloth there.
            cairo_arc(c, x, y, 3.2, 0, 2 * M_PI);
            SetColour(c, 0x2A2A2A);
            cairo_fill(c);
            cairo_arc(c, x - 0.8, y - 0.8, 1.4, 0, 2 * M_PI);
            SetColour(c, 0xD8D8D8);
            cairo_fill(c);
        },
        7, 8, 2.5, 0.4);
}

// A lattice radio mast seen from above: a small triangle, its guy wires pegged out round it.
void Mast(cairo_t* cr, double x, double y) {
    SetColour(cr, 0x3A3A3A, 0.7);
    cairo_set_line_width(cr, 0.8);
    for (int i = 0; i < 3; ++i) {
        // The pegs lie 120 degrees apart, the first straight up at (x, y - 34). The wires are
        // drawn outside the shadowed part, so only the mast throws the long shadow.
        double a = -M_PI / 2 + i * 2 * M_PI / 3;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + std::cos(a) * 34, y + std::sin(a) * 34);
        cairo_stroke(cr);
        cairo_arc(cr, x + std::cos(a) * 34, y + std::sin(a) * 34, 1.8, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    DrawShadowed(
        cr,
        [&](cairo_t* c) {
            cairo_move_to(c, x, y - 7);
            cairo_line_to(c, x + 6, y + 4);
            cairo_line_to(c, x - 6, y + 4);
            cairo_close_path(c);
            SetColour(c, 0xC8372D);
            cairo_set_line_width(c, 2.4);
            cairo_stroke(c);
            cairo_arc(c, x, y, 2.2, 0, 2 * M_PI);
            SetColour(c, 0xF4F4F0);
            cairo_fill(c);
        },
        14, 16, 2, 0.4);
}

// A hut with a pitched roof under snow, the ridge across it.
void Hut(cairo_t* cr, double x, double y, double w, double h) {
    DrawShadowed(
        cr,
        [&](cairo_t* c) {
            // The half above the ridge is paler than the half below it, which is what makes a flat
            // rectangle read as a pitched roof.
            cairo_rectangle(c, x, y, w, h / 2);
            SetColour(c, 0xF8FBFD);
            cairo_fill(c);
            cairo_rectangle(c, x, y + h / 2, w, h / 2);
            SetColour(c, 0xC9D6E3);
            cairo_fill(c);
            cairo_rectangle(c, x, y, w, h);
            SetColour(c, 0x5A3A22);
            cairo_set_line_width(c, 1.6);
            cairo_stroke(c);
            cairo_move_to(c, x, y + h / 2);
            cairo_line_to(c, x + w, y + h / 2);
            SetColour(c, 0x8A9AAA);
            cairo_set_line_width(c, 1);
            cairo_stroke(c);
            // A chimney with a wisp of smoke.
            cairo_rectangle(c, x + w * 0.7, y + h * 0.15, 5, 5);
            SetColour(c, 0x7A4A34);
            cairo_fill(c);
        },
        5, 6, 2, 0.45);
}

// Tracks of a vehicle in the snow, along a curve.
void Tracks(cairo_t* cr, double x0, double y0, double x1, double y1, double x2, double y2,
            double x3, double y3) {
    // The ruts are one curve shifted 4 px to each side in x only: 8 px apart where the track runs
    // down the picture, and closer together where it turns sideways.
    for (double off : {-4.0, 4.0}) {
        cairo_move_to(cr, x0 + off, y0);
        cairo_curve_to(cr, x1 + off, y1, x2 + off, y2, x3 + off, y3);
        SetColour(cr, 0xAFC0D2, 0.45);
        cairo_set_line_width(cr, 4.5);
        cairo_stroke(cr);
    }
}

// A hedge of round bushes along a line across the picture.
void Hedge(cairo_t* cr, double y) {
    // Two passes, so that no bush is darkened by its neighbour's shadow. The seed is taken from y,
    // which must not be negative.
    Random random(static_cast<std::uint64_t>(y) + 5);
    for (double x = -4; x < kW + 8; x += random.Range(6, 9)) {
        double r = random.Range(4.5, 6), by = y + random.Range(-1.2, 1.2);
        SetColour(cr, pal::ShadowTone, 0.3);
        cairo_arc(cr, x + 2.5, by + 2.8, r, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // Starting again from the same seed puts each bush over its own shadow. This works only while
    // both loops make the same random calls in the same order (radius, height, step); an extra one
    // in either would pull them apart.
    random = Random(static_cast<std::uint64_t>(y) + 5);
    // Steps of at most 9 px against radii of at least 4.5 plus the 0.8 rim keep neighbours
    // touching, so the hedge has no holes.
    for (double x = -4; x < kW + 8; x += random.Range(6, 9)) {
        double r = random.Range(4.5, 6), by = y + random.Range(-1.2, 1.2);
        SetColour(cr, 0x1E4A22);
        cairo_arc(cr, x, by, r + 0.8, 0, 2 * M_PI);
        cairo_fill(cr);
        SetColour(cr, 0x2F6A2C);
        cairo_arc(cr, x, by, r, 0, 2 * M_PI);
        cairo_fill(cr);
        SetColour(cr, pal::LeafLight);
        cairo_arc(cr, x - r * 0.3, by - r * 0.35, r * 0.45, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// Wide, soft light and dark panels that text stands on.
void Panel(cairo_t* cr, double x, double y, double w, double h, double alpha = 0.55) {
    RoundedRect(cr, x, y, w, h, 14);
    SetColour(cr, 0x10140C, alpha);
    cairo_fill_preserve(cr);
    SetColour(cr, pal::TextWarm, 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Painting covers whatever the clip allows, including everything already drawn. Call it after the
// scenery and before panels and text.
void Darken(cairo_t* cr, double alpha) {
    SetColour(cr, 0x0A0E06, alpha);
    cairo_paint(cr);
}

TextStyle Heading(int px) {
    TextStyle style;
    style.Font = "DejaVu Sans Bold " + std::to_string(px) + "px";
    style.Fill = 0xFFF8DC;
    style.Fill2 = 0xF2B83A;
    // Outline and shadow grow with the letters: 26 px gets an outline of about 3.4 and a shadow of
    // 2.4, while 118 px gets about 9.9 and 7.6.
    style.OutlineWidth = px / 14.0 + 1.5;
    style.ShadowOffset = px / 18.0 + 1;
    return style;
}

TextStyle Body(int px, int width) {
    TextStyle style;
    style.Font = "DejaVu Sans Bold " + std::to_string(px) + "px";
    style.Fill = style.Fill2 = 0xFFF4D6;
    style.OutlineWidth = 2.2;
    style.ShadowOffset = 2;
    // The wrap width in pixels; callers pass -1 for a single line that is to be centred.
    style.Width = width;
    style.LineSpacing = 1.15;
    return style;
}

// Only x is centred; y is the top of the text. The width has to be measured first because it
// changes with the language.
void Centred(cairo_t* cr, const std::string& markup, double cx, double y, const TextStyle& style) {
    double tw, th;
    MeasureText(cr, markup, style, tw, th);
    DrawText(cr, markup, cx - tw / 2, y, style);
}

// ---- the scenes -----------------------------------------------------------------------

void Pond(cairo_t* cr, double cx, double cy, double rx, double ry, std::uint32_t seed) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // From here the pond is drawn as a wobbly circle of radius 1 and stretched to rx by ry. The
    // rim's 1.08 is thus a proportion: with rx 110 and ry 60 it is 8.8 px wide at the sides and
    // 4.8 px at top and bottom.
    cairo_scale(cr, rx, ry);
    Random random(seed);
    // A muddy rim, then water darkening toward the middle, a glint up-left.
    auto shape = [&](double grow) {
        const int steps = 60;
        // A fresh generator on each call gives both calls the same two phases, so the rim and the
        // water keep the same outline at two sizes. Using the outer `random` would give them
        // different shapes and also move the reeds.
        Random r(seed);
        double p1 = r.Range(0, 6), p2 = r.Range(0, 6);
        cairo_new_path(cr);
        for (int i = 0; i <= steps; ++i) {
            double a = 2 * M_PI * i / steps;
            // Three and five whole waves fit round the circle, so the radius ends where it began
            // and the outline closes without a step. It strays from `grow` by at most 0.13.
            double k = grow + 0.08 * std::sin(3 * a + p1) + 0.05 * std::sin(5 * a + p2);
            i == 0 ? cairo_move_to(cr, std::cos(a) * k, std::sin(a) * k)
                   : cairo_line_to(cr, std::cos(a) * k, std::sin(a) * k);
        }
        cairo_close_path(cr);
    };
    shape(1.08);
    SetColour(cr, 0x7A6A48);
    cairo_fill(cr);
    shape(1.0);
    cairo_pattern_t* p = cairo_pattern_create_radial(-0.3, -0.3, 0.1, 0, 0, 1.1);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.45, 0.70, 0.86);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.18, 0.42, 0.62);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Back to plain pixels before the reeds, which would otherwise be stretched into ovals along
    // with the pond.
    cairo_restore(cr);
    // Reeds on the rim.
    for (int i = 0; i < 14; ++i) {
        double a = random.Range(0, 2 * M_PI);
        double x = cx + std::cos(a) * rx * 1.02, y = cy + std::sin(a) * ry * 1.02;
        SetColour(cr, i % 2 ? 0x3E6E2A : 0x6A8A3A);
        cairo_arc(cr, x, y, random.Range(2, 4), 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void River(cairo_t* cr) {
    // Stroking uses up the path, so it is laid anew for each of the three strokes. Widths of 34
    // and 26 leave a bank of 4 px on each side. The ends at x 830 and -30 are far enough outside
    // for the round caps to stay out of sight.
    auto path = [&] {
        cairo_move_to(cr, 830, 250);
        cairo_curve_to(cr, 650, 300, 700, 430, 520, 470);
        cairo_curve_to(cr, 360, 505, 300, 420, 150, 470);
        cairo_curve_to(cr, 60, 500, 20, 560, -30, 590);
    };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    path();
    SetColour(cr, 0x6E6A40);
    cairo_set_line_width(cr, 34);
    cairo_stroke(cr);
    path();
    SetColour(cr, pal::Water);
    cairo_set_line_width(cr, 26);
    cairo_stroke(cr);
    path();
    SetColour(cr, pal::WaterLight, 0.6);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
}

PictureItem MenuBackdrop() {
    Canvas canvas(kW, kH);
    cairo_t* cr = canvas.cr();
    PaintGround(cr, kW, kH);
    // Water goes on before the trees and ducks, whose crowns and shadows may then fall across it.
    River(cr);
    Pond(cr, 712, 440, 52, 34, 5);
    // Trees along the river and round the edges, none under the menu lines.
    const double trees[][3] = {{470, 380, 1.1}, {560, 520, 1},   {700, 500, 1.2}, {80, 380, 1},
                               {20, 450, 1.2},  {250, 350, 0.9}, {740, 200, 1},   {520, 110, 0.8}};
    for (const auto& t : trees) Tree(cr, t[0], t[1], t[2]);
    Conifer(cr, 360, 390, 1.1);
    Conifer(cr, 660, 330, 1.0);
    Conifer(cr, 130, 500, 0.9);
    Duck(cr, 250, 410, 1.2, 0.5);
    Duck(cr, 320, 440, 1.1, 0.3);
    // Lift 16 is the largest used for the plane in these pictures, so its shadow lies well away
    // from it.
    Plane(cr, 668, 34, 1.05, 16, -0.15);
    // The menu lines and the credit line stand on calm panels. The menu's panel holds the
    // longest line the game writes there, "Tato volba zatím nefunguje!" (27 glyphs 20 px
    // apart from x 70, so to x 610), and starts below the health icons of the quit question
    // (y 10 to 42), with room between them and its border.
    Panel(cr, 14, 48, 626, 144);
    cairo_pattern_t* strip = cairo_pattern_create_linear(0, 530, 0, 600);
    cairo_pattern_add_color_stop_rgba(strip, 0, 0.04, 0.06, 0.03, 0);
    // The strip reaches most of its darkness 21 px down (0.3 of its 70), at y 551, and deepens
    // only slightly after that. Starting from alpha 0 leaves no visible top edge.
    cairo_pattern_add_color_stop_rgba(strip, 0.3, 0.04, 0.06, 0.03, 0.55);
    cairo_pattern_add_color_stop_rgba(strip, 1, 0.04, 0.06, 0.03, 0.65);
    cairo_set_source(cr, strip);
    cairo_rectangle(cr, 0, 530, kW, 70);
    cairo_fill(cr);
    cairo_pattern_destroy(strip);
    Centred(cr, "Brizolan", 400, 222, Heading(118));
    return {"pozadi_menu", Opaque(canvas)};
}

PictureItem StartAirfield() {
    Canvas canvas(kW, kH);
    cairo_t* cr = canvas.cr();
    PaintGround(cr, kW, kH);
    // The apron and the taxiway to the runway.
    RoundedRect(cr, 40, 300, 290, 250, 10);
    SetColour(cr, 0x9E9A8C);
    cairo_fill(cr);
    // The taxiway runs from x 320 to 420, under the apron's right edge at 330 and the runway's
    // left edge at 417. The runway is painted later and covers the joint.
    cairo_rectangle(cr, 320, 470, 100, 44);
    cairo_fill(cr);
    SetColour(cr, 0xE8C43A);
    cairo_rectangle(cr, 320, 490, 100, 3);
    cairo_fill(cr);
    // The strip ends at 640, below the picture, so its lower end and shoulder are never seen and
    // it seems to run on.
    Runway(cr, 487, 36, 640, 140, false);
    ThresholdBars(cr, 487, 44, 140);
    PaintedNumber(cr, "18", 487, 92);
    CentreLine(cr, 487, 160, 420);
    PaintedNumber(cr, "36", 487, 434);
    // The start place: yellow corner marks round the plane.
    SetColour(cr, 0xF2C230);
    cairo_set_line_width(cr, 3);
    for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 of `corner` picks left or right and bit 1 top or bottom, while sx and sy point
        // each mark's arms inward. Corner 3 is (552, 600), with arms running 14 px left and 14 px
        // up.
        double x = corner % 2 ? 552 : 422, y = corner / 2 ? 600 : 496;
        double sx = corner % 2 ? -1 : 1, sy = corner / 2 ? -1 : 1;
        cairo_move_to(cr, x + sx * 14, y);
        cairo_line_to(cr, x, y);
        cairo_line_to(cr, x, y + sy * 14);
        cairo_stroke(cr);
    }
    Hangar(cr, 60, 320, 110, 150, false, "BRIZOLAN");
    Hangar(cr, 190, 330, 90, 120, false);
    Tower(cr, 250, 470);
    FuelTank(cr, 90, 510, 16, false);
    FuelTank(cr, 130, 515, 12, false);
    Windsock(cr, 600, 420);
    Person(cr, 370, 500, 0x3A6AA8, 2);
    Person(cr, 395, 520, 0xC8372D, -2);
    const double trees[][3] = {{640, 40, 1}, {700, 120, 1.1}, {660, 230, 0.9}, {720, 330, 1},
                               {10, 40, 1},  {90, 150, 1.1},  {250, 60, 0.9},  {700, 480, 1}};
    for (const auto& t : trees) Tree(cr, t[0], t[1], t[2]);
    Conifer(cr, 160, 40, 1);
    Conifer(cr, 730, 40, 0.9);
    // The picture slides down over the tiled ground; a hedge along its top edge makes the
    // meeting of the two a field's boundary.
    Hedge(cr, 4);
    return {"pozadi_Hra1", Opaque(canvas)};
}

// Shared by the arrival and the landed ending, so the base looks the same in both. The caller
// paints ground and runway first. Both runways use cx 468 and width 130, and the tracks end beside
// that strip at x 400 and 540; moving a runway means moving these too.
void BaseBuildings(cairo_t* cr, Language l) {
    // Tracks come first, so that the buildings and their shadows lie over them.
    Tracks(cr, 150, 250, 170, 320, 300, 330, 400, 300);
    Tracks(cr, 680, 220, 640, 300, 580, 330, 540, 300);
    Hangar(cr, 90, 70, 120, 170, true, Text(l, "SEVERNÍ ZÁKLADNA"));
    Hangar(cr, 230, 90, 100, 140, true);
    Hangar(cr, 620, 60, 110, 150, true);
    FuelTank(cr, 680, 270, 18, true);
    FuelTank(cr, 720, 300, 14, true);
    Tower(cr, 250, 260);
    Hut(cr, 40, 250, 40, 30);
    Hut(cr, 100, 268, 36, 28);
    Hut(cr, 610, 380, 44, 32);
    Mast(cr, 760, 170);
    Flag(cr, 355, 60);
    // Five trees in two staggered rows, at x -20, 14, 48, 82 and 116, with y alternating between
    // 320 and 360 and three sizes in turn; the first is cut by the picture's edge.
    for (int i = 0; i < 5; ++i)
        SnowyConifer(cr, -20 + i * 34, 320 + (i % 2) * 40, 0.8 + 0.1 * (i % 3));
    SnowyConifer(cr, 700, -30, 1);
    SnowyConifer(cr, 740, 380, 0.9);
    SnowyConifer(cr, 30, -30, 0.9);
}

// The parking box at the runway's end, where the plane comes to rest.
void LandingPlace(cairo_t* cr, double x, double y) {
    SetColour(cr, 0xF2C230);
    cairo_set_line_width(cr, 4);
    // The box has the size of the plane's sprite, 120 by 110, so a plane drawn at the same (x, y)
    // just fills it. With x 408 its middle is 468, the runway's centre line.
    RoundedRect(cr, x, y, 120, 110, 6);
    cairo_stroke(cr);
    // Chevrons pointing up the runway to the stop.
    for (int i = 0; i < 3; ++i) {
        // The three tips are at y + 150, 180 and 210, each 12 px above its own arms, which makes
        // them point up toward the box.
        double cy = y + 150 + i * 30;
        cairo_move_to(cr, x + 36, cy + 12);
        cairo_line_to(cr, x + 60, cy);
        cairo_line_to(cr, x + 84, cy + 12);
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, x + 20, y - 12, 80, 6);
    cairo_fill(cr);
}

PictureItem NorthernBase(Language l) {
    Canvas canvas(kW, kH);
    cairo_t* cr = canvas.cr();
    // The countryside of the flight comes up from the bottom and the snow lies over it.
    PaintGround(cr, kW, kH);
    // Snow is full above the rim near y 470 and leaves the meadow bare below it, where this
    // picture meets the tiled ground.
    SnowOver(cr, 470, 81);
    // The picture slides in from above; its bottom edge meets the tiled ground at a hedge.
    Hedge(cr, kH - 4);
    // Painted after the hedge, so the concrete cuts through it and runs on past the bottom edge at
    // 600.
    Runway(cr, 468, 80, 660, 130, true);
    LandingPlace(cr, 408, 103);
    CentreLine(cr, 468, 280, 560);
    BaseBuildings(cr, l);
    Person(cr, 560, 150, 0xC8372D, 3);
    Person(cr, 585, 175, 0x3A6AA8, -3);
    return {"pozadi_Hra2" + std::string(PictureSuffix(l)), Opaque(canvas)};
}

// ---- pages with text -------------------------------------------------------------------

// A story page: an illustration in a frame over the top, the text on a panel below it and
// how to go on at the bottom right.
PictureItem StoryPage(Language l, const std::string& name, const std::string& title,
                      const std::string& text, const std::function<void(cairo_t*)>& illustrate) {
    Canvas canvas(kW, kH);
    cairo_t* cr = canvas.cr();
    PaintGround(cr, kW, kH);
    // Only the surround is dimmed: the illustration comes afterwards and keeps its full
    // brightness.
    Darken(cr, 0.55);
    const double fx = 24, fy = 20, fw = 752, fh = 318;
    cairo_save(cr);
    RoundedRect(cr, fx, fy, fw, fh, 16);
    cairo_clip(cr);
    // Illustrations use their own coordinates, (0, 0) to (752, 318) from the frame's corner, and
    // may draw past them, because the rounded clip trims the excess.
    cairo_translate(cr, fx, fy);
    illustrate(cr);
    // Clip and shift have to go before the border is stroked, or the outer half of its line would
    // be cut away.
    cairo_restore(cr);
    RoundedRect(cr, fx, fy, fw, fh, 16);
    SetColour(cr, pal::Outline);
    cairo_set_line_width(cr, 6);
    // The path is kept for the second stroke. Gold 2.5 px wide on dark 6 px wide leaves 1.75 px of
    // dark on each side.
    cairo_stroke_preserve(cr);
    SetColour(cr, pal::TextWarm);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    DrawText(cr, title, 44, 30, Heading(34));
    Panel(cr, 24, 352, 752, 228, 0.6);
    // Wrapped at 708 px, so the lines end at x 754, inside the panel. The height it returns is not
    // used, so a text has to be short enough for the 228 px panel and the prompt in its corner.
    DrawText(cr, text, 46, 368, Body(27, 708));
    const std::string go = Text(l, "Stiskni Enter");
    TextStyle enter = Heading(26);
    double tw, th;
    MeasureText(cr, go, enter, tw, th);
    // Set back from (756, 574) by its measured size, so the prompt keeps its lower right corner
    // whatever its length in each language.
    DrawText(cr, go, 756 - tw, 574 - th, enter);
    return {name + std::string(PictureSuffix(l)), Opaque(canvas)};
}

std::vector<PictureItem> Story(Language l) {
    std::vector<PictureItem> pages;
    pages.push_back(
        StoryPage(l, "pribeh_cast_1", Text(l, "Část 1 – Let na sever"),
                  Text(l,
                       "Severní základna je v nebezpečí a pomoc k ní může doletět jen vzduchem. "
                       "Jsi jediný pilot, který se tam dostane. Leť na sever a vyhýbej se "
                       "stromům – každý náraz tě stojí zdraví."),
                  [](cairo_t* cr) {
                      PaintGround(cr, 752, 318);
                      SnowOver(cr, 75, 91);
                      Runway(cr, 376, 170, 400, 150, false);
                      CentreLine(cr, 376, 190, 330);
                      // The plane's centre comes to x 376, the runway's centre line, and a lift of
                      // 3 keeps the shadow close, as for a plane on the ground. The next three
                      // pages use 10 for flight.
                      Plane(cr, 292, 175, 1.4, 3);
                      const double trees[][3] = {{40, 80, 1.5},   {190, 110, 1.3}, {520, 90, 1.4},
                                                 {640, 170, 1.5}, {80, 220, 1.2},  {560, 240, 1.1},
                                                 {340, 60, 1.2}};
                      for (const auto& t : trees) Tree(cr, t[0], t[1], t[2]);
                  }));
    pages.push_back(StoryPage(
        l, "pribeh_cast_2", Text(l, "Část 2 – Staré lesy"),
        Text(l,
             "Lesy houstnou. Mezi listnatými stromy teď rostou i velké tmavé smrky, mnohem "
             "širší než ostatní. Nenech se jimi zaskočit a drž se od nich dál."),
        [](cairo_t* cr) {
            PaintGround(cr, 752, 318);
            const double conifers[][3] = {{20, 10, 1.4},  {180, 60, 1.2}, {420, 0, 1.3},
                                          {600, 90, 1.5}, {80, 180, 1.3}, {520, 200, 1.2},
                                          {680, -20, 1.1}};
            // The angle in radians is taken from x, 0.2 at x 20 and 6 at x 600, so that copies of
            // one drawing do not look alike. The shadows still fall the same way.
            for (const auto& t : conifers) Conifer(cr, t[0], t[1], t[2], t[0] * 0.01);
            const double trees[][3] = {{300, 150, 1.1}, {250, 10, 1}, {700, 220, 1}, {10, 250, 1}};
            for (const auto& t : trees) Tree(cr, t[0], t[1], t[2]);
            Plane(cr, 300, 150, 1.4, 10, 0.15);
        }));
    pages.push_back(StoryPage(
        l, "pribeh_cast_3", Text(l, "Část 3 – Kachny"),
        Text(l,
             "Nad rybníky se zvedla hejna divokých kachen. Letí proti tobě a stáčejí se k tvému "
             "letadlu. Uhni jim včas, jinak přijdeš o zdraví."),
        [](cairo_t* cr) {
            PaintGround(cr, 752, 318);
            Pond(cr, 150, 90, 110, 60, 9);
            Pond(cr, 620, 60, 80, 45, 11);
            Tree(cr, 20, 200, 1.1);
            Tree(cr, 660, 200, 1.2);
            const double ducks[][4] = {{300, 20, 1.6, 0.2},
                                       {380, 60, 1.5, 0.35},
                                       {230, 80, 1.5, 0.05},
                                       {470, 30, 1.4, 0.5},
                                       {320, 130, 1.6, 0.25}};
            for (const auto& d : ducks) Duck(cr, d[0], d[1], d[2], d[3]);
            Plane(cr, 420, 170, 1.3, 10, -0.1);
        }));
    pages.push_back(StoryPage(
        l, "pribeh_cast_4", Text(l, "Část 4 – Čím dál hůř"),
        Text(l,
             "Cesta je čím dál těžší. Stromů i kachen přibývá a volného místa mezi nimi ubývá. "
             "Soustřeď se a šetři každý kousek zdraví."),
        [](cairo_t* cr) {
            PaintGround(cr, 752, 318);
            const double trees[][3] = {{10, 20, 1.1}, {120, 120, 1},  {260, 30, 1.2},
                                       {470, 140, 1}, {560, 10, 1.1}, {680, 110, 1.2},
                                       {30, 230, 1},  {600, 240, 1}};
            for (const auto& t : trees) Tree(cr, t[0], t[1], t[2]);
            Conifer(cr, 360, -20, 1.1);
            Conifer(cr, 180, 220, 1.0);
            Duck(cr, 420, 40, 1.4, 0.3);
            Duck(cr, 620, 180, 1.3, -0.4);
            Duck(cr, 90, 60, 1.3, 0.6);
            Plane(cr, 300, 160, 1.3, 10, 0.2);
            // The damaged engine smokes as in the game: a smoke pattern over the plane at its
            // (45, 30), turned and scaled with it, its pixels kept square.
            StoredPicture puff = SmokePattern(12);
            cairo_surface_t* smoke = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
            cairo_surface_flush(smoke);
            unsigned char* data = cairo_image_surface_get_data(smoke);
            const int stride = cairo_image_surface_get_stride(smoke);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    std::uint32_t c = puff.At(x, y);
                    // Key-coloured pixels become fully transparent and the rest fully opaque.
                    // Copied as they are, they would paint a magenta square over the plane.
                    reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
                        c == kKey ? 0 : 0xFF000000u | c;
                }
            cairo_surface_mark_dirty(smoke);
            cairo_save(cr);
            // Repeats the transform Place used for the plane above: position (300, 160), scale
            // 1.3, turn 0.2 about the middle of the box at (60, 55). If the plane moves, these
            // numbers have to follow, or the smoke comes loose from it.
            cairo_translate(cr, 300 + 60 * 1.3, 160 + 55 * 1.3);
            cairo_rotate(cr, 0.2);
            cairo_scale(cr, 1.3, 1.3);
            cairo_translate(cr, -60 + 45, -55 + 30);
            cairo_set_source_surface(cr, smoke, 0, 0);
            // The filter belongs to the pattern the line above has just created, so it has to be
            // set after the source, not before.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(smoke);
        }));
    pages.push_back(
        StoryPage(l, "pribeh_cast_5", Text(l, "Část 5 – Mraky a přistání"),
                  Text(l,
                       "Nad krajinou se táhnou mraky a zakrývají výhled. Za nimi už čeká Severní "
                       "základna. Proleť až k ní a přistaň na její dráze."),
                  [](cairo_t* cr) {
                      PaintGround(cr, 752, 318);
                      SnowOver(cr, 140, 95);
                      Runway(cr, 400, -40, 110, 90, true);
                      Hangar(cr, 120, 0, 90, 80, true);
                      Hangar(cr, 560, -10, 90, 90, true);
                      // The flag by the right-hand hangar, clear of the page's title.
                      Flag(cr, 672, 96);
                      Tree(cr, 40, 200, 1);
                      Tree(cr, 640, 220, 1.1);
                      Plane(cr, 300, 160, 1.3, 12);
                      // Clouds are painted last, over the plane and trees, to hide the view as the
                      // text says. Each has its own seed and so its own form.
                      SoftCloud(cr, 20, 110, 300, 150, 31);
                      SoftCloud(cr, 450, 140, 300, 150, 32);
                      SoftCloud(cr, 250, -20, 260, 110, 33);
                  }));
    return pages;
}

PictureItem Authors(Language l) {
    Canvas canvas(kW, kH);
    cairo_t* cr = canvas.cr();
    PaintGround(cr, kW, kH);
    Tree(cr, 690, 40, 1.2);
    Conifer(cr, 20, 470, 1.1);
    Darken(cr, 0.35);
    Panel(cr, 30, 26, 740, 548, 0.62);
    Centred(cr, Text(l, "Autoři"), 400, 40, Heading(52));
    Centred(cr, Text(l, "Brizolan – hra o letu na Severní základnu"), 400, 112, Body(24, -1));
    const std::string lines[][2] = {
        {Text(l, "Hra"),
         Text(l, "kód hry v C++20: let nad krajinou, mise o pěti úrovních a nekonečná hra")},
        {Text(l, "Platforma"),
         Text(l, "vrstva nad knihovnou SDL2: okno, zvuk, klávesnice a herní ovladače")},
        {Text(l, "Obrázky"), Text(l, "nakresleny vlastním kódem pomocí knihovny Cairo")},
        {Text(l, "Písmo"), Text(l, "texty vysázeny knihovnou Pango, písma DejaVu")},
        {Text(l, "Zvuky"), Text(l, "syntetizovány vlastním kódem")},
    };
    // Rows flow down from here, each starting below the height of the last description. One 26 px
    // high puts the next row at 168 + 4 + 26 + 18 = 216. The label's height is not counted, so
    // labels must stay on one line, and the rows together must end above the closing line at 526.
    double y = 168;
    for (const auto& line : lines) {
        TextStyle label = Heading(24);
        DrawText(cr, line[0], 60, y, label);
        y += 4 + DrawText(cr, line[1], 230, y + 2, Body(22, 510));
        y += 18;
    }
    Centred(cr, Text(l, "Stiskni Escape pro návrat"), 400, 526, Heading(26));
    return {"autori" + std::string(PictureSuffix(l)), Opaque(canvas)};
}

PictureItem LandedEnding(Language l) {
    Canvas canvas(kW, kH);
    cairo_t* cr = canvas.cr();
    PaintSnow(cr, 0, 0, kW, kH);
    Runway(cr, 468, -20, 640, 130, true);
    BaseBuildings(cr, l);
    // The same x as the landing box of the base picture, so the plane stands on the centre line; a
    // lift of 2 sets it on the ground.
    Plane(cr, 408, 150, 1.0, 2, 0, 0.2);
    const double people[][3] = {{560, 170, 0xC8372D}, {590, 200, 0x3A6AA8}, {545, 230, 0x2E7D4F},
                                {600, 250, 0xE8B030}, {380, 190, 0x3A6AA8}, {360, 230, 0xC8372D}};
    // The table holds doubles, so the coat's colour is cast back. A 24-bit number fits a double
    // exactly and nothing is lost.
    for (const auto& p : people) Person(cr, p[0], p[1], static_cast<std::uint32_t>(p[2]), 3);
    Panel(cr, 40, 380, 720, 200, 0.62);
    DrawText(cr, Text(l, "Přistání"), 64, 392, Heading(40));
    DrawText(cr,
             Text(l,
                  "Kola se dotkla zasněžené dráhy. Dovezl jsi pomoc včas a Severní základna "
                  "je zachráněna!"),
             64, 448, Body(25, 680));
    const std::string go = Text(l, "Stiskni Enter");
    TextStyle enter = Heading(26);
    double tw, th;
    MeasureText(cr, go, enter, tw, th);
    DrawText(cr, go, 740 - tw, 572 - th, enter);
    return {"zaver_1" + std::string(PictureSuffix(l)), Opaque(canvas)};
}

PictureItem TheEnd(Language l) {
    Canvas canvas(kW, kH);
    cairo_t* cr = canvas.cr();
    PaintGround(cr, kW, kH);
    River(cr);
    const double trees[][3] = {
        {60, 60, 1.2}, {680, 80, 1.1}, {120, 420, 1}, {620, 360, 1.2}, {300, 520, 1}};
    for (const auto& t : trees) Tree(cr, t[0], t[1], t[2]);
    Conifer(cr, 500, 470, 1.1);
    Plane(cr, 590, 372, 1.3, 14, 0.35);
    // Comes after the plane and trees, so they are dimmed as well and the large title stands out
    // without a panel.
    Darken(cr, 0.25);
    // The context is handed to Translate with the word, so the catalogue can tell this use from
    // another text spelled the same.
    Centred(cr, Text(l, "Konec", "ending"), 400, 170, Heading(130));
    Centred(cr, Text(l, "Děkujeme, že jsi letěl s námi!"), 400, 340, Body(30, -1));
    Centred(cr, "Brizolan", 400, 396, Heading(36));
    const std::string go = Text(l, "Stiskni Enter pro ukončení hry");
    TextStyle enter = Heading(26);
    double tw, th;
    MeasureText(cr, go, enter, tw, th);
    DrawText(cr, go, 770 - tw, 580 - th, enter);
    return {"zaver_2" + std::string(PictureSuffix(l)), Opaque(canvas)};
}

}  // namespace

// Gives 20 pictures: two without translated text, then nine for each language. An untranslated
// text makes Text throw, and the exception leaves through here, so no partial list is returned.
std::vector<PictureItem> ScreenPictures() {
    std::vector<PictureItem> items;
    items.push_back(MenuBackdrop());
    items.push_back(StartAirfield());
    for (Language l : {Language::Czech, Language::English}) {
        // The Czech pictures keep their names and their place in the data file; each other
        // language's follow under their names with its suffix (game/language.h).
        items.push_back(NorthernBase(l));
        items.push_back(Authors(l));
        // Story's result lives until the loop ends, so its pages can be moved out. Copying would
        // duplicate 800 * 600 pixels of 4 bytes, about 1.9 MB, for each page.
        for (PictureItem& page : Story(l)) items.push_back(std::move(page));
        items.push_back(LandedEnding(l));
        items.push_back(TheEnd(l));
    }
    return items;
}

}  // namespace brizolan::art
