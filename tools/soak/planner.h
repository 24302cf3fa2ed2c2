#pragma once
// The soak's input: a seeded random player that plays the game in process (headless, as
// the program's --headless run plays it) and writes down what it did as an input script.
// Played again by the real program, the script gives the same game, tick for tick.
//
// The player presses keys one at a time and in storms of Enter, Escape and the arrows on
// every screen, holds random input states, loses and regains the focus, and in flight
// steers clear of what it sees coming (so that a run gets through many levels). Keys that
// would close the game are let through only rarely, or once a run has had its time on a
// crash screen or an ending, so that one run lasts long.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/formek.h"
#include "sprites/game_sprites.h"

namespace brizolan::soak {

struct PlanOptions {
    std::uint32_t GameSeed = 1;     // the game's random generator
    std::uint64_t PlayerSeed = 1;   // the player's choices
    long long TickBudget = 100000;  // the run ends here unless the game closes first
    double CloseChance = 0.0005;    // chance that a closing key is let through before its time
    bool NeverClose = false;        // no closing key at all: one run takes the whole budget
};

struct Plan {
    std::string Script;        // the input script, seed line first
    std::string ExpectedShot;  // the PNG of the last presented frame
    long long Ticks = 0;       // ticks that ran (those while the focus was lost do not)
    bool Closed = false;       // the game closed itself before the budget was used
    int HighestLevel = 0;
    int Crashes = 0;
    int Errors = 0;                     // errors the game reported while it was planned
    std::map<int, int> StormsByScreen;  // key storms, by the screen they began on
    std::map<int, long long> TicksByScreen;
};

class HitTable;

// The player's steering in flight. The plane keeps low (Down held) and picks its way
// sideways around the obstacles it sees falling toward it: the held states for the next
// ticks. It keeps the obstacles' hit tables, made once per picture name, so that one
// steering serves game after game on the same data files.
class Steering {
  public:
    Steering();
    ~Steering();
    InputStates Next(const TFormek& formek);

  private:
    const HitTable& Hits(const TSprite& plane, const TStromSprite& obstacle);
    std::map<std::string, std::unique_ptr<HitTable>> tables_;
};

// Plays one run in process; the data files are opened in the working directory.
Plan PlanRun(const PlanOptions& options);

// The screen's name for reports.
const char* ScreenName(int screen);

}  // namespace brizolan::soak
