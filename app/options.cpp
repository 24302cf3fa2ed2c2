/*
 * Turns the command line into an Options, joins it with the player's settings and writes the help
 * text, mostly by walking the rows of the option table. ParseOptions comes first and notes the
 * long options it meets in Options::Given; ApplySettings and TakeScriptAssist look there
 * afterwards, so that the command line wins over the settings file and the script. RunSettings
 * carries the result back into a Settings, while PacedTickRate, GameAssists and RunLanguage work
 * out values for the run from the finished Options. HelpText builds its lists from the same rows,
 * with defaults read from fresh Options and Settings objects.
 */
#include "app/options.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "app/option_table.h"
#include "app/program_folders.h"
#include "app/script.h"
#include "app/settings.h"
#include "platform/key_names.h"
#include "platform/port.h"

namespace brizolan {

namespace {

// An empty flag stands for a row of the file alone or for a row that excludes nothing, and does
// not count as given.
bool Given(const Options& o, std::string_view flag) {
    return !flag.empty() && o.Given.count(std::string(flag)) > 0;
}

// The command line decides a setting when it gives the setting's option or one that
// cannot stand beside it (--windowed decides fullscreen as --fullscreen does).
bool Decided(const Options& o, const OptionRow& row) {
    if (Given(o, row.Flag)) return true;
    // The search goes through the rows that name this flag in their Excludes; what this row itself
    // excludes plays no part.
    for (const OptionRow& other : OptionTable())
        if (other.Excludes == row.Flag && Given(o, other.Flag)) return true;
    return false;
}

}  // namespace

// Needs the Given that ParseOptions filled. Where the command line left a row undecided, the
// settings' value replaces the option's default: a file's 70 goes over a standard 100.
void ApplySettings(Options& o, const Settings& s) {
    for (const OptionRow& row : OptionTable()) {
        // A script carries its assists: the player's file has no say in its game.
        if (!row.ScriptWord.empty() && !o.Script.empty()) continue;
        // A row may lack either side, as an option of the command line alone has no setting to
        // read. The pointers are tested first so that neither call goes through null.
        if (row.Option.Set && row.Setting.Get && !Decided(o, row))
            row.Option.Set(o, row.Setting.Get(s));
    }
    // Comes after the loop, so the remembered part replaces whatever Part held by then; a
    // remembered 0 means the menu.
    if (o.Continue) o.Part = s.ReachedPart;
    // Key lists have no command-line form, so the settings' bindings replace the default ones
    // whole, in a run with a script too.
    o.Keys = s.Keys;
}

// Works on its own copy of the settings and changes the rows marked WrittenBack; the others keep
// the file's values. ApplySettings has to run on o before, or a default still standing in o would
// replace what the file said.
Settings RunSettings(const Options& o, Settings s) {
    for (const OptionRow& row : OptionTable())
        if (row.WrittenBack && row.Option.Get && row.Setting.Set)
            row.Setting.Set(s, row.Option.Get(o));
    return s;
}

Language RunLanguage(const Options& o) {
    if (o.TextLanguage) return *o.TextLanguage;
    if (o.Headless || !o.Script.empty()) return Language::Czech;
    // A variable that is set but empty is passed over like a missing one: with LC_ALL empty and
    // LC_MESSAGES unset, LANG decides. The first one with text settles the language, and the later
    // ones are not asked.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return LanguageOfLocale(value);
    return Language::Czech;
}

// Multiplies before dividing, since whole numbers would lose the percentage otherwise: 100 ticks
// at speed 75 give 75. One tick at speed 50 gives 0, which is raised to 1.
int PacedTickRate(const Options& o) {
    // A slow rate stays paced: 0 would mean as fast as possible.
    return o.TickRate > 0 ? std::max(1, o.TickRate * o.Speed / 100) : 0;
}

// Copies the options as they stand at the call, so the settings and the script's assist commands
// must have gone in before.
Assists GameAssists(const Options& o) {
    return {.StartHealth = o.AssistHealth,
            .Gentle = o.AssistGentle,
            .Invincible = o.AssistInvincible,
            .Refill = o.AssistRefill,
            .Speed = o.Speed};
}

// A word no row has is ignored. Given is not touched, so a later assist command for the same
// option goes over an earlier one. Each row with a ScriptWord needs an Option.Set, which is called
// here directly.
void TakeScriptAssist(Options& o, const ScriptCommand& c) {
    const OptionRow* row = FindAssist(c.Assist);
    if (row && !Given(o, row->Flag)) row->Option.Set(o, {c.Value, {}});
}

// Reads the words once from left to right, then checks the combinations, so the order of the
// options does not matter. Every mistake leaves as a UsageError, and no half-read Options reaches
// the caller.
Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option given twice is a mistake (which one was meant?), not the last one winning.
        if (a.rfind("--", 0) == 0 && !o.Given.insert(a).second)
            throw UsageError(a + " is given more than once");
        // A row without Option.Set cannot take a value from the command line and is refused like a
        // word no row has. A stray word that is no option ends here too.
        const OptionRow* row = FindOption(a);
        if (!row || !row->Option.Set) throw UsageError("unknown option '" + a + "'");
        OptionValue v{1, {}};  // a switch is on
        if (row->Kind != OptionKind::Switch) {
            // An empty value would silently mean no option at all.
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            // Moves the loop's index on to the value, so it is not read as an option in the next
            // round: in "--speed 70" the 70 is consumed here. A value that itself starts with "--"
            // is taken as a value and does not enter Given.
            const std::string& word = args[++i];
            if (word.empty()) throw UsageError(a + " needs a value, not an empty one");
            const auto read = ReadValue(*row, word, ValueFrom::CommandLine);
            if (!read)
                throw UsageError(a + " takes " + Wanted(*row, ValueFrom::CommandLine) + ", not '" +
                                 word + "'");
            v = *read;
        }
        row->Option.Set(o, v);
    }
    // Copied after the loop, when the rate is final. This is the plain rate; the game speed is
    // left to PacedTickRate.
    o.Display.TickRate = o.TickRate;
    // One row of a pair is enough to name the exclusion, since both flags are looked up in Given.
    // This waits for the end of the words so that either order is caught.
    for (const OptionRow& row : OptionTable())
        if (Given(o, row.Flag) && Given(o, row.Excludes))
            throw UsageError(std::string(row.Flag) + " and " + std::string(row.Excludes) +
                             " cannot both be given");
    // A headless run reads no settings: a file named for it would be silently ignored.
    if (o.Headless && !o.SettingsFile.empty())
        throw UsageError(
            "--settings and --headless cannot both be given: a headless run reads "
            "no settings");
    if (o.Headless) o.NoSettings = true;  // a deterministic run depends on nothing of the machine
    // MaxTicks is tested for being present, not for its number.
    if (o.Headless && o.Script.empty() && !o.MaxTicks)
        throw UsageError("--headless needs --script or --max-ticks, or it would run forever");
    return o;
}

