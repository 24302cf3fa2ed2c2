/*
 * Keeps one constant table that ties an option's command-line flag, settings key and script word
 * to its kind, limits, help and the fields it sets, together with the functions that search the
 * table and convert values. A Find function gives a row, ReadValue checks a word against that row,
 * and the resulting OptionValue is stored through the row's Option or Setting accessor. The way
 * back runs through Read, whose OptionValue FileText turns into the word for the settings file.
 * OptionValue carries either a number or a text, so the parsing code needs to know only the row's
 * kind and not the type of the field behind it.
 */
#include "app/option_table.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace brizolan {

namespace {

// Lets Assign and Read pick the branch for std::optional fields at compile time; the
// specialization below matches whatever type the optional holds.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Stores a value by the type of the field: strings take Text, everything else takes Number. The
// tests are if constexpr because the branches not chosen would not compile for some field types,
// such as a reset() on an int.
template <class T>
void Assign(T& field, const OptionValue& v) {
    if constexpr (std::is_same_v<T, std::string>)
        field = v.Text;
    else if constexpr (std::is_same_v<T, bool>)
        field = v.Number != 0;
    else if constexpr (IsOptional<T>::value) {
        // kUnset is the number that stands for an empty optional, so a choice such as "auto" can
        // clear a field that was set before.
        if (v.Number == kUnset)
            field.reset();
        else
            field = static_cast<typename T::value_type>(v.Number);
    } else
        field = static_cast<T>(v.Number);  // a whole number or an enum's value
}

// The reverse of Assign, and the two must change together: an empty optional becomes kUnset here
// and is emptied again there. A bool comes out as 0 or 1 and an enum as its underlying value.
template <class T>
OptionValue Read(const T& field) {
    if constexpr (std::is_same_v<T, std::string>)
        return {0, field};
    else if constexpr (IsOptional<T>::value)
        return {field ? static_cast<long long>(*field) : kUnset, {}};
    else
        return {static_cast<long long>(field), {}};
}

// Takes the class out of a pointer-to-member type, so that Of can be given &Options::Seed or
// &Settings::Scale alone and work out which of the two structures it belongs to.
template <class M>
struct MemberOf;
template <class T, class C>
struct MemberOf<T C::*> {
    using Class = C;
};

template <auto Member>  // a member of Options or of Settings
constexpr auto Of() {
    using Target = typename MemberOf<decltype(Member)>::Class;
    // Member is a template argument, so the lambdas need no capture and the accessor can be a
    // constant inside kRows.
    return Field<Target>{[](Target& t, const OptionValue& v) { Assign(t.*Member, v); },
                         [](const Target& t) { return Read(t.*Member); }};
}

// Like Of, but one step deeper: the member belongs to the Display part of Options, which a single
// pointer to member of Options cannot reach.
template <auto Member>  // a member of the window's options
constexpr Field<Options> Shown() {
    return {[](Options& o, const OptionValue& v) { Assign(o.Display.*Member, v); },
            [](const Options& o) { return Read(o.Display.*Member); }};
}

// --fullscreen and the file's fullscreen set the window's options the other way round.
constexpr Field<Options> kFullScreen = {
    [](Options& o, const OptionValue& v) { o.Display.Windowed = v.Number == 0; },
    [](const Options& o) {
        // Inverted in both directions: a value of 1 stores Windowed = false, and Windowed = false
        // reads back as 1. Inverting only one of them would flip the setting on each trip through
        // the file.
        return OptionValue{o.Display.Windowed ? 0 : 1, {}};
    }};

// The third member, FileOnly, keeps "auto" out of the command line, where leaving the flag away
// has the same part. In the file the word is accepted and clears the filter through kUnset.
constexpr NamedValue kFilters[] = {{"auto", kUnset, true},
                                   {"nearest", static_cast<long long>(ScaleFilter::Nearest)},
                                   {"linear", static_cast<long long>(ScaleFilter::Linear)}};
constexpr NamedValue kOnOff[] = {{"on", 1}, {"off", 0}};
// Unlike the "auto" of kFilters, this one is a real value of PresentPath and no unset field, so
// the command line takes it as well.
constexpr NamedValue kRenderers[] = {{"auto", static_cast<long long>(PresentPath::Auto)},
                                     {"gpu", static_cast<long long>(PresentPath::Gpu)},
                                     {"software", static_cast<long long>(PresentPath::Software)}};
// The names are compared as text, so "3" matches but "03" does not, and 4 is refused although it
// lies between two choices.
constexpr NamedValue kStartHealths[] = {{"3", 3}, {"5", 5}, {"9", 9}};
// Here too "auto" is for the file alone and leaves the language unset; the other two store a
// Language.
constexpr NamedValue kLanguages[] = {{"auto", kUnset, true},
                                     {"cs", static_cast<long long>(Language::Czech)},
                                     {"en", static_cast<long long>(Language::English)}};
constexpr NamedValue kAfterGame[] = {{"menu", static_cast<long long>(AfterGame::Menu)},
                                     {"quit", static_cast<long long>(AfterGame::Quit)}};

using enum OptionKind;
using enum HelpSection;

// Key rows carry no Option or Setting accessor, since the keys of an action are a list and no
// single field. KeysOf names the action instead, and the row's value stays plain text in ReadValue
// and FileText.
constexpr OptionRow KeyRow(std::string_view key, Action action, std::string_view help) {
    return {.Key = key, .Kind = Keys, .Word = "key names", .Help = help, .KeysOf = action};
}

// A row may have a flag, a settings key and a script word at once, or just some of them; a name
// left out is empty and is never found. The searches return the first match, so a name must not
// occur twice in the same role. Low and High are both allowed values. Designated initializers must
// keep the order in which OptionRow declares its members, or the table does not compile. Option
// reaches the run's options and Setting the stored settings, so a row with both needs two
// accessors whose fields take the same numbers.
constexpr OptionRow kRows[] = {
    // The window.
    {.Flag = "--windowed",
     .Help = "a window instead of full screen on the desktop's own mode",
     .Section = Display,
     .Excludes = "--fullscreen",
     .Option = Shown<&DisplayOptions::Windowed>()},
    {.Flag = "--fullscreen",
     .Key = "fullscreen",
     .Help = "full screen, whatever the settings say",
     .FileHelp = "yes: full screen, no: a window; as --fullscreen and --windowed",
     .Section = Display,
     .WrittenBack = true,
     .Option = kFullScreen,
     .Setting = Of<&Settings::FullScreen>()},
    {.Flag = "--scale",
     .Key = "scale",
     .Kind = Number,
     .Low = 1,
     .High = 8,
     .Word = "N",
     .Help = "window size N x 800 x 600",
     .Section = Display,
     .WrittenBack = true,
     .Option = Shown<&DisplayOptions::Scale>(),
     .Setting = Of<&Settings::Scale>()},
    {.Flag = "--integer-scale",
     .Key = "integer_scale",
     .Help = "scale by whole numbers only, with black bars, for crisp pixels",
     .Section = Display,
     .Option = Shown<&DisplayOptions::IntegerScale>(),
     .Setting = Of<&Settings::IntegerScale>()},
    {.Flag = "--filter",
     .Key = "filter",
     .Kind = Choice,
     .Values = kFilters,
     .Word = "F",
     .Help = "how the picture is scaled (nearest for whole-number scales and linear for the "
             "others by default)",
     .FileHelp = "as --filter; auto: by the scale",
     .Section = Display,
     .WrittenBack = true,
     .Option = Shown<&DisplayOptions::Filter>(),
     .Setting = Of<&Settings::Filter>()},
    {.Flag = "--vsync",
     .Kind = Choice,
     .Values = kOnOff,
     .Word = "V",
     .Help = "show frames at the display's refresh, so that none tears (default on, where "
             "the graphics card offers it); the ticks keep their rate all the same",
     .Section = Display,
     .Option = Shown<&DisplayOptions::Vsync>()},
    {.Flag = "--renderer",
     .Kind = Choice,
     .Values = kRenderers,
     .Word = "R",
     .Help = "how the picture reaches the window (auto: the graphics card, unless its OpenGL "
             "is drawn by the processor)",
     .Section = Display,
     .Option = Shown<&DisplayOptions::Path>()},
    {.Flag = "--display",
     .Key = "display",
     .Kind = Number,
     .Low = 0,
     .High = 15,
     .Word = "N",
     .Help = "open on monitor N, 0 the first",
     .Section = Display,
     .Option = Shown<&DisplayOptions::DisplayIndex>(),
     .Setting = Of<&Settings::Display>()},

    // The run.
    {.Flag = "--data-dir",
     .Kind = Text,
     .Word = "DIR",
     .Help = "change to DIR before the data files are opened",
     .Section = Running,
     .Option = Of<&Options::DataDir>()},
    {.Flag = "--tick-rate",
     .Kind = Number,
     .Low = 0,
     .High = 1000,
     .Word = "HZ",
     .Help = "frame ticks per second; 0 ticks as fast as possible",
     .Section = Running,
     .Option = Of<&Options::TickRate>()},
    {.Flag = "--seed",
     .Kind = Number,
     .Low = 0,
     .High = 4294967295LL,
     .Word = "N",
     .Help = "seed the random generator with N instead of the clock",
     .Section = Running,
     .Option = Of<&Options::Seed>()},
    {.Flag = "--volume",
     .Key = "volume",
     .Kind = Number,
     .Low = 0,
     .High = 100,
     .Word = "PERCENT",
     .Help = "the sound's volume",
     .Section = Running,
     .WrittenBack = true,
     .Option = Of<&Options::Volume>(),
     .Setting = Of<&Settings::Volume>()},
    {.Flag = "--mute",
     .Key = "mute",
     .Help = "no sound",
     .Section = Running,
     .WrittenBack = true,
     .Option = Of<&Options::Mute>(),
     .Setting = Of<&Settings::Mute>()},
    {.Flag = "--language",
     .Key = "language",
     .Kind = Choice,
     .Values = kLanguages,
     .Word = "L",
     .Help = "the language of the game's texts and story pictures (by default the system's: "
             "English for an en locale, else Czech)",
     .FileHelp = "as --language; auto: the system's",
     .Section = Running,
     .WrittenBack = true,
     .Option = Of<&Options::TextLanguage>(),
     .Setting = Of<&Settings::TextLanguage>()},
    {.Flag = "--part",
     .Kind = Number,
     .Low = 1,
     .High = kParts,
     .Word = "N",
     .Help = "start the mission at the story picture of part N",
     .Section = Running,
     .Excludes = "--continue",
     .Option = Of<&Options::Part>()},
    {.Flag = "--continue",
     .Help = "start the mission at the furthest part reached before",
     .Section = Running,
     .Option = Of<&Options::Continue>()},
    {.Flag = "--settings",
     .Kind = Text,
     .Word = "FILE",
     .Help = "read and write FILE instead of the settings file",
     .Section = Running,
     .Excludes = "--no-settings",
     .Option = Of<&Options::SettingsFile>()},
    {.Flag = "--no-settings",
     .Help = "read and write no settings file (as --headless does)",
     .Section = Running,
     .Option = Of<&Options::NoSettings>()},
    {.Flag = "--list-keys",
     .Help = "print the key names the settings take",
     .Section = Running,
     .Option = Of<&Options::ListKeys>()},

    // The assists, all off by default, each on its own.
    {.Flag = "--speed",
     .Key = "speed",
     .Kind = Number,
     .Low = kMinSpeed,
     .High = kMaxSpeed,
     .Word = "PERCENT",
     .Help = "the game's speed: fewer ticks a second",
     .Section = Assists,
     .WrittenBack = true,
     .Option = Of<&Options::Speed>(),
     .Setting = Of<&Settings::Speed>(),
     .ScriptWord = "speed"},
    {.Flag = "--assist-health",
     .Key = "assist_health",
     .Kind = Choice,
     .Values = kStartHealths,
     .Word = "N",
     .Help = "the health a game starts with, one icon a point (3 as the game has it)",
     .Section = Assists,
     .WrittenBack = true,
     .Option = Of<&Options::AssistHealth>(),
     .Setting = Of<&Settings::AssistHealth>(),
     .ScriptWord = "health"},
    {.Flag = "--assist-gentle",
     .Key = "assist_gentle",
     .Help = "gentle hits: a hit costs at most one health point",
     .Section = Assists,
     .WrittenBack = true,
     .Option = Of<&Options::AssistGentle>(),
     .Setting = Of<&Settings::AssistGentle>(),
     .ScriptWord = "gentle"},
    {.Flag = "--assist-invincible",
     .Key = "assist_invincible",
     .Help = "invincible: hits show, sound and break as ever but cost no health",
     .Section = Assists,
     .WrittenBack = true,
     .Option = Of<&Options::AssistInvincible>(),
     .Setting = Of<&Settings::AssistInvincible>(),
     .ScriptWord = "invincible"},
    {.Flag = "--assist-refill",
     .Key = "assist_refill",
     .Help = "the health back to its start value at each level of the mission",
     .Section = Assists,
     .WrittenBack = true,
     .Option = Of<&Options::AssistRefill>(),
     .Setting = Of<&Settings::AssistRefill>(),
     .ScriptWord = "refill"},

    // Deterministic runs.
    {.Flag = "--headless",
     .Help = "no window and no sound device; ticks run back to back on a virtual clock, each "
             "with LagCount 1000 / tick rate unless the script says",
     .Section = Deterministic,
     .Option = Of<&Options::Headless>()},
    {.Flag = "--script",
     .Kind = Text,
     .Word = "FILE",
     .Help = "take the input from FILE (\"-\" for standard input); the run ends when it is "
             "used up",
     .Section = Deterministic,
     .Option = Of<&Options::Script>()},
    {.Flag = "--record",
     .Kind = Text,
     .Word = "FILE",
     .Help = "write this run's input to FILE in the script format, as it goes",
     .Section = Deterministic,
     .Option = Of<&Options::Record>()},
    {.Flag = "--trace",
     .Kind = Text,
     .Word = "FILE",
     .Help = "one JSON line per tick and key press (\"-\" for standard output)",
     .Section = Deterministic,
     .Option = Of<&Options::Trace>()},
    {.Flag = "--screenshot",
     .Kind = Text,
     .Word = "FILE",
     .Help = "write the last presented frame as PNG when the run ends",
     .Section = Deterministic,
     .Option = Of<&Options::Screenshot>()},
    {.Flag = "--shots",
     .Kind = Text,
     .Word = "DIR",
     .Help = "the folder the script's shot commands write into",
     .Section = Deterministic,
     .Option = Of<&Options::Shots>()},
    {.Flag = "--max-ticks",
     .Kind = Number,
     .Low = 0,
     .High = 1'000'000'000'000LL,
     .Word = "N",
     .Help = "end the run after N ticks",
     .Section = Deterministic,
     .Option = Of<&Options::MaxTicks>()},

    {.Flag = "--help",
     .Short = "-h",
     .Help = "this text",
     .Section = About,
     .Option = Of<&Options::Help>()},
    {.Flag = "--version",
     .Help = "the program's version",
     .Section = About,
     .Option = Of<&Options::Version>()},

    // The file's alone.
    {.Key = "dead_zone",
     .Kind = Number,
     .Low = 5,
     .High = 95,
     .Help = "percent of a stick's way before it steers",
     .Option = Of<&Options::DeadZone>(),
     .Setting = Of<&Settings::DeadZone>()},
    {.Key = "after_game",
     .Kind = Choice,
     .Values = kAfterGame,
     .Help = "after a crash or the last picture, in a window: a new game on the main menu, "
             "or the end of the program",
     .WrittenBack = true,
     .Option = Of<&Options::After>(),
     .Setting = Of<&Settings::After>()},
    {.Key = "reached_part",
     .Kind = Number,
     .Low = 1,
     .High = kParts,
     .Help = "the furthest part of the mission reached, where --continue starts",
     .WrittenBack = true,
     .Setting = Of<&Settings::ReachedPart>()},
    KeyRow("key_left", Action::Left, "steer left"),
    KeyRow("key_right", Action::Right, "steer right"),
    KeyRow("key_up", Action::Up, "steer up, also in the menus"),
    KeyRow("key_down", Action::Down, "steer down, also in the menus"),
    KeyRow("key_choose", Action::Choose, "choose, go on"),
    KeyRow("key_back", Action::Back, "back, the quit question"),
    KeyRow("key_volume_down", Action::VolumeDown, "the volume 10 down"),
    KeyRow("key_volume_up", Action::VolumeUp, "the volume 10 up"),
    KeyRow("key_mute", Action::Mute, "mute, or sound again"),
    KeyRow("key_pause", Action::Pause, "pause, and go on"),
    KeyRow("key_screenshot", Action::Screenshot, "save the frame as PNG"),
    KeyRow("key_options", Action::Options, "open and close the options menu"),
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char above 127 can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Words marked FileOnly count only when the value comes from the settings file. Wanted and
// ReadValue both ask here, so the message names just the words that would be accepted.
bool Takes(const NamedValue& v, ValueFrom from) {
    return from == ValueFrom::File || !v.FileOnly;
}

}  // namespace

// The span refers to a constant array that lives as long as the program, so callers may keep it
// and pointers to its rows.
std::span<const OptionRow> OptionTable() {
    return kRows;
}

// Finds a row by its long or short flag, or answers null. The test for an empty flag is needed
// because most rows have no Short: an empty argument would otherwise match the very first row.
const OptionRow* FindOption(std::string_view flag) {
    for (const OptionRow& row : kRows)
        if (!flag.empty() && (row.Flag == flag || row.Short == flag)) return &row;
    return nullptr;
}

// Rows without a settings key, such as --windowed, have an empty Key, so an empty word is kept
// from matching them. The comparison is exact, and the case of the key is the caller's matter.
const OptionRow* FindSetting(std::string_view key) {
    for (const OptionRow& row : kRows)
        if (!key.empty() && row.Key == key) return &row;
    return nullptr;
}

// Searches the script's words, which only the assist rows have: "health" finds the row of
// --assist-health. Null when no row has the word.
const OptionRow* FindAssist(std::string_view word) {
    for (const OptionRow& row : kRows)
        if (!word.empty() && row.ScriptWord == word) return &row;
    return nullptr;
}

// Describes what a row accepts, for use in a message. For --scale it gives "a whole number from 1
// to 8"; for the filter it gives "auto, nearest or linear" from the file and "nearest or linear"
// otherwise.
std::string Wanted(const OptionRow& row, ValueFrom from) {
    switch (row.Kind) {
        case Switch:
            return "yes or no";
        case Number:
            return "a whole number from " + std::to_string(row.Low) + " to " +
                   std::to_string(row.High);
        case Choice: {
            // The names are collected first because the joining below must know which one is last,
            // and a FileOnly word may have been left out.
            std::vector<std::string_view> names;
            for (const NamedValue& v : row.Values)
                if (Takes(v, from)) names.push_back(v.Name);
            std::string text;
            // No separator before the first name, " or " before the last and a comma between the
            // others. With two names the second is also the last, so they are joined by " or "
            // alone.
            for (std::size_t i = 0; i < names.size(); ++i)
                text += std::string(i == 0                  ? ""
                                    : i + 1 == names.size() ? " or "
                                                            : ", ") +
                        std::string(names[i]);
            return text;
        }
        case Text:
            return "a name";
        case Keys:
            return "key names";
    }
    return {};
}

// Turns a word into a value the row allows, or nothing if it does not fit. It stores nothing
// itself, so a refused word leaves the options as they were.
std::optional<OptionValue> ReadValue(const OptionRow& row, std::string_view word, ValueFrom from) {
    // Only words from the file are read without regard to case: "Linear" works there but not on
    // the command line. Text and Keys below use the untouched word, since lower case would change
    // a file name.
    const std::string w = from == ValueFrom::File ? Lower(word) : std::string(word);
    switch (row.Kind) {
        case Switch:
            if (w == "yes" || w == "true" || w == "on" || w == "1") return OptionValue{1, {}};
            if (w == "no" || w == "false" || w == "off" || w == "0") return OptionValue{0, {}};
            return std::nullopt;
        case Number: {
            long long n = 0;
            // from_chars takes no leading space or plus sign and reports an empty word or an
            // overflow in ec. It stops at the first character that is no digit, so "8x" and "3.5"
            // parse in part, and the comparison of end with the word's end refuses them.
            const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), n);
            if (ec != std::errc() || end != w.data() + w.size() || n < row.Low || n > row.High)
                return std::nullopt;
            return OptionValue{n, {}};
        }
        case Choice:
            // The answer carries the number behind the name, not the name; for "auto" in the
            // file's filter that is kUnset, which Assign turns into an empty field.
            for (const NamedValue& v : row.Values)
                if (Takes(v, from) && v.Name == w) return OptionValue{v.Number, {}};
            return std::nullopt;
        case Text:
            // An empty name is refused here, while Keys below lets an empty text through.
            if (word.empty()) return std::nullopt;
            return OptionValue{0, std::string(word)};
        case Keys:
            // The key names are not checked at this point; the whole text is handed on as it
            // stands.
            return OptionValue{0, std::string(word)};
    }
    return std::nullopt;
}

// Writes a value in a form ReadValue accepts from the file: a switch as "yes" or "no", a choice by
// its name. Text and key names go out unchanged.
std::string FileText(const OptionRow& row, const OptionValue& value) {
    switch (row.Kind) {
        case Switch:
            return value.Number ? "yes" : "no";
        case Number:
            return std::to_string(value.Number);
        case Choice:
            // FileOnly names are not skipped, as this text is meant for the file: an unset
            // language is found by its kUnset and written as "auto". The first name with the
            // number wins, so two names for one number would both be written as the earlier.
            for (const NamedValue& v : row.Values)
                if (v.Number == value.Number) return std::string(v.Name);
            // A number that none of the row's names stands for, such as a start health of 4, gives
            // an empty text.
            return {};
        case Text:
        case Keys:
            return value.Text;
    }
    return {};
}

}  // namespace brizolan
