/*
 * Turns script text into commands and commands back into text. A reader takes the text line by
 * line, splits each line into words, checks them and fills one command, while its own state
 * carries the rules of order: an optional seed, then the part, then the assists, then what plays.
 * Anything out of place ends in a ScriptError that names the line. The name tables serve both
 * directions, so a key or held state is written with the word the reader looks up.
 */
#include "app/script.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "app/option_table.h"

namespace brizolan {

namespace {

struct NamedKey {
    const char* Name;
    std::uint16_t Key;
};
constexpr NamedKey kKeys[] = {{"Enter", vk::Return}, {"Escape", vk::Escape}, {"Up", vk::Up},
                              {"Down", vk::Down},    {"Left", vk::Left},     {"Right", vk::Right},
                              {"Space", 0x20}};

struct NamedState {
    const char* Name;
    int State;
};
constexpr NamedState kStates[] = {
    {"Up", StateUp}, {"Down", StateDown}, {"Left", StateLeft}, {"Right", StateRight}};

// Splits at runs of blanks, tabs and carriage returns, so a line ending in CR LF yields the same
// words as one ending in LF. The words are views into the line and hold only while its text does;
// a blank line gives an empty list.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be the number: from_chars skips no blanks and takes no plus sign, and the
// end check refuses a tail as in "12x". A value too large for T, or a minus sign with an unsigned
// T, gives nullopt rather than a wrapped number.
template <class T>
std::optional<T> Number(std::string_view word) {
    T value{};
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

}  // namespace

// Table names are compared exactly, capitals included, before letters and numbers are tried. So
// "a", "A" and "65" all give 65, while "enter", "0" and "65536" give nullopt.
std::optional<std::uint16_t> KeyByName(std::string_view name) {
    for (const NamedKey& k : kKeys)
        if (name == k.Name) return k.Key;
    // A letter is its key (the code of the capital); a number is always a virtual-key code,
    // so "5" is the code 5, not the key 5 (that one is 53).
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') return static_cast<std::uint16_t>(c);
    }
    if (auto code = Number<unsigned>(name); code && *code >= 1 && *code <= 0xFFFF)
        return static_cast<std::uint16_t>(*code);
    return std::nullopt;
}

// Tries the forms in the order KeyByName does, so that the result reads back as the same code: 32
// becomes "Space", 65 becomes "A", and 53 stays "53" because "5" would be read as the code 5.
std::string KeyName(std::uint16_t key) {
    for (const NamedKey& k : kKeys)
        if (key == k.Key) return k.Name;
    if (key >= 'A' && key <= 'Z') return std::string(1, static_cast<char>(key));
    return std::to_string(key);
}

std::uint16_t KeyForState(int state) {
    return TDXInput::DefaultKeys()[state][1];
}

// A backslash is escaped too, so that \x in the result marks an escaped byte and not text that
// stood in the word. The cut counts bytes of the word, not of the result: 40 escaped bytes give
// 160 characters before the dots.
std::string ShownWord(std::string_view word) {
    constexpr std::size_t kShown = 40;
    std::string shown;
    for (std::size_t i = 0; i < word.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            shown += "\\x";
            shown += kHex[c >> 4];
            shown += kHex[c & 15];
        }
    }
    if (word.size() > kShown) shown += "...";
    return shown;
}

bool IsPlainFileName(std::string_view name) {
    // No controls either: a file named with a terminal's escapes would send them to every
    // terminal that lists the folder.
    const bool controls = std::any_of(name.begin(), name.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7f;
    });
    return !name.empty() && name != "." && name != ".." && name.find('/') == name.npos && !controls;
}

