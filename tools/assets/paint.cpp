/*
 * Runs drawing callbacks through Cairo and turns the results into stored pictures, with colour,
 * noise and text helpers beside them. A callback paints onto a temporary Canvas, whose
 * premultiplied pixels are then read back row by row. Opaque takes the canvas whole, while Keyed
 * and KeyedRim go through Flatten, which decides by coverage which pixels count, and add shadow or
 * shading afterwards. A callback may run more than once for one picture, so it must paint the same
 * thing each time. Text relies on the shared g_fontMap: UseFontFolder comes before the first
 * layout and ReleaseFonts after the last.
 */
#include "tools/assets/paint.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/error.h"

namespace brizolan::art {
namespace {

// A shift of 16 picks red, 8 green and 0 blue, scaled to the 0 to 1 that Cairo expects: 0xC8372D
// with shift 16 gives 200 / 255, about 0.78.
double Channel(std::uint32_t rgb, int shift) {
    return ((rgb >> shift) & 0xFF) / 255.0;
}

// Mixes a lattice point and a seed into 32 bits. The arithmetic is unsigned, so overflow wraps in
// a defined way and equal inputs give equal results on every machine.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                      static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Eases t from 0 to 1 with a flat slope at both ends, so neighbouring noise cells meet without a
// crease. For example 0.25 becomes 0.15625.
double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

// The C++ remainder keeps the sign of a, so a second step brings it into 0..m-1: for a = -1 and m
// = 8 it goes -1, 7, 7. m must be positive.
int Modulo(int a, int m) {
    return ((a % m) + m) % m;
}

// Three box passes come close to a Gaussian; done in place on one channel of floats.
void BoxBlur(std::vector<float>& data, int width, int height, double sigma) {
    // The window is 2 * radius + 1 samples wide: sigma 2 gives radius 2 and five samples. A sigma
    // under about 0.56 rounds to radius 0 and leaves the data as it is.
    int radius = static_cast<int>(std::lround(sigma * 0.9));
    if (radius < 1) return;
    std::vector<float> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int axis = 0; axis < 2; ++axis) {
            int length = axis == 0 ? width : height;
            int lines = axis == 0 ? height : width;
            line.assign(static_cast<std::size_t>(length), 0);
            for (int l = 0; l < lines; ++l) {
                // One accessor serves both directions: along a row on axis 0, down a column on
                // axis 1.
                auto at = [&](int i) -> float& {
                    return axis == 0 ? data[static_cast<std::size_t>(l) * width + i]
                                     : data[static_cast<std::size_t>(i) * width + l];
                };
                // The results overwrite the data while the window still needs the old values, so
                // the line is copied first.
                for (int i = 0; i < length; ++i) line[i] = at(i);
                double sum = 0;
                // Samples past either end count as zero, yet the divisor stays the full window, so
                // values fade toward the borders.
                for (int i = -radius; i <= radius; ++i)
                    if (i >= 0 && i < length) sum += line[i];
                for (int i = 0; i < length; ++i) {
                    at(i) = static_cast<float>(sum / (2 * radius + 1));
                    // Slides the window instead of summing it anew, so the cost does not grow with
                    // the radius. With radius 2 at i = 5 it covers 3..7; dropping 3 and adding 8
                    // readies it for i = 6.
                    int out = i - radius, in = i + radius + 1;
                    if (out >= 0) sum -= line[out];
                    if (in < length) sum += line[in];
                }
            }
        }
    }
}

// Our one reference to the font map, set by UseFontFolder and dropped by ReleaseFonts. While it is
// null, NewLayout throws.
PangoFontMap* g_fontMap = nullptr;

// Fixed font rendering, whatever the machine's settings: gray antialiasing, no hinting, so
// glyph outlines depend on nothing but the font files.
void PinFontOptions(PangoContext* context) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(context, options);
    // Pango has taken its own copy of the options, so ours can go.
    cairo_font_options_destroy(options);
    // Glyphs may sit at fractions of a pixel, so spacing is not snapped to the grid.
    pango_context_set_round_glyph_positions(context, FALSE);
    // At 72 dots per inch a point is one pixel, so font sizes in points and in px agree.
    pango_cairo_context_set_resolution(context, 72);
}

}  // namespace

void SetColour(cairo_t* cr, std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0), alpha);
}

