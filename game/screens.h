#pragma once
// The screen state machine: the window's key-down handler.
#include <cstdint>

#include "game/game.h"

namespace brizolan {

// Handles one key-down (auto-repeats included) between two ticks. Only Down, Up, Escape
// and Enter act; at most one block of tests runs, each test seeing what the earlier ones
// changed.
void FormKeyDown(GameContext& game, std::uint16_t key);

// "motor" at full health, else "motor_ponarazu", the engine of the damaged plane: below
// the health the game started with (assists.h).
const char* EngineSound(const GameState& state, const Assists& assists);

}  // namespace brizolan
