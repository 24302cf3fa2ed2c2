// Gamepads and joysticks through the whole backend: SDL's virtual joysticks stand in for a
// pad plugged in while the game runs, on the dummy drivers. A game controller's buttons
// come out of the event loop as the menu keys and its left stick and D-pad as the direction
// states; a joystick SDL has no layout for steers with its first axes and hat; nothing is
// read while the window has lost the focus.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/application.h"
#include "platform/input.h"
#include "platform/sdl/sdl_application.h"
#include "platform/sdl/sdl_handles.h"

namespace brizolan {
namespace {

// A virtual device, attached on construction and pulled out on destruction.
class VirtualDevice {
  public:
    VirtualDevice(SDL_JoystickType type, int axes, int buttons, int hats) {
        index_ = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        if (index_ >= 0) handle_.reset(SDL_JoystickOpen(index_));
    }
    ~VirtualDevice() { PullOut(); }
    VirtualDevice(const VirtualDevice&) = delete;
    VirtualDevice& operator=(const VirtualDevice&) = delete;

    bool Ok() const { return handle_ != nullptr; }
    void Button(int button, bool down) {
        SDL_JoystickSetVirtualButton(handle_.get(), button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void Axis(int axis, int value) {
        SDL_JoystickSetVirtualAxis(handle_.get(), axis, static_cast<Sint16>(value));
    }
    void Hat(Uint8 value) { SDL_JoystickSetVirtualHat(handle_.get(), 0, value); }
    void PullOut() {
        if (index_ < 0) return;
        // The device index of a virtual joystick is its place in SDL's list now.
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle_.get());
        handle_.reset();
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        index_ = -1;
    }

  private:
    int index_ = -1;
    JoystickPtr handle_;  // the virtual device's values are set through an open handle
};

class SdlDevices : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        app_ = MakeSdlApplication(DisplayOptions{});
        Keys();
        // The first device plugged in steers: a real one would stand before ours.
        if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a joystick is plugged in; the test needs none";
    }

    // The key codes the event loop gives for what has happened since the last call.
    std::vector<std::uint16_t> Keys() {
        std::vector<std::uint16_t> keys;
        AppEvent e;
        while (app_->PollEvent(e))
            if (e.Type == AppEvent::Kind::KeyDown) keys.push_back(e.Key);
        return keys;
    }

    // The direction states a tick's poll would set now.
    InputStates States() {
        Keys();  // SDL takes the devices' new values as it handles its events
        TDXInput input(app_->Input());
        input.PollInput();
        return input.States();
    }

    static InputStates Only(std::initializer_list<InputState> states) {
        InputStates s;
        for (InputState state : states) s.set(state);
        return s;
    }

    std::unique_ptr<Application> app_;
};

TEST_F(SdlDevices, GameControllerButtonsAreMenuKeysAndItsStickAndDpadSteer) {
    VirtualDevice pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                      SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    EXPECT_TRUE(Keys().empty());  // being plugged in is no key
    ASSERT_TRUE(SDL_IsGameController(0));

    const std::pair<SDL_GameControllerButton, std::optional<std::uint16_t>> buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, vk::Return},         {SDL_CONTROLLER_BUTTON_START, vk::Return},
        {SDL_CONTROLLER_BUTTON_B, vk::Escape},         {SDL_CONTROLLER_BUTTON_BACK, vk::Escape},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, vk::Up},       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, vk::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, vk::Left},  // steers, and changes an options line
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, vk::Right}, {SDL_CONTROLLER_BUTTON_X, std::nullopt},
        {SDL_CONTROLLER_BUTTON_Y, kPadOptionsKey},
    };
    for (auto [button, key] : buttons) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(button));
        pad.Button(button, true);
        EXPECT_EQ(Keys(), key ? std::vector<std::uint16_t>{*key} : std::vector<std::uint16_t>{});
        pad.Button(button, false);
        EXPECT_TRUE(Keys().empty());  // letting go is no key
    }

    // The stick counts from half way out (the dead zone), the D-pad as the stick at its end.
    struct Case {
        int X, Y;
        std::optional<SDL_GameControllerButton> Dpad;
        InputStates Expected;
    };
    const Case cases[] = {
        {0, 0, {}, {}},
        {-32768, 0, {}, Only({StateLeft})},
        {32767, 0, {}, Only({StateRight})},
        {0, -32768, {}, Only({StateUp})},
        {0, 32767, {}, Only({StateDown})},
        {-20000, 20000, {}, Only({StateLeft, StateDown})},  // 61 % out both ways
        {-13000, 13000, {}, {}},                            // 40 %: inside the dead zone
        {0, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Only({StateLeft})},
        {0, 0, SDL_CONTROLLER_BUTTON_DPAD_UP, Only({StateUp})},
        {32767, 0, SDL_CONTROLLER_BUTTON_DPAD_LEFT, Only({StateLeft})},  // the D-pad wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.X << "," << c.Y << " D-pad " << (c.Dpad ? *c.Dpad : -1));
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, c.X);
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, c.Y);
        if (c.Dpad) pad.Button(*c.Dpad, true);
        EXPECT_EQ(States(), c.Expected);
        if (c.Dpad) pad.Button(*c.Dpad, false);
    }
    // The right stick steers nothing.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    EXPECT_EQ(States(), InputStates{});

    // Pulled out while its stick is held: nothing steers any more.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_EQ(States(), Only({StateLeft}));
    pad.PullOut();
    EXPECT_EQ(States(), InputStates{});
    EXPECT_FALSE(app_->Input().Joystick());
}