// Blends each channel on its own, so none carries into the next. t is clamped first; black and
// white at 0.5 give 127.5 per channel, rounded to 0x808080.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        double v = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
        out |= static_cast<std::uint32_t>(std::lround(v)) << shift;
    }
    return out;
}

// The state advances by a fixed odd step and wraps, so it passes through all 2^64 values before
// repeating. The mixing below works on a copy and never feeds back into it.
std::uint64_t Random::Next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The largest
// result is therefore just below 1 and rounding can't reach it.
double Random::Unit() {
    return static_cast<double>(Next() >> 11) / 9007199254740992.0;
}

// Blends the hashed values at the four corners of the cell around (x, y). All corners lie in [0,
// 1] and the weights add up to 1, so the result does too. `period` must be positive.
double Noise(double x, double y, int period, std::uint32_t seed) {
    // floor rather than a plain cast, so negative coordinates work too: x = -0.25 lies in cell -1
    // at fraction 0.75.
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    double fx = Smooth(x - x0), fy = Smooth(y - y0);
    auto corner = [&](int cx, int cy) {
        // Wrapping the corner is what makes tiles meet: with period 8, the right corner of cell 7
        // is corner 0 again.
        return (Hash(Modulo(cx, period), Modulo(cy, period), seed) & 0xFFFF) / 65535.0;
    };
    double top = corner(x0, y0) * (1 - fx) + corner(x0 + 1, y0) * fx;
    double bottom = corner(x0, y0 + 1) * (1 - fx) + corner(x0 + 1, y0 + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Each octave has half the weight and twice the detail of the one before. Dividing by the total
// weight, 1.75 for three octaves, keeps the sum in [0, 1]; `octaves` must be at least 1.
double Fbm(double x, double y, int period, int octaves, std::uint32_t seed) {
    double sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        // The shifted seed gives each octave a lattice of its own, so they don't all repeat one
        // pattern at different scales.
        sum += amplitude * Noise(x, y, period, seed + o * 101);
        weight += amplitude;
        amplitude *= 0.5;
        x *= 2;
        y *= 2;
        // The period doubles along with the coordinates, so every octave still repeats over the
        // same distance in the caller's units.
        period *= 2;
    }
    return sum / weight;
}

// The context is made from the surface, so surface_ must stay declared before cr_, as members are
// initialised in that order. Cairo hands out a new image surface fully transparent, which Flatten
// and ShadowMask count on.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Draws onto a scratch canvas under the given transform, keeps only the alpha shifted by the
// offset, blurs it and stores it as bytes. Offset and blur come in the drawing's units and are
// converted to pixels here.
cairo_surface_t* ShadowMask(int width, int height, const cairo_matrix_t& transform,
                            const DrawFn& draw, double dx, double dy, double blur) {
    Canvas layer(width, height);
    cairo_set_matrix(layer.cr(), &transform);
    draw(layer.cr());
    // Cairo may still hold back drawing, so it is flushed before the pixels are read directly.
    cairo_surface_flush(layer.surface());
    // Transforms the offset as a distance, leaving out any translation: under a scale of 2, an
    // offset of 3 becomes 6 pixels.
    cairo_matrix_transform_distance(&transform, &dx, &dy);
    // The root of the determinant is the mean scale of the transform, for a blur that is equal in
    // both directions: scales of 1 and 4 give 2.
    double scale = std::sqrt(std::abs(transform.xx * transform.yy - transform.xy * transform.yx));
    int ox = static_cast<int>(std::lround(dx)), oy = static_cast<int>(std::lround(dy));

    std::vector<float> alpha(static_cast<std::size_t>(width) * height, 0);
    const unsigned char* data = cairo_image_surface_get_data(layer.surface());
    int stride = cairo_image_surface_get_stride(layer.surface());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Looks back from the shadow's pixel to the one that casts it. Where that falls
            // outside the canvas, the alpha stays 0.
            int sx = x - ox, sy = y - oy;
            if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
            // Alpha is the top byte of the pixel word; the colours of the drawing have no effect
            // on its shadow.
            std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + sy * stride)[sx];
            alpha[static_cast<std::size_t>(y) * width + x] = static_cast<float>(p >> 24);
        }
    BoxBlur(alpha, width, height, blur * scale);

    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_surface_flush(mask);
    unsigned char* out = cairo_image_surface_get_data(mask);
    int outStride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[y * outStride + x] = static_cast<unsigned char>(
                std::clamp(std::lround(alpha[static_cast<std::size_t>(y) * width + x]), 0L, 255L));
    // The bytes were written without Cairo knowing, so it must be told before the mask is used as
    // a source.
    cairo_surface_mark_dirty(mask);
    return mask;
}

