#pragma once
// The game names keys by Windows virtual-key codes; SDL by scancodes (a key's place) and
// keycodes (what the keyboard layout puts on it). Letters follow the layout, as they do
// on Windows: the key labelled K is 'K' wherever the layout puts it. Every other key goes
// by its place. The functions use plain integers so that callers need no SDL types; the
// video system must be up, since the layout is read from it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace brizolan {

// The scancodes of the keys that give the code; 0 where there is none. Two keys give
// Enter (the main one and the keypad's), Shift, Control and Alt.
std::array<int, 2> ScancodesForVk(std::uint16_t vk);

// The code a key press gives: the key's keycode for letters, its scancode for the rest.
// Without Num Lock the keypad's digits give the codes of the keys printed under them
// (8 gives Up, 2 gives Down), as they do on Windows. Keys the game has no code for give
// nothing.
std::optional<std::uint16_t> VkForKey(std::int32_t keycode, int scancode, bool numLock);

// What the current layout puts on the key at this scancode.
std::int32_t KeycodeForScancode(int scancode);

// The name SDL gives the key of the code ("K", "Keypad 8", "Return"); empty when unmapped.
std::string KeyNameForVk(std::uint16_t vk);

}  // namespace brizolan
