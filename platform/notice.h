#pragma once
// The program's short notices (the volume, "Pauza", where a screenshot went), drawn by the
// presenter over the game's picture and never into the game's surface. They have a small
// font of their own: the game's font has no colon, point or dash, and lives in the data
// files, which a notice must not depend on.
#include <string_view>

#include "platform/surface.h"

namespace brizolan {

// The notice as a picture of its own: light text on a dark box, one row per line of the
// UTF-8 text. Characters the font lacks show as '?', accents over capitals are left out,
// and a line too long for the game's width keeps its end.
Surface RenderNotice(std::string_view utf8);

}  // namespace brizolan
