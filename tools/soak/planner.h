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
#include <string>

namespace brizolan::soak {

struct PlanOptions {
    std::uint32_t gameSeed = 1;     // the game's random generator
    std::uint64_t playerSeed = 1;   // the player's choices
    long long tickBudget = 100000;  // the run ends here unless the game closes first
    double closeChance = 0.0005;    // chance that a closing key is let through before its time
    bool neverClose = false;        // no closing key at all: one run takes the whole budget
};

struct Plan {
    std::string script;        // the input script, seed line first
    std::string expectedShot;  // the PNG of the last presented frame
    long long ticks = 0;       // ticks that ran (those while the focus was lost do not)
    bool closed = false;       // the game closed itself before the budget was used
    int highestLevel = 0;
    int crashes = 0;
    int errors = 0;                     // errors the game reported while it was planned
    std::map<int, int> stormsByScreen;  // key storms, by the screen they began on
    std::map<int, long long> ticksByScreen;
};

// Plays one run in process; the data files are opened in the working directory.
Plan PlanRun(const PlanOptions& options);

// The screen's name for reports.
const char* ScreenName(int screen);

}  // namespace brizolan::soak
