/*
 * Picks the keys by trying out, afresh on each call, a slide to each of 49 places along the bottom
 * row while the obstacles fall straight down. The cheapest place decides between left and right.
 * Sprites are found by id in the engine's move order, and their picture names tell which of them
 * are falling.
 */
#include "support/autopilot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/flight.h"

namespace brizolan::testing {

namespace {

TImageSprite* Image(TFormek& formek, int id) {
    TDXSpriteEngine& engine = formek.DXSpriteEngine;
    for (std::size_t i = 0; i < engine.Count(); ++i)
        if (engine.MoveOrder(i).Id() == id)
            return dynamic_cast<TImageSprite*>(&engine.MoveOrder(i));
    return nullptr;
}

}  // namespace

std::set<std::uint16_t> AutopilotKeys(TFormek& formek) {
    struct Falling {
        double X, Y, W, H, Speed;
    };
    std::set<std::uint16_t> keys;
    const GameState& s = formek.Game.State;
    if (s.Screen != ScreenPlaying || s.LevelPhase != PhaseFlying) return keys;
    std::vector<Falling> falling;
    for (int id = kFirstObstacle; id <= kLastObstacle; ++id) {
        TImageSprite* o = Image(formek, id);
        if (!o || o->Y < -300 || o->Y > 600) continue;
        const std::string& picture = o->PictureItem->Name;
        // A speed of 0 leaves the obstacle out of the forecast, as with strom2 on level 1 or a
        // picture not named here.
        const double speed = picture == "strom1"                  ? 3
                             : picture == "strom2" && s.Level > 1 ? 3
                             : picture == "kachna" && s.Level > 2 ? 4
                                                                  : 0;
        if (speed > 0) falling.push_back({o->X, o->Y, double(o->Width), double(o->Height), speed});
    }
    const TImageSprite& plane = *Image(formek, kPlane);
    const double bottom = 484;
    double bestCost = 1e18, bestX = plane.X;
    for (double target = 1; target <= 683; target += 14) {
        // Distance only breaks ties: a way of 600 costs 0.6, while even a contact at tick 150 adds
        // 1000 / 150, about 6.7.
        double cost = std::abs(target - plane.X) * 0.001, x = plane.X;
        for (int t = 1; t <= 150; ++t) {
            // The obstacles of tick t meet the plane where the tick before left it.
            for (const Falling& f : falling) {
                const double y = f.Y + f.Speed * t;
                if (f.X < x + plane.Width + 1 && x < f.X + f.W + 1 &&
                    y < bottom + plane.Height + 1 && bottom < y + f.H + 1)
                    cost += 1000.0 / t;
            }
            // The min and max end the 2-a-tick slide exactly on the target instead of swinging
            // around it.
            x = target > x ? std::min(target, x + 2) : std::max(target, x - 2);
        }
        if (cost < bestCost) {
            bestCost = cost;
            bestX = target;
        }
    }
    // Within 1 of the best place neither key is held, so the plane rests there.
    if (bestX < plane.X - 1) keys.insert(vk::Left);
    if (bestX > plane.X + 1) keys.insert(vk::Right);
    if (plane.Y < bottom) keys.insert(vk::Down);
    return keys;
}

}  // namespace brizolan::testing
