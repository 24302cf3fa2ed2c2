#include "app/settings.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "app/option_table.h"
#include "app/output_file.h"
#include "app/script.h"
#include "platform/error.h"
#include "platform/key_names.h"
#include "platform/port.h"

namespace brizolan {

namespace {

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The file's lines, each without its line end.
// A line and what ends it: "\n", "\r\n", a lone "\r" (as old Macintosh editors write) or
// nothing at the end of the text.
struct TextLine {
    std::string_view Text, End;
};
std::vector<TextLine> Lines(std::string_view text) {
    std::vector<TextLine> lines;
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            lines.push_back({text, {}});
            break;
        }
        const std::size_t width = text.substr(end, 2) == "\r\n" ? 2 : 1;
        lines.push_back({text.substr(0, end), text.substr(end, width)});
        text.remove_prefix(end + width);
    }
    return lines;
}

bool Space(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Where the text stops at one of the characters or at an inline comment (a ";" after a
// blank); the end of the text where neither comes.
std::size_t StopAt(std::string_view s, std::string_view chars) {
    // A ";" at the start or after a character that is no blank is ordinary text: "a;b" runs to its
    // end, while "a ;b" stops at 2.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (chars.find(s[i]) != std::string_view::npos || (s[i] == ';' && i > 0 && Space(s[i - 1])))
            return i;
    return s.size();
}

std::string_view Strip(std::string_view s) {
    while (!s.empty() && Space(s.front())) s.remove_prefix(1);
    while (!s.empty() && Space(s.back())) s.remove_suffix(1);
    return s;
}

// One line of the file: a setting, a line of no setting (blank, a comment, a [section]) or
// one that cannot be read. The rules are inih's for a line (its delimiters "=" and ":", its
// comments, its [section] lines), applied to the whole line, however long.
struct Entry {
    enum class Kind { None, Setting, Unreadable };
    Kind Type = Kind::None;
    std::string Name, Value;
};

Entry ReadLine(std::string_view line) {
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);  // a UTF-8 byte order mark
    const std::string_view t = Strip(line);
    if (t.empty() || t[0] == '#' || t[0] == ';') return {};
    if (t[0] == '[') {
        // The section's name is dropped, so a setting means the same under any heading. The
        // bracket must close before an inline comment: "[a ; b]" cannot be read.
        const std::string_view rest = t.substr(1);
        const std::size_t end = StopAt(rest, "]");
        return {end < rest.size() && rest[end] == ']' ? Entry::Kind::None : Entry::Kind::Unreadable,
                {},
                {}};
    }
    // "Volume : 50 ; loud" splits at the colon into the name volume and the value 50. A line with
    // no delimiter, or with a comment before it, cannot be read.
    const std::size_t eq = StopAt(t, "=:");
    if (eq == t.size() || t[eq] == ';') return {Entry::Kind::Unreadable, {}, {}};
    std::string_view value = t.substr(eq + 1);
    // With no characters to look for, only an inline comment stops the value, so it may itself
    // contain "=" or ":".
    value = Strip(value.substr(0, StopAt(value, "")));
    return {Entry::Kind::Setting, Lower(Strip(t.substr(0, eq))), std::string(value)};
}

class Reader {
  public:
    Reader(Settings& s, std::vector<std::string>& problems) : s_(s), problems_(problems) {}

    void Line(int number, std::string_view line) {
        line_ = number;
        const Entry e = ReadLine(line);
        if (e.Type == Entry::Kind::Unreadable) {
            Problem("cannot be read; a setting is written as key = value");
            return;
        }
        if (e.Type == Entry::Kind::None) return;
        if (const auto seen = seen_.find(e.Name); seen != seen_.end()) {
            Problem(ShownWord(e.Name) + " is set already on line " + std::to_string(seen->second) +
                    "; this line is left out");
            return;
        }
        seen_[e.Name] = number;
        Take(e.Name, e.Value);
    }

    // The keys of the actions the file does not name are their defaults, less the keys the
    // file gave to other actions.
    void Finish() {
        // This has to wait for the last line, since any line may bind a key that is a default of
        // another action.
        const KeyBindings defaults = DefaultBindings();
        for (int a = 0; a < kActionCount; ++a) {
            // An action that the file names without a usable key stays without keys; its defaults
            // do not come back.
            if (named_[a]) continue;
            s_.Keys[a].clear();
            for (std::uint16_t k : defaults[a])
                if (!boundBy_.count(k)) s_.Keys[a].push_back(k);
        }
    }

  private:
    void Problem(const std::string& why) {
        problems_.push_back("line " + std::to_string(line_) + ": " + why);
    }
    void Bad(const std::string& name, const std::string& value, const std::string& wanted) {
        Problem(ShownWord(name) + " takes " + wanted + ", not '" + ShownWord(value) +
                "'; the default is used");
    }

    void Take(const std::string& name, const std::string& raw) {
        const OptionRow* row = FindSetting(name);
        if (!row) {
            Problem("unknown setting '" + ShownWord(name) + "'; it is left as it is");
            return;
        }
        if (row->Kind == OptionKind::Keys) {
            TakeKeys(name, static_cast<int>(row->KeysOf), raw);
            return;
        }
        if (const auto v = ReadValue(*row, raw, ValueFrom::File))
            row->Setting.Set(s_, *v);
        else
            Bad(name, raw, Wanted(*row, ValueFrom::File));
    }

    void TakeKeys(const std::string& name, int action, const std::string& raw) {
        std::vector<std::uint16_t> keys;
        std::string_view rest = raw;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            const std::string_view key = Trim(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            if (key.empty()) continue;
            const auto vk = VkForName(key);
            if (!vk) {
                Problem("no key is called '" + ShownWord(key) +
                        "' (brizolan --list-keys names them); it is left out");
                continue;
            }
            if (const auto bound = boundBy_.find(*vk); bound != boundBy_.end()) {
                Problem(std::string(key) + " is bound already on line " +
                        std::to_string(bound->second) + "; the first binding stays");
                continue;
            }
            if (action < kSteeringActions &&
                static_cast<int>(keys.size()) == TDXInput::kKeysPerState) {
                Problem(name + " takes at most " + std::to_string(TDXInput::kKeysPerState) +
                        " keys; " + std::string(key) + " is left out");
                continue;
            }
            boundBy_[*vk] = line_;
            keys.push_back(*vk);
        }
        s_.Keys[action] = std::move(keys);
        named_[action] = true;
    }

    Settings& s_;
    std::vector<std::string>& problems_;
    int line_ = 0;
    std::map<std::string, int> seen_;         // setting: the line that set it
    std::map<std::uint16_t, int> boundBy_;    // key: the line that bound it
    std::array<bool, kActionCount> named_{};  // the actions the file gives keys
};

// The name of a "key = value" line, or nothing for any other line.
std::optional<std::string> NameOf(std::string_view line) {
    Entry e = ReadLine(line);
    if (e.Type != Entry::Kind::Setting) return std::nullopt;
    return std::move(e.Name);
}

}  // namespace

