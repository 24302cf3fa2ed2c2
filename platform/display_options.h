#pragma once
// How the real window shows the 800 x 600 picture. The defaults are the game's: full screen
// on the desktop's own mode, the picture scaled to fit with its 4 : 3 kept.
#include <optional>

namespace brizolan {

enum class ScaleFilter { Nearest, Linear };

// How the window's picture is made. Auto: by the graphics card where there is one; where
// the only OpenGL is a software one (llvmpipe and the like) or none, the frame is widened
// straight into the window's own pixels, which costs a fraction of drawing it through a
// software GL.
enum class PresentPath { Auto, Gpu, Software };

struct DisplayOptions {
    bool Windowed = false;              // a normal window instead of full screen
    int Scale = 1;                      // window size: scale x 800 x 600
    bool IntegerScale = false;          // whole-number scaling only, black bars around
    std::optional<ScaleFilter> Filter;  // unset: linear for uneven scales, else nearest
    PresentPath Path = PresentPath::Auto;
    // Frames shown at the display's refresh, so that none tears, where the display offers
    // it (through the graphics card); the ticks keep their own rate.
    bool Vsync = true;
    int TickRate = 100;    // the frame timer's, so that presenting knows when the next tick comes
    int DisplayIndex = 0;  // the monitor the window opens on, 0 the first
};

}  // namespace brizolan
