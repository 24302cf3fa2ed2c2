#pragma once
// A reactive test pilot: it flies as a person would, from what the screen showed a human
// reaction time ago, and knows nothing of what comes. It heads away from the nearest
// obstacle coming down at the plane and, with none, back toward the middle near the
// bottom; on the story pictures it presses Enter once it has looked at them a while. It
// tells how far a player with no foresight gets at each assist (docs/settings.md).
#include <cstdint>
#include <deque>

#include "game/assists.h"
#include "game/formek.h"

namespace brizolan::pilot {

inline constexpr int kReactionTicks = 20;  // 200 ms at 100 ticks a second

// What the pilot saw of one tick: the plane's box and the nearest obstacle coming at it.
struct Sight {
    bool Flying = false;
    double PlaneX = 0, PlaneY = 0, PlaneWidth = 0;
    bool Threat = false;   // a live obstacle ahead, in the plane's way
    double ThreatX = 0;    // its centre across
    double ThreatGap = 0;  // from its foot to the plane's nose
};

// What the screen shows now, as the pilot reads it.
Sight Look(const TFormek& formek);

class ReactivePilot {
  public:
    explicit ReactivePilot(int delayTicks = kReactionTicks) : delay_(delayTicks) {}
    // Called after every tick: the states to hold for the next one, from the sight of the
    // tick delayTicks before.
    InputStates Next(const TFormek& formek);

  private:
    int delay_;
    std::deque<Sight> seen_;
};

struct Flight {
    int Level = 0;         // the mission's level the flight got to
    bool Landed = false;   // it got to the landing
    bool Crashed = false;  // the health ran out
    long long Ticks = 0;
    int Health = 0;
};

// Flies the mission from its first story picture with the assists, on the headless game in
// process (the data files in the working folder), until the landing, a crash or maxTicks.
Flight FlyMission(const Assists& assists, std::uint32_t seed, long long maxTicks);

}  // namespace brizolan::pilot
