#include "platform/web/key_code.h"

namespace brizolan {

namespace {

struct KeyRow {
    std::string_view Code;
    std::uint16_t Vk;
};

// The keys that go by place, as the native key table has them: the punctuation keys by
// their places on a US keyboard too, so that the settings can bind them (the volume keys
// are - and =); the game itself reads none of them.
constexpr KeyRow kKeys[] = {
    {"Backspace", 0x08},     {"Tab", 0x09},
    {"NumpadClear", 0x0C},   {"Enter", 0x0D},
    {"NumpadEnter", 0x0D},   {"ShiftLeft", 0x10},
    {"ShiftRight", 0x10},    {"ControlLeft", 0x11},
    {"ControlRight", 0x11},  {"AltLeft", 0x12},
    {"AltRight", 0x12},      {"Pause", 0x13},
    {"CapsLock", 0x14},      {"Escape", 0x1B},
    {"Space", 0x20},         {"PageUp", 0x21},
    {"PageDown", 0x22},      {"End", 0x23},
    {"Home", 0x24},          {"ArrowLeft", 0x25},
    {"ArrowUp", 0x26},       {"ArrowRight", 0x27},
    {"ArrowDown", 0x28},     {"PrintScreen", 0x2C},
    {"Insert", 0x2D},        {"Delete", 0x2E},
    {"MetaLeft", 0x5B},      {"MetaRight", 0x5C},
    {"ContextMenu", 0x5D},   {"NumpadMultiply", 0x6A},
    {"NumpadAdd", 0x6B},     {"NumpadSubtract", 0x6D},
    {"NumpadDecimal", 0x6E}, {"NumpadDivide", 0x6F},
    {"NumLock", 0x90},       {"ScrollLock", 0x91},
    {"Semicolon", 0xBA},     {"Equal", 0xBB},
    {"Comma", 0xBC},         {"Minus", 0xBD},
    {"Period", 0xBE},        {"Slash", 0xBF},
    {"Backquote", 0xC0},     {"BracketLeft", 0xDB},
    {"Backslash", 0xDC},     {"BracketRight", 0xDD},
    {"Quote", 0xDE},
};

// What the keypad's keys give without Num Lock, by their second labels.
constexpr std::uint16_t kKeypadNavigation[10] = {
    0x2D, 0x23, 0x28, 0x22, 0x25, 0x0C, 0x27, 0x24, 0x26, 0x21,
};

// The digit that ends a code like "Digit7" or "Numpad7".
std::optional<int> DigitAfter(std::string_view code, std::string_view prefix) {
    if (code.size() != prefix.size() + 1 || !code.starts_with(prefix)) return std::nullopt;
    const char d = code.back();
    if (d < '0' || d > '9') return std::nullopt;
    return d - '0';
}

}  // namespace

std::optional<std::uint16_t> VkForBrowserKey(std::string_view code, std::string_view key) {
    if (key.size() == 1) {
        const char c = key[0];
        if (c >= 'a' && c <= 'z') return static_cast<std::uint16_t>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') return static_cast<std::uint16_t>(c);
    }
    // A letter's place holding something else on this layout is not that letter.
    if (code.size() == 4 && code.starts_with("Key")) return std::nullopt;
    if (const auto d = DigitAfter(code, "Numpad")) {
        const bool numLock = key.size() == 1 && key[0] >= '0' && key[0] <= '9';
        return numLock ? static_cast<std::uint16_t>(0x60 + *d) : kKeypadNavigation[*d];
    }
    if (code == "NumpadDecimal" && key == "Delete") return 0x2E;
    if (const auto d = DigitAfter(code, "Digit")) return static_cast<std::uint16_t>(0x30 + *d);
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
        int n = 0;
        for (char c : code.substr(1)) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<std::uint16_t>(0x70 + n - 1);
        return std::nullopt;
    }
    for (const KeyRow& r : kKeys)
        if (code == r.Code) return r.Vk;
    return std::nullopt;
}

}  // namespace brizolan
