#include "platform/sdl/key_map.h"

#include <SDL.h>

#include <algorithm>

namespace brizolan {

namespace {

struct KeyRow {
    std::uint16_t vk;
    SDL_Scancode first;
    SDL_Scancode second = SDL_SCANCODE_UNKNOWN;
};

// The keys that go by place. Digits 0x30..0x39, the keypad 0x60..0x69 and F1..F12
// 0x70..0x7B are ranges, handled in Row().
constexpr KeyRow kKeys[] = {
    {0x08, SDL_SCANCODE_BACKSPACE},
    {0x09, SDL_SCANCODE_TAB},
    {0x0C, SDL_SCANCODE_CLEAR},
    {0x0D, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER},
    {0x10, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT},
    {0x11, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL},
    {0x12, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT},
    {0x13, SDL_SCANCODE_PAUSE},
    {0x14, SDL_SCANCODE_CAPSLOCK},
    {0x1B, SDL_SCANCODE_ESCAPE},
    {0x20, SDL_SCANCODE_SPACE},
    {0x21, SDL_SCANCODE_PAGEUP},
    {0x22, SDL_SCANCODE_PAGEDOWN},
    {0x23, SDL_SCANCODE_END},
    {0x24, SDL_SCANCODE_HOME},
    {0x25, SDL_SCANCODE_LEFT},
    {0x26, SDL_SCANCODE_UP},
    {0x27, SDL_SCANCODE_RIGHT},
    {0x28, SDL_SCANCODE_DOWN},
    {0x2C, SDL_SCANCODE_PRINTSCREEN},
    {0x2D, SDL_SCANCODE_INSERT},
    {0x2E, SDL_SCANCODE_DELETE},
    {0x5B, SDL_SCANCODE_LGUI},
    {0x5C, SDL_SCANCODE_RGUI},
    {0x5D, SDL_SCANCODE_APPLICATION},
    {0x6A, SDL_SCANCODE_KP_MULTIPLY},
    {0x6B, SDL_SCANCODE_KP_PLUS},
    {0x6D, SDL_SCANCODE_KP_MINUS},
    {0x6E, SDL_SCANCODE_KP_PERIOD},
    {0x6F, SDL_SCANCODE_KP_DIVIDE},
    {0x90, SDL_SCANCODE_NUMLOCKCLEAR},
    {0x91, SDL_SCANCODE_SCROLLLOCK},
    // The punctuation keys by their places on a US keyboard, so that the settings can bind
    // them (the volume keys are - and =); the game itself reads none of them.
    {0xBA, SDL_SCANCODE_SEMICOLON},
    {0xBB, SDL_SCANCODE_EQUALS},
    {0xBC, SDL_SCANCODE_COMMA},
    {0xBD, SDL_SCANCODE_MINUS},
    {0xBE, SDL_SCANCODE_PERIOD},
    {0xBF, SDL_SCANCODE_SLASH},
    {0xC0, SDL_SCANCODE_GRAVE},
    {0xDB, SDL_SCANCODE_LEFTBRACKET},
    {0xDC, SDL_SCANCODE_BACKSLASH},
    {0xDD, SDL_SCANCODE_RIGHTBRACKET},
    {0xDE, SDL_SCANCODE_APOSTROPHE},
};

// SDL numbers the digit row 1..9 then 0, and the keypad likewise.
SDL_Scancode Digit(int d) {
    return static_cast<SDL_Scancode>(d == 0 ? SDL_SCANCODE_0 : SDL_SCANCODE_1 + d - 1);
}
SDL_Scancode KeypadDigit(int d) {
    return static_cast<SDL_Scancode>(d == 0 ? SDL_SCANCODE_KP_0 : SDL_SCANCODE_KP_1 + d - 1);
}

std::optional<KeyRow> Row(std::uint16_t vk) {
    if (vk >= 0x30 && vk <= 0x39) return KeyRow{vk, Digit(vk - 0x30)};
    if (vk >= 0x60 && vk <= 0x69) return KeyRow{vk, KeypadDigit(vk - 0x60)};
    if (vk >= 0x70 && vk <= 0x7B)
        return KeyRow{vk, static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + vk - 0x70)};
    for (const KeyRow& r : kKeys)
        if (r.vk == vk) return r;
    return std::nullopt;
}

// What the keypad's keys give without Num Lock, by their second labels.
constexpr std::uint16_t kKeypadNavigation[10] = {
    0x2D,  // 0: Insert
    0x23,  // 1: End
    0x28,  // 2: Down
    0x22,  // 3: Page Down
    0x25,  // 4: Left
    0x0C,  // 5: Clear
    0x27,  // 6: Right
    0x24,  // 7: Home
    0x26,  // 8: Up
    0x21,  // 9: Page Up
};

std::optional<int> KeypadDigitOf(int scancode) {
    if (scancode == SDL_SCANCODE_KP_0) return 0;
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return scancode - SDL_SCANCODE_KP_1 + 1;
    return std::nullopt;
}

}  // namespace

std::array<int, 2> ScancodesForVk(std::uint16_t vk) {
    if (vk >= 'A' && vk <= 'Z') {
        const SDL_Keycode letter = SDLK_a + (vk - 'A');
        SDL_Scancode sc = SDL_GetScancodeFromKey(letter);
        // A layout without Latin letters has no key for it; the key at the letter's place
        // on a US keyboard stands in, so that H, J, K and L still steer.
        if (sc == SDL_SCANCODE_UNKNOWN) sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A'));
        return {sc, 0};
    }
    if (auto r = Row(vk)) return {r->first, r->second};
    return {0, 0};
}

std::optional<std::uint16_t> VkForKey(std::int32_t keycode, int scancode, bool numLock) {
    if (keycode >= SDLK_a && keycode <= SDLK_z)
        return static_cast<std::uint16_t>('A' + (keycode - SDLK_a));
    // A letter's place holding something else on this layout (a comma, an accented
    // letter) is not that letter.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return std::nullopt;
    if (auto d = KeypadDigitOf(scancode)) {
        if (!numLock) return kKeypadNavigation[*d];
        return static_cast<std::uint16_t>(0x60 + *d);
    }
    if (scancode == SDL_SCANCODE_KP_PERIOD && !numLock) return 0x2E;  // Delete
    for (int d = 0; d <= 9; ++d)
        if (scancode == Digit(d)) return static_cast<std::uint16_t>(0x30 + d);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<std::uint16_t>(0x70 + scancode - SDL_SCANCODE_F1);
    for (const KeyRow& r : kKeys)
        if (scancode == r.first || (r.second != SDL_SCANCODE_UNKNOWN && scancode == r.second))
            return r.vk;
    return std::nullopt;
}

std::int32_t KeycodeForScancode(int scancode) {
    return SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
}

std::string KeyNameForVk(std::uint16_t vk) {
    const int sc = ScancodesForVk(vk)[0];
    if (sc == 0) return {};
    return SDL_GetKeyName(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc)));
}

}  // namespace brizolan
