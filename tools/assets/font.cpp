// Font1: one glyph per 20x30 pattern, set in DejaVu Sans Bold Condensed with a dark outline
// and a warm light fill, so it reads over any picture. The game advances 20 px per
// character, so every glyph is centred in its cell and squeezed sideways where it would not
// fit; all share one baseline.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/font_order.h"
#include "tools/assets/art.h"
#include "tools/assets/paint.h"

namespace brizolan::art {

namespace {

constexpr int kCellWidth = 20, kCellHeight = 30, kColumns = 9;
constexpr double kOutline = 1.7;  // outline width outside the glyph's fill
constexpr double kShadow = 1.0;   // the dark copy down and to the right
constexpr const char* kFace = "DejaVu Sans Bold Condensed";

std::vector<std::string> SplitUtf8(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

PangoLayout* GlyphLayout(cairo_t* cr, const std::string& character, double size) {
    PangoLayout* layout = NewLayout(cr);
    PangoFontDescription* font = pango_font_description_from_string(kFace);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, character.c_str(), -1);
    return layout;
}

struct Ink {
    double Left, Top, Width, Height;  // relative to the layout's origin
    double Baseline;
};

Ink Measure(cairo_t* cr, const std::string& character, double size) {
    PangoLayout* layout = GlyphLayout(cr, character, size);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    Ink result{ink.x / double(PANGO_SCALE), ink.y / double(PANGO_SCALE),
               ink.width / double(PANGO_SCALE), ink.height / double(PANGO_SCALE),
               pango_layout_get_baseline(layout) / double(PANGO_SCALE)};
    g_object_unref(layout);
    return result;
}

}  // namespace

PictureItem FontPicture() {
    std::vector<std::string> characters = SplitUtf8(kFontOrder);
    Canvas scratch(8, 8);

    // One size for all: the tallest reach above the baseline (the carons and acutes) and the
    // deepest below (g, j, p, q, y) must fit the cell with the outline and shadow.
    const double probe = 100;
    double above = 0, below = 0;
    for (const std::string& c : characters) {
        if (c == " ") continue;
        Ink ink = Measure(scratch.cr(), c, probe);
        above = std::max(above, ink.Baseline - ink.Top);
        below = std::max(below, ink.Top + ink.Height - ink.Baseline);
    }
    const double room = kCellHeight - 2 * kOutline - kShadow - 0.6;
    const double size = probe * room / (above + below);
    const double baseline = kOutline + 0.3 + above * size / probe;
    const double maxWidth = kCellWidth - 2 * kOutline - kShadow - 0.4;

    std::vector<StoredPicture> glyphs;
    for (const std::string& c : characters) {
        glyphs.push_back(Keyed(kCellWidth, kCellHeight, [&](cairo_t* cr) {
            if (c == " ") return;
            Ink ink = Measure(cr, c, size);
            double squeeze = std::min(1.0, maxWidth / ink.Width);
            // Centre the ink (not the advance) in the cell, a little left to leave the shadow room.
            double centre = (kCellWidth - kShadow) / 2.0;
            cairo_translate(cr, centre, baseline);
            cairo_scale(cr, squeeze, 1);
            cairo_translate(cr, -(ink.Left + ink.Width / 2), -ink.Baseline);
            PangoLayout* layout = GlyphLayout(cr, c, size);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // The outline is stroked in device space so the squeeze does not thin it.
            auto strokeDevice = [&](double width) {
                cairo_save(cr);
                cairo_identity_matrix(cr);
                cairo_set_line_width(cr, width);
                cairo_stroke(cr);
                cairo_restore(cr);
            };
            cairo_save(cr);
            cairo_translate(cr, kShadow / squeeze, kShadow);
            cairo_move_to(cr, 0, 0);
            pango_cairo_layout_path(cr, layout);
            SetColour(cr, pal::Outline);
            strokeDevice(kOutline * 2);
            cairo_restore(cr);
            cairo_move_to(cr, 0, 0);
            pango_cairo_layout_path(cr, layout);
            SetColour(cr, pal::Outline);
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_set_line_width(cr, kOutline * 2);
            cairo_stroke_preserve(cr);
            cairo_restore(cr);
            // The fill: pale at the top, warm gold toward the baseline.
            cairo_matrix_t m;
            cairo_get_matrix(cr, &m);
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_pattern_t* fill =
                cairo_pattern_create_linear(0, baseline - 0.75 * size, 0, baseline + 0.1 * size);
            cairo_pattern_add_color_stop_rgb(fill, 0, 1.0, 0.98, 0.88);
            cairo_pattern_add_color_stop_rgb(fill, 0.55, 1.0, 0.91, 0.62);
            cairo_pattern_add_color_stop_rgb(fill, 1, 0.96, 0.72, 0.24);
            cairo_set_source(cr, fill);
            cairo_fill(cr);
            cairo_pattern_destroy(fill);
            cairo_restore(cr);
            g_object_unref(layout);
        }));
    }
    const int rows = (static_cast<int>(glyphs.size()) + kColumns - 1) / kColumns;
    StoredPicture sheet{
        kCellWidth * kColumns, kCellHeight * rows,
        std::vector<std::uint32_t>(
            static_cast<std::size_t>(kCellWidth) * kColumns * kCellHeight * rows, kKey)};
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        Blit(sheet, glyphs[i], static_cast<int>(i % kColumns) * kCellWidth,
             static_cast<int>(i / kColumns) * kCellHeight);
    return {"Font1", std::move(sheet), kCellWidth, kCellHeight, true};
}

}  // namespace brizolan::art
