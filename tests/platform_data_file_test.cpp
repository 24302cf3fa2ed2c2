// The data files: every field written and read back, the PNG and WAV payloads, and what
// LoadDataFile makes of a good, a missing and a broken file (the broken files in all their
// kinds are the reliability tests').
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/error.h"
#include "platform/headless/headless.h"
#include "platform/picture.h"
#include "platform/wave.h"
#include "support/error_message.h"
#include "support/fixture_data.h"
#include "support/surface_rows.h"

namespace brizolan::testing {

namespace {

using Bytes = std::vector<std::uint8_t>;

Wave Tone(int rate, int channels, int frames) {
    Wave w;
    w.Rate = rate;
    w.Channels = channels;
    for (int i = 0; i < frames * channels; ++i)
        w.Samples.push_back(static_cast<std::int16_t>(i * 977 - 30000));
    return w;
}

PictureRecord TwoByTwo(const std::string& name) {
    return Record(name, PictureFromRows({"ab", "cd"}));
}

SoundRecord ShortSound(const std::string& name) {
    return {name, false, 0, 0, 0, 0, EncodeWav(Tone(8000, 1, 4))};
}

// What a decoder makes of the bytes: the payload, or none for its error.
template <typename Decoded>
std::optional<Decoded> Outcome(Decoded (*decode)(std::span<const std::uint8_t>),
                               const Bytes& bytes) {
    try {
        return decode(bytes);
    } catch (const GameError&) {
        return std::nullopt;
    }
}

}  // namespace

TEST(DataFile, EveryFieldIsWrittenAndReadBack) {
    PictureRecord font = Record("Font1", PictureFromRows({"a.b.", "c.d."}), 2, 1, true);
    font.SkipWidth = 3;
    font.SkipHeight = 4;
    font.TransparentColor = 0x00FE01;
    font.SystemMemory = true;
    PictureRecord ground = Record("texture", PictureFromRows({"ab"}), 0, 0, false);
    ground.TransparentColor = 0;
    PictureRecord accented = TwoByTwo("strom\xE9");  // names are bytes, Windows-1250 here
    const std::vector<PictureRecord> pictures = {font, ground, accented};
    EXPECT_EQ(ParsePictureFile(WritePictureFile(pictures)), pictures);

    const std::vector<SoundRecord> sounds = {
        {"motor", true, 0, 44100, -10000, -10000, EncodeWav(Tone(22050, 2, 5))},
        {"husa", false, 2, 0, 10000, 0, EncodeWav(Tone(11025, 1, 3))},
        {"vybuch", false, 1024, 384000, 0, -1, EncodeWav(Tone(8000, 1, 1))},
    };
    EXPECT_EQ(ParseSoundFile(WriteSoundFile(sounds)), sounds);

    EXPECT_TRUE(ParsePictureFile(WritePictureFile(std::vector<PictureRecord>{})).empty());
    EXPECT_TRUE(ParseSoundFile(WriteSoundFile(std::vector<SoundRecord>{})).empty());
}

TEST(DataFile, UnfilteredPicturesDecodeAsTheGeneralDecoderDecodesThem) {
    // Noise, so that the compressed rows span several IDAT chunks.
    std::uint32_t seed = 1;
    const StoredPicture noise = Picture(97, 61, [&](int, int) {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    });
    const Bytes png = EncodePng(noise, PngFilters::None);
    ASSERT_GT(png.size(), 2 * 8192u);  // three IDAT chunks of libpng's size at least
    EXPECT_EQ(DecodePng(png), noise);
    // Damaged at the chunks' headers and ends and here and there between, and cut short at
    // the same places: both decoders give the same picture or both the error.
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < png.size(); i += (i < 64 || i + 64 > png.size()) ? 1 : 89)
        places.push_back(i);
    for (std::size_t i : places) {
        Bytes damaged = png, cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(i));
        damaged[i] ^= 0x41;
        EXPECT_EQ(Outcome(DecodePng, damaged), Outcome(DecodePngGeneral, damaged)) << "byte " << i;
        EXPECT_EQ(Outcome(DecodePng, cut), Outcome(DecodePngGeneral, cut)) << "cut at " << i;
        // What the load's check passes, the decoding decodes, at the size the check said.
        for (const Bytes* bytes : {&damaged, &cut}) {
            Bytes scratch;
            if (const std::optional<PictureSize> size = CheckDataFilePicture(*bytes, scratch)) {
                const std::optional<StoredPicture> decoded = Outcome(DecodePng, *bytes);
                ASSERT_TRUE(decoded) << "byte " << i;
                EXPECT_EQ(size->Width, decoded->Width);
                EXPECT_EQ(size->Height, decoded->Height);
            }
        }
    }
    // The quick path's pictures pass the check, in one IDAT chunk or several; the general
    // decoder's (filtered rows) are left to a decoding.
    Bytes scratch;
    const Bytes small = EncodePng(PictureFromRows({"ab", "cd", "e."}), PngFilters::None);
    for (const Bytes* bytes : {&png, &small}) {
        const std::optional<PictureSize> size = CheckDataFilePicture(*bytes, scratch);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->Width, DecodePng(*bytes).Width);
        EXPECT_EQ(size->Height, DecodePng(*bytes).Height);
    }
    EXPECT_FALSE(CheckDataFilePicture(EncodePng(noise, PngFilters::Adaptive), scratch));
}

