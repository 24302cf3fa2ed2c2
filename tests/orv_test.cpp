// The data-file tool: manifests, pack / list / extract round trips, and the check of what
// the game needs.
#include "tools/orv/orv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/error.h"
#include "support/error_message.h"
#include "support/fixture_data.h"
#include "tools/manifest/manifest.h"

namespace brizolan {
namespace {

using manifest::Manifest;
using manifest::ParseManifest;
using manifest::WriteManifest;
using testing::ErrorMessage;

// Puts each problem on its own line, so a failed check prints the full list. An empty list gives
// "", which is what the test of complete files compares with.
std::string Problems(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    return all;
}

using testing::WriteText;

// Both kinds go through WriteManifest and straight back through ParseManifest, and the structs are
// compared whole. The written text itself is not checked, so its layout may change as long as the
// parser follows.
TEST(Manifest, WritesAndReadsBackEveryField) {
    Manifest pictures;
    pictures.Kind = DataFileKind::Pictures;
    // The first entry sets nearly every field to something other than zero, and its four sizes 20,
    // 30, 1 and 2 all differ, so two swapped fields would show in the comparison.
    pictures.Pictures = {
        {"Font1", "font.png", 20, 30, 1, 2, true, 0xFF00FF, false},
        // A name with the bytes that separate fields and lines, and a non-ASCII one.
        {"a b=c%d\te\nf", "sub dir/x.png", 0, 0, 0, 0, false, 0x0000FF, true},
        {"pozadí", "p.png", 0, 0, 0, 0, false, 0, false},
    };
    EXPECT_EQ(ParseManifest(WriteManifest(pictures)), pictures);

    Manifest sounds;
    sounds.Kind = DataFileKind::Sounds;
    // The first sound leaves its numbers at zero and the second fills them all, with pan and
    // volume negative so that the sign must survive too. Pan -10000 has to be accepted here, while
    // the test of bad lines has 10001 refused.
    sounds.Sounds = {{"motor", "motor.wav", true, 0, 0, 0, 0},
                     {"husa", "husa.wav", false, 2, 44100, -10000, -2500}};
    EXPECT_EQ(ParseManifest(WriteManifest(sounds)), sounds);
}

TEST(Manifest, ReadsAHandWrittenOneWithDefaults) {
    // The text mixes a comment ahead of the version line, a CRLF ending, a blank line and a run of
    // spaces between words; the parser has to take all of them.
    Manifest m = ParseManifest(
        "# made by hand\r\n"
        "orv-manifest 1\n"
        "\n"
        "kind sounds\n"
        "sound   name=husa file=husa.wav max=2\n");
    ASSERT_EQ(m.Sounds.size(), 1u);
    // Only max was given, so looped falls back to false, and frequency, pan and volume to 0.
    EXPECT_EQ(m.Sounds[0], (manifest::SoundEntry{"husa", "husa.wav", false, 2, 0, 0, 0}));
}

TEST(Manifest, RefusesBadLinesNamingTheLine) {
    const std::string head = "orv-manifest 1\nkind pictures\n";
    // Expected is only a part of the message, mostly from the line number on, so the wording
    // around it is free. The empty text has no line to name and is looked up by the word alone. In
    // the escape cases, %4 ends before its second hex digit, while %zz has two characters that are
    // not hex.
    const struct {
        std::string Text, Expected;
    } cases[] = {
        {"", "empty"},
        {"orv-manifest 2\n", ":1: manifest version 2"},
        {"orv-manifest 1\npicture name=a file=a.png\n", ":2: the kind line must come before"},
        {head + "kind sounds\n", ":3: kind given twice"},
        {head + "sound name=a file=a.wav\n", ":3: a sound in a manifest of pictures"},
        {head + "picture file=a.png\n", ":3: missing name="},
        {head + "picture name=a\n", ":3: missing file="},
        {head + "picture name= file=a.png\n", ":3: name must be"},
        {head + "picture name=a file=a.png pattern=20\n", ":3: pattern=20 must be WIDTHxHEIGHT"},
        {head + "picture name=a file=a.png pattern=-1x5\n", ":3: pattern=-1x5"},
        {head + "picture name=a file=a.png key=FF00F\n", ":3: key=FF00F must be six hex digits"},
        {head + "picture name=a file=a.png transparent=yes\n",
         ":3: transparent=yes must be 0 or 1"},
        {head + "picture name=a file=a.png name=b\n", ":3: key \"name\" given twice"},
        {head + "picture name=a file=a.png colour=1\n", ":3: unknown key \"colour\""},
        {head + "picture name=a%4 file=a.png\n", ":3: cut escape"},
        {head + "picture name=a%zz file=a.png\n", ":3: bad escape"},
        {head + "picture name=a file=a.png\nwhatever\n", ":4: unknown line \"whatever\""},
        {"orv-manifest 1\nkind sounds\nsound name=a file=a.wav pan=10001\n",
         ":3: pan=10001 is outside"},
        {"orv-manifest 1\nkind sounds\nsound name=a file=a.wav volume=1\n",
         ":3: volume=1 is outside"},
        {"orv-manifest 1\nkind sounds\nsound name=a file=a.wav max=two\n",
         ":3: max=two is not a whole"},
    };
    for (const auto& c : cases) {
        const std::string message = ErrorMessage([&] { ParseManifest(c.Text, "m.txt"); });
        EXPECT_NE(message.find(c.Expected), std::string::npos)
            << "for " << c.Text << " got: " << message;
    }
}

// A folder with a manifest of each kind and their payloads, packed into data files.
class OrvFiles : public ::testing::Test {
  protected:
    // Runs before each test of this fixture. The payloads and manifests must be on disk before the
    // two Pack calls at the end, which read them.
    void SetUp() override {
        dir_ = testing::TempDir("orv");
        std::filesystem::create_directories(dir_ + "/art");
        // Three patterns of 22 x 8 side by side. Only the middle one, columns 22 to 43, has a
        // drawn part, in rows 3 to 7; the rest is the key colour.
        StoredPicture strip = testing::Picture(
            66, 8, [](int x, int y) { return x / 22 == 1 && y > 2 ? 0x123456u : testing::kKey; });
        // A grey slope: multiplying by 0x010101 puts the same value in all three channels. The
        // largest sum is 39 + 29 = 68, giving 0x444444, so no channel spills into the next.
        StoredPicture backdrop =
            testing::Picture(40, 30, [](int x, int y) { return 0x010101u * (x + y); });
        WriteFileBytes(dir_ + "/art/strip.png", EncodePng(strip));
        WriteFileBytes(dir_ + "/art/backdrop.png", EncodePng(backdrop));
        Wave tone{22050, 1, {0, 1000, -1000, 0, 500, -500}};
        // Two channels make these eight values four frames, which at 11025 Hz last about 0.0004 s;
        // the listing therefore shows a duration of 0.000s.
        Wave stereo{11025, 2, {0, 0, 100, -100, 200, -200, 0, 0}};
        WriteFileBytes(dir_ + "/art/tone.wav", EncodeWav(tone));
        WriteFileBytes(dir_ + "/art/stereo.wav", EncodeWav(stereo));
        // The payload names carry no folder, so they are found beside the manifest in art,
        // although the data file is written one level up. The %20 becomes a space in the stored
        // name.
        WriteText(dir_ + "/art/pictures.manifest",
                  "orv-manifest 1\nkind pictures\n"
                  "picture name=vrtule file=strip.png pattern=22x8 transparent=1 key=FF00FF\n"
                  "picture name=pozadi%20menu file=backdrop.png system=1\n");
        WriteText(dir_ + "/art/sounds.manifest",
                  "orv-manifest 1\nkind sounds\n"
                  "sound name=motor file=tone.wav looped=1\n"
                  "sound name=husa file=stereo.wav max=2 frequency=8000 pan=-300 volume=-150\n");
        orv::Pack(dir_ + "/art/pictures.manifest", dir_ + "/Data.orv");
        orv::Pack(dir_ + "/art/sounds.manifest", dir_ + "/Sound.orv");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

// Items must keep the manifest's order, since the records are looked up by index. The payloads are
// compared with the source files byte for byte, so Pack may not encode them anew.
TEST_F(OrvFiles, PackStoresTheManifestsItemsAndPayloads) {
    std::vector<PictureRecord> pictures = ParsePictureFile(ReadFileBytes(dir_ + "/Data.orv"));
    // ASSERT rather than EXPECT, because the lines below index into the vector and must not run on
    // a shorter one.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].Name, "vrtule");
    EXPECT_EQ(pictures[0].PatternWidth, 22);
    EXPECT_TRUE(pictures[0].Transparent);
    EXPECT_EQ(pictures[0].TransparentColor, 0xFF00FFu);
    EXPECT_EQ(pictures[0].Png, ReadFileBytes(dir_ + "/art/strip.png"));
    EXPECT_EQ(pictures[1].Name, "pozadi menu");
    EXPECT_TRUE(pictures[1].SystemMemory);

    std::vector<SoundRecord> sounds = ParseSoundFile(ReadFileBytes(dir_ + "/Sound.orv"));
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1], (SoundRecord{"husa", false, 2, 8000, -300, -150,
                                      ReadFileBytes(dir_ + "/art/stereo.wav")}));
}

TEST_F(OrvFiles, ListShowsEveryFieldWithSizesAndPatternCounts) {
    const std::string pictures = orv::List(dir_ + "/Data.orv");
    // The pattern count is worked out, not stored: 66 / 22 across times 8 / 8 down gives 3. A
    // pattern of 0x0 means the whole picture is one pattern, so the backdrop counts 1.
    EXPECT_NE(pictures.find("pictures, 2 items"), std::string::npos) << pictures;
    EXPECT_NE(pictures.find("picture \"vrtule\" size=66x8 pattern=22x8 skip=0x0 transparent=1 "
                            "key=FF00FF system=0 patterns=3"),
              std::string::npos)
        << pictures;
    EXPECT_NE(pictures.find("picture \"pozadi menu\" size=40x30 pattern=0x0 skip=0x0 transparent=0 "
                            "key=000000 system=1 patterns=1"),
              std::string::npos)
        << pictures;
    const std::string sounds = orv::List(dir_ + "/Sound.orv");
    // Frequency and rate are separate values: 8000 comes from the manifest line, 11025 from the
    // WAV itself.
    EXPECT_NE(sounds.find("sound \"husa\" looped=0 max=2 frequency=8000 pan=-300 volume=-150 "
                          "rate=11025 channels=2 duration=0.000s"),
              std::string::npos)
        << sounds;
    EXPECT_NE(sounds.find("sound \"motor\" looped=1"), std::string::npos) << sounds;
}

TEST_F(OrvFiles, ExtractThenPackGivesTheSameFile) {
    for (const char* file : {"/Data.orv", "/Sound.orv"}) {
        // The output is a folder named like the data file, as in out/Data.orv/vrtule.png. Nothing
        // here creates it or its parent, so Extract has to.
        const std::string out = dir_ + "/out" + file;
        // Extract returns the path of the manifest it wrote, and that goes straight into Pack.
        // Equal bytes at the end mean that order, fields, escaped names and payloads all survived
        // the trip.
        std::string manifestPath = orv::Extract(dir_ + file, out);
        orv::Pack(manifestPath, dir_ + "/again.orv");
        EXPECT_EQ(ReadFileBytes(dir_ + "/again.orv"), ReadFileBytes(dir_ + file)) << file;
    }
    // The payloads come out as they were stored.
    EXPECT_EQ(ReadFileBytes(dir_ + "/out/Data.orv/vrtule.png"),
              ReadFileBytes(dir_ + "/art/strip.png"));
}

TEST_F(OrvFiles, PackRefusesMissingOrBrokenPayloadsNamingThem) {
    WriteText(dir_ + "/art/broken.png", "not a png");
    // The three cases are a file that does not exist, one whose content is plain text, and a real
    // WAV given as a picture. When the file exists but does not decode, the message must name the
    // item as well as the file.
    const struct {
        std::string Line, Expected;
    } cases[] = {
        {"picture name=a file=nowhere.png", "nowhere.png"},
        {"picture name=a file=broken.png", "broken.png (item \"a\"): not a valid PNG"},
        {"picture name=a file=tone.wav", "tone.wav (item \"a\"): not a valid PNG"},
    };
    for (const auto& c : cases) {
        WriteText(dir_ + "/art/bad.manifest", "orv-manifest 1\nkind pictures\n" + c.Line + "\n");
        const std::string message =
            ErrorMessage([&] { orv::Pack(dir_ + "/art/bad.manifest", dir_ + "/bad.orv"); });
        EXPECT_NE(message.find(c.Expected), std::string::npos) << c.Line << " got: " << message;
    }
}

TEST_F(OrvFiles, ListAndCheckRefuseWhatIsNoDataFile) {
    WriteText(dir_ + "/junk.orv", "ORVANEL junk that is not a data file");
    EXPECT_THROW(orv::List(dir_ + "/junk.orv"), GameError);
    // List throws on such a file, but Check returns the failure as an entry in its list. It must
    // be the only entry: an unreadable file does not also bring a line for every item it lacks.
    std::vector<std::string> problems = orv::Check({dir_ + "/junk.orv"});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("junk.orv"), std::string::npos);
}

// The check of the items the game loads, on the complete data of the test fixtures.
class OrvCheck : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = testing::TempDir("orv-check"); }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Writes both data files into the test's folder and checks them together. Repeated calls reuse
    // the same paths, so each result belongs to the records just passed in.
    std::vector<std::string> CheckWith(const std::vector<PictureRecord>& pictures,
                                       const std::vector<SoundRecord>& sounds) {
        testing::WriteGameData(dir_, pictures, sounds);
        return orv::Check({dir_ + "/Data.orv", dir_ + "/Sound.orv"});
    }
    std::string dir_;
};