// The target of `scene` must be an image surface, since its size sets that of the mask. `draw`
// runs twice: once for the shadow, then for real on top of it.
void DrawShadowed(cairo_t* scene, const DrawFn& draw, double dx, double dy, double blur,
                  double strength) {
    cairo_surface_t* target = cairo_get_target(scene);
    int width = cairo_image_surface_get_width(target),
        height = cairo_image_surface_get_height(target);
    cairo_matrix_t transform;
    cairo_get_matrix(scene, &transform);
    cairo_surface_t* mask = ShadowMask(width, height, transform, draw, dx, dy, blur);
    cairo_save(scene);
    // The mask is already in device pixels. Left in place, the scene's transform would apply to it
    // a second time.
    cairo_identity_matrix(scene);
    SetColour(scene, pal::ShadowTone, strength);
    cairo_mask_surface(scene, mask, 0, 0);
    cairo_restore(scene);
    cairo_surface_destroy(mask);
    // Whatever state `draw` changes, such as transform or line width, is undone for the caller.
    cairo_save(scene);
    draw(scene);
    cairo_restore(scene);
}

// Drops the alpha byte without un-premultiplying, so the caller must have painted the whole
// canvas; a half-transparent pixel would come out darkened.
StoredPicture Opaque(const Canvas& canvas) {
    cairo_surface_flush(canvas.surface());
    StoredPicture picture{canvas.width(), canvas.height(), {}};
    picture.Rgb.resize(static_cast<std::size_t>(canvas.width()) * canvas.height());
    const unsigned char* data = cairo_image_surface_get_data(canvas.surface());
    int stride = cairo_image_surface_get_stride(canvas.surface());
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
            // Premultiplied over black is the colour itself where the canvas is opaque.
            picture.Rgb[static_cast<std::size_t>(y) * canvas.width() + x] = p & 0xFFFFFF;
        }
    return picture;
}

namespace {

// A drawing flattened to whole pixels: its colour (un-premultiplied) where it covers a pixel
// at least half, the key colour elsewhere, and its coverage in [0, 1].
struct Flat {
    // Both arrays hold width * height entries, row by row. An entry equal to kKey means not
    // covered, so no covered pixel may carry that value.
    std::vector<std::uint32_t> Rgb;
    std::vector<float> Cover;
    // Points outside the box count as not covered, so callers can probe neighbours without
    // checking bounds themselves.
    bool Solid(int width, int height, int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               Rgb[static_cast<std::size_t>(y) * width + x] != kKey;
    }
};

Flat Flatten(int width, int height, const DrawFn& draw) {
    Canvas body(width, height);
    draw(body.cr());
    cairo_surface_flush(body.surface());
    Flat flat{std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, kKey),
              std::vector<float>(static_cast<std::size_t>(width) * height, 0)};
    const unsigned char* data = cairo_image_surface_get_data(body.surface());
    int stride = cairo_image_surface_get_stride(body.surface());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
            std::uint32_t a = p >> 24;
            std::size_t i = static_cast<std::size_t>(y) * width + x;
            // Coverage is stored before the cut at half, so faint edges still count when KeyedRim
            // softens it.
            flat.Cover[i] = static_cast<float>(a / 255.0);
            if (a < 128) continue;
            std::uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                std::uint32_t c = (p >> shift) & 0xFF;
                // Undoes the premultiplication with rounding: a channel of 64 at alpha 128 gives
                // (16320 + 64) / 128 = 128. The cap keeps the result within its byte.
                out |= std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) << shift;
            }
            // A drawn pixel of exactly the key colour would turn into a hole, so it moves one step
            // away in red and blue.
            flat.Rgb[i] = out == kKey ? 0xFE00FE : out;
        }
    return flat;
}

