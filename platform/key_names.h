#pragma once
// The keys a player can name in the settings, by the names SDL gives their places ("Left",
// "Keypad 8", "Return", "K"), and the virtual-key code each stands for. A plain table, so
// that the settings can be read without a window; the SDL backend's tests hold it against
// SDL's own names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brizolan {

struct NamedKey {
    std::string Name;
    std::uint16_t Vk;
};

// Every nameable key, in the order --list-keys prints them. Some codes have two names
// ("Return" and "Keypad Enter", the left and right Shift): both keys give that code.
const std::vector<NamedKey>& KeyNames();
// The code of a name, ignoring case; none for a name that is not in the table.
std::optional<std::uint16_t> VkForName(std::string_view name);
// The first name of a code; empty for a code no key gives.
std::string NameForVk(std::uint16_t vk);

}  // namespace brizolan
