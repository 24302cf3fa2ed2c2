#pragma once
// How the real window shows the 800 x 600 picture. The defaults are the game's: full screen
// on the desktop's own mode, the picture scaled to fit with its 4 : 3 kept.
#include <optional>

namespace brizolan {

enum class ScaleFilter { Nearest, Linear };

struct DisplayOptions {
    bool windowed = false;              // a normal window instead of full screen
    int scale = 1;                      // window size: scale x 800 x 600
    bool integerScale = false;          // whole-number scaling only, black bars around
    std::optional<ScaleFilter> filter;  // unset: linear for uneven scales, else nearest
};

}  // namespace brizolan
