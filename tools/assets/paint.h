#pragma once
// The drawing kit every picture is made with: Cairo surfaces, the palette, deterministic
// noise, soft shadows, text through Pango in DejaVu, and the flattening of a drawing into
// the stored form (opaque, or keyed with magenta where the ground shows through).
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/codec.h"

namespace brizolan::art {

// The key colour of every keyed sprite; no drawn pixel is ever exactly this.
constexpr std::uint32_t kKey = 0xFF00FF;

// One palette for the whole game: a sunny countryside lit from the upper left, so every
// shadow falls down and to the right.
namespace pal {
constexpr std::uint32_t GrassDark = 0x4F8A36, Grass = 0x66A044, GrassLight = 0x86B955,
                        GrassPale = 0xA6CC6C;
constexpr std::uint32_t Wheat = 0xD9BE5E, WheatLight = 0xE8D487, Soil = 0x8E6A42,
                        SoilDark = 0x6F5032, Path = 0xC8AE7C, PathDark = 0xA68B5C;
constexpr std::uint32_t LeafDark = 0x25562A, Leaf = 0x3A7A34, LeafLight = 0x5E9E3E,
                        LeafHigh = 0x8CC258;
constexpr std::uint32_t PineDark = 0x163D2E, Pine = 0x22573D, PineLight = 0x3A7650,
                        PineHigh = 0x5C9468;
constexpr std::uint32_t Bark = 0x6B4A2B, BarkDark = 0x45301C, Wood = 0xB08650;
constexpr std::uint32_t Water = 0x3E7FB0, WaterLight = 0x7DB6D8;
constexpr std::uint32_t Snow = 0xEEF3F6, SnowShade = 0xC3D2E0, Ice = 0xA9C4DA;
constexpr std::uint32_t Red = 0xC8372D, RedDark = 0x8C2320, Cream = 0xF1E6C8, CreamDark = 0xC9B992,
                        Metal = 0x8A9099, MetalDark = 0x4A4E56, Ink = 0x231A12;
constexpr std::uint32_t Fire = 0xFF9A1E, FireHot = 0xFFE27A, FireRed = 0xD8401A, Smoke = 0x6E6A66,
                        SmokeLight = 0xA8A4A0, SmokeDark = 0x3C3936;
constexpr std::uint32_t Text = 0xFFF1C2, TextWarm = 0xF5C64A, Outline = 0x22160C;
constexpr std::uint32_t ShadowTone = 0x1C2C14;  // the colour shadows darken toward
}  // namespace pal

void SetColour(cairo_t* cr, std::uint32_t rgb, double alpha = 1.0);
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t);  // t = 0: a, 1: b

// A small PRNG with its own seed, so every run draws the same picture.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t Next();
    double Unit();  // [0, 1)
    double Range(double low, double high) { return low + (high - low) * Unit(); }

  private:
    std::uint64_t state_;
};

// Value noise in [0, 1], repeating every `period` lattice cells so a tile drawn from it
// wraps without a seam; Fbm sums octaves of it.
double Noise(double x, double y, int period, std::uint32_t seed);
double Fbm(double x, double y, int period, int octaves, std::uint32_t seed);

// An ARGB surface with its context, freed together.
class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

using DrawFn = std::function<void(cairo_t*)>;

// The shadow of what `draw` paints: its coverage moved by (dx, dy) and blurred, as an A8
// surface of the canvas size. The caller frees it.
cairo_surface_t* ShadowMask(int width, int height, const cairo_matrix_t& transform,
                            const DrawFn& draw, double dx, double dy, double blur);

// Paints `draw` into an opaque scene with its soft shadow under it, in the scene's current
// transform; the shadow's offset and blur are in those units.
void DrawShadowed(cairo_t* scene, const DrawFn& draw, double dx, double dy, double blur,
                  double strength = 0.45);

// The whole canvas as an opaque picture.
StoredPicture Opaque(const Canvas& canvas);

// A keyed sprite: the pixels that `draw` covers at least half are its colour; where only the
// shadow falls, an ordered dither of the shadow colour lets the ground show through; all else
// is the key colour.
struct SpriteShadow {
    double Dx = 0, Dy = 0, Blur = 0, Strength = 0;  // Strength 0: no shadow
};
StoredPicture Keyed(int width, int height, const DrawFn& draw, SpriteShadow shadow = {});

// A keyed sprite that takes part in the game's collision test, which counts every pixel that
// is not the key colour, so it casts no soft shadow around itself. It is shaded on its own
// down-right rim instead: each of its pixels darkens toward the shadow colour, by up to
// Strength, as much as the drawing (softened by Soft) thins out from there to the point
// (Dx, Dy) down and to the right. Outside 1 adds a line of the shadow colour just outside the
// down-right outline, 2 a dithered second one beyond it; small bits (leaves, needles) get
// none. So the hit area grows by at most Outside pixels.
struct RimShade {
    double Dx = 0, Dy = 0, Soft = 0, Strength = 0;
    int Outside = 0;  // 0..2
};
StoredPicture KeyedRim(int width, int height, const DrawFn& draw, RimShade shade);

// Throws unless the keyed `picture` of `draw` reaches at most `spread` pixels past what the
// drawing covers at least half (so its hit area is the drawing's, give or take that much), and
// none of those covered pixels is the key colour.
void CheckHitArea(const std::string& name, const StoredPicture& picture, const DrawFn& draw,
                  int spread);

// Copies a picture (e.g. one sprite) into a bigger one at (x, y), keeping the key colour.
void Blit(StoredPicture& into, const StoredPicture& from, int x, int y);

// Fonts: only the DejaVu files of one folder, loaded once; fontconfig keeps its cache of
// them in `cacheFolder`.
void UseFontFolder(const std::string& folder, const std::string& cacheFolder);
// Frees the fonts and the libraries' caches, so that a leak check sees only our own leaks.
void ReleaseFonts();
PangoLayout* NewLayout(cairo_t* cr);  // caller unrefs

struct TextStyle {
    std::string Font = "DejaVu Sans Bold 24px";  // a Pango font description
    std::uint32_t Fill = pal::Text;
    std::uint32_t Fill2 = pal::Text;  // the fill's colour at the bottom of each line
    std::uint32_t Outline = pal::Outline;
    double OutlineWidth = 3;  // 0: no outline
    double ShadowOffset = 2;  // a dark copy down and to the right; 0: none
    PangoAlignment Align = PANGO_ALIGN_LEFT;
    int Width = -1;  // wrap width in pixels; -1: no wrapping
    double LineSpacing = 1.0;
};

// Sets `markup` (Pango markup) with its top-left at (x, y); answers the height used.
double DrawText(cairo_t* cr, const std::string& markup, double x, double y, const TextStyle& style);
// The logical width and height the text would take.
void MeasureText(cairo_t* cr, const std::string& markup, const TextStyle& style, double& width,
                 double& height);

// Path helpers.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

}  // namespace brizolan::art
