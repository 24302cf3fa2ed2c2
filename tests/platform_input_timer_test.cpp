// The input states, filled from the keys and the joystick at each poll, and the frame timer
// that makes the ticks and their LagCount.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/timer.h"

namespace brizolan::testing {

namespace {

// The four steering states as a string such as "UL" (up, down, left, right in that order);
// any other state set shows as '?'.
std::string Steering(const InputStates& states) {
    std::string s;
    if (states[StateUp]) s += 'U';
    if (states[StateDown]) s += 'D';
    if (states[StateLeft]) s += 'L';
    if (states[StateRight]) s += 'R';
    for (int i = 4; i < kInputStateCount; ++i)
        if (states[i]) s += '?';
    return s;
}

}  // namespace

TEST(Input, EachStateHasItsLetterArrowAndNumericPadKey) {
    struct Case {
        std::vector<std::uint16_t> Held;
        const char* States;
    };
    const Case cases[] = {
        {{'K'}, "U"},
        {{vk::Up}, "U"},
        {{vk::NumPad8}, "U"},
        {{'J'}, "D"},
        {{vk::Down}, "D"},
        {{vk::NumPad2}, "D"},
        {{'H'}, "L"},
        {{vk::Left}, "L"},
        {{vk::NumPad4}, "L"},
        {{'L'}, "R"},
        {{vk::Right}, "R"},
        {{vk::NumPad6}, "R"},
        // Opposite states are both set; the game decides what that means.
        {{'K', 'J'}, "UD"},
        {{vk::Left, 'L'}, "LR"},
        {{'K', vk::Down, 'H', vk::NumPad6}, "UDLR"},
        {{'K', vk::Up, vk::NumPad8}, "U"},
        // Keys of no state.
        {{'A'}, ""},
        {{vk::Return}, ""},
        {{vk::Escape}, ""},
        {{0x65}, ""},  // NumPad 5
        {{'k'}, ""},   // 0x6B is the numeric pad's plus, not a letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.Held));
        HeadlessInput source;
        source.Held.insert(c.Held.begin(), c.Held.end());
        TDXInput input(source);
        input.PollInput();
        EXPECT_EQ(Steering(input.States()), c.States);
    }
}

TEST(Input, TheJoystickIsCentredWithinHalfWayToItsEnds) {
    struct Case {
        int X, Y;
        const char* States;
    };
    const Case cases[] = {
        {0, 0, ""},     {500, 0, ""},       {501, 0, "R"},        {-500, 0, ""},
        {-501, 0, "L"}, {0, 500, ""},       {0, 501, "D"},        {0, -500, ""},
        {0, -501, "U"}, {1000, 1000, "DR"}, {-1000, -1000, "UL"}, {-1000, 500, "L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.X << "," << c.Y);
        HeadlessInput source;
        source.Axes = JoystickAxes{c.X, c.Y};
        TDXInput input(source);
        input.PollInput();
        EXPECT_EQ(Steering(input.States()), c.States);
    }
}

TEST(Input, StatesFollowWhatIsHeldAtEachPollAndNothingIsReadWithoutTheFocus) {
    struct Step {
        std::vector<std::uint16_t> Held;
        std::optional<JoystickAxes> Joystick;
        bool Focused;
        const char* States;  // after the poll
    };
    const Step steps[] = {
        {{'K'}, std::nullopt, true, "U"},
        {{'K', 'L'}, std::nullopt, true, "UR"},
        {{'L'}, std::nullopt, true, "R"},
        {{'L'}, JoystickAxes{0, 800}, true, "DR"},
        {{'L'}, JoystickAxes{0, 800}, false, ""},  // another window has the focus
        {{'K'}, JoystickAxes{-800, 0}, false, ""},
        {{'K'}, JoystickAxes{-800, 0}, true, "UL"},
        {{}, std::nullopt, true, ""},
    };
    HeadlessInput source;
    TDXInput input(source);
    source.Held = {'K'};
    EXPECT_EQ(Steering(input.States()), "");  // nothing is read before the first poll
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::PrintToString(s.Held) + (s.Focused ? "" : " unfocused"));
        source.Held = {s.Held.begin(), s.Held.end()};
        source.Axes = s.Joystick;
        source.Focused = s.Focused;
        input.PollInput();
        EXPECT_EQ(Steering(input.States()), s.States);
        source.Held.clear();
        EXPECT_EQ(Steering(input.States()), s.States);  // and they hold until the next poll
    }
}