// A 4x4 ordered dither: a density d in [0, 1] sets d * 16 of each 16 pixels.
constexpr int kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
// The pattern is fixed to the pixel grid and repeats every four pixels. Density 0.5 compares 8
// with thresholds from 0.5 to 15.5 and sets 8 of 16; density 0 sets none and 1 sets all.
bool Dithered(double density, int x, int y) {
    return density * 16 > kBayer[(y & 3) * 4 + (x & 3)] + 0.5;
}

}  // namespace

StoredPicture Keyed(int width, int height, const DrawFn& draw, SpriteShadow shadow) {
    Flat flat = Flatten(width, height, draw);
    StoredPicture picture{width, height, std::move(flat.Rgb)};
    // Without a shadow the flattened drawing is already the result, and `draw` has run only once.
    if (shadow.Strength <= 0) return picture;
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_surface_t* mask =
        ShadowMask(width, height, identity, draw, shadow.Dx, shadow.Dy, shadow.Blur);
    const unsigned char* m = cairo_image_surface_get_data(mask);
    int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t& out = picture.Rgb[static_cast<std::size_t>(y) * width + x];
            // Only key pixels can take the shadow, so it never darkens the drawing itself. Under a
            // full mask value of 255, Strength 0.5 sets half of the pixels.
            if (out == kKey && Dithered(m[y * stride + x] / 255.0 * shadow.Strength, x, y))
                out = pal::ShadowTone;
        }
    cairo_surface_destroy(mask);
    return picture;
}

// Shades covered pixels by blending and turns some uncovered ones into outline, in a single pass
// over the picture.
StoredPicture KeyedRim(int width, int height, const DrawFn& draw, RimShade shade) {
    Flat flat = Flatten(width, height, draw);
    // Copied rather than moved, because the outline test below still needs the untouched drawing.
    StoredPicture picture{width, height, flat.Rgb};
    // The shade inside: how much the softened drawing thins out from each pixel to the point
    // (Dx, Dy) down-right of it. Deep inside nothing changes; along the down-right rim it
    // thins out fully; small bits (leaves, needles) darken only a little.
    std::vector<float> soft = flat.Cover;
    BoxBlur(soft, width, height, shade.Soft);
    auto cover = [&](double fx, double fy) {
        // Bilinear, nothing outside the box.
        int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        // The four nearest samples are weighted by closeness, as Dx and Dy may be fractions. At
        // whole coordinates this is simply the stored value.
        double tx = fx - x0, ty = fy - y0, sum = 0;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                int x = x0 + i, y = y0 + j;
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                sum += soft[static_cast<std::size_t>(y) * width + x] * (i ? tx : 1 - tx) *
                       (j ? ty : 1 - ty);
            }
        return sum;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t& out = picture.Rgb[static_cast<std::size_t>(y) * width + x];
            if (out != kKey) {
                // A coverage of 0.9 here and 0.3 at the offset point thins out by 0.6, which at
                // Strength 0.5 mixes in 30% of the shadow colour. Along the up-left rim the
                // difference turns negative and is clamped, so nothing changes there.
                double thinning =
                    std::clamp(cover(x, y) - cover(x + shade.Dx, y + shade.Dy), 0.0, 1.0);
                out = Mix(out, pal::ShadowTone, shade.Strength * thinning);
                // Blending can land on the key colour by chance, which would open a hole in the
                // hit area.
                if (out == kKey) out = 0xFE00FE;
                continue;
            }
            // Outside: a line right against the outline, and a dithered one beyond it, where
            // the drawing is more than a small bit.
            auto solid = [&](int dx, int dy) {
                // Looks up and to the left from an uncovered pixel. Solid goes first because it
                // also proves the index into `soft` to be in range. It reads `flat`, not the
                // picture being changed, so outline pixels can't breed further ones.
                return flat.Solid(width, height, x - dx, y - dy) &&
                       soft[static_cast<std::size_t>(y - dy) * width + (x - dx)] >= 0.6f;
            };
            bool first = solid(1, 0) || solid(0, 1) || solid(1, 1);
            // These are the pixels two steps away. The test may hold together with `first`, but
            // there the full line applies anyway.
            bool second = solid(2, 0) || solid(0, 2) || solid(2, 1) || solid(1, 2) || solid(2, 2);
            if ((shade.Outside >= 1 && first) ||
                (shade.Outside >= 2 && second && Dithered(0.5, x, y)))
                out = pal::ShadowTone;
        }
    return picture;
}

