#pragma once
// The command line. With no options the program behaves as the game always has: full
// screen, sound, the clock as seed.
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/settings.h"
#include "platform/display_options.h"

namespace brizolan {

struct ScriptCommand;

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
    // The player's settings: from the file, unless the command line gives them.
    std::string SettingsFile;  // empty: the default place
    bool NoSettings = false;   // read and write no settings file (implied by --headless)
    int Volume = 100;          // percent of the mixer's output
    bool Mute = false;
    int Speed = 100;  // percent of the tick rate
    // The assists, each opt-in (game/assists.h); a script's assist commands set them too.
    int AssistHealth = kStartHealth;
    bool AssistGentle = false, AssistInvincible = false, AssistRefill = false;
    int Part = 0;           // 1 to 5: the mission starts at that part's story picture; 0: the menu
    bool Continue = false;  // start at the furthest part the settings remember
    KeyBindings Keys = DefaultBindings();
    int DeadZone = TDXInput::kDeadZone;
    AfterGame After = AfterGame::Menu;
    std::optional<Language> TextLanguage;  // unset: the settings', else the system's
    std::set<std::string> Given;           // the options on the command line
    bool ListKeys = false;
    bool Help = false;
    bool Version = false;
};

// Throws UsageError naming what is wrong.
Options ParseOptions(const std::vector<std::string>& args);
// Takes from the settings what the command line did not give.
void ApplySettings(Options& o, const Settings& s);
// The settings the run starts with: the file's, with the command line's for this run.
Settings RunSettings(const Options& o, Settings s);
// The tick rate with the game speed applied.
int PacedTickRate(const Options& o);
// The assists the game is handed, the speed among them.
Assists GameAssists(const Options& o);
// A script's assist command ("assist health 9"): sets its option, unless the command line
// gives it.
void TakeScriptAssist(Options& o, const ScriptCommand& command);
// The run's language: the command line's or the settings', else the system's (the first
// of LC_ALL, LC_MESSAGES and LANG that is set; in the browser, its language), else Czech. A
// deterministic run (--headless, --script) depends on nothing of the machine: it is Czech
// unless told.
Language RunLanguage(const Options& o);
std::string HelpText();

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace brizolan