namespace {

constexpr std::uint64_t kMs = 1000;  // microseconds

// Calls the timer's idle handler every `step` microseconds from `from` up to `to` (exclusive)
// and answers "time:lag" for every tick, times in milliseconds since `from`.
std::vector<std::string> Ticks(TDXTimer& timer, std::uint64_t from, std::uint64_t to,
                               std::uint64_t step) {
    std::vector<std::string> ticks;
    for (std::uint64_t t = from; t < to; t += step)
        if (auto lag = timer.Idle(t))
            ticks.push_back(std::to_string((t - from) / kMs) + ":" + std::to_string(*lag));
    return ticks;
}

}  // namespace

TEST(Timer, UnpacedTicksComeWheneverAMillisecondHasPassedWithTheWholeMilliseconds) {
    struct Case {
        std::vector<std::uint64_t> IdleAtUs;  // the first call starts the clock
        std::vector<int> Lags;                // of the ticks that came, in order
    };
    const Case cases[] = {
        {{0, 1000, 2000, 3000}, {1, 1, 1}},
        {{0, 500, 999, 1000, 1999, 2000}, {1, 1}},
        {{0, 100'000}, {100}},
        {{0, 1500, 3400}, {1, 2}},  // whole milliseconds of the clock, not of the gap
        {{5'000'000, 5'007'000, 5'007'400, 5'010'000}, {7, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.IdleAtUs));
        TDXTimer timer(0);
        std::vector<int> lags;
        for (std::uint64_t t : c.IdleAtUs)
            if (auto lag = timer.Idle(t)) lags.push_back(*lag);
        EXPECT_EQ(lags, c.Lags);
    }
}

TEST(Timer, PacedAtAHundredHertzTicksEveryTenMilliseconds) {
    TDXTimer timer;  // the default rate
    ASSERT_EQ(timer.TickRate(), 100);
    const std::uint64_t start = 3'000'000;
    EXPECT_EQ(Ticks(timer, start, start + 50 * kMs + 1, 250),
              (std::vector<std::string>{"10:10", "20:10", "30:10", "40:10", "50:10"}));
    // Idle calls that come late are answered at once and carry the real time since.
    TDXTimer late;
    EXPECT_EQ(Ticks(late, start, start + 60 * kMs, 15 * kMs),
              (std::vector<std::string>{"15:15", "30:15", "45:15"}));
    // A rate faster than the clock still gives a LagCount of at least 1.
    TDXTimer fast(2000);
    EXPECT_EQ(Ticks(fast, start, start + 2 * kMs, 250),
              (std::vector<std::string>{"0:1", "1:1", "1:1"}));
}

TEST(Timer, ActivationRestartsTheClockAndALongStallIsNotCaughtUpInABurst) {
    for (int rate : {0, 100}) {
        SCOPED_TRACE(rate);
        TDXTimer timer(rate);
        const std::uint64_t start = 1'000'000;
        ASSERT_FALSE(Ticks(timer, start, start + 30 * kMs, kMs).empty());
        // Deactivated for five seconds: no idle calls. The first tick after the activation
        // counts only the time since it.
        const std::uint64_t back = start + 5'030 * kMs;
        timer.Activated(back);
        const auto ticks = Ticks(timer, back, back + 10 * kMs + 1, kMs);
        ASSERT_FALSE(ticks.empty());
        EXPECT_EQ(ticks.front(), rate ? "10:10" : "1:1");
    }
    // A stall of a second without idle calls: one tick then, with the real LagCount, and the
    // pace goes on from there.
    TDXTimer timer;
    const std::uint64_t start = 2'000'000;
    Ticks(timer, start, start + 30 * kMs, kMs);
    const std::uint64_t resumed = start + 1'030 * kMs;
    EXPECT_EQ(Ticks(timer, resumed, resumed + 35 * kMs, kMs),
              (std::vector<std::string>{"0:1010", "10:10", "20:10", "30:10"}));
}

TEST(Timer, LagCountSurvivesTheWrapOfTheMillisecondClock) {
    TDXTimer timer(0);
    const std::uint64_t nearWrap = (std::uint64_t{1} << 32) * kMs - 3 * kMs;
    timer.Idle(nearWrap);
    EXPECT_EQ(timer.Idle(nearWrap + 10 * kMs), 10);
}

}  // namespace brizolan::testing
