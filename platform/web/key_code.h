#pragma once
// The browser names a key by its place (KeyboardEvent.code, "KeyK", "Numpad8", "Enter") and
// by what the layout puts on it (KeyboardEvent.key, "k", "ArrowUp", "8"). The game names it
// by a Windows virtual-key code, given here as the native game gives it: letters follow the
// layout, every other key goes by its place, and the keypad's digits without Num Lock give
// the codes of the keys printed under them (8 gives Up), which the browser shows by a key
// that is not a digit. Plain strings, so that the table is tested without a browser.
#include <cstdint>
#include <optional>
#include <string_view>

namespace brizolan {

std::optional<std::uint16_t> VkForBrowserKey(std::string_view code, std::string_view key);

}  // namespace brizolan