// Fills c with the next command and answers true; blank and comment lines are counted but passed
// over. A line is taken off text_ before it is checked, while started_ and playing_ change after a
// command has passed its checks. The reader keeps a view, so the script's text must outlive it.
bool ScriptReader::Next(ScriptCommand& c) {
    // A text editor's byte order mark at the start is no part of the first line.
    if (lineNumber_ == 0 && text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
    while (!text_.empty()) {
        ++lineNumber_;
        const std::size_t end = text_.find('\n');
        std::string_view line = text_.substr(0, end);
        text_ = end == std::string_view::npos ? std::string_view() : text_.substr(end + 1);
        // The cut comes before the split into words, so a '#' inside a word starts a comment too,
        // and a file name for shot cannot contain one.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto words = Words(line);
        if (words.empty()) continue;
        auto fail = [&](const std::string& what) -> ScriptError {
            return ScriptError("line " + std::to_string(lineNumber_) + ": " + what);
        };
        auto shown = [](std::string_view word) { return "'" + ShownWord(word) + "'"; };
        // The caller may pass the same object again, so a lag or a held state of the previous
        // command must not stay in it.
        c = ScriptCommand();
        c.Line = lineNumber_;
        const std::string_view verb = words[0];
        if (verb == "seed") {
            auto seed = words.size() == 2 ? Number<std::uint32_t>(words[1]) : std::nullopt;
            if (!seed) throw fail("seed takes one whole number from 0 to 4294967295");
            if (seedLine_)
                throw fail("a second seed (the first is on line " + std::to_string(seedLine_) +
                           ")");
            if (started_) throw fail("seed must come before the other commands");
            seedLine_ = lineNumber_;
            c.Type = ScriptCommand::Kind::Seed;
            c.Seed = *seed;
        } else if (verb == "part") {
            auto part = words.size() == 2 ? Number<int>(words[1]) : std::nullopt;
            if (!part || *part < 1 || *part > 5)
                throw fail("part takes one whole number from 1 to 5");
            // A part sets started_ itself, so this also refuses a second part, and a part after an
            // assist.
            if (started_) throw fail("part must come before the other commands");
            c.Type = ScriptCommand::Kind::Part;
            c.Part = *part;
        } else if (verb == "assist") {
            const OptionRow* row = words.size() >= 2 ? FindAssist(words[1]) : nullptr;
            if (!row)
                throw fail("assist takes health N, gentle, invincible, refill or speed PERCENT");
            const std::string name(words[1]);
            // A switch is given by its word alone and gets the value 1; other assists need a
            // value. The word count is settled here, before words[2] is read.
            const bool takesValue = row->Kind != OptionKind::Switch;
            if (words.size() != (takesValue ? 3u : 2u))
                throw fail(takesValue
                               ? "assist " + name + " takes " + Wanted(*row, ValueFrom::CommandLine)
                               : "assist " + name + " takes no value");
            std::optional<OptionValue> value = OptionValue{1, {}};
            if (takesValue) value = ReadValue(*row, words[2], ValueFrom::CommandLine);
            if (!value)
                throw fail("assist " + name + " takes " + Wanted(*row, ValueFrom::CommandLine) +
                           ", not " + shown(words[2]));
            for (const auto& [given, first] : assistLines_)
                if (given == name)
                    throw fail("a second assist " + name + " (the first is on line " +
                               std::to_string(first) + ")");
            // playing_ and not started_, since a part and other assists may come before this one.
            if (playing_) throw fail("assist must come before the commands that play");
            assistLines_.emplace_back(name, lineNumber_);
            c.Type = ScriptCommand::Kind::Assist;
            c.Assist = name;
            c.Value = value->Number;
        } else if (verb == "tick") {
            auto count = words.size() >= 2 ? Number<long long>(words[1]) : std::nullopt;
            if (!count || *count < 1) throw fail("tick takes a count of at least 1");
            c.Type = ScriptCommand::Kind::Tick;
            c.Count = *count;
            bool heldGiven = false;
            for (std::size_t i = 2; i < words.size(); i += 2) {
                if (i + 1 >= words.size()) throw fail(shown(words[i]) + " needs a value");
                if (words[i] == "lag") {
                    if (c.Lag) throw fail("lag is given twice");
                    auto lag = Number<int>(words[i + 1]);
                    if (!lag || *lag < 1)
                        throw fail("lag takes a whole number of milliseconds, at least 1");
                    c.Lag = *lag;
                } else if (words[i] == "hold") {
                    if (heldGiven) throw fail("hold is given twice");
                    heldGiven = true;
                    // Names separated by commas; an empty name (a stray comma) is an error.
                    std::string_view list = words[i + 1];
                    // Takes one name per turn and stops after the piece with no comma behind it.
                    // "Left," gives "Left" and then an empty name, which matches no state;
                    // stopping at an empty list instead would let the stray comma pass. A state
                    // named twice is just set again.
                    for (bool more = true; more;) {
                        const std::size_t comma = list.find(',');
                        std::string_view name = list.substr(0, comma);
                        more = comma != std::string_view::npos;
                        if (more) list = list.substr(comma + 1);
                        bool known = false;
                        for (const NamedState& s : kStates)
                            if (name == s.Name) {
                                c.Hold.set(s.State);
                                known = true;
                            }
                        if (!known)
                            throw fail("unknown state " + shown(name) + " (Up, Down, Left, Right)");
                    }
                } else {
                    throw fail("unknown tick option " + shown(words[i]) + " (lag, hold)");
                }
            }
        } else if (verb == "key") {
            auto key = words.size() == 2 ? KeyByName(words[1]) : std::nullopt;
            if (!key)
                throw fail(
                    "key takes Enter, Escape, Up, Down, Left, Right, a letter or a key code");
            c.Type = ScriptCommand::Kind::Key;
            c.Key = *key;
        } else if (verb == "focus") {
            if (words.size() != 2 || (words[1] != "lost" && words[1] != "gained"))
                throw fail("focus takes 'lost' or 'gained'");
            c.Type = ScriptCommand::Kind::Focus;
            c.Focused = words[1] == "gained";
        } else if (verb == "shot") {
            if (words.size() != 2) throw fail("shot takes one file name");
            // The file goes into the folder of --shots and nowhere else.
            if (!IsPlainFileName(words[1]))
                throw fail("shot takes a plain file name without a folder, not " + shown(words[1]));
            c.Type = ScriptCommand::Kind::Shot;
            c.File = std::string(words[1]);
        } else {
            throw fail("unknown command " + shown(verb));
        }
        // A seed sets neither flag, so a part and assists may follow it. Those two set started_
        // but not playing_, which leaves room for further assists.
        if (c.Type != ScriptCommand::Kind::Seed) started_ = true;
        if (c.Type != ScriptCommand::Kind::Seed && c.Type != ScriptCommand::Kind::Part &&
            c.Type != ScriptCommand::Kind::Assist)
            playing_ = true;
        return true;
    }
    return false;
}

// An error anywhere throws away the commands read so far. Moving c out does no harm, because Next
// resets it before filling it again.
std::vector<ScriptCommand> ParseScript(std::string_view text) {
    std::vector<ScriptCommand> commands;
    ScriptReader reader(text);
    for (ScriptCommand c; reader.Next(c);) commands.push_back(std::move(c));
    return commands;
}

// Writes the parts of a tick in a fixed order: a count of 5, a lag of 100 and Left and Up held
// give "tick 5 lag 100 hold Up,Left". An unset lag is left out, so that reading the line back
// leaves it to the run's default again.
std::string FormatCommand(const ScriptCommand& c) {
    std::ostringstream out;
    switch (c.Type) {
        case ScriptCommand::Kind::Seed:
            out << "seed " << c.Seed;
            break;
        case ScriptCommand::Kind::Part:
            out << "part " << c.Part;
            break;
        case ScriptCommand::Kind::Assist: {
            out << "assist " << c.Assist;
            const OptionRow* row = FindAssist(c.Assist);
            // A switch is written without a value, as the reader refuses one there.
            if (row && row->Kind != OptionKind::Switch) out << " " << FileText(*row, {c.Value, {}});
            break;
        }
        case ScriptCommand::Kind::Tick: {
            out << "tick " << c.Count;
            if (c.Lag) out << " lag " << *c.Lag;
            std::string held;
            for (const NamedState& s : kStates)
                if (c.Hold[s.State]) held += (held.empty() ? "" : ",") + std::string(s.Name);
            if (!held.empty()) out << " hold " << held;
            break;
        }
        case ScriptCommand::Kind::Key:
            out << "key " << KeyName(c.Key);
            break;
        case ScriptCommand::Kind::Focus:
            out << "focus " << (c.Focused ? "gained" : "lost");
            break;
        case ScriptCommand::Kind::Shot:
            out << "shot " << c.File;
            break;
    }
    return out.str();
}

}  // namespace brizolan