// Flattens the drawing again and compares it with the finished picture pixel by pixel, throwing at
// the first mismatch. `draw` must be the callback the picture was made with, and for KeyedRim
// `spread` must be no smaller than the Outside in use.
void CheckHitArea(const std::string& name, const StoredPicture& picture, const DrawFn& draw,
                  int spread) {
    const int width = picture.Width, height = picture.Height;
    Flat flat = Flatten(width, height, draw);
    auto fail = [&](int x, int y, const std::string& what) {
        throw GameError("the sprite " + name + " at (" + std::to_string(x) + ", " +
                        std::to_string(y) + ") " + what);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool drawn = picture.At(x, y) != kKey;
            if (flat.Solid(width, height, x, y)) {
                if (!drawn) fail(x, y, "leaves a pixel of its drawing the key colour");
                continue;
            }
            // Searches a square around the pixel, so diagonal steps count as one: spread 1 looks
            // at 3 x 3 pixels. Both loops stop at the first covered one.
            bool near = false;
            for (int j = -spread; j <= spread && !near; ++j)
                for (int i = -spread; i <= spread && !near; ++i)
                    near = flat.Solid(width, height, x + i, y + j);
            if (drawn && !near)
                fail(x, y,
                     "has a pixel more than " + std::to_string(spread) +
                         " px outside its drawing, which would widen its hit area");
        }
}

// Parts that stick out past the target are cut off. Key pixels are copied as well, so they replace
// whatever was there.
void Blit(StoredPicture& into, const StoredPicture& from, int x, int y) {
    for (int j = 0; j < from.Height; ++j)
        for (int i = 0; i < from.Width; ++i) {
            int tx = x + i, ty = y + j;
            if (tx < 0 || ty < 0 || tx >= into.Width || ty >= into.Height) continue;
            into.Rgb[static_cast<std::size_t>(ty) * into.Width + tx] = from.At(i, j);
        }
}

void UseFontFolder(const std::string& folder, const std::string& cacheFolder) {
    // A configuration of our own with no rules from the machine's: the one font folder, and
    // a cache folder fontconfig may write to.
    FcConfig* config = FcConfigCreate();
    // The folder name goes inside XML, where a & or < of its own would break the parse.
    std::string escaped;
    for (char c : cacheFolder)
        escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    std::string xml = "<fontconfig><cachedir>" + escaped + "</cachedir></fontconfig>";
    // The cache folder is set before the fonts are added, so the scan of the font folder already
    // uses it.
    if (!config ||
        !FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()),
                                        FcTrue) ||
        !FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(folder.c_str())))
        throw GameError("cannot load the fonts of " + folder);
    // FcConfigAppFontAddDir files its fonts under the application set, which can be null; the loop
    // below allows for that.
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetApplication);
    bool haveSans = false, haveBold = false;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        int weight = 0;
        // A font may list several family names, so all are tried until the lookup stops matching.
        // The strings belong to the pattern and are not freed here.
        for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch;
             ++n)
            if (std::string(reinterpret_cast<char*>(family)) == "DejaVu Sans") {
                haveSans = true;
                if (FcPatternGetInteger(fonts->fonts[i], FC_WEIGHT, 0, &weight) == FcResultMatch &&
                    weight >= FC_WEIGHT_BOLD)
                    haveBold = true;
            }
    }
    // Stops here because Pango would otherwise quietly substitute another face and the pictures
    // would differ.
    if (!haveSans || !haveBold)
        throw GameError("no DejaVu Sans and DejaVu Sans Bold in " + folder +
                        " (Debian: fonts-dejavu-core)");
    // The FreeType kind of map is asked for by name, since only a fontconfig-based one accepts our
    // configuration.
    g_fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(g_fontMap), config);
    // The font map holds its own reference to the configuration, so ours is released.
    FcConfigDestroy(config);
}

// All canvases and layouts must be gone by now, as Cairo's static data may be reset only when none
// of its objects are alive. With the pointer cleared, a later NewLayout throws instead of using a
// freed map.
void ReleaseFonts() {
    if (g_fontMap) g_object_unref(g_fontMap);
    g_fontMap = nullptr;
    cairo_debug_reset_static_data();
}

