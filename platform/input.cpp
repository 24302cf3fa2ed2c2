#include "platform/input.h"

namespace brizolan {

TDXInput::KeyTable TDXInput::DefaultKeys() {
    KeyTable keys{};
    keys[StateUp] = {'K', vk::Up, vk::NumPad8, 0};
    keys[StateDown] = {'J', vk::Down, vk::NumPad2, 0};
    keys[StateLeft] = {'H', vk::Left, vk::NumPad4, 0};
    keys[StateRight] = {'L', vk::Right, vk::NumPad6, 0};
    return keys;
}

void TDXInput::PollInput() {
    InputStates now;
    if (source_.HasFocus()) {
        for (int s = 0; s < kInputStateCount; ++s)
            for (std::uint16_t key : keys_[s])
                if (key != 0 && source_.KeyDown(key)) now.set(s);
        if (auto stick = source_.Joystick()) {
            const int edge = kRange * DeadZone / 100;
            if (stick->X < -edge) now.set(StateLeft);
            if (stick->X > edge) now.set(StateRight);
            if (stick->Y < -edge) now.set(StateUp);
            if (stick->Y > edge) now.set(StateDown);
        }
    }
    // States that came on are added and those that went off removed, so after the poll
    // the states equal what is held now.
    states_ |= now & ~previous_;
    states_ &= ~(previous_ & ~now);
    previous_ = now;
}

}  // namespace brizolan
