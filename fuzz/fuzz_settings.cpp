// Fuzzing the settings file's reader and its write-back, which a player edits by hand and the
// program then rewrites: whatever the text, it reads; a few settings changed as a run
// changes them (chosen by the input's first bytes) are written back into it, and the text
// written reads again as the changed values and, for every other setting, as before. No line
// is lost: each line of the text but a changed setting's own stays, in its order, with its
// line end, and the changed settings the text lacked follow it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/option_table.h"
#include "app/settings.h"
#include "fuzz/fuzz_entry.h"

namespace {

using namespace brizolan;

// The changes an input asks for: its first byte is their number (0 to 3), then two bytes
// each, the setting (of those a run writes back) and its new value.
constexpr std::size_t kMaxChanges = 3;

std::vector<const OptionRow*> WrittenBackRows() {
    std::vector<const OptionRow*> rows;
    for (const OptionRow& row : OptionTable())
        if (row.WrittenBack) rows.push_back(&row);
    return rows;
}

long long ValueOf(const OptionRow& row, std::uint8_t pick) {
    switch (row.Kind) {
        case OptionKind::Number:
            return row.Low + pick % (row.High - row.Low + 1);
        case OptionKind::Choice:
            return row.Values[pick % row.Values.size()].Number;
        default:
            return pick % 2;
    }
}

// The text's lines, each with its end: "\n", "\r\n", a lone "\r", or none at the end.
std::vector<std::string_view> LinesWithEnds(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        auto end = text.find_first_of("\r\n");
        if (end == std::string_view::npos)
            end = text.size();
        else
            end += text.substr(end, 2) == "\r\n" ? 2 : 1;
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return lines;
}

// The key a "key = value" line names, as the reader takes it: before the first "=" or ":",
// blanks around it dropped, in lower case.
std::string KeyOf(std::string_view line) {
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    line = line.substr(0, line.find_first_of("=:"));
    constexpr std::string_view kBlanks = " \t\v\f\r\n";
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(kBlanks)));
    line = line.substr(0, line.find_last_not_of(kBlanks) + 1);
    std::string key;
    for (char c : line) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return key;
}

[[noreturn]] void Finding(const std::string& what, std::string_view before,
                          std::string_view after) {
    std::cerr << what << "\n--- the text read:\n"
              << before << "\n--- the text written:\n"
              << after << "\n";
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<const OptionRow*> rows = WrittenBackRows();
    std::size_t at = 0;
    const std::size_t changes = size > 0 ? data[at++] % (kMaxChanges + 1) : 0;
    std::vector<std::pair<const OptionRow*, long long>> picks;
    for (; picks.size() < changes && at + 2 <= size; at += 2) {
        const OptionRow* row = rows[data[at] % rows.size()];
        picks.emplace_back(row, ValueOf(*row, data[at + 1]));
    }
    const std::string_view text(reinterpret_cast<const char*>(data) + at, size - at);

    std::vector<std::string> problems;
    const Settings read = ParseSettings(text, problems);
    Settings wanted = read;
    for (const auto& [row, value] : picks) row->Setting.Set(wanted, {value, {}});
    const SettingValues values = ChangedValues(read, wanted);
    const std::string written = UpdateSettingsText(text, values);

    problems.clear();
    const Settings again = ParseSettings(written, problems);
    for (const OptionRow& row : OptionTable()) {
        if (row.Key.empty() || !row.Setting.Get) continue;
        const OptionValue want = row.Setting.Get(wanted), got = row.Setting.Get(again);
        if (want.Number != got.Number || want.Text != got.Text)
            Finding(std::string(row.Key) + " reads back as " + FileText(row, got) + ", not " +
                        FileText(row, want),
                    text, written);
    }
    if (again.Keys != wanted.Keys) Finding("the keys read back as others", text, written);

    // Line by line: the same lines, but for at most one of each changed setting, which keeps
    // what stands before its "=" and its line end; then the settings the text lacked.
    const std::vector<std::string_view> in = LinesWithEnds(text), out = LinesWithEnds(written);
    if (out.size() < in.size()) Finding("lines were lost", text, written);
    std::vector<bool> replaced(values.size(), false);
    auto changedKey = [&](const std::string& key) -> std::ptrdiff_t {
        for (std::size_t v = 0; v < values.size(); ++v)
            if (values[v].first == key) return static_cast<std::ptrdiff_t>(v);
        return -1;
    };
    for (std::size_t i = 0; i < in.size(); ++i) {
        std::string_view a = in[i], b = out[i];
        // The last line of a text without a line end may get one.
        if (i + 1 == in.size() && a.find_first_of("\r\n") == std::string_view::npos)
            b = b.substr(0, b.find_first_of("\r\n"));
        if (a == b) continue;
        const auto v = changedKey(KeyOf(a));
        const auto eq = a.find_first_of("=:");
        const std::size_t aEnd = a.find_first_of("\r\n"), bEnd = b.find_first_of("\r\n");
        const bool sameEnd =
            (aEnd == std::string_view::npos ? std::string_view() : a.substr(aEnd)) ==
            (bEnd == std::string_view::npos ? std::string_view() : b.substr(bEnd));
        if (v < 0 || replaced[v] || eq == std::string_view::npos ||
            b.substr(0, eq + 1) != a.substr(0, eq + 1) || !sameEnd)
            Finding("line " + std::to_string(i + 1) + " changed, and it is no changed setting's",
                    text, written);
        replaced[v] = true;
    }
    for (std::size_t i = in.size(); i < out.size(); ++i) {
        const auto v = changedKey(KeyOf(out[i]));
        if (v < 0 || replaced[v])
            Finding("a line was added that sets nothing changed", text, written);
        replaced[v] = true;
    }
    for (std::size_t v = 0; v < values.size(); ++v)
        if (!replaced[v]) Finding(values[v].first + " was not written", text, written);
    return 0;
}