Settings ParseSettings(std::string_view text, std::vector<std::string>& problems) {
    Settings s;
    Reader reader(s, problems);
    const auto lines = Lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i)
        reader.Line(static_cast<int>(i) + 1, lines[i].Text);
    reader.Finish();
    return s;
}

SettingValues ChangedValues(const Settings& before, const Settings& after) {
    SettingValues values;
    for (const OptionRow& row : OptionTable()) {
        // The keys change only in the options menu, and are written as they are then.
        if (row.Kind == OptionKind::Keys) {
            const auto& keys = after.Keys[static_cast<int>(row.KeysOf)];
            if (keys == before.Keys[static_cast<int>(row.KeysOf)]) continue;
            std::string names;
            for (std::uint16_t vk : keys) names += (names.empty() ? "" : ", ") + NameForVk(vk);
            values.emplace_back(row.Key, names);
            continue;
        }
        if (!row.WrittenBack) continue;
        const OptionValue now = row.Setting.Get(after);
        if (row.Setting.Get(before).Number != now.Number)
            values.emplace_back(row.Key, FileText(row, now));
    }
    return values;
}

std::string UpdateSettingsText(std::string_view text, const SettingValues& values) {
    std::vector<bool> done(values.size(), false);
    std::string out;
    const std::vector<TextLine> lines = Lines(text);
    for (const TextLine& each : lines) {
        const std::string_view line = each.Text;
        std::string replaced(line);
        if (const auto name = NameOf(line)) {
            for (std::size_t i = 0; i < values.size(); ++i) {
                if (done[i] || values[i].first != *name) continue;
                done[i] = true;
                const auto eq = line.find_first_of("=:");
                // An inline comment (";" after a blank) stays after the new value.
                std::string_view comment;
                for (auto at = line.find(';', eq); at != std::string_view::npos;
                     at = line.find(';', at + 1))
                    if (line[at - 1] == ' ' || line[at - 1] == '\t') {
                        comment = line.substr(at - 1);
                        break;
                    }
                replaced = std::string(line.substr(0, eq + 1)) + " " + values[i].second +
                           std::string(comment);
            }
        }
        out += replaced;
        out += each.End;
    }
    // New lines end as the file's own lines do.
    const std::string_view end =
        lines.empty() || lines.front().End.empty() ? "\n" : lines.front().End;
    if (!lines.empty() && lines.back().End.empty()) out += end;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!done[i]) out += values[i].first + " = " + values[i].second + std::string(end);
    return out;
}

void WriteFileAtomically(const std::string& path, std::string_view text) {
    const std::filesystem::path target = PathFromUtf8(path);
    std::error_code ec;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    OutputFile out;
    out.Open(path);
    out.Write(text);
    out.Commit();
}

std::string DefaultSettingsPath() {
    const std::string folder = UserFolderPath(UserFolderKind::Settings);
    return folder.empty() ? folder : PathToUtf8(PathFromUtf8(folder) / kSettingsFileName);
}

}  // namespace brizolan