TEST_F(OrvCheck, PassesOnCompleteFiles) {
    EXPECT_EQ(Problems(CheckWith(testing::CachedGamePictures(), testing::GameSounds())), "");
}

// Each case starts from the complete pictures and spoils one thing, so exactly one problem must
// come back. A second one would mean that the check reports a single fault twice or trips over
// something unrelated.
TEST_F(OrvCheck, NamesEachMissingOrWrongItem) {
    using Pictures = std::vector<PictureRecord>;
    // Takes the vector by value, as the next helper does, so the cached pictures stay whole for
    // the cases that follow.
    auto without = [](Pictures p, const std::string& name) {
        std::erase_if(p, [&](const PictureRecord& r) { return r.Name == name; });
        return p;
    };
    // A name that matches no record changes nothing; the check would then find no problem and the
    // count below would fail, so a mistyped name does not pass unnoticed.
    auto changed = [](Pictures p, const std::string& name, auto change) {
        for (PictureRecord& r : p)
            if (r.Name == name) change(r);
        return p;
    };
    const Pictures& all = testing::CachedGamePictures();
    // Pattern counts follow from the sizes: a lower pattern height gives Font1 13 rows of 9, so
    // 117 in place of 81, and a width of 0 makes vrtule a single pattern. Font1 needs its count
    // exactly, while vrtule and vybuch only need a minimum. Cutting mrak to 20 bytes ends it
    // inside the PNG's header chunk.
    const struct {
        const char* What;
        Pictures Items;
        std::string Expected;
    } cases[] = {
        {"a missing picture", without(all, "Kour"), "picture \"Kour\" is missing"},
        {"a missing story page", without(all, "pribeh_cast_4"),
         "picture \"pribeh_cast_4\" is missing"},
        {"a font of 9 x 13 patterns",
         changed(all, "Font1", [](PictureRecord& r) { r.PatternHeight = 20; }),
         "picture \"Font1\" has 117 patterns, must have exactly 81"},
        {"a propeller of one pattern",
         changed(all, "vrtule", [](PictureRecord& r) { r.PatternWidth = 0; }),
         "picture \"vrtule\" has 1 patterns, must have at least 2"},
        {"an explosion of 5 patterns",
         changed(all, "vybuch", [](PictureRecord& r) { r.PatternWidth = 256; }),
         "picture \"vybuch\" has 5 patterns, must have at least 8"},
        {"a small backdrop",
         changed(all, "autori",
                 [](PictureRecord& r) {
                     // A valid PNG of plain black, so it decodes and only its size can be refused.
                     r.Png = EncodePng(testing::Picture(640, 480, [](int, int) { return 0u; }));
                 }),
         "picture \"autori\" is 640x480, must be 800x600"},
        {"a broken picture", changed(all, "mrak", [](PictureRecord& r) { r.Png.resize(20); }),
         "picture \"mrak\": the PNG does not decode"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> problems = CheckWith(c.Items, testing::GameSounds());
        ASSERT_EQ(problems.size(), 1u) << c.What << ":\n" << Problems(problems);
        EXPECT_NE(problems[0].find(c.Expected), std::string::npos) << c.What << ": " << problems[0];
        EXPECT_NE(problems[0].find("Data.orv"), std::string::npos) << problems[0];
    }

    std::vector<SoundRecord> sounds = testing::GameSounds();
    // With two sounds gone, both must be reported in one run, so the check goes on after its first
    // finding. There is a picture called vybuch as well, which is why the expected text includes
    // the word sound.
    std::erase_if(sounds,
                  [](const SoundRecord& s) { return s.Name == "husa" || s.Name == "vybuch"; });
    std::vector<std::string> problems = CheckWith(all, sounds);
    ASSERT_EQ(problems.size(), 2u) << Problems(problems);
    EXPECT_NE(problems[0].find("Sound.orv: sound \"husa\" is missing"), std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find("Sound.orv: sound \"vybuch\" is missing"), std::string::npos)
        << problems[1];
}

TEST_F(OrvCheck, TheLastItemOfANameIsTheOneTheGameUses) {
    // The game's lists keep the last of a name, so a good item followed by a bad one fails.
    std::vector<PictureRecord> pictures = testing::CachedGamePictures();
    // A copy, not a reference: the push_back below may move the vector's storage.
    PictureRecord font = *std::find_if(pictures.begin(), pictures.end(),
                                       [](const PictureRecord& r) { return r.Name == "Font1"; });
    // The narrower pattern doubles the columns, so the count goes from 81 to 162.
    font.PatternWidth = 10;
    pictures.push_back(font);
    std::vector<std::string> problems = CheckWith(pictures, testing::GameSounds());
    // One problem only: the good Font1 earlier in the list does not hide the bad one, and the
    // repeated name is not itself reported.
    ASSERT_EQ(problems.size(), 1u) << Problems(problems);
    EXPECT_NE(problems[0].find("\"Font1\" has 162 patterns"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace brizolan
