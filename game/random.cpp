/*
 * Takes the wall clock in milliseconds and keeps its low 32 bits as a seed.
 */
#include "game/random.h"

#include <chrono>

namespace brizolan {

std::uint32_t ClockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace brizolan