PangoLayout* NewLayout(cairo_t* cr) {
    if (!g_fontMap) throw GameError("fonts used before UseFontFolder");
    PangoContext* context = pango_font_map_create_context(g_fontMap);
    pango_cairo_update_context(cr, context);
    PinFontOptions(context);
    PangoLayout* layout = pango_layout_new(context);
    // The layout keeps the context alive, so the caller has just the layout to unref.
    g_object_unref(context);
    return layout;
}

namespace {

// Shared by MeasureText and DrawText, so what is measured matches what is drawn. The caller unrefs
// the layout.
PangoLayout* StyledLayout(cairo_t* cr, const std::string& markup, const TextStyle& style) {
    PangoLayout* layout = NewLayout(cr);
    PangoFontDescription* font = pango_font_description_from_string(style.Font.c_str());
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_alignment(layout, style.Align);
    if (style.Width > 0) {
        // Pango counts in 1/1024 of a pixel, so a wrap width of 200 is passed as 204800. Without a
        // width, lines break only where the text does.
        pango_layout_set_width(layout, style.Width * PANGO_SCALE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    }
    pango_layout_set_line_spacing(layout, static_cast<float>(style.LineSpacing));
    // The font set above is only the default; spans in the markup can override it. -1 means the
    // text runs to its terminating zero.
    pango_layout_set_markup(layout, markup.c_str(), -1);
    return layout;
}

}  // namespace

// The size is the logical one, based on line heights and advances; the outline and the shadow
// offset are not included. Fractions of a pixel are kept.
void MeasureText(cairo_t* cr, const std::string& markup, const TextStyle& style, double& width,
                 double& height) {
    PangoLayout* layout = StyledLayout(cr, markup, style);
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    width = static_cast<double>(w) / PANGO_SCALE;
    height = static_cast<double>(h) / PANGO_SCALE;
    g_object_unref(layout);
}

// Paints from back to front: shadow, outline, then fill. The height it answers is the same logical
// height that MeasureText gives, so callers can stack blocks of text with it.
double DrawText(cairo_t* cr, const std::string& markup, double x, double y,
                const TextStyle& style) {
    cairo_save(cr);
    PangoLayout* layout = StyledLayout(cr, markup, style);
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    double height = static_cast<double>(h) / PANGO_SCALE;
    // Round joins keep the thick outline from growing spikes at sharp glyph corners.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (style.ShadowOffset > 0) {
        cairo_move_to(cr, x + style.ShadowOffset, y + style.ShadowOffset);
        pango_cairo_layout_path(cr, layout);
        if (style.OutlineWidth > 0) {
            // A stroke is centred on the glyph's edge and the fill covers its inner half, so the
            // width is doubled: an OutlineWidth of 3 shows 3 pixels outside the letter.
            cairo_set_line_width(cr, style.OutlineWidth * 2);
            SetColour(cr, pal::Outline, 0.45);
            cairo_stroke_preserve(cr);
        }
        SetColour(cr, pal::Outline, 0.45);
        cairo_fill(cr);
    }
    // Filling the shadow used up its path, so the glyphs are laid out again at the real position.
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    if (style.OutlineWidth > 0) {
        cairo_set_line_width(cr, style.OutlineWidth * 2);
        SetColour(cr, style.Outline);
        cairo_stroke_preserve(cr);
    }
    // The gradient runs once from the top to the bottom of the whole layout; equal Fill and Fill2
    // give a flat colour.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + height);
    cairo_pattern_add_color_stop_rgb(fill, 0, Channel(style.Fill, 16), Channel(style.Fill, 8),
                                     Channel(style.Fill, 0));
    cairo_pattern_add_color_stop_rgb(fill, 1, Channel(style.Fill2, 16), Channel(style.Fill2, 8),
                                     Channel(style.Fill2, 0));
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    g_object_unref(layout);
    cairo_restore(cr);
    return height;
}

// Only adds to the path; the caller fills or strokes. The scale is undone before that, so a stroke
// keeps an even width. Neither radius may be 0, as Cairo rejects a scale it can't invert.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// Goes clockwise from the top right corner; Cairo joins each arc to the last with a straight line,
// which makes the sides. r should be at most half the shorter side, or the corners overlap.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

}  // namespace brizolan::art
