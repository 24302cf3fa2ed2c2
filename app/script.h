#pragma once
// Input scripts: the input of a run as text, one command a line, '#' starting a comment.
//
//   seed 1234                 seed the random generator with 1234
//   tick 200                  200 ticks, nothing held
//   tick 5 hold Left,Up       5 ticks with those input states held at each poll
//   tick 1 lag 100            one tick with LagCount 100
//   key Enter                 one key press between ticks (Enter Escape Up Down Left Right
//                             Space, a letter, or a virtual-key code as a number)
//   focus lost / focus gained the window loses or regains the focus (no ticks while lost)
//   shot menu.png             the frame presented by the last tick, as PNG
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input.h"

namespace brizolan {

struct ScriptCommand {
    enum class Kind { Seed, Tick, Key, Focus, Shot };
    Kind Type = Kind::Tick;
    int Line = 0;
    std::uint32_t Seed = 0;
    long long Count = 0;     // ticks
    std::optional<int> Lag;  // LagCount of each tick; unset: the run's default
    InputStates Hold;        // states held during each tick's poll
    std::uint16_t Key = 0;
    bool Focused = true;
    std::string File;
};

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws ScriptError "line N: ..." for an unknown command or a bad argument.
std::vector<ScriptCommand> ParseScript(std::string_view text);
// One command as a script line (without the line number), the inverse of ParseScript.
std::string FormatCommand(const ScriptCommand& command);

// The names of the held states and keys in scripts.
std::optional<std::uint16_t> KeyByName(std::string_view name);
std::string KeyName(std::uint16_t key);

// Keys that, held, give a state (the first key of the state's table), for feeding held
// states to an input source.
std::uint16_t KeyForState(int state);

}  // namespace brizolan
