#include "platform/win32/win32_input.h"

#include <windows.h>
// After windows.h, which it needs.
#include <xinput.h>

#include <algorithm>
#include <array>

#include "platform/application.h"

namespace brizolan {

namespace {

using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

// The newest XInput first; the last one ships with every Windows since Vista.
constexpr const wchar_t* kLibraries[] = {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"};
// A slot without a pad is looked at again after this long: asking XInput about an empty
// slot costs far more than about a connected pad.
constexpr ULONGLONG kEmptySlotRetryMs = 1000;

// Buttons whose press is a key in the menus.
struct PadKey {
    WORD Button;
    std::uint16_t Key;
};
constexpr PadKey kPadKeys[] = {
    {XINPUT_GAMEPAD_A, vk::Return},       {XINPUT_GAMEPAD_START, vk::Return},
    {XINPUT_GAMEPAD_B, vk::Escape},       {XINPUT_GAMEPAD_BACK, vk::Escape},
    {XINPUT_GAMEPAD_DPAD_UP, vk::Up},     {XINPUT_GAMEPAD_DPAD_DOWN, vk::Down},
    {XINPUT_GAMEPAD_DPAD_LEFT, vk::Left}, {XINPUT_GAMEPAD_DPAD_RIGHT, vk::Right},
    {XINPUT_GAMEPAD_Y, kPadOptionsKey},  // the options menu
};

// XInput's stick counts up as positive; the game's joystick, down.
std::int16_t Flipped(SHORT y) {
    return static_cast<std::int16_t>(std::clamp(-static_cast<int>(y), -32768, 32767));
}

}  // namespace

struct Win32Input::Pad {
    HMODULE Library = nullptr;
    GetState Get = nullptr;
    struct Slot {
        bool Connected = false;
        ULONGLONG NextLookMs = 0;  // when an empty slot is asked again
        XINPUT_GAMEPAD State{};
        WORD Reported = 0;  // the buttons whose presses were already answered
    };
    std::array<Slot, XUSER_MAX_COUNT> Slots{};

    Pad(HMODULE library, GetState get) : Library(library), Get(get) {}
    ~Pad() { FreeLibrary(Library); }
    Pad(const Pad&) = delete;
    Pad& operator=(const Pad&) = delete;

    void Read() {
        const ULONGLONG now = GetTickCount64();
        for (DWORD i = 0; i < Slots.size(); ++i) {
            Slot& s = Slots[i];
            if (!s.Connected && now < s.NextLookMs) continue;
            XINPUT_STATE state{};
            s.Connected = Get(i, &state) == ERROR_SUCCESS;
            if (s.Connected) {
                s.State = state.Gamepad;
            } else {
                s.State = {};
                s.Reported = 0;
                s.NextLookMs = now + kEmptySlotRetryMs;
            }
        }
    }
};

Win32Input::Win32Input() {
    for (const wchar_t* name : kLibraries) {
        HMODULE library = LoadLibraryW(name);
        if (!library) continue;
        auto get = reinterpret_cast<GetState>(
            reinterpret_cast<void*>(GetProcAddress(library, "XInputGetState")));
        if (!get) {
            FreeLibrary(library);
            continue;
        }
        pad_ = std::make_unique<Pad>(library, get);
        break;
    }
}

Win32Input::~Win32Input() = default;

bool Win32Input::KeyDown(std::uint16_t vk) const {
    // The state as of the messages taken so far, which is what the game has been told.
    if (vk > 0xFF) return false;
    if (!keysRead_) keysRead_ = GetKeyboardState(keys_.data()) != 0;
    if (!keysRead_) return (GetKeyState(vk) & 0x8000) != 0;
    return (keys_[vk] & 0x80) != 0;
}

std::optional<JoystickAxes> Win32Input::Joystick() const {
    if (!pad_) return std::nullopt;
    pad_->Read();
    // The first pad connected steers.
    for (const Pad::Slot& s : pad_->Slots) {
        if (!s.Connected) continue;
        const XINPUT_GAMEPAD& g = s.State;
        const JoystickAxes stick{ScaleAxis(g.sThumbLX), ScaleAxis(Flipped(g.sThumbLY))};
        auto held = [&g](WORD b) { return (g.wButtons & b) != 0; };
        return WithDpad(stick, {held(XINPUT_GAMEPAD_DPAD_UP), held(XINPUT_GAMEPAD_DPAD_DOWN),
                                held(XINPUT_GAMEPAD_DPAD_LEFT), held(XINPUT_GAMEPAD_DPAD_RIGHT)});
    }
    return std::nullopt;
}

bool Win32Input::SetFocus(bool focused) {
    const bool changed = focused != focused_;
    focused_ = focused;
    return changed;
}

std::optional<std::uint16_t> Win32Input::PollPadButton() {
    if (!pad_) return std::nullopt;
    pad_->Read();
    for (Pad::Slot& s : pad_->Slots) {
        // A button let go may be answered again at its next press.
        s.Reported &= s.State.wButtons;
        for (const PadKey& k : kPadKeys) {
            if (!(s.State.wButtons & k.Button) || (s.Reported & k.Button)) continue;
            s.Reported |= k.Button;
            return k.Key;
        }
    }
    return std::nullopt;
}

}  // namespace brizolan
