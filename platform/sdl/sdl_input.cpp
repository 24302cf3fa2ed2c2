/*
 * Turns SDL's keyboard, gamepad and joystick state into what the game reads, in two ways. Held
 * keys and steering are polled from SDL's current state, which is as fresh as the last pumping of
 * events, while menu presses come out of single events as key codes. Devices with a gamepad layout
 * and plain joysticks are kept in separate lists, filled at construction and by plug events, and
 * both the polling and the button handling rely on a device being in just one of them.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/sdl/gamepad.h"
#include "platform/sdl/key_map.h"

namespace brizolan {

namespace {

// Buttons of a joystick without a known layout: the first two act as Enter and Escape.
constexpr int kStickEnterButton = 0;
constexpr int kStickEscapeButton = 1;

}  // namespace

// With gamepads off, both lists stay empty for good, since HandleDeviceEvent then returns at once
// too, and Joystick() answers none.
SdlInput::SdlInput(bool gamepads) : gamepads_(gamepads) {
    if (!gamepads_) return;
    // SDL also reports these as plugged in at its first events; AddDevice skips those
    // already open.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) AddDevice(i);
}

bool SdlInput::KeyDown(std::uint16_t vk) const {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    // One key code may stand for several scancodes, and any of them held is enough; 0 marks an
    // unused entry.
    for (int scancode : ScancodesForVk(vk))
        if (scancode != 0 && keys[scancode]) return true;
    return false;
}

// A gamepad goes before any plain joystick, whichever came first. When the front device is
// unplugged, the next in its list steers.
std::optional<JoystickAxes> SdlInput::Joystick() const {
    if (!pads_.empty()) {
        SDL_GameController* c = pads_.front().Controller.get();
        const JoystickAxes stick{
            ScaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)),
            ScaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY))};
        auto held = [c](SDL_GameControllerButton b) {
            return SDL_GameControllerGetButton(c, b) != 0;
        };
        return WithDpad(
            stick, {held(SDL_CONTROLLER_BUTTON_DPAD_UP), held(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                    held(SDL_CONTROLLER_BUTTON_DPAD_LEFT), held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)});
    }
    if (!sticks_.empty()) {
        SDL_Joystick* j = sticks_.front().Joystick.get();
        const int axes = SDL_JoystickNumAxes(j);
        // A missing axis reads as centred, so a device with one axis or none still gives a valid
        // answer.
        const JoystickAxes stick{axes > 0 ? ScaleAxis(SDL_JoystickGetAxis(j, 0)) : 0,
                                 axes > 1 ? ScaleAxis(SDL_JoystickGetAxis(j, 1)) : 0};
        const Uint8 hat = SDL_JoystickNumHats(j) > 0 ? SDL_JoystickGetHat(j, 0) : SDL_HAT_CENTERED;
        return WithDpad(stick, {(hat & SDL_HAT_UP) != 0, (hat & SDL_HAT_DOWN) != 0,
                                (hat & SDL_HAT_LEFT) != 0, (hat & SDL_HAT_RIGHT) != 0});
    }
    return std::nullopt;
}

// Only records the focus: KeyDown and Joystick answer without looking at it.
bool SdlInput::SetFocus(bool focused) {
    const bool changed = focused != focused_;
    focused_ = focused;
    return changed;
}

// Takes SDL's device index, which shifts as devices come and go; the lists are keyed by the
// instance id, which stays the same while the device is plugged in.
void SdlInput::AddDevice(int index) {
    if (SDL_IsGameController(index)) {
        AddController(index);
        return;
    }
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    if (id < 0 || FindStick(id)) return;
    JoystickPtr j(SDL_JoystickOpen(index));
    if (j) sticks_.push_back({id, std::move(j)});
}

void SdlInput::AddController(int index) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    // SDL announces a gamepad both as a joystick and as a controller, and both events lead here,
    // so the second must find the id taken.
    if (id < 0 ||
        std::any_of(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.Id == id; }))
        return;
    ControllerPtr c(SDL_GameControllerOpen(index));
    if (c) pads_.push_back({id, std::move(c)});
}

// The pointer goes into the vector, so it holds only until a stick is added or removed.
SdlInput::Stick* SdlInput::FindStick(SDL_JoystickID id) {
    auto it =
        std::find_if(sticks_.begin(), sticks_.end(), [id](const Stick& s) { return s.Id == id; });
    return it == sticks_.end() ? nullptr : &*it;
}

std::optional<std::uint16_t> SdlInput::HandleDeviceEvent(const SDL_Event& e) {
    if (!gamepads_) return std::nullopt;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // On adding, which is a device index; on removal it is an instance id.
            AddController(e.cdevice.which);
            break;
        case SDL_JOYDEVICEADDED:
            AddDevice(e.jdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Erasing the entry also closes the device, through its owner.
            std::erase_if(pads_, [&](const Pad& p) { return p.Id == e.cdevice.which; });
            break;
        case SDL_JOYDEVICEREMOVED:
            std::erase_if(sticks_, [&](const Stick& s) { return s.Id == e.jdevice.which; });
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            switch (e.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                case SDL_CONTROLLER_BUTTON_START:
                    return vk::Return;
                case SDL_CONTROLLER_BUTTON_B:
                case SDL_CONTROLLER_BUTTON_BACK:
                    return vk::Escape;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    return vk::Up;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    return vk::Down;
                // Left and right change a line of the options menu; the run passes them to
                // nothing else.
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    return vk::Left;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    return vk::Right;
                case SDL_CONTROLLER_BUTTON_Y:
                    return kPadOptionsKey;
                default:
                    break;
            }
            break;
        // A gamepad's buttons also come as a joystick's; only those of plain joysticks count.
        case SDL_JOYBUTTONDOWN:
            if (!FindStick(e.jbutton.which)) break;
            if (e.jbutton.button == kStickEnterButton) return vk::Return;
            if (e.jbutton.button == kStickEscapeButton) return vk::Escape;
            break;
        case SDL_JOYHATMOTION: {
            Stick* stick = FindStick(e.jhat.which);
            if (!stick || e.jhat.hat != 0) break;
            // Only a direction that has just been pressed moves the menu cursor.
            const Uint8 pressed = e.jhat.value & ~stick->Hat;
            // Stored only after the comparison: from up (1) to up and right (3), pressed is 3 & ~1
            // = 2, right alone, so up is not sent again.
            stick->Hat = e.jhat.value;
            if (pressed & SDL_HAT_UP) return vk::Up;
            if (pressed & SDL_HAT_DOWN) return vk::Down;
            break;
        }
        default:
            break;
    }
    return std::nullopt;
}

}  // namespace brizolan
