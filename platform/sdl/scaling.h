#pragma once
// Where the picture goes in the window: scaled to fit with its shape kept, centred, the rest
// black. Pure arithmetic, so the rules can be checked without a window.
#include "platform/display_options.h"
#include "platform/surface.h"

namespace brizolan {

// The part of an output of outW x outH that shows a picture of picW x picH. With
// integerScale the picture is drawn at a whole multiple of its size, the largest that fits;
// an output smaller than the picture shrinks it to fit all the same, since a cut-off
// picture would hide part of the playfield.
Rect LetterboxRect(int outW, int outH, int picW, int picH, bool integerScale);

// The filter for drawing the picture into dest: the one asked for, else nearest when the
// picture is scaled by a whole number both ways (every pixel becomes an even block) and
// linear otherwise (uneven blocks would make the picture shimmer as things move).
ScaleFilter ChooseFilter(const DisplayOptions& options, const Rect& dest, int picW, int picH);

}  // namespace brizolan
