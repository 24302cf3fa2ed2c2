// The window's options on the command line (their usage errors stand with all the others in
// program_test.cpp), and the help text and the manual page telling
// the same options, keys and data folder.
#include "app/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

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

// The options the help lists, each with the word for its value ("" for a switch).
std::map<std::string, std::string> HelpOptions() {
    std::map<std::string, std::string> options;
    std::istringstream lines(HelpText());
    const std::regex entry(R"(^  (--[a-z-]+)(?: ([A-Z]+))?(?:\s|$).*)");
    std::smatch m;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_match(line, m, entry)) options[m[1]] = m[2];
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

TEST(HelpAndManual, ListTheSameOptionsAndTheProgramReadsThemAll) {
    const auto help = HelpOptions();
    const auto manual = ManualOptions();
    std::set<std::string> helpNames;
    for (const auto& [name, value] : help) helpNames.insert(name);
    EXPECT_EQ(helpNames, manual);
    for (const char* name :
         {"--windowed", "--scale", "--integer-scale", "--filter", "--data-dir", "--help"})
        EXPECT_TRUE(helpNames.count(name)) << name;

    // Each one listed is read by the command line, with a value of the kind it names.
    const std::map<std::string, std::string> values = {
        {"N", "1"},      {"HZ", "100"}, {"DIR", "."},      {"FILE", "f"},
        {"F", "linear"}, {"V", "off"},  {"R", "software"}, {"PERCENT", "80"}};
    for (const auto& [name, word] : help) {
        Args args{name};
        if (!word.empty()) {
            ASSERT_TRUE(values.count(word)) << name << " " << word;
            args.push_back(values.at(word));
        }
        if (name == "--headless") args.insert(args.end(), {"--max-ticks", "1"});
        EXPECT_NO_THROW(ParseOptions(args)) << Joined(args);
    }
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
