/*
 * Translates between key names and virtual-key codes through one list, built at the first use and
 * kept for the rest of the run. Both directions search it from the front, so its order decides
 * which name a code with several names gets back.
 */
#include "platform/key_names.h"

#include <algorithm>
#include <cctype>

namespace brizolan {

namespace {

// Holds a plain pointer where NamedKey has a string, so that the table below can be a compile-time
// constant.
struct Row {
    const char* Name;
    std::uint16_t Vk;
};

// The keys that are not letters, digits, keypad digits or function keys.
constexpr Row kOther[] = {
    {"Return", 0x0D},      {"Keypad Enter", 0x0D},
    {"Escape", 0x1B},      {"Space", 0x20},
    {"Backspace", 0x08},   {"Tab", 0x09},
    {"Left", 0x25},        {"Up", 0x26},
    {"Right", 0x27},       {"Down", 0x28},
    {"Insert", 0x2D},      {"Delete", 0x2E},
    {"Home", 0x24},        {"End", 0x23},
    {"PageUp", 0x21},      {"PageDown", 0x22},
    {"Left Shift", 0x10},  {"Right Shift", 0x10},
    {"Left Ctrl", 0x11},   {"Right Ctrl", 0x11},
    {"Left Alt", 0x12},    {"Right Alt", 0x12},
    {"Left GUI", 0x5B},    {"Right GUI", 0x5C},
    {"Application", 0x5D}, {"Pause", 0x13},
    {"CapsLock", 0x14},    {"PrintScreen", 0x2C},
    {"ScrollLock", 0x91},  {"Numlock", 0x90},
    {"Clear", 0x0C},       {"Keypad *", 0x6A},
    {"Keypad +", 0x6B},    {"Keypad -", 0x6D},
    {"Keypad .", 0x6E},    {"Keypad /", 0x6F},
    {";", 0xBA},           {"=", 0xBB},
    {",", 0xBC},           {"-", 0xBD},
    {".", 0xBE},           {"/", 0xBF},
    {"`", 0xC0},           {"[", 0xDB},
    {"\\", 0xDC},          {"]", 0xDD},
    {"'", 0xDE},
};

std::vector<NamedKey> MakeNames() {
    std::vector<NamedKey> names;
    // The codes of letters and digits equal their upper-case ASCII characters, so the character
    // itself serves as the code.
    for (char c = 'A'; c <= 'Z'; ++c) names.push_back({std::string(1, c), std::uint16_t(c)});
    for (char c = '0'; c <= '9'; ++c) names.push_back({std::string(1, c), std::uint16_t(c)});
    for (int d = 0; d <= 9; ++d)
        names.push_back({"Keypad " + std::to_string(d), std::uint16_t(0x60 + d)});
    // F1 is 0x70, so F12 comes out as 0x70 + 12 - 1 = 0x7B.
    for (int f = 1; f <= 12; ++f)
        names.push_back({"F" + std::to_string(f), std::uint16_t(0x70 + f - 1)});
    for (const Row& r : kOther) names.push_back({r.Name, r.Vk});
    return names;
}

bool SameName(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal takes no end for b and would read past a
    // shorter one. The casts matter as well: std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const std::vector<NamedKey>& KeyNames() {
    static const std::vector<NamedKey> names = MakeNames();
    return names;
}

std::optional<std::uint16_t> VkForName(std::string_view name) {
    for (const NamedKey& k : KeyNames())
        if (SameName(k.Name, name)) return k.Vk;
    return std::nullopt;
}

std::string NameForVk(std::uint16_t vk) {
    // "Right Shift" and "Left Shift" share 0x10, and the left one stands first, so a name turned
    // into a code and back may come out as the other.
    for (const NamedKey& k : KeyNames())
        if (k.Vk == vk) return k.Name;
    return {};
}

}  // namespace brizolan
