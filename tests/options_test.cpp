// The window's options on the command line (their usage errors stand with all the others in
// program_test.cpp), and the help text, the manual page and the README telling the options
// of the table, the keys and the data folder.
#include "app/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/option_table.h"
#include "support/fixture_data.h"

namespace brizolan {
namespace {

using testing::ReadText;

using Args = std::vector<std::string>;

auto Fields(const DisplayOptions& d) {
    return std::tuple(d.Windowed, d.Scale, d.IntegerScale, d.Filter, d.Vsync, d.Path);
}

std::string Joined(const Args& args) {
    std::string s;
    for (const std::string& a : args) s += (s.empty() ? "" : " ") + a;
    return s;
}

TEST(DisplayOptions, GoodValuesSetTheWindow) {
    using enum ScaleFilter;
    struct Case {
        Args Given;
        bool Windowed;
        int Scale;
        bool IntegerScale;
        std::optional<ScaleFilter> Filter;
        bool Vsync = true;
        PresentPath Path = PresentPath::Auto;
    };
    const Case cases[] = {
        {{}, false, 1, false, {}},  // the game's own: full screen, filter by the scale
        {{"--windowed"}, true, 1, false, {}},
        {{"--scale", "1"}, false, 1, false, {}},
        {{"--scale", "3"}, false, 3, false, {}},
        {{"--scale", "8"}, false, 8, false, {}},
        {{"--integer-scale"}, false, 1, true, {}},
        {{"--filter", "nearest"}, false, 1, false, Nearest},
        {{"--filter", "linear"}, false, 1, false, Linear},
        {{"--windowed", "--scale", "2", "--integer-scale", "--filter", "linear"},
         true,
         2,
         true,
         Linear},
        {{"--vsync", "off"}, false, 1, false, {}, false},
        {{"--vsync", "on", "--renderer", "gpu"}, false, 1, false, {}, true, PresentPath::Gpu},
        {{"--renderer", "software"}, false, 1, false, {}, true, PresentPath::Software},
    };
    for (const Case& c : cases) {
        const Options o = ParseOptions(c.Given);
        EXPECT_EQ(Fields(o.Display),
                  std::tuple(c.Windowed, c.Scale, c.IntegerScale, c.Filter, c.Vsync, c.Path))
            << Joined(c.Given);
        EXPECT_FALSE(o.Headless) << Joined(c.Given);
    }
}

// --- The help and the manual page --------------------------------------------------------

std::string ManualPage() {
    return ReadText(BRIZOLAN_SOURCE_DIR "/packaging/brizolan.6");
}

// The options the help lists.
std::set<std::string> HelpOptions() {
    std::set<std::string> options;
    std::istringstream lines(HelpText());
    const std::regex entry(R"(^  (?:-[a-z], )?(--[a-z-]+)(?: [A-Z]+)?(?:\s|$).*)");
    std::smatch m;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_match(line, m, entry)) options.insert(m[1]);
    return options;
}

// The options of the manual page's OPTIONS section: the tag line after each .TP.
std::set<std::string> ManualOptions() {
    std::set<std::string> options;
    std::istringstream lines(ManualPage());
    bool inOptions = false, tag = false;
    const std::regex option(R"(--[a-z-]+)");
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
        if (inOptions && tag) {
            // roff writes a hyphen as \-
            const std::string plain = std::regex_replace(line, std::regex(R"(\\-)"), "-");
            for (std::sregex_iterator i(plain.begin(), plain.end(), option), end; i != end; ++i)
                options.insert(i->str());
        }
        tag = line == ".TP";
    }
    return options;
}

// The options README's table names: each `--option` of its Options section.
std::set<std::string> ReadmeOptions() {
    const std::string readme = ReadText(BRIZOLAN_SOURCE_DIR "/README.md");
    const auto begin = readme.find("\n## Options\n");
    const std::string section = readme.substr(begin, readme.find("\n## ", begin + 1) - begin);
    std::set<std::string> options;
    const std::regex option(R"(`(--[a-z-]+))");
    for (std::sregex_iterator i(section.begin(), section.end(), option), end; i != end; ++i)
        options.insert((*i)[1]);
    return options;
}

// A value the command line takes for the row.
std::string SampleValue(const OptionRow& row) {
    switch (row.Kind) {
        case OptionKind::Number:
            return std::to_string(row.High);
        case OptionKind::Choice:
            for (const NamedValue& v : row.Values)
                if (!v.FileOnly) return std::string(v.Name);
            return {};
        case OptionKind::Text:
            return "f";
        default:
            return {};
    }
}

TEST(HelpAndManual, ListEveryOptionOfTheTableAndTheProgramReadsThemAll) {
    std::set<std::string> flags;
    for (const OptionRow& row : OptionTable())
        if (!row.Flag.empty()) flags.insert(std::string(row.Flag));
    EXPECT_EQ(HelpOptions(), flags);
    EXPECT_EQ(ManualOptions(), flags);
    EXPECT_EQ(ReadmeOptions(), flags);

    // Each one is read by the command line, with a value of its kind.
    for (const OptionRow& row : OptionTable()) {
        if (row.Flag.empty()) continue;
        Args args{std::string(row.Flag)};
        if (row.Kind != OptionKind::Switch) args.push_back(SampleValue(row));
        if (row.Flag == "--headless") args.insert(args.end(), {"--max-ticks", "1"});
        EXPECT_NO_THROW(ParseOptions(args)) << Joined(args);
    }
    EXPECT_TRUE(ParseOptions({"-h"}).Help);
}

TEST(HelpAndManual, NameTheSameKeysAndTheDataFolder) {
    const std::string help = HelpText(), manual = ManualPage();
    for (const char* words :
         {"H J K L", "numeric pad", "Up", "Down", "Enter", "Escape", "Alt+Enter", "F11", "gamepad",
          "A or Start", "B or Back", "D-pad", "Data.orv", "Sound.orv", "working directory",
          "installed with", "\\-\\-data\\-dir"}) {
        const std::string inHelp = std::regex_replace(words, std::regex(R"(\\-)"), "-");
        EXPECT_NE(help.find(inHelp), std::string::npos) << "help: " << inHelp;
        EXPECT_NE(manual.find(words), std::string::npos) << "manual: " << words;
    }
}

}  // namespace
}  // namespace brizolan
