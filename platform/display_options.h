#pragma once
// How the real window shows the 800 x 600 picture. The defaults are the game's: full screen
// on the desktop's own mode, the picture scaled to fit with its 4 : 3 kept.
#include <optional>

namespace brizolan {

enum class ScaleFilter { Nearest, Linear };

struct DisplayOptions {
    bool Windowed = false;              // a normal window instead of full screen
    int Scale = 1;                      // window size: scale x 800 x 600
    bool IntegerScale = false;          // whole-number scaling only, black bars around
    std::optional<ScaleFilter> Filter;  // unset: linear for uneven scales, else nearest
};

}  // namespace brizolan