TEST_F(SdlDevices, JoystickWithoutALayoutSteersWithItsAxesAndHat) {
    VirtualDevice stick(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 3, 1);
    ASSERT_TRUE(stick.Ok()) << SDL_GetError();
    ASSERT_FALSE(SDL_IsGameController(0));
    EXPECT_TRUE(Keys().empty());

    // Buttons 0 and 1 are Enter and Escape; the hat's up and down move the menu cursor once
    // per press.
    const std::pair<int, std::vector<std::uint16_t>> buttons[] = {
        {0, {vk::Return}}, {1, {vk::Escape}}, {2, {}}};
    for (const auto& [button, keys] : buttons) {
        stick.Button(button, true);
        EXPECT_EQ(Keys(), keys) << "button " << button;
        stick.Button(button, false);
        EXPECT_TRUE(Keys().empty());
    }
    stick.Hat(SDL_HAT_UP);
    EXPECT_EQ(Keys(), std::vector<std::uint16_t>{vk::Up});
    stick.Hat(SDL_HAT_LEFTUP);  // up still held: no second Up
    EXPECT_TRUE(Keys().empty());
    stick.Hat(SDL_HAT_DOWN);
    EXPECT_EQ(Keys(), std::vector<std::uint16_t>{vk::Down});
    stick.Hat(SDL_HAT_CENTERED);
    Keys();

    struct Case {
        int X, Y;
        Uint8 Hat;
        InputStates Expected;
    };
    const Case cases[] = {
        {-32768, 0, SDL_HAT_CENTERED, Only({StateLeft})},
        {0, 32767, SDL_HAT_CENTERED, Only({StateDown})},
        {10000, 10000, SDL_HAT_CENTERED, {}},
        {0, 0, SDL_HAT_RIGHTUP, Only({StateRight, StateUp})},
    };
    for (const Case& c : cases) {
        stick.Axis(0, c.X);
        stick.Axis(1, c.Y);
        stick.Hat(c.Hat);
        EXPECT_EQ(States(), c.Expected) << c.X << "," << c.Y << " hat " << int{c.Hat};
    }
}

TEST_F(SdlDevices, APadPluggedInBeforeTheStartSteersToo) {
    app_.reset();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    VirtualDevice pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                      SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    app_ = MakeSdlApplication(DisplayOptions{});
    EXPECT_TRUE(Keys().empty());  // SDL's own report of it as plugged in opens it no second time
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    EXPECT_EQ(States(), Only({StateDown}));
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(Keys(), std::vector<std::uint16_t>{vk::Return});
    pad.PullOut();  // before SDL is shut down with the application
}

// While the window is not the active one, the devices are not read: a pad's held stick
// gives no state until the focus comes back. The focus changes come as the window's
// events, once per change.
TEST_F(SdlDevices, WithoutTheFocusNothingIsRead) {
    VirtualDevice pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                      SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    EXPECT_EQ(States(), Only({StateLeft}));

    auto focus = [&](Uint8 change) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = change;
        SDL_PushEvent(&e);
        std::vector<AppEvent::Kind> kinds;
        AppEvent event;
        while (app_->PollEvent(event)) kinds.push_back(event.Type);
        return kinds;
    };
    using Kind = AppEvent::Kind;
    EXPECT_EQ(focus(SDL_WINDOWEVENT_FOCUS_LOST), std::vector<Kind>{Kind::FocusLost});
    EXPECT_TRUE(focus(SDL_WINDOWEVENT_FOCUS_LOST).empty());  // no change, no event
    EXPECT_FALSE(app_->Input().HasFocus());
    EXPECT_EQ(States(), InputStates{});
    EXPECT_EQ(focus(SDL_WINDOWEVENT_FOCUS_GAINED), std::vector<Kind>{Kind::FocusGained});
    EXPECT_EQ(States(), Only({StateLeft}));
}

}  // namespace
}  // namespace brizolan
