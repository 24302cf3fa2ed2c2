#pragma once
// The assists a player may switch on, each on its own, for a game that is kinder than the one
// as written. All off, the game plays exactly as it always has.
#include <algorithm>

namespace brizolan {

inline constexpr int kStartHealth = 3;  // the health a game starts with, as written
inline constexpr int kFullSpeed = 100;  // percent: the game's own pace

struct Assists {
    int StartHealth = kStartHealth;  // 3, 5 or 9 points, one icon each
    bool Gentle = false;             // a hit costs at most one point
    bool Invincible = false;         // a hit shows, sounds and breaks as ever, but costs nothing
    bool Refill = false;             // the health back to its start at each level of the mission
    // The game's speed in percent: the program paces the ticks by it; the game only names it in
    // the note of an assisted run.
    int Speed = kFullSpeed;

    bool Any() const {
        return StartHealth != kStartHealth || Gentle || Invincible || Refill || Speed != kFullSpeed;
    }
    // The plane can take more hits than the game as written lets it live through: enough to
    // break every obstacle, or a dark fir (which as written always ends the game).
    bool MoreHits() const { return StartHealth != kStartHealth || Gentle || Invincible || Refill; }
    bool operator==(const Assists&) const = default;
};

// What a hit that costs cost points as written takes from the health.
inline int HitCost(const Assists& a, int cost) {
    if (a.Invincible) return 0;
    return a.Gentle ? std::min(cost, 1) : cost;
}

// The plane is damaged once it has fewer points than it started with: the damaged engine's
// sound and the smoke (with 3 at the start, as written: at 2 and below).
inline bool Damaged(int health, const Assists& a) {
    return health < a.StartHealth;
}

}  // namespace brizolan
