// The browser's keys in the game's virtual-key codes, as the native window gives them.
#include <gtest/gtest.h>

#include "platform/web/key_code.h"

namespace brizolan {

TEST(WebKeyCode, GivesTheNativeCodes) {
    const struct {
        const char* code;
        const char* key;
        std::optional<std::uint16_t> vk;
    } cases[] = {
        {"KeyK", "k", 'K'},
        {"KeyK", "K", 'K'},  // with Shift
        {"KeyY", "z", 'Z'},
        {"KeyZ", "y", 'Y'},  // letters by the layout
        {"KeyQ", "й", std::nullopt},
        {"Semicolon", "ů", 0xBA},  // punctuation by place, as natively
        {"Minus", "=", 0xBD},
        {"Equal", "´", 0xBB},
        {"ArrowUp", "ArrowUp", 0x26},
        {"ArrowLeft", "ArrowLeft", 0x25},
        {"Enter", "Enter", 0x0D},
        {"NumpadEnter", "Enter", 0x0D},
        {"Escape", "Escape", 0x1B},
        {"Space", " ", 0x20},
        {"Numpad8", "8", 0x68},
        {"Numpad2", "2", 0x62},  // Num Lock on
        {"Numpad8", "ArrowUp", 0x26},
        {"Numpad4", "ArrowLeft", 0x25},  // and off
        {"Numpad5", "Clear", 0x0C},
        {"Numpad0", "Insert", 0x2D},
        {"NumpadDecimal", ",", 0x6E},
        {"NumpadDecimal", "Delete", 0x2E},
        {"Digit2", "ě", 0x32},
        {"Digit0", "0", 0x30},  // digits by place
        {"F1", "F1", 0x70},
        {"F12", "F12", 0x7B},
        {"F13", "F13", std::nullopt},
        {"F", "F", 'F'},
        {"ShiftRight", "Shift", 0x10},
        {"AltLeft", "Alt", 0x12},
        {"IntlBackslash", "\\", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VkForBrowserKey(c.code, c.key), c.vk) << c.code << " " << c.key;
}

}  // namespace brizolan
