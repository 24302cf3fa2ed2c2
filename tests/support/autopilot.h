#pragma once
// Steering for long runs, from what the screen shows: of the places along the bottom row, the
// plane heads for the one where the live obstacles coming down touch it least in the next
// ticks, sooner contacts weighing more.
#include <cstdint>
#include <set>

#include "game/formek.h"

namespace brizolan::testing {

// The keys to hold for the next tick: none off a flight.
std::set<std::uint16_t> AutopilotKeys(TFormek& formek);

}  // namespace brizolan::testing
