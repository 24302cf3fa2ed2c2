#pragma once
// A gamepad's or joystick's readings in the game's terms.
#include <cstdint>

#include "platform/input.h"

namespace brizolan {

// A raw axis (-32768..32767) in the game's joystick range, -1000..1000, the same both ways.
int ScaleAxis(std::int16_t raw);

// The stick with the D-pad (or a hat) on top: a pressed direction is full deflection.
struct Dpad {
    bool Up = false, Down = false, Left = false, Right = false;
};
JoystickAxes WithDpad(JoystickAxes stick, const Dpad& pad);

}  // namespace brizolan
