/*
 * Brings a headless game to a known point by key presses and ticks, starting from the main menu,
 * and then places sprites by writing their coordinates.
 */
#include "support/flight.h"

namespace brizolan::testing {

void StartMission(HeadlessGame& g) {
    g.Keys({vk::Return, vk::Return, vk::Return});
}

void StartEndless(HeadlessGame& g) {
    g.Keys({vk::Return, vk::Down, vk::Return, vk::Return});
}

void Fly(HeadlessGame& g) {
    StartMission(g);
    g.Tick(209);
}

void ClearTheSky(HeadlessGame& g) {
    // A removed obstacle has no sprite and is skipped.
    for (int id = kFirstObstacle; id <= kLastObstacle; ++id)
        if (TSprite* s = g.Sprite(id)) s->Y = -100000;
}

void OnThePlane(HeadlessGame& g, int id) {
    TImageSprite& plane = g.Image(kPlane);
    TImageSprite& obstacle = g.Image(id);
    obstacle.X = plane.X + (plane.Width - obstacle.Width) / 2;
    obstacle.Y = plane.Y + (plane.Height - obstacle.Height) / 2;
}

}  // namespace brizolan::testing
