#pragma once
// The keyboard, gamepads and joysticks as the game reads them.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/input.h"
#include "platform/sdl/sdl_handles.h"

namespace brizolan {

class SdlInput : public InputSource {
  public:
    // Opens the devices already plugged in; gamepads: whether SDL's game controllers came up.
    explicit SdlInput(bool gamepads);

    bool HasFocus() const override { return focused_; }
    bool KeyDown(std::uint16_t vk) const override;
    std::optional<JoystickAxes> Joystick() const override;

    // Answers whether the focus changed.
    bool SetFocus(bool focused);
    // Takes a device being plugged in or out, or a button; answers the key code a button
    // press stands for in the menus (A and Start are Enter, B and Back are Escape, the
    // D-pad's up and down are the arrows).
    std::optional<std::uint16_t> HandleDeviceEvent(const SDL_Event& event);

  private:
    struct Pad {
        SDL_JoystickID Id;
        ControllerPtr Controller;
    };
    struct Stick {
        SDL_JoystickID Id;
        JoystickPtr Joystick;
        Uint8 Hat = SDL_HAT_CENTERED;  // hat 0 as last reported, to tell new presses
    };
    void AddDevice(int index);
    void AddController(int index);
    Stick* FindStick(SDL_JoystickID id);

    bool gamepads_;
    bool focused_ = true;
    // In the order they were plugged in: the first is the one that steers.
    std::vector<Pad> pads_;
    std::vector<Stick> sticks_;  // joysticks SDL knows no gamepad layout for
};

}  // namespace brizolan
