#pragma once
// Every option of the command line and every setting of the settings file, each in one row:
// its name on the command line and its key in the file (one or both), the kind of value it
// takes, the field it sets and its line in the help. The parser, the help, the settings
// reader and the settings writer all read this table, so that an option is written once.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/bindings.h"
#include "app/options.h"
#include "app/settings.h"

namespace brizolan {

enum class OptionKind {
    Switch,  // on the command line a word alone; in the file yes or no
    Number,  // a whole number from Low to High
    Choice,  // one of the named values
    Text,    // a file or folder name: any word but an empty one
    Keys,    // key names separated by commas (the file only)
};

// Where the help lists an option; a row of the file alone is listed with the settings.
enum class HelpSection { Display, Running, Assists, Deterministic, About, Settings };

// A value as the table hands it to a field: a switch as 0 or 1, a choice as its number.
struct OptionValue {
    long long Number = 0;
    std::string Text;
};
inline constexpr long long kUnset = -1;  // an optional field without a value ("auto")

// How a row reaches its field in Options or in Settings.
template <class Target>
struct Field {
    void (*Set)(Target&, const OptionValue&) = nullptr;
    OptionValue (*Get)(const Target&) = nullptr;
};

struct NamedValue {
    std::string_view Name{};
    long long Number = 0;
    bool FileOnly = false;  // the command line leaves it out by leaving out the option
};

struct OptionRow {
    std::string_view Flag{};   // "--scale"; empty for a setting of the file alone
    std::string_view Short{};  // "-h": another name of the flag
    std::string_view Key{};    // "scale"; empty for an option of the command line alone
    OptionKind Kind = OptionKind::Switch;
    long long Low = 0, High = 0;           // a number's range
    std::span<const NamedValue> Values{};  // a choice's names
    std::string_view Word{};               // the value's word in the help: "N", "FILE"
    std::string_view Help{};               // what the option does, for the help
    std::string_view FileHelp{};           // the setting's line, where "as --flag" would not say it
    HelpSection Section = HelpSection::Settings;
    std::string_view Excludes{};  // an option that cannot be given with this one
    bool WrittenBack = false;     // the run writes the setting back when the player changes it
    Field<Options> Option{};
    Field<Settings> Setting{};
    Action KeysOf = Action::Left;  // the action a key list binds
    // An assist's word in a script's assist command ("health" in "assist health 9"). A run
    // that plays a script takes the assists from the script and the command line alone, never
    // from the settings file, so that a recording plays the same game wherever it is played.
    std::string_view ScriptWord{};
};

std::span<const OptionRow> OptionTable();
// The row of a command-line option (by either name) or of a setting's key; none when no
// row has it.
const OptionRow* FindOption(std::string_view flag);
const OptionRow* FindSetting(std::string_view key);
// The row of an assist by its word in a script; none when no row has it.
const OptionRow* FindAssist(std::string_view word);

// Where a value comes from: the file ignores case and takes its "auto" values.
enum class ValueFrom { CommandLine, File };

// What the row takes, as the messages say it: "yes or no", "a whole number from 1 to 8",
// "auto, nearest or linear".
std::string Wanted(const OptionRow& row, ValueFrom from);
// The value a word gives, or none when the row does not take it.
std::optional<OptionValue> ReadValue(const OptionRow& row, std::string_view word, ValueFrom from);
// The value as the file writes it: "yes", "70", "nearest".
std::string FileText(const OptionRow& row, const OptionValue& value);

}  // namespace brizolan
