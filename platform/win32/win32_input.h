#pragma once
// The keyboard and the XInput gamepads as the game reads them. Keys are Windows' own
// virtual-key codes, the game's names for them, so the keyboard needs no table.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/input.h"
#include "platform/sdl/gamepad.h"

namespace brizolan {

class Win32Input : public InputSource {
  public:
    // Loads XInput when the system has it; without it there are no gamepads.
    Win32Input();
    ~Win32Input() override;
    Win32Input(const Win32Input&) = delete;
    Win32Input& operator=(const Win32Input&) = delete;

    bool HasFocus() const override { return focused_; }
    bool KeyDown(std::uint16_t vk) const override;
    std::optional<JoystickAxes> Joystick() const override;

    // Answers whether the focus changed.
    bool SetFocus(bool focused);
    // The queue's messages are about to be taken: the keys may be held otherwise after.
    void KeysMayHaveChanged() { keysRead_ = false; }
    // Reads the gamepads and answers the key code of a button just pressed, in the menus'
    // terms (A and Start are Enter, B and Back are Escape, the D-pad's up and down are the
    // arrows); called until it answers nothing.
    std::optional<std::uint16_t> PollPadButton();

  private:
    struct Pad;  // the XInput library, its entry and the pads' last readings

    bool focused_ = true;
    // The keyboard as of the messages taken so far, read once for all the keys asked about
    // until the queue is looked at again: under Wine each reading is a request to its
    // server, one key's as much as the whole keyboard's.
    mutable std::array<std::uint8_t, 256> keys_{};
    mutable bool keysRead_ = false;
    std::unique_ptr<Pad> pad_;  // none without XInput
};

}  // namespace brizolan
