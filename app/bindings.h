#pragma once
// The player's keys: which keys do each of the game's actions and the program's own (the
// volume, the pause, the screenshot), and what a key press becomes on its way to the game.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace brizolan {

enum class Action {
    Left,
    Right,
    Up,
    Down,
    Choose,
    Back,
    VolumeDown,
    VolumeUp,
    Mute,
    Pause,
    Screenshot,
    Options,  // opens and closes the options menu
};
inline constexpr int kActionCount = 12;
inline constexpr int kSteeringActions = 4;  // Left .. Down, the held ones

using KeyBindings = std::array<std::vector<std::uint16_t>, kActionCount>;

// Today's keys: H J K L, the arrows and the keypad steer; Enter chooses, Escape goes back;
// - and = (with + on it) and the keypad's - and + set the volume, M mutes, Pause or P
// pauses, F12 takes a screenshot, F1 opens the options menu.
KeyBindings DefaultBindings();
// The settings key that names the action's keys ("key_left", "key_volume_up"...).
const char* ActionKey(Action action);
// The action's name as the options menu shows it ("Doleva", "Hlasitěji"...).
const char* ActionLabel(Action action);

// The held keys of the four steering actions as the input's key table.
TDXInput::KeyTable SteeringTable(const KeyBindings& keys);

// What becomes of a key press from the keyboard.
struct KeyPress {
    std::optional<std::uint16_t> GameKey;  // handed to the game's key handler
    std::optional<Action> Program;         // one of the program's own actions
};

// Presses pass to the game as they are, as they always have, except that a key the player
// moved to a game action gives that action's own code (Up for a key now steering up, Enter
// for a key now choosing), a key the player took away from its action gives nothing, and
// the program's own keys never reach the game. With today's keys nothing changes.
class KeyPressMap {
  public:
    explicit KeyPressMap(const KeyBindings& keys) : keys_(keys) {}
    KeyPress Translate(std::uint16_t vk) const;

    const KeyBindings& Keys() const { return keys_; }

  private:
    KeyBindings keys_;
};

}  // namespace brizolan