namespace {

constexpr std::size_t kHelpWidth = 91;      // the help's lines are no longer
constexpr std::size_t kOptionColumn = 23;   // where an option's text starts
constexpr std::size_t kSettingColumn = 32;  // where a setting's text starts

// The text after the start of its first line, wrapped into lines that begin at column.
void Wrapped(std::string& out, std::string line, std::string_view text, std::size_t column) {
    // True while the line has no word of the text yet. It saves the joining blank, and it lets a
    // word too long for any line stand alone instead of being pushed on for ever. With 85
    // characters written, a word of 5 makes 91 and stays; one of 6 goes to the next line.
    bool first = true;
    while (!text.empty()) {
        const auto blank = text.find(' ');
        const std::string_view word = text.substr(0, blank);
        // The last word has no blank after it. Adding 1 to npos would give 0 and start the same
        // text again without end, so that case empties the text instead.
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        if (!first && line.size() + 1 + word.size() > kHelpWidth) {
            out += line + "\n";
            line = std::string(column, ' ');
            first = true;
        }
        line += (first ? "" : " ") + std::string(word);
        first = false;
    }
    // The line in hand has not been written by the loop. An empty text comes straight here, so the
    // left side still gets its line.
    out += line + "\n";
}

// "  left    text", the text wrapped under itself.
void Entry(std::string& out, const std::string& left, std::string_view text, std::size_t column) {
    std::string line = "  " + left;
    // At least one blank must separate the two sides. At column 23 a left side of 20 characters
    // makes 22 with the indent and fits; one of 21 gets a line of its own, and the text starts
    // below it.
    if (line.size() + 1 > column) {
        out += line + "\n";
        line.clear();
    }
    // Fills up with blanks to the column, from nothing when the left side was already written.
    line.resize(column, ' ');
    Wrapped(out, line, text, column);
}

std::string OptionText(const OptionRow& row) {
    std::string text(row.Help);
    if (row.Kind == OptionKind::Choice) text = Wanted(row, ValueFrom::CommandLine) + ": " + text;
    if (row.Kind == OptionKind::Number) {
        text += " (" + std::to_string(row.Low) + " to " + std::to_string(row.High);
        // Read from a fresh Options, so the help follows a change of the default in the struct. A
        // standard outside the range means that no number is given and is not printed: with a
        // range of 1 to 5, a 0 stays out. A number row with a flag needs Option.Get for this.
        const long long standard = row.Option.Get(Options{}).Number;
        if (standard >= row.Low && standard <= row.High)
            text += ", default " + std::to_string(standard);
        text += ")";
    }
    return text;
}

// Keeps the order of the table within a section. A row whose Short is "-h" starts with "-h, "
// before its flag, and the value's word follows after a blank.
void OptionEntries(std::string& out, HelpSection section) {
    for (const OptionRow& row : OptionTable()) {
        if (row.Flag.empty() || row.Section != section) continue;
        std::string left = row.Short.empty() ? "" : std::string(row.Short) + ", ";
        left += row.Flag;
        if (!row.Word.empty()) left += " " + std::string(row.Word);
        Entry(out, left, OptionText(row), kOptionColumn);
    }
}

// Gives the form of the value for the left side, such as "1..8" or "auto|nearest|linear". A choice
// lists the names marked FileOnly too, which the command line does not take.
std::string SettingValues(const OptionRow& row) {
    switch (row.Kind) {
        case OptionKind::Switch:
            return "yes|no";
        case OptionKind::Number:
            return std::to_string(row.Low) + ".." + std::to_string(row.High);
        case OptionKind::Choice: {
            std::string names;
            for (const NamedValue& v : row.Values)
                names += (names.empty() ? "" : "|") + std::string(v.Name);
            return names;
        }
        default:
            return std::string(row.Word);
    }
}

// Key lists are not read through Setting.Get: their names come from the default bindings, indexed
// by the number of the row's action. Other rows with a key need a Setting.Get, and FileText gives
// the default in the spelling the file uses.
std::string SettingDefault(const OptionRow& row) {
    if (row.Kind != OptionKind::Keys) return FileText(row, row.Setting.Get(Settings{}));
    const KeyBindings defaults = DefaultBindings();
    std::string names;
    for (std::uint16_t vk : defaults[static_cast<int>(row.KeysOf)])
        names += (names.empty() ? "" : ", ") + NameForVk(vk);
    return names.empty() ? "none" : names;
}

void SettingEntries(std::string& out) {
    std::vector<std::string> written;
    for (const OptionRow& row : OptionTable())
        if (row.WrittenBack) written.emplace_back(row.Key);
    std::string list;
    // The first name gets no separator, the last of several gets " and ", those between a comma:
    // "a", "a and b", "a, b and c".
    for (std::size_t i = 0; i < written.size(); ++i)
        list += (i == 0 ? "" : i + 1 == written.size() ? " and " : ", ") + written[i];
    out += "Settings: " + UserFolderWording(UserFolderKind::Settings, kSettingsFileName) + ",\n";
    Wrapped(out, {},
            "\"key = value\" lines; the command line goes over them for one run. The program "
            "writes " +
                list +
                " back when the player changes them. Key names are separated by "
                "commas (brizolan --list-keys prints them).",
            0);
    // The text is the row's FileHelp if it has one, else a pointer to its flag, else its Help. A
    // row with neither FileHelp nor flag therefore needs a Help.
    for (const OptionRow& row : OptionTable()) {
        if (row.Key.empty()) continue;
        std::string text = !row.FileHelp.empty() ? std::string(row.FileHelp)
                           : !row.Flag.empty()   ? "as " + std::string(row.Flag)
                                                 : std::string(row.Help);
        Entry(out, std::string(row.Key) + " = " + SettingValues(row),
              text + " (default " + SettingDefault(row) + ")", kSettingColumn);
    }
}

}  // namespace

