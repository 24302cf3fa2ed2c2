#pragma once
// Input scripts: the input of a run as text, one command a line, '#' starting a comment.
//
//   seed 1234                 seed the random generator with 1234
//   part 3                    start the mission at the story picture of part 3 (as --part)
//   assist health 9           an assist of the run (as --assist-health 9): health N, gentle,
//                             invincible, refill, speed PERCENT; after seed and part, before
//                             the commands that play
//   tick 200                  200 ticks, nothing held
//   tick 5 hold Left,Up       5 ticks with those input states held at each poll
//   tick 1 lag 100            one tick with LagCount 100
//   key Enter                 one key press between ticks (Enter Escape Up Down Left Right
//                             Space, a letter, or a virtual-key code as a number)
//   focus lost / focus gained the window loses or regains the focus (no ticks while lost)
//   shot menu.png             the frame presented by the last tick, as PNG, in the folder
//                             the command line names with --shots
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input.h"

namespace brizolan {

struct ScriptCommand {
    enum class Kind { Seed, Part, Assist, Tick, Key, Focus, Shot };
    Kind Type = Kind::Tick;
    int Line = 0;
    std::uint32_t Seed = 0;
    int Part = 0;
    long long Count = 0;     // ticks
    std::optional<int> Lag;  // LagCount of each tick; unset: the run's default
    InputStates Hold;        // states held during each tick's poll
    std::uint16_t Key = 0;
    bool Focused = true;
    std::string File;
    std::string Assist;   // the assist's word: "health"
    long long Value = 0;  // its value as the option table gives it; 1 for a switch
    // Equal commands, whatever their lines.
    bool SameAs(const ScriptCommand& o) const {
        return Type == o.Type && Seed == o.Seed && Part == o.Part && Count == o.Count &&
               Lag == o.Lag && Hold == o.Hold && Key == o.Key && Focused == o.Focused &&
               File == o.File && Assist == o.Assist && Value == o.Value;
    }
};

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a script one command at a time, so that a long script is never held as commands:
// Next answers false at its end, and throws ScriptError "line N: ..." for an unknown
// command, a bad argument, or a seed after another command.
class ScriptReader {
  public:
    explicit ScriptReader(std::string_view text) : text_(text) {}
    bool Next(ScriptCommand& command);

  private:
    std::string_view text_;
    int lineNumber_ = 0;
    int seedLine_ = 0;      // the line of the seed, once read
    bool started_ = false;  // a command other than the seed has come
    bool playing_ = false;  // a command that plays (tick, key, focus, shot) has come
    std::vector<std::pair<std::string, int>> assistLines_;  // each assist given, by its line
};

// The whole script as commands; throws ScriptError as ScriptReader does.
std::vector<ScriptCommand> ParseScript(std::string_view text);
// One command as a script line (without the line number), the inverse of ParseScript.
std::string FormatCommand(const ScriptCommand& command);

// A word of a script as a message shows it: bytes outside printable ASCII escaped (\xHH),
// so that no terminal control reaches the terminal, and cut after a few dozen characters.
std::string ShownWord(std::string_view word);
// A name of a file and nothing more: no folder, not "." or "..".
bool IsPlainFileName(std::string_view name);

// The names of the held states and keys in scripts.
std::optional<std::uint16_t> KeyByName(std::string_view name);
std::string KeyName(std::uint16_t key);

// Keys that, held, give a state (the first key of the state's table), for feeding held
// states to an input source.
std::uint16_t KeyForState(int state);

}  // namespace brizolan
