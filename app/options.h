#pragma once
// The command line. With no options the program behaves as the game always has: full
// screen, sound, the clock as seed.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display_options.h"

namespace brizolan {

struct Options {
    std::optional<std::uint32_t> Seed;
    bool Headless = false;
    std::string Script;      // input from this file
    std::string Record;      // this run's input to this file
    std::string Trace;       // one JSON line per tick and key press; "-" for stdout
    std::string Screenshot;  // the last presented frame as PNG when the run ends
    std::string Shots;       // the folder of the script's shot files
    std::optional<long long> MaxTicks;
    int TickRate = 100;   // ticks per second; 0 leaves them unpaced
    std::string DataDir;  // change to this folder before the data files are opened
    DisplayOptions Display;
    bool Help = false;
    bool Version = false;
};

// Throws UsageError naming what is wrong.
Options ParseOptions(const std::vector<std::string>& args);
std::string HelpText();

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace brizolan
