#pragma once
// What the game loads from its two data files: every item it asks for by name, with the
// shape the game's code counts on. `orv check` holds a data file against this list.
#include <span>
#include <string_view>

namespace brizolan::orv {

struct RequiredPicture {
    std::string_view Name;
    int Width = 0, Height = 0;  // the picture's exact size; 0: any
    int MinPatterns = 1;        // at least this many patterns
    int ExactPatterns = 0;      // exactly this many patterns; 0: no exact count
};

struct RequiredSound {
    std::string_view Name;
};

std::span<const RequiredPicture> RequiredPictures();
std::span<const RequiredSound> RequiredSounds();

}  // namespace brizolan::orv
