#include "platform/sdl/gamepad.h"

#include <algorithm>

namespace brizolan {

int ScaleAxis(std::int16_t raw) {
    // 32767 to each side; the one extra step on the negative side is clipped, so that
    // centre stays 0 and both ends are equally far from it.
    return std::clamp(raw * TDXInput::kRange / 32767, -TDXInput::kRange, TDXInput::kRange);
}

JoystickAxes WithDpad(JoystickAxes stick, const Dpad& pad) {
    if (pad.Left != pad.Right) stick.X = pad.Left ? -TDXInput::kRange : TDXInput::kRange;
    if (pad.Up != pad.Down) stick.Y = pad.Up ? -TDXInput::kRange : TDXInput::kRange;
    return stick;
}

}  // namespace brizolan
