#pragma once
// The frame timer: ticks come from the loop's idle time, each with LagCount, the whole
// milliseconds since the previous tick.
//
// Left unpaced (tick rate 0) it ticks whenever at least Interval milliseconds have passed,
// as fast as the machine allows; since the game moves by fixed steps per tick that would be
// far too fast on a machine of today, so it is paced at a fixed rate by default. LagCount
// stays the real elapsed milliseconds either way, so animations keep their own pace.
#include <cstdint>
#include <optional>

namespace brizolan {

class TDXTimer {
  public:
    static constexpr int kDefaultTickRate = 100;  // ticks per second

    int Interval = 1;  // milliseconds

    explicit TDXTimer(int tickRate = kDefaultTickRate) : tickRate_(tickRate) {}
    int TickRate() const { return tickRate_; }

    // The idle handler, with the clock in microseconds: answers the LagCount of a tick
    // that is due now, or nothing.
    std::optional<int> Idle(std::uint64_t nowUs);
    // The application became active again: the first tick counts only the time since.
    void Activated(std::uint64_t nowUs);
    // When the next tick is due, for a loop that waits instead of spinning.
    std::uint64_t NextDueUs() const;

  private:
    int tickRate_;
    bool started_ = false;
    std::uint32_t lastTickMs_ = 0;
    std::uint64_t nextDueUs_ = 0;
};

}  // namespace brizolan
