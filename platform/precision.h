#pragma once
// The x87's precision. The game's extended arithmetic (game/extended.h) is long double on
// x86, which the x87 rounds to the significand its control word sets: 64 bits as Linux and
// mingw-w64's runtime start it, but 53 where a runtime or a loaded library (some graphics
// drivers) set it so, and the ducks would then steer otherwise.
namespace brizolan {

// Sets the x87 to its 64-bit significand, leaving the rest of its control word; nothing
// where long double is not the x87's. Called at the start and after the window is made.
void UseExtendedPrecision();

}  // namespace brizolan
