#pragma once
// The input states: 36 states filled from the keyboard and the joystick once per tick.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

namespace brizolan {

enum InputState : int { StateUp = 0, StateDown = 1, StateLeft = 2, StateRight = 3 };
constexpr int kInputStateCount = 36;
using InputStates = std::bitset<kInputStateCount>;

// Windows virtual-key codes, the game's names for keys.
namespace vk {
constexpr std::uint16_t Return = 0x0D, Escape = 0x1B;
constexpr std::uint16_t Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
constexpr std::uint16_t NumPad2 = 0x62, NumPad4 = 0x64, NumPad6 = 0x66, NumPad8 = 0x68;
}  // namespace vk

// A joystick's axes scaled to -1000..1000 (the joystick's range), centre 0.
struct JoystickAxes {
    int X = 0;
    int Y = 0;
};

// What a backend reports of the devices at the moment of a poll.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // Whether the game window is the foreground window; nothing is read while it is not.
    virtual bool HasFocus() const = 0;
    // Whether the key of that virtual-key code is down (letters by the keyboard layout).
    virtual bool KeyDown(std::uint16_t vk) const = 0;
    // Joystick 0, when one is there.
    virtual std::optional<JoystickAxes> Joystick() const = 0;
};

class TDXInput {
  public:
    // Up to four keys per state (three by default, one more the player may bind); 0 for
    // none.
    static constexpr int kKeysPerState = 4;
    using KeyTable = std::array<std::array<std::uint16_t, kKeysPerState>, kInputStateCount>;
    static KeyTable DefaultKeys();
    // An axis counts as centred within this percentage of the way to its end.
    static constexpr int kDeadZone = 50;
    static constexpr int kRange = 1000;
    // The dead zone in use, in percent; the player's settings may change it.
    int DeadZone = kDeadZone;

    explicit TDXInput(InputSource& source) : source_(source), keys_(DefaultKeys()) {}

    // Reads keyboard and joystick once and updates the states.
    void PollInput();
    const InputStates& States() const { return states_; }
    // The keys of each state, in place of the defaults.
    void SetKeys(const KeyTable& keys) { keys_ = keys; }
    bool Has(InputState s) const { return states_[s]; }

  private:
    InputSource& source_;
    KeyTable keys_;
    InputStates states_;
    InputStates previous_;
};

}  // namespace brizolan