std::string HelpText() {
    // The raw strings keep their line breaks as written, and a closing bracket followed by a
    // quotation mark ends one. They are broken off where a folder's wording has to be put in.
    std::string out = R"(Usage: brizolan [OPTIONS]

Brizolan: fly a propeller plane over the countryside and keep clear of the trees and ducks.
The program opens "Data.orv" and "Sound.orv" in the working directory; when that has no
"Data.orv" and no --data-dir is given, in the data folder it was installed with
()" + std::string(OwnDataFolderWording()) +
                      R"().

Keys: arrows, H J K L or the numeric pad steer; Up and Down move through the menus; Enter
chooses; Escape goes back or asks to quit; Alt+Enter or F11 switches full screen.
- and + (or the keypad's) turn the sound down and up, M mutes it, Pause or P pauses,
F12 saves a screenshot in )" +
                      UserFolderWording(UserFolderKind::Pictures) +
                      R"(. After a crash or the last picture,
Enter plays again from the main menu and Escape ends the program.
A gamepad steers with its left stick or D-pad, whose up and down also move through the
menus; A or Start is Enter, B or Back is Escape.

)";
    SettingEntries(out);
    // About is left out because it follows the script commands below, and Settings because
    // SettingEntries has listed it. A new section needs an entry here, or its options do not
    // appear in the help.
    const std::pair<const char*, HelpSection> sections[] = {
        {"Display", HelpSection::Display},
        {"Running", HelpSection::Running},
        {"Assists (all off by default; a run with one says so)", HelpSection::Assists},
        {"Deterministic runs", HelpSection::Deterministic}};
    for (const auto& [title, section] : sections) {
        out += std::string("\n") + title + ":\n";
        OptionEntries(out, section);
    }
    out += R"(
Script commands, one a line ('#' starts a comment):
  seed N               as --seed (before any other command)
  part N               as --part (before any other command but seed)
  assist NAME [VALUE]  an assist of the run, before the commands that play: health N,
                       gentle, invincible, refill or speed PERCENT, as the options
                       --assist-health and so on; the command line goes over it
  tick N [lag MS] [hold Up,Down,Left,Right]
                       N ticks, with LagCount MS and those input states held
  key NAME             a key press: Enter Escape Up Down Left Right Space, a letter,
                       or a number, which is a virtual-key code (13 is Enter)
  focus lost|gained    the window loses or regains the focus (no ticks while lost)
  shot FILE            the frame presented by the last tick, as PNG, into the folder of
                       --shots (a plain file name)

)";
    OptionEntries(out, HelpSection::About);
    out += R"(
Outputs are written to a temporary file beside them and take their name only when whole;
an output may not name an input or another output. SIGINT, SIGTERM and SIGHUP end a run
the normal way, its outputs finished.

Exit status: 0 when the game closed itself or the run was used up; 1 for a fatal error
(a missing data file, no display, an output that cannot be written); 2 for a usage or
script error (nothing has run); 128 + N for a run ended by signal N.
)";
    return out;
}

}  // namespace brizolan
