/*
 * Decides at each idle call whether a tick is due and what lag it carries. A due time in
 * microseconds paces the ticks when a rate is set; the last tick's millisecond stamp gives the
 * lag. The first Idle starts both if Activated has not.
 */
#include "platform/timer.h"

#include <algorithm>

namespace brizolan {

namespace {
constexpr std::uint32_t ToMs(std::uint64_t us) {
    return static_cast<std::uint32_t>(us / 1000);
}
}  // namespace

void TDXTimer::Activated(std::uint64_t nowUs) {
    started_ = true;
    lastTickMs_ = ToMs(nowUs);
    nextDueUs_ = tickRate_ > 0 ? nowUs + 1000000 / tickRate_ : nowUs;
}

std::optional<int> TDXTimer::Idle(std::uint64_t nowUs) {
    if (!started_) Activated(nowUs);
    const std::uint32_t nowMs = ToMs(nowUs);
    const std::uint32_t elapsed = nowMs - lastTickMs_;  // unsigned: survives the clock's wrap
    if (tickRate_ > 0) {
        if (nowUs < nextDueUs_) return std::nullopt;
        const std::uint64_t period = 1000000 / static_cast<std::uint64_t>(tickRate_);
        // Counted from the due time, so lateness does not add up: due at 10000, served at 12000,
        // next 20000.
        nextDueUs_ += period;
        // After a long stall, start the schedule afresh instead of catching up in a burst.
        if (nextDueUs_ + 4 * period < nowUs) nextDueUs_ = nowUs + period;
    } else if (elapsed < static_cast<std::uint32_t>(Interval)) {
        return std::nullopt;
    }
    // Whole Intervals: 10 ms at Interval 4 gives 2.
    int lag = static_cast<int>(elapsed / static_cast<std::uint32_t>(std::max(Interval, 1)));
    lag = std::max(lag, 1);
    lastTickMs_ = nowMs;
    return lag;
}

std::uint64_t TDXTimer::NextDueUs() const {
    return nextDueUs_;
}

}  // namespace brizolan
