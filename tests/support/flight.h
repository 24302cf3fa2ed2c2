#pragma once
// The game in flight, for the tests of the sprites: the sprites by the number they are
// created as, and the set-ups that bring the headless game to a flight.
#include "support/headless_game.h"

namespace brizolan::testing {

// The sprites' numbers: the ground, the background, the obstacles (eleven "strom1" trees,
// six "strom2" trees and five ducks), the plane and its propeller.
constexpr int kGround = 0, kBackground = 1;
constexpr int kTree1 = 2, kTree2 = 13, kDuck = 19;  // the first of each kind
constexpr int kFirstObstacle = 2, kLastObstacle = 23;
constexpr int kPlane = 24, kPropeller = 25;

// Enter on the main menu, the game type and the story: mission level 1 with its intro.
void StartMission(HeadlessGame& g);
// "Nekonečná hra", then "Jeden hráč": the endless game with its intro.
void StartEndless(HeadlessGame& g);
// Mission level 1 past its intro, the plane risen to the bottom edge at (427, 484).
void Fly(HeadlessGame& g);
// Every obstacle far above the screen, where it takes thousands of ticks to come down.
void ClearTheSky(HeadlessGame& g);
// Puts the obstacle's box centred on the plane's.
void OnThePlane(HeadlessGame& g, int id);

}  // namespace brizolan::testing
