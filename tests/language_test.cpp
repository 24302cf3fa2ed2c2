// The game's languages: which one a run speaks (the command line, the settings, the
// locale), the catalogue's lookups, and the English run of the real program against the
// Czech one.
#include "game/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>

#include "app/options.h"
#include "game/formek.h"
#include "platform/headless/headless.h"
#include "support/fixture_data.h"
#include "support/program_runs.h"

namespace brizolan::testing {
namespace {

constexpr auto Cs = Language::Czech;
constexpr auto En = Language::English;

TEST(Language, ALocaleOfEnIsEnglishAndEveryOtherCzech) {
    const std::pair<const char*, Language> cases[] = {
        {"en_GB.UTF-8", En}, {"en_US", En},       {"en", En},  {"en.UTF-8", En},
        {"en@quot", En},     {"cs_CZ.UTF-8", Cs}, {"C", Cs},   {"C.UTF-8", Cs},
        {"POSIX", Cs},       {"de_DE.UTF-8", Cs}, {"eng", Cs}, {"", Cs}};
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(LanguageOfLocale(locale), language) << locale;
}

// The environment of one case: each variable set to its value, or unset for none.
class Locale {
  public:
    Locale(std::optional<std::string> all, std::optional<std::string> messages,
           std::optional<std::string> lang) {
        Set("LC_ALL", all);
        Set("LC_MESSAGES", messages);
        Set("LANG", lang);
    }
    ~Locale() {
        for (const auto& [name, value] : old_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;

  private:
    void Set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        old_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> old_;
};

TEST(Language, TheCommandLineThenTheSettingsThenTheFirstLocaleVariableSet) {
    using Opt = std::optional<std::string>;
    struct Case {
        const char* Name;
        std::vector<std::string> Args;
        const char* SettingsFile;  // the file's text
        Opt All, Messages, Lang;
        Language Expected;
    };
    const std::vector<Case> cases = {
        {"nothing says", {}, "", {}, {}, {}, Cs},
        {"LANG", {}, "", {}, {}, "en_GB.UTF-8", En},
        {"LC_MESSAGES over LANG", {}, "", {}, "en_US.UTF-8", "cs_CZ.UTF-8", En},
        {"LC_ALL over both", {}, "", "cs_CZ.UTF-8", "en_US.UTF-8", "en_GB.UTF-8", Cs},
        {"an empty one is not set", {}, "", "", "", "en_GB.UTF-8", En},
        {"the setting over the locale", {}, "language = cs\n", {}, {}, "en_GB.UTF-8", Cs},
        {"the setting's auto", {}, "language = AUTO\n", {}, {}, "en_GB.UTF-8", En},
        {"the command line over both", {"--language", "en"}, "language = cs\n", {}, {}, "C", En},
        {"a headless run reads no locale",
         {"--headless", "--max-ticks", "1"},
         "",
         {},
         {},
         "en_GB.UTF-8",
         Cs},
        {"nor does a script's", {"--script", "s.txt"}, "", {}, {}, "en_GB.UTF-8", Cs},
        {"but it hears the command line",
         {"--headless", "--max-ticks", "1", "--language", "en"},
         "",
         {},
         {},
         "C",
         En},
    };
    for (const Case& c : cases) {
        const Locale locale(c.All, c.Messages, c.Lang);
        Options o = ParseOptions(c.Args);
        std::vector<std::string> problems;
        const Settings s = ParseSettings(c.SettingsFile, problems);
        EXPECT_TRUE(problems.empty()) << c.Name;
        if (!o.NoSettings) ApplySettings(o, s);
        EXPECT_EQ(RunLanguage(o), c.Expected) << c.Name;
    }
    // "auto" is the file's word alone: leaving the option out says it on the command line.
    EXPECT_THROW(ParseOptions({"--language", "auto"}), UsageError);
    EXPECT_THROW(ParseOptions({"--language", "de"}), UsageError);
}

TEST(Language, TheCatalogueTranslatesByTextAndContextAndElseKeepsTheCzech) {
    EXPECT_EQ(Translate(En, "Konec", "menu"), "Quit");
    EXPECT_EQ(Translate(En, "Konec", "ending"), "The End");
    EXPECT_EQ(Translate(En, "Konec!"), "Game over!");
    // A text of no entry, or of another context, stays Czech; Czech is the source itself.
    EXPECT_EQ(Translate(En, "Konec"), "Konec");
    EXPECT_EQ(Translate(En, "Není v katalogu"), "Není v katalogu");
    EXPECT_EQ(Translate(Cs, "Nová Hra"), "Nová Hra");
    EXPECT_EQ(PictureSuffix(Cs), "");
    // Every entry of the compiled table is a translation: none empty, none its own msgid.
    ASSERT_FALSE(EnglishCatalogue().empty());
    for (const CatalogueEntry& e : EnglishCatalogue()) {
        EXPECT_FALSE(e.Text.empty()) << e.Czech;
        EXPECT_NE(e.Text, e.Czech);
    }
}

#ifdef BRIZOLAN_BINARY
// The fields an English trace may differ in: the text lines, their origins and the names
// of the pictures with text (the English ones end in "_en"). Everything else is the same
// game, tick for tick.
std::string Masked(const std::string& trace) {
    static const std::regex texts(R"re("Text(Line|X)[1-4]":("([^"\\]|\\.)*"|-?[0-9]+))re");
    static const std::regex pictures(R"re(_en")re");
    return std::regex_replace(std::regex_replace(trace, texts, "\"Text$1\":_"), pictures, "\"");
}

// The same scripts in both languages: the menus to a crash in the endless game, and the
// last part to the landing and both endings.
// A run decodes only its own language's pictures: the Czech one none of the English ones
// (a third of the data file, and of the start-up), the English one both, as the English
// pictures fall back on the Czech where a picture has no text.
TEST(Language, ARunDecodesOnlyThePicturesOfItsLanguage) {
    const std::string dir = TempDir("language-pictures");
    WriteGameData(dir);
    InFolder in(dir);
    for (const Language language : {Cs, En}) {
        HeadlessDisplay display;
        HeadlessInput input;
        TFormek formek(display, nullptr, input, TDXTimer::kDefaultTickRate);
        formek.Game.TextLanguage = language;
        formek.FormCreate();
        EXPECT_NE(formek.ImageList.TryFindPicture("autori"), nullptr);
        EXPECT_EQ(formek.ImageList.TryFindPicture("autori_en") != nullptr, language == En);
    }
}

TEST(RealProgram, AnEnglishTraceDiffersFromTheCzechOnlyInTheTexts) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::string dir = TempDir("real-english");
    WriteText(dir + "/menus.txt",
              "seed 31\nkey Down\nkey Enter\nkey Escape\nkey Enter\ntick 60\nkey Down\n"
              "key Enter\nkey Down\nkey Enter\ntick 60\nkey Escape\nkey Enter\n"
              "tick 300\nkey Escape\ntick 5\nkey Enter\ntick 3000\n");
    const std::string landing =
        std::string(BRIZOLAN_SOURCE_DIR) + "/tests/fixtures/part5_landing.txt";
    for (const std::string& script : {dir + "/menus.txt", landing}) {
        std::string traces[2];
        for (int l = 0; l < 2; ++l) {
            std::vector<std::string> args = {"--headless",    "--data-dir", BRIZOLAN_DATA_DIR,
                                             "--script",      script,       "--trace",
                                             dir + "/t.jsonl"};
            if (l == 1) args.insert(args.end(), {"--language", "en"});
            const ProgramOutput o = RunReal(dir, args);
            ASSERT_EQ(o.Status, 0) << o.Err;
            traces[l] = ReadText(dir + "/t.jsonl");
        }
        EXPECT_NE(traces[0], traces[1]) << script;
        EXPECT_TRUE(Masked(traces[0]) == Masked(traces[1])) << script;
        const bool menus = script != landing;
        for (const char* english :
             menus ? std::vector<const char*>{"\"New Game\"", "\"Credits\"", "\"Endless Game\"",
                                              "\"Quit?\"", "\"Game over!\""}
                   : std::vector<const char*>{"\"pozadi_Hra2_en\""})
            EXPECT_NE(traces[1].find(english), std::string::npos) << english;
    }
}

// Nothing on the command line or in the settings: a run with a window speaks the locale's
// language (the dummy video driver makes the window without a screen).
TEST(RealProgram, AWindowedRunFollowsTheLocale) {
    SKIP_WITHOUT_THE_PROGRAM();
    const std::string dir = TempDir("real-locale");
    const std::pair<const char*, const char*> cases[] = {
        {"LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8", "\"New Game\""},
        {"LC_ALL= LC_MESSAGES= LANG=cs_CZ.UTF-8", "\"Nov\u00e1 Hra\""},
        {"LC_ALL= LC_MESSAGES=en_US.UTF-8 LANG=cs_CZ.UTF-8", "\"New Game\""}};
    for (const auto& [locale, first] : cases) {
        const ProgramOutput o =
            RunReal(dir,
                    {"--windowed", "--no-settings", "--data-dir", BRIZOLAN_DATA_DIR, "--max-ticks",
                     "3", "--trace", dir + "/t.jsonl"},
                    std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + locale);
        ASSERT_EQ(o.Status, 0) << o.Err;
        EXPECT_NE(ReadText(dir + "/t.jsonl").find("\"TextLine1\":" + std::string(first)),
                  std::string::npos)
            << locale;
    }
}
#endif

}  // namespace
}  // namespace brizolan::testing