TEST(DataFile, PlainWavsDecodeAsSdlsLoaderDecodesThem) {
    for (const Wave& wave : {Tone(22050, 1, 7), Tone(44100, 2, 5), Tone(8000, 2, 0)}) {
        const Bytes wav = EncodeWav(wave);
        EXPECT_EQ(Outcome(DecodeWav, wav), Outcome(DecodeWavGeneral, wav));
        // Every byte of the header damaged, a sample or two, and cut at every length: both
        // give the same sound or both the error.
        for (std::size_t i = 0; i <= wav.size(); ++i) {
            const Bytes cut(wav.begin(), wav.begin() + static_cast<std::ptrdiff_t>(i));
            EXPECT_EQ(Outcome(DecodeWav, cut), Outcome(DecodeWavGeneral, cut)) << "cut at " << i;
            if (i == wav.size()) break;
            for (std::uint8_t flip : {0x01, 0x41, 0x80}) {
                Bytes damaged = wav;
                damaged[i] ^= flip;
                EXPECT_EQ(Outcome(DecodeWav, damaged), Outcome(DecodeWavGeneral, damaged))
                    << "byte " << i << " ^ " << int{flip};
            }
        }
    }
    // What is not plain is still read, by SDL's loader: a chunk more, and 8-bit samples.
    Bytes listed = EncodeWav(Tone(11025, 1, 3));
    const Bytes list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
    listed.insert(listed.begin() + 36, list.begin(), list.end());
    listed[4] += static_cast<std::uint8_t>(list.size());
    EXPECT_EQ(DecodeWav(listed), Tone(11025, 1, 3));
    Bytes eight = EncodeWav(Tone(8000, 1, 2));
    eight.resize(eight.size() - 2);  // two 8-bit samples in the four bytes the first took
    eight[4] -= 2, eight[28] = 0x40, eight[29] = 0x1F, eight[32] = 1, eight[34] = 8, eight[40] = 2;
    const Wave widened = DecodeWav(eight);
    EXPECT_EQ(widened.Samples.size(), 2u);
    EXPECT_EQ(widened, DecodeWavGeneral(eight));
}

TEST(DataFile, PayloadsDecodeToWhatWasEncoded) {
    // Neighbouring colours, the key's among them, stay apart in the stored picture.
    const StoredPicture picture = Picture(3, 2, [](int x, int y) {
        const std::uint32_t colours[] = {0xFF00FF, 0xFE01FE, 0x000000,
                                         0xFFFFFF, 0x123456, 0x010101};
        return colours[y * 3 + x];
    });
    for (PngFilters filters : {PngFilters::Adaptive, PngFilters::None})
        EXPECT_EQ(DecodePng(EncodePng(picture, filters)), picture);
    for (const Wave& wave : {Tone(22050, 1, 7), Tone(44100, 2, 5), Tone(8000, 1, 1)})
        EXPECT_EQ(DecodeWav(EncodeWav(wave)), wave)
            << wave.Rate << " Hz, " << wave.Channels << " channels";
}

