// The player's settings: the file read line by line with its problems named by line, the
// changes written back into the player's own lines, whole or not at all, the command line
// over the file, and the keys the player binds.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "app/bindings.h"
#include "app/option_table.h"
#include "app/options.h"
#include "app/settings_store.h"
#include "platform/headless/headless.h"
#include "platform/key_names.h"
#include "support/fixture_data.h"

namespace brizolan {
namespace {

using testing::ReadText;
using testing::TempDir;
using testing::WriteText;
namespace fs = std::filesystem;

using Problems = std::vector<std::string>;

Settings Parse(const std::string& text, Problems* problems = nullptr) {
    Problems p;
    Settings s = ParseSettings(text, p);
    if (problems) *problems = p;
    return s;
}

TEST(SettingsFile, ValuesCommentsAndBadLinesByTheirNumbers) {
    // Every setting read, whatever the case, blanks and comments around it.
    const Settings s = Parse(
        "# the player's own comment\n"
        "; another\n"
        "\n"
        "[brizolan]\n"
        "fullscreen = no\n"
        "Scale=3\n"
        "integer_scale = yes ; crisp\n"
        "filter = Nearest\n"
        "display = 1\r\n"
        "volume = 40\n"
        "mute = on\n"
        "dead_zone = 30\n"
        "after_game = quit\n"
        "speed = 70\n"
        "reached_part = 4\n");
    EXPECT_FALSE(s.FullScreen);
    EXPECT_EQ(s.Scale, 3);
    EXPECT_TRUE(s.IntegerScale);
    EXPECT_EQ(s.Filter, ScaleFilter::Nearest);
    EXPECT_EQ(s.Display, 1);
    EXPECT_EQ(s.Volume, 40);
    EXPECT_TRUE(s.Mute);
    EXPECT_EQ(s.DeadZone, 30);
    EXPECT_EQ(s.After, AfterGame::Quit);
    EXPECT_EQ(s.Speed, 70);
    EXPECT_EQ(s.ReachedPart, 4);

    // Each bad line is named once, by its number, and its setting keeps the default.
    struct Case {
        std::string Text;
        std::string Problem;  // empty: none
    };
    const Case cases[] = {
        {"", ""},
        {"volume = 101",
         "line 1: volume takes a whole number from 0 to 100, not '101'; the "
         "default is used"},
        {"\n\nspeed = 49",
         "line 3: speed takes a whole number from 50 to 100, not '49'; the "
         "default is used"},
        {"scale = 2x",
         "line 1: scale takes a whole number from 1 to 8, not '2x'; the default "
         "is used"},
        {"mute = maybe", "line 1: mute takes yes or no, not 'maybe'; the default is used"},
        {"filter = cubic",
         "line 1: filter takes auto, nearest or linear, not 'cubic'; the "
         "default is used"},
        {"# ok\nvolume 50", "line 2: cannot be read; a setting is written as key = value"},
        {"colour = red", "line 1: unknown setting 'colour'; it is left as it is"},
        {"volume = 30\nvolume = 20",
         "line 2: volume is set already on line 1; this line is left out"},
        {"[brizolan", "line 1: cannot be read; a setting is written as key = value"},
        {"volume ; quiet = 5", "line 1: cannot be read; a setting is written as key = value"},
        // A line is read whole, however long: a long comment stays a comment.
        {"# " + std::string(300, 'x') + " volume = 0\n# " + std::string(300, 'y') + " words", ""},
        {"\xEF\xBB\xBF# a byte order mark first", ""},
    };
    for (const Case& c : cases) {
        Problems problems;
        const Settings d = Parse(c.Text, &problems);
        EXPECT_EQ(problems, c.Problem.empty() ? Problems{} : Problems{c.Problem}) << c.Text;
        EXPECT_EQ(d.Volume, c.Text.starts_with("volume = 30") ? 30 : 100);  // the first stays
        EXPECT_EQ(d.Speed, 100);
        EXPECT_EQ(d.Scale, 1);
    }
}

// The file as a run reads it: missing is the defaults; a bad line is named with the file;
// a file that is not a small regular one is named and not read (a pipe would block the
// start, a link to /dev/zero never end); garbage is named a few lines at a time.
TEST(SettingsFile, ReadAsARunReadsItAndOnlyWhenSmallAndRegular) {
    const std::string dir = TempDir("settings-load");
    ::mkfifo((dir + "/fifo.ini").c_str(), 0600);
    fs::create_symlink("/dev/zero", dir + "/zero.ini");
    std::ofstream(dir + "/s.ini") << "volume = 30\nbad\n";
    std::ofstream(dir + "/big.ini") << std::string(kMaxSettingsBytes + 1, '#');
    std::string garbage = "volume = 20\n";
    for (int i = 0; i < 1000; ++i) garbage += "\x1b[2J" + std::string(100000 / 1000, '=') + "\n";
    std::ofstream(dir + "/garbage.ini") << garbage;
    struct Case {
        const char* File;
        int Volume;
        Problems Reported;
    };
    const Case cases[] = {
        {"none.ini", 100, {}},
        {"s.ini", 30, {dir + "/s.ini:2: cannot be read; a setting is written as key = value"}},
        {"fifo.ini", 100, {"Cannot read file " + dir + "/fifo.ini: not a regular file"}},
        {"zero.ini", 100, {"Cannot read file " + dir + "/zero.ini: not a regular file"}},
        {"big.ini", 100, {"Cannot read file " + dir + "/big.ini: larger than 1 MiB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        std::unique_ptr<SettingsStore> store = SettingsFile(dir + "/" + c.File);
        Problems reported;
        const Settings read =
            ReadSettings(store, [&](const std::string& m) { reported.push_back(m); });
        EXPECT_EQ(read.Volume, c.Volume);
        EXPECT_EQ(reported, c.Reported);
        // A file that could not be read is not written back either.
        EXPECT_EQ(store != nullptr, c.Reported.empty() || c.Volume != 100);
    }
    std::unique_ptr<SettingsStore> store = SettingsFile(dir + "/garbage.ini");
    Problems reported;
    EXPECT_EQ(ReadSettings(store, [&](const std::string& m) { reported.push_back(m); }).Volume, 20);
    ASSERT_EQ(reported.size(), kSettingsProblemsShown + 1);
    EXPECT_EQ(reported.back(), dir + "/garbage.ini: and 995 more lines that cannot be read");
    for (const std::string& m : reported) EXPECT_EQ(m.find('\x1b'), std::string::npos) << m;
}

// Two games that end one after the other, and the player's own edit between them: each
// game's write-back changes only its own settings in the text the file holds then.
TEST(SettingsFile, AWriteBackKeepsWhatOthersChangedMeanwhile) {
    const std::string dir = TempDir("settings-two-games");
    const std::string path = dir + "/settings.ini";
    WriteText(path, "# mine\nvolume = 70\n");
    Settings start;
    start.Volume = 70;
    SettingsWriteBack a(SettingsFile(path), start), b(SettingsFile(path), start);
    Settings bNow = start;
    bNow.Volume = 50;
    b.Save(bNow, [](const std::string& m) { ADD_FAILURE() << m; });
    WriteText(path, ReadText(path) + "scale = 2 ; by hand\n");
    Settings aNow = start;
    aNow.Mute = true;
    a.Save(aNow, [](const std::string& m) { ADD_FAILURE() << m; });
    EXPECT_EQ(ReadText(path), "# mine\nvolume = 50\nscale = 2 ; by hand\nmute = yes\n");
}

TEST(SettingsFile, ChangesGoIntoThePlayersLinesAndTheRestStays) {
    struct Case {
        std::string Text;
        SettingValues Values;
        std::string Expected;
    };
    const Case cases[] = {
        // The value replaced in place, the inline comment and every other line kept.
        {"# mine\nvolume = 40 ; quiet at night\n\nscale = 2\n",
         {{"volume", "70"}},
         "# mine\nvolume = 70 ; quiet at night\n\nscale = 2\n"},
        // Keys the file lacks come at its end; a last line without its line end gets one.
        {"scale = 2",
         {{"mute", "yes"}, {"fullscreen", "no"}},
         "scale = 2\nmute = yes\nfullscreen = no\n"},
        {"", {{"volume", "10"}}, "volume = 10\n"},
        // Only the first line of a key (the one that was read) changes; a bad line of
        // another setting stays as the player wrote it.
        {"Volume=1\nvolume = 2\nspeed = fast\n",
         {{"volume", "90"}},
         "Volume= 90\nvolume = 2\nspeed = fast\n"},
        // Lines end as the file's own do: CR LF, or a lone CR as old Macintosh editors write,
        // each line its own, new lines as the first.
        {"a = 1\r\nvolume = 5\r\n", {{"volume", "6"}}, "a = 1\r\nvolume = 6\r\n"},
        {"volume = 5\rscale = 2\rmute = no\r",
         {{"volume", "6"}, {"speed", "80"}},
         "volume = 6\rscale = 2\rmute = no\rspeed = 80\r"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateSettingsText(c.Text, c.Values), c.Expected) << c.Text;

    // Only what the player changed at the window is written.
    Settings before, after;
    after.Volume = 60;
    after.FullScreen = false;
    EXPECT_EQ(ChangedValues(before, after),
              (SettingValues{{"fullscreen", "no"}, {"volume", "60"}}));
    EXPECT_TRUE(ChangedValues(before, before).empty());
}

// A full disk: the child may write no file larger than a few bytes (the limit a full file
// system gives), so the new text cannot be written; the old file must stay whole and no
// temporary file may be left beside it.
TEST(SettingsFile, AWriteThatFailsLeavesTheOldFileWhole) {
    const std::string dir = TempDir("settings-full");
    const std::string path = dir + "/brizolan/settings.ini";
    WriteFileAtomically(path, "volume = 40\n");  // makes the folder too
    EXPECT_EQ(ReadText(path), "volume = 40\n");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const rlimit tiny{8, 8};
        setrlimit(RLIMIT_FSIZE, &tiny);
        try {
            WriteFileAtomically(path, std::string(4096, '#') + "\nvolume = 90\n");
        } catch (const std::exception&) {
            _exit(3);  // the failure is reported
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_EQ(ReadText(path), "volume = 40\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/brizolan"), fs::directory_iterator()),
              1);

    WriteFileAtomically(path, "volume = 90\n");
    EXPECT_EQ(ReadText(path), "volume = 90\n");
}

TEST(SettingsFile, TheCommandLineGoesOverTheFileForOneRun) {
    Problems problems;
    const Settings file = ParseSettings(
        "fullscreen = no\nscale = 3\nvolume = 20\nspeed = 60\nreached_part = 3\n", problems);
    struct Case {
        std::vector<std::string> Args;
        bool Windowed;
        int Scale, Volume, Speed, Part;
    };
    const Case cases[] = {
        {{}, true, 3, 20, 60, 0},
        {{"--fullscreen", "--scale", "2"}, false, 2, 20, 60, 0},
        {{"--volume", "80", "--speed", "100"}, true, 3, 80, 100, 0},
        {{"--continue"}, true, 3, 20, 60, 3},  // where the player got to
        {{"--part", "5"}, true, 3, 20, 60, 5},
    };
    for (const Case& c : cases) {
        Options o = ParseOptions(c.Args);
        ApplySettings(o, file);
        EXPECT_EQ(o.Display.Windowed, c.Windowed);
        EXPECT_EQ(o.Display.Scale, c.Scale);
        EXPECT_EQ(o.Volume, c.Volume);
        EXPECT_EQ(o.Speed, c.Speed);
        EXPECT_EQ(o.Part, c.Part);
        // What the run starts with, which a change at the window is measured against: the
        // command line's value is never written back unless the player changes it.
        EXPECT_EQ(RunSettings(o, file).Volume, c.Volume);
    }
    // --windowed decides the file's fullscreen as --fullscreen does.
    Options windowed = ParseOptions({"--windowed"});
    ApplySettings(windowed, Settings{});
    EXPECT_TRUE(windowed.Display.Windowed);
    Options headless = ParseOptions({"--headless", "--max-ticks", "1"});
    EXPECT_TRUE(headless.NoSettings);  // a deterministic run reads no file
    EXPECT_EQ(PacedTickRate(ParseOptions({"--speed", "50"})), 50);
    EXPECT_EQ(PacedTickRate(ParseOptions({"--speed", "50", "--tick-rate", "1"})), 1);
    EXPECT_EQ(PacedTickRate(ParseOptions({"--speed", "50", "--tick-rate", "0"})), 0);
}

// The values a setting takes as docs/settings.md's table writes them, and its default.
std::pair<std::string, std::string> DocumentedValues(const OptionRow& row) {
    const Settings standard;
    auto code = [](std::string_view word) { return "`" + std::string(word) + "`"; };
    switch (row.Kind) {
        case OptionKind::Switch:
            return {"`yes`, `no`", code(FileText(row, row.Setting.Get(standard)))};
        case OptionKind::Number:
            return {std::to_string(row.Low) + " to " + std::to_string(row.High),
                    FileText(row, row.Setting.Get(standard))};
        case OptionKind::Choice: {
            std::string names;
            for (const NamedValue& v : row.Values)
                names += (names.empty() ? "" : ", ") + code(v.Name);
            return {names, code(FileText(row, row.Setting.Get(standard)))};
        }
        default: {
            std::string keys;
            for (std::uint16_t vk : standard.Keys[int(row.KeysOf)])
                keys += (keys.empty() ? "" : ", ") + NameForVk(vk);
            return {"key names", code(keys)};
        }
    }
}

// Every setting of the table is told of in the help, the manual page, the README and
// docs/settings.md, the last two with its values and default as the program has them, and
// the example file there reads without a problem.
TEST(SettingsFile, EverySettingIsDocumentedAndTheExampleReads) {
    const std::string docs = ReadText(BRIZOLAN_SOURCE_DIR "/docs/settings.md");
    const std::string manual = ReadText(BRIZOLAN_SOURCE_DIR "/packaging/brizolan.6");
    const std::pair<const char*, std::string> places[] = {
        {"help", HelpText()},
        {"manual", manual},
        {"README", ReadText(BRIZOLAN_SOURCE_DIR "/README.md")},
        {"docs/settings.md", docs}};
    int keys = 0;
    for (const OptionRow& row : OptionTable()) {
        if (row.Key.empty()) continue;
        const std::string key(row.Key);
        for (const auto& [place, text] : places)
            EXPECT_NE(text.find(key), std::string::npos) << place << ": " << key;
        const auto [values, standard] = DocumentedValues(row);
        const std::string docsRow = "| `" + key + "` | " + values + " | " + standard + " |";
        EXPECT_NE(docs.find(docsRow), std::string::npos) << docsRow;
        if (row.Kind != OptionKind::Keys) {
            // .BR scale " = 1..8"
            std::string range = values;
            range = std::regex_replace(range, std::regex("`"), "");
            range = std::regex_replace(range, std::regex(", "), "|");
            range = std::regex_replace(range, std::regex(" to "), "..");
            const std::string manualRow = ".BR " + key + " \" = " + range + "\"";
            EXPECT_NE(manual.find(manualRow), std::string::npos) << manualRow;
        } else {
            EXPECT_EQ(key, ActionKey(row.KeysOf));  // the names bindings.h gives the actions
            ++keys;
        }
    }
    EXPECT_EQ(keys, kActionCount);  // every action has its key list

    const auto begin = docs.find("```ini\n"), end = docs.find("```", begin + 7);
    ASSERT_NE(begin, std::string::npos);
    Problems problems;
    const Settings example = ParseSettings(docs.substr(begin + 7, end - begin - 7), problems);
    EXPECT_EQ(problems, Problems{});
    EXPECT_EQ(example.Volume, 70);
    EXPECT_EQ(example.Keys[int(Action::Choose)], (std::vector<std::uint16_t>{0x20, vk::Return}));
}

// --- Keys ----------------------------------------------------------------------------------

std::uint16_t Vk(const char* name) {
    return *VkForName(name);
}

TEST(PlayerKeys, BindingsFromTheFileAndKeysBoundTwice) {
    Problems problems;
    const std::string padding(200, ' ');  // a line is read whole, however long
    const Settings s = ParseSettings(
        "key_up = W, up\n"
        "key_down = S, W\n"  // W is bound already: the first binding stays
        "key_choose = Space, " +
            padding +
            "Bogus\n"
            "key_mute =\n"
            "key_left = A, B, C, D, E\n",
        problems);
    EXPECT_EQ(s.Keys[int(Action::Up)], (std::vector<std::uint16_t>{'W', vk::Up}));
    EXPECT_EQ(s.Keys[int(Action::Down)], (std::vector<std::uint16_t>{'S'}));
    EXPECT_EQ(s.Keys[int(Action::Choose)], (std::vector<std::uint16_t>{0x20}));
    EXPECT_TRUE(s.Keys[int(Action::Mute)].empty());  // no key mutes
    // The actions the file leaves alone keep their defaults.
    EXPECT_EQ(s.Keys[int(Action::Back)], (std::vector<std::uint16_t>{vk::Escape}));
    EXPECT_EQ(s.Keys[int(Action::Right)], DefaultBindings()[int(Action::Right)]);
    EXPECT_EQ(problems, (Problems{
                            "line 2: W is bound already on line 1; the first binding stays",
                            "line 3: no key is called 'Bogus' (brizolan --list-keys names "
                            "them); it is left out",
                            "line 5: key_left takes at most 4 keys; E is left out",
                        }));

    // A default key the file gives to another action leaves its old one.
    const Settings moved = ParseSettings("key_pause = K\n", problems);
    EXPECT_EQ(moved.Keys[int(Action::Up)], (std::vector<std::uint16_t>{vk::Up, vk::NumPad8}));
}

TEST(PlayerKeys, AReboundSteeringKeySteersAndTheDefaultNoLonger) {
    KeyBindings keys = DefaultBindings();
    keys[int(Action::Up)] = {'W'};
    HeadlessInput source;
    TDXInput input(source);
    input.SetKeys(SteeringTable(keys));
    struct Case {
        std::uint16_t Held;
        bool Up;
    };
    for (const Case c : {Case{'W', true}, Case{vk::Up, false}, Case{'K', false}}) {
        source.Held = {c.Held};
        input.PollInput();
        EXPECT_EQ(input.Has(StateUp), c.Up) << c.Held;
        source.Held.clear();
        input.PollInput();
    }
}

TEST(PlayerKeys, KeyPressesReachTheGameAsTheBindingsSay) {
    struct Case {
        std::uint16_t Pressed;
        std::optional<std::uint16_t> Game;
        std::optional<Action> Program;
    };
    // Today's keys: every key the game knows passes as it is, the program's own stay out.
    const KeyPressMap defaults(DefaultBindings());
    const Case today[] = {
        {vk::Return, vk::Return, {}},
        {vk::Escape, vk::Escape, {}},
        {'K', 'K', {}},
        {'Q', 'Q', {}},
        {Vk("-"), {}, Action::VolumeDown},
        {Vk("Keypad +"), {}, Action::VolumeUp},
        {'M', {}, Action::Mute},
        {'P', {}, Action::Pause},
        {Vk("Pause"), {}, Action::Pause},
        {Vk("F12"), {}, Action::Screenshot},
    };
    // Enter moved to Space and Up to W: the new keys give the game's codes, the old give
    // nothing; a key the player took from the program passes to the game.
    KeyBindings keys = DefaultBindings();
    keys[int(Action::Choose)] = {0x20};
    keys[int(Action::Up)] = {'W', 'K'};
    keys[int(Action::Mute)] = {};
    const KeyPressMap moved(keys);
    const Case rebound[] = {
        {0x20, vk::Return, {}}, {vk::Return, {}, {}}, {'W', vk::Up, {}},
        {vk::Up, {}, {}},       {'K', 'K', {}},       {'M', 'M', {}},
    };
    for (const auto& [map, cases] : {std::pair{&defaults, std::span<const Case>(today)},
                                     std::pair{&moved, std::span<const Case>(rebound)}})
        for (const Case& c : cases) {
            const KeyPress p = map->Translate(c.Pressed);
            EXPECT_EQ(p.GameKey, c.Game) << std::hex << c.Pressed;
            EXPECT_EQ(p.Program, c.Program) << std::hex << c.Pressed;
        }
}

}  // namespace
}  // namespace brizolan
