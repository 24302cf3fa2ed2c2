#pragma once
// The program's own pictures over the game's frame: the short notices (the volume, "Pauza",
// where a screenshot went) and the options menu's letters and panel. They are drawn by the
// presenter over the frame and never into the game's surface. Their font is built in, as the
// game's own lives in the data files and has no colon, point, dash or per cent; it is drawn in
// the game font's look: about its size, cream going to gold, with a dark outline, on a dark
// panel with a warm edge as the game's menus have.
#include <string_view>

#include "platform/application.h"
#include "platform/surface.h"

namespace brizolan {

inline constexpr int kOverlayLineHeight = 30;  // a line of text and its gap, as the game's cells
inline constexpr int kOverlayAdvance = 18;     // from one character to the next

// How a text is drawn: in the game font's colours, dimmed (what cannot be chosen), or in the
// warm gold of a chosen line.
enum class Ink { Text, Dim, Chosen };

// The width of the text's longest line; a character the font lacks counts as '?'.
int OverlayTextWidth(std::string_view utf8);
// Draws one line of text with its top left corner at x, y; what falls off the surface is
// left out. Characters the font lacks show as '?', accents over capitals are left out.
void DrawOverlayText(Surface& surface, int x, int y, std::string_view utf8, Ink ink = Ink::Text);
// A panel of the size: the dark of the game's menu panels, a warm edge two pixels wide.
Surface OverlayPanel(int width, int height);

// The bar behind a chosen line of a panel, from y down the height.
void OverlayBar(Surface& panel, int y, int height);

// The notice as a picture of its own: one row per line of the UTF-8 text, each centred on a
// panel; a line too long for the game's width keeps its end.
Surface RenderNotice(std::string_view utf8);
// The notice and its place: at the top of the frame, centred, clear of the plane's row and of
// the game's text lines.
Overlay NoticeOverlay(std::string_view utf8);

}  // namespace brizolan