TEST(DataFile, LoadDataFileReplacesTheListWithTheFilesItemsInOrder) {
    const std::string dir = TempDir("platform-load");
    WriteFileBytes(dir + "/first.orv", WritePictureFile(std::vector{TwoByTwo("x"), TwoByTwo("y")}));
    WriteFileBytes(dir + "/second.orv",
                   WritePictureFile(std::vector{TwoByTwo("z"), TwoByTwo("X")}));
    TDXImageList images;
    images.LoadDataFile(dir + "/first.orv");
    EXPECT_FALSE(images.Item(0).Readied());  // no surface yet
    images.ReadyAll();                       // the surface is made
    images.LoadDataFile(dir + "/second.orv");
    ASSERT_EQ(images.Count(), 2u);
    EXPECT_EQ(images.Item(0).Name, "z");
    EXPECT_EQ(images.Item(1).Name, "X");
    EXPECT_EQ(&images.FindPicture("x"), &images.Item(1));
    EXPECT_EQ(images.TryFindPicture("y"), nullptr);
    EXPECT_TRUE(images.Item(0).Readied());  // readied at once, the surface being there
    EXPECT_EQ(images.Item(0).PatternTotal(), 1);

    WriteFileBytes(dir + "/Sound.orv",
                   WriteSoundFile(std::vector{ShortSound("husa"), ShortSound("motor")}));
    HeadlessAudio audio;
    TDXWaveList waves;
    waves.SetDevice(&audio);
    waves.LoadDataFile(dir + "/Sound.orv");
    ASSERT_EQ(waves.Count(), 2u);
    EXPECT_EQ(waves.Item(1).Name, "motor");
    waves.PlaySound(waves.FindSound("husa"));
    EXPECT_EQ(audio.PlayingCount(), 1);
}

TEST(DataFile, LoadDataFileFailsWithTheMessagesOfAMissingOrBrokenFile) {
    const std::string dir = TempDir("platform-broken");
    const Bytes pictures = WritePictureFile(std::vector{TwoByTwo("x")});
    const Bytes sounds = WriteSoundFile(std::vector{ShortSound("husa")});
    auto changed = [](Bytes b, std::size_t at, std::uint8_t v) {
        b.at(at) = v;
        return b;
    };
    auto cut = [](Bytes b, std::size_t size) {
        b.resize(size);
        return b;
    };
    struct Case {
        const char* What;
        std::optional<Bytes> PicturesFile, SoundsFile;  // none: no such file
        std::string Message;                            // "" for a good file
    };
    const std::string missing = "Cannot open file " + dir + "/file.orv";
    const std::string invalid = InvalidStreamIn(dir + "/file.orv");
    const Case cases[] = {
        {"good", pictures, sounds, ""},
        {"missing", std::nullopt, std::nullopt, missing},
        {"empty", Bytes{}, Bytes{}, invalid},
        {"wrong magic", changed(pictures, 0, 'X'), changed(sounds, 7, 0), invalid},
        {"cut in the header", cut(pictures, 10), cut(sounds, 19), invalid},
        {"cut in the payload", cut(pictures, pictures.size() - 1), cut(sounds, sounds.size() - 1),
         invalid},
        {"bytes left over",
         [&] {
             Bytes b = pictures;
             b.push_back(0);
             return b;
         }(),
         [&] {
             Bytes b = sounds;
             b.push_back(0);
             return b;
         }(),
         invalid},
        {"the other kind", sounds, pictures, invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string path = dir + "/file.orv";
        std::filesystem::remove(path);
        TDXImageList images;
        if (c.PicturesFile) WriteFileBytes(path, *c.PicturesFile);
        EXPECT_EQ(ErrorMessage([&] { images.LoadDataFile(path); }), c.Message);
        std::filesystem::remove(path);
        TDXWaveList waves;
        if (c.SoundsFile) WriteFileBytes(path, *c.SoundsFile);
        EXPECT_EQ(ErrorMessage([&] { waves.LoadDataFile(path); }), c.Message);
        EXPECT_EQ(images.Count() + waves.Count(), c.Message.empty() ? 2u : 0u);
    }
}

// The pictures the quick path takes are checked whole when the file loads and converted
// afterwards (beside the program, or at the first look-up): each item comes out as a picture
// decoded on its own does, readied when the surface is there before or after its conversion,
// and a list taken away mid-way (cleared, loaded again, moved, gone) leaves nothing behind.
TEST(DataFile, PicturesConvertedAfterTheLoadAreThePicturesDecodedAtOnce) {
    const std::string dir = TempDir("platform-later");
    std::uint32_t seed = 7;
    auto noise = [&](int w, int h) {
        return Picture(w, h, [&](int x, int) {
            seed = seed * 1664525u + 1013904223u;
            return x % 5 == 0 ? kKey : seed >> 8;  // keyed columns, for the runs and masks
        });
    };
    std::vector<PictureRecord> records;
    for (int i = 0; i < 12; ++i) {
        PictureRecord r = Record("p" + std::to_string(i), noise(40 + 13 * i, 30 + 7 * i),
                                 i % 3 == 0 ? 10 : 0, i % 3 == 0 ? 10 : 0, i % 2 == 0);
        if (i != 5) r.Png = EncodePng(DecodePng(r.Png), PngFilters::None);  // one left filtered
        records.push_back(std::move(r));
    }
    const std::string path = dir + "/Data.orv";
    WriteFileBytes(path, WritePictureFile(records));
    TDXImageList whole;
    for (const PictureRecord& r : records) whole.Add(r);
    whole.ReadyAll();
    auto drawn = [](const TPictureCollectionItem& item) {
        std::vector<std::vector<std::string>> patterns;
        for (int n = 0; n < item.PatternTotal(); ++n) {
            Surface surface(item.ItemWidth() + 4, item.ItemHeight() + 4);
            ClearSurface(surface, 0);
            item.DrawPatternIn(surface, 2, 2, n, surface.Bounds());
            patterns.push_back(SurfaceRows(surface));
        }
        return patterns;
    };
    auto expectAsWhole = [&](const TDXImageList& list) {
        ASSERT_EQ(list.Count(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            SCOPED_TRACE(records[i].Name);
            const TPictureCollectionItem& item = list.FindPicture(records[i].Name);
            const TPictureCollectionItem& expected = whole.Item(i);
            EXPECT_EQ(&item, &list.Item(i));
            EXPECT_EQ(item.Picture, expected.Picture);
            EXPECT_EQ(item.PatternTotal(), expected.PatternTotal());
            EXPECT_TRUE(item.Readied());
            EXPECT_EQ(drawn(item), drawn(expected));
        }
    };
    {
        TDXImageList list;  // the surface made before any look-up
        list.LoadDataFile(path);
        list.ReadyAll();
        expectAsWhole(list);
    }
    {
        TDXImageList list;  // some looked up before the surface, the rest after
        list.LoadDataFile(path);
        EXPECT_FALSE(list.FindPicture("p11").Readied());
        EXPECT_EQ(list.FindPicture("p3").Picture, whole.Item(3).Picture);
        list.ReadyAll();
        expectAsWhole(list);
        list.ReadyAll();  // the surface lost and back: readied again, all of them
        expectAsWhole(list);
    }
    {
        TDXImageList list;  // taken away while converting
        list.LoadDataFile(path);
        list.LoadDataFile(path);
        TDXImageList moved(std::move(list));
        EXPECT_EQ(list.Count(), 0u);
        moved.ReadyAll();
        expectAsWhole(moved);
        moved.LoadDataFile(path);
        moved.Clear();
        EXPECT_EQ(moved.TryFindPicture("p0"), nullptr);
        moved.LoadDataFile(path);
    }
    // A broken payload of the quick path fails the load, which keeps the list as it was.
    TDXImageList list;
    list.LoadDataFile(path);
    Bytes png = records[4].Png;
    const std::size_t middle = png.size() / 2;
    png[middle] ^= 0x41;
    std::vector<PictureRecord> broken = records;
    broken[4].Png = png;
    WriteFileBytes(dir + "/broken.orv", WritePictureFile(broken));
    EXPECT_EQ(ErrorMessage([&] { list.LoadDataFile(dir + "/broken.orv"); }),
              InvalidStreamIn(dir + "/broken.orv"));
    broken[4] = records[4];
    broken[4].PatternWidth = 1000;  // wider than its picture
    WriteFileBytes(dir + "/broken.orv", WritePictureFile(broken));
    EXPECT_EQ(ErrorMessage([&] { list.LoadDataFile(dir + "/broken.orv"); }),
              InvalidStreamIn(dir + "/broken.orv"));
    list.ReadyAll();
    expectAsWhole(list);
}

}  // namespace brizolan::testing
