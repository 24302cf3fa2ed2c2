// Broken data files, as a modder might hand them to the game: every file that is not whole
// and valid fails with "Invalid stream format", a missing one with "Cannot open file ...",
// and the list keeps what it held. Nothing may crash, leak or hang on the way (the sanitizer
// build runs these too).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/error.h"
#include "platform/headless/headless.h"
#include "platform/picture.h"
#include "platform/wave.h"
#include "support/fixture_data.h"

namespace brizolan::testing {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Where the fields of a data file lie when its first item has a one-letter name.
constexpr std::size_t kVersionAt = 8, kKindAt = 12, kCountAt = 16, kNameLengthAt = 20;
constexpr std::size_t kPatternWidthAt = 23, kTransparentAt = 39, kColourAt = 40,
                      kSystemMemoryAt = 44, kPngSizeAt = 45, kPngAt = 49;
constexpr std::size_t kLoopedAt = 23, kWavSizeAt = 40, kWavAt = 44;
// In a PNG: the IHDR chunk's width, height, bit depth and checksum.
constexpr std::size_t kPngWidthAt = 16, kPngHeightAt = 20, kPngDepthAt = 24, kPngHeaderCrcAt = 29;
// In the WAV writer's files: the fields of the "fmt " chunk.
constexpr std::size_t kWavFmtSizeAt = 16, kWavFormatAt = 20, kWavChannelsAt = 22, kWavRateAt = 24,
                      kWavBitsAt = 34, kWavDataAt = 36;

Bytes Put32(Bytes b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
}
Bytes Put16(Bytes b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
    return b;
}
Bytes Put8(Bytes b, std::size_t at, std::uint8_t v) {
    b.at(at) = v;
    return b;
}
Bytes Cut(Bytes b, std::size_t size) {
    b.resize(size);
    return b;
}
std::uint32_t BigEndian32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}
void PutBigEndian32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A 4 x 2 picture cut into two 2 x 2 patterns, the small valid file that the cases damage.
PictureRecord SmallPicture() {
    return Record("a", PictureFromRows({"ab.c", "a.bc"}), 2, 2);
}
SoundRecord SmallSound() {
    Wave w;
    w.Rate = 8000;
    w.Channels = 1;
    w.Samples = {0, 1000, -1000, 0};
    return {"s", false, 2, 0, 0, 0, EncodeWav(w)};
}

Bytes PictureFile(const PictureRecord& r) {
    return WritePictureFile(std::span(&r, 1));
}
Bytes SoundFile(const SoundRecord& r) {
    return WriteSoundFile(std::span(&r, 1));
}
Bytes PictureFileWith(auto change) {
    PictureRecord r = SmallPicture();
    change(r);
    return PictureFile(r);
}
Bytes PictureFileWithPng(Bytes png) {
    return PictureFileWith([&](PictureRecord& r) { r.Png = std::move(png); });
}
Bytes SoundFileWithWav(Bytes wav) {
    SoundRecord r = SmallSound();
    r.Wav = std::move(wav);
    return SoundFile(r);
}

// The PNG of a 1 x 1 picture that claims another size, with its header checksum mended so
// that the decoder gets as far as the size.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
    Bytes png = EncodePng(PictureFromRows({"a"}));
    PutBigEndian32(png, kPngWidthAt, width);
    PutBigEndian32(png, kPngHeightAt, height);
    PutBigEndian32(png, kPngHeaderCrcAt, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
    return png;
}

// The PNG of the small picture with every byte of its compressed image data inverted and the
// chunk's checksum mended: only the inflater can tell.
Bytes PngWithScrambledImageData() {
    Bytes png = SmallPicture().Png;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = BigEndian32(png, at);
        if (std::equal(png.begin() + at + 4, png.begin() + at + 8, "IDAT")) {
            for (std::size_t i = 0; i < length; ++i) png[at + 8 + i] ^= 0xFF;
            PutBigEndian32(png, at + 8 + length,
                           static_cast<std::uint32_t>(crc32(0, png.data() + at + 4, length + 4)));
            return png;
        }
        at += 12 + length;
    }
    ADD_FAILURE() << "no image data in the PNG";
    return png;
}

struct BrokenFile {
    const char* what;
    Bytes bytes;
};

std::vector<BrokenFile> BrokenPictureFiles() {
    const Bytes good = PictureFile(SmallPicture());
    const Bytes png = SmallPicture().Png;
    const Bytes wav = SmallSound().Wav;
    const auto i32 = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
    return {
        {"empty file", {}},
        {"magic only", Cut(good, 8)},
        {"wrong magic", Put8(good, 0, 'X')},
        {"text-file magic", Put8(good, 7, '\n')},
        {"newer version", Put32(good, kVersionAt, kDataFileVersion + 1)},
        {"version 0", Put32(good, kVersionAt, 0)},
        {"sound file", SoundFile(SmallSound())},
        {"unknown kind", Put32(good, kKindAt, 3)},
        {"one item more than there are", Put32(good, kCountAt, 2)},
        {"item count far beyond the file", Put32(good, kCountAt, 0xFFFFFFFF)},
        {"item count just above the limit", Put32(good, kCountAt, kMaxItems + 1)},
        {"no items but bytes follow", Put32(good, kCountAt, 0)},
        {"name length far beyond the file", Put16(good, kNameLengthAt, 0xFFFF)},
        {"name length zero", Put16(good, kNameLengthAt, 0)},
        {"a byte after the last item",
         [&] {
             Bytes b = good;
             b.push_back(0);
             return b;
         }()},
        {"negative pattern width", PictureFileWith([](PictureRecord& r) { r.PatternWidth = -1; })},
        {"negative pattern height",
         PictureFileWith([](PictureRecord& r) { r.PatternHeight = -2; })},
        {"negative skip width", PictureFileWith([](PictureRecord& r) { r.SkipWidth = -1; })},
        {"most negative skip height", PictureFileWith([](PictureRecord& r) {
             r.SkipHeight = std::numeric_limits<std::int32_t>::min();
         })},
        {"pattern width beyond 16384", Put32(good, kPatternWidthAt, i32(kMaxPictureSide + 1))},
        {"skip width beyond 16384",
         PictureFileWith([](PictureRecord& r) { r.SkipWidth = kMaxPictureSide + 1; })},
        {"pattern wider than its picture",
         PictureFileWith([](PictureRecord& r) { r.PatternWidth = 5; })},
        {"pattern taller than its picture",
         PictureFileWith([](PictureRecord& r) { r.PatternHeight = 3; })},
        {"transparent flag 2", Put8(good, kTransparentAt, 2)},
        {"colour beyond 24 bits", Put32(good, kColourAt, 0x01000000)},
        {"system memory flag 255", Put8(good, kSystemMemoryAt, 255)},
        {"PNG size far beyond the file", Put32(good, kPngSizeAt, 0xFFFFFFFF)},
        {"PNG size one byte short",
         [&] {
             Bytes b = Put32(good, kPngSizeAt, static_cast<std::uint32_t>(png.size() - 1));
             return b;
         }()},
        {"empty PNG", PictureFileWithPng({})},
        {"PNG signature only", PictureFileWithPng(Cut(png, 8))},
        {"WAV in place of the PNG", PictureFileWithPng(wav)},
        {"PNG header checksum wrong",
         PictureFileWithPng(Put8(png, kPngHeaderCrcAt, png[kPngHeaderCrcAt] ^ 1))},
        {"PNG cut inside its image data", PictureFileWithPng(Cut(png, png.size() - 20))},
        {"PNG image data scrambled", PictureFileWithPng(PngWithScrambledImageData())},
        {"PNG bit depth 3",
         [&] {
             Bytes p = Put8(png, kPngDepthAt, 3);
             PutBigEndian32(p, kPngHeaderCrcAt,
                            static_cast<std::uint32_t>(crc32(0, p.data() + 12, 17)));
             return PictureFileWithPng(p);
         }()},
        {"PNG 0 wide", PictureFileWithPng(PngClaiming(0, 1))},
        {"PNG 16385 wide", PictureFileWithPng(PngClaiming(kMaxPictureSide + 1, 1))},
        {"PNG 16385 tall", PictureFileWithPng(PngClaiming(1, kMaxPictureSide + 1))},
        {"PNG 16384 x 16384, beyond the pixel bound",
         PictureFileWithPng(PngClaiming(16384, 16384))},
        {"PNG 65536 x 65536, whose pixel count overflows 32 bits",
         PictureFileWithPng(PngClaiming(65536, 65536))},
        {"PNG 2^31 - 1 wide", PictureFileWithPng(PngClaiming(0x7FFFFFFF, 1))},
        {"PNG 4096 x 4096 with the data of one pixel", PictureFileWithPng(PngClaiming(4096, 4096))},
    };
}

std::vector<BrokenFile> BrokenSoundFiles() {
    const Bytes good = SoundFile(SmallSound());
    const Bytes wav = SmallSound().Wav;
    return {
        {"empty file", {}},
        {"wrong magic", Put8(good, 1, 'X')},
        {"newer version", Put32(good, kVersionAt, kDataFileVersion + 1)},
        {"picture file", PictureFile(SmallPicture())},
        {"item count far beyond the file", Put32(good, kCountAt, 0xFFFFFFFF)},
        {"name length far beyond the file", Put16(good, kNameLengthAt, 0xFFFF)},
        {"a byte after the last item",
         [&] {
             Bytes b = good;
             b.push_back(0);
             return b;
         }()},
        {"looped flag 2", Put8(good, kLoopedAt, 2)},
        {"negative play limit",
         [] {
             SoundRecord r = SmallSound();
             r.MaxPlayingCount = -1;
             return SoundFile(r);
         }()},
        {"negative frequency",
         [] {
             SoundRecord r = SmallSound();
             r.Frequency = -1;
             return SoundFile(r);
         }()},
        {"pan beyond the right",
         [] {
             SoundRecord r = SmallSound();
             r.Pan = 10001;
             return SoundFile(r);
         }()},
        {"volume above 0",
         [] {
             SoundRecord r = SmallSound();
             r.Volume = 1;
             return SoundFile(r);
         }()},
        {"WAV size far beyond the file", Put32(good, kWavSizeAt, 0xFFFFFFFF)},
        {"empty WAV", SoundFileWithWav({})},
        {"PNG in place of the WAV", SoundFileWithWav(SmallPicture().Png)},
        {"RIFF header only", SoundFileWithWav(Cut(wav, 12))},
        {"WAV cut inside its format", SoundFileWithWav(Cut(wav, 30))},
        {"WAV without sound data", SoundFileWithWav(Cut(wav, kWavDataAt))},
        {"WAV format chunk far beyond the payload",
         SoundFileWithWav(Put32(wav, kWavFmtSizeAt, 0xFFFFFFF0))},
        {"unknown WAV encoding", SoundFileWithWav(Put16(wav, kWavFormatAt, 0x1234))},
        {"WAV of 0 channels", SoundFileWithWav(Put16(wav, kWavChannelsAt, 0))},
        {"WAV of 3 channels", SoundFileWithWav(Put16(wav, kWavChannelsAt, 3))},
        {"WAV at 0 Hz", SoundFileWithWav(Put32(wav, kWavRateAt, 0))},
        {"WAV of 12-bit samples", SoundFileWithWav(Put16(wav, kWavBitsAt, 12))},
        {"WAV of 0-bit samples", SoundFileWithWav(Put16(wav, kWavBitsAt, 0))},
    };
}

// What loading a file into a list answers: "" when it loaded.
template <class List>
std::string LoadMessage(List& list, const std::string& path) {
    try {
        list.LoadDataFile(path);
        return "";
    } catch (const GameError& e) {
        return e.what();
    }
}

class BrokenDataFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        waves_.SetDevice(&audio_);
    }
    std::string Write(const Bytes& bytes, const std::string& name = "Data.orv") {
        const std::string path = dir_ + "/" + name;
        WriteFileBytes(path, bytes);
        return path;
    }
    // Loads a good file first, so that a failed load can be seen to keep it.
    void LoadGoodFiles() {
        ASSERT_EQ(LoadMessage(pictures_, Write(PictureFile(SmallPicture()), "good.orv")), "");
        ASSERT_EQ(LoadMessage(waves_, Write(SoundFile(SmallSound()), "good-sound.orv")), "");
    }
    void ExpectGoodFilesKept() {
        ASSERT_EQ(pictures_.Count(), 1u);
        EXPECT_EQ(pictures_.FindPicture("a").PatternTotal(), 2);
        ASSERT_EQ(waves_.Count(), 1u);
        EXPECT_EQ(waves_.FindSound("s").Sound.FrameCount(), 4u);
    }

    std::string dir_;
    HeadlessAudio audio_;
    TDXImageList pictures_;
    TDXWaveList waves_;
};

}  // namespace

TEST_F(BrokenDataFiles, EachBrokenPictureFileIsAnInvalidStreamAndKeepsTheList) {
    LoadGoodFiles();
    for (const BrokenFile& c : BrokenPictureFiles()) {
        EXPECT_EQ(LoadMessage(pictures_, Write(c.bytes)), kInvalidStreamFormat) << c.what;
        ExpectGoodFilesKept();
    }
}

TEST_F(BrokenDataFiles, EachBrokenSoundFileIsAnInvalidStreamAndKeepsTheList) {
    LoadGoodFiles();
    for (const BrokenFile& c : BrokenSoundFiles()) {
        EXPECT_EQ(LoadMessage(waves_, Write(c.bytes)), kInvalidStreamFormat) << c.what;
        ExpectGoodFilesKept();
    }
}

TEST_F(BrokenDataFiles, EveryCutOfAValidFileIsAnInvalidStream) {
    // Two items each, so that the cuts fall inside every header field, both items' fields
    // and both payloads.
    const PictureRecord picture = SmallPicture();
    const SoundRecord sound = SmallSound();
    const Bytes pictureFile = WritePictureFile(std::vector{picture, picture});
    const Bytes soundFile = WriteSoundFile(std::vector{sound, sound});
    ASSERT_EQ(LoadMessage(pictures_, Write(pictureFile)), "");
    ASSERT_EQ(LoadMessage(waves_, Write(soundFile)), "");
    for (std::size_t size = 0; size < pictureFile.size(); ++size)
        ASSERT_EQ(LoadMessage(pictures_, Write(Cut(pictureFile, size))), kInvalidStreamFormat)
            << "cut at " << size;
    for (std::size_t size = 0; size < soundFile.size(); ++size)
        ASSERT_EQ(LoadMessage(waves_, Write(Cut(soundFile, size))), kInvalidStreamFormat)
            << "cut at " << size;
}

TEST_F(BrokenDataFiles, AMissingFileCannotBeOpened) {
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    EXPECT_EQ(LoadMessage(pictures_, "Data.orv"), "Cannot open file Data.orv");
    EXPECT_EQ(LoadMessage(waves_, "Sound.orv"), "Cannot open file Sound.orv");
    // Nor is a folder, a pipe (which would block the read) or an endless device of that name.
    std::filesystem::create_directory("Data.orv");
    EXPECT_EQ(LoadMessage(pictures_, "Data.orv"), "Cannot open file Data.orv");
    ASSERT_EQ(::mkfifo("Sound.orv", 0600), 0);
    EXPECT_EQ(LoadMessage(waves_, "Sound.orv"), "Cannot open file Sound.orv");
    std::filesystem::create_symlink("/dev/zero", "Zero.orv");
    EXPECT_EQ(LoadMessage(pictures_, "Zero.orv"), "Cannot open file Zero.orv");
    std::filesystem::current_path(old);
}

TEST_F(BrokenDataFiles, OddButValidItemsLoad) {
    // Zero pattern and skip sizes mean one pattern, the whole picture.
    PictureRecord whole = SmallPicture();
    whole.Name = "whole";
    whole.PatternWidth = whole.PatternHeight = whole.SkipWidth = whole.SkipHeight = 0;
    // The widest picture allowed.
    PictureRecord widest =
        Record("widest", Picture(kMaxPictureSide, 1, [](int x, int) { return x & 1 ? kKey : 0u; }));
    // Of two items of one name (without regard to case) the last one wins; a name may carry
    // bytes outside ASCII ("strom" with a Windows-1250 e-acute), and is matched on its bytes.
    PictureRecord first = SmallPicture(), last = SmallPicture();
    first.Name = "Twice";
    last.Name = "TWICE";
    last.PatternWidth = 0;
    PictureRecord accented = SmallPicture();
    accented.Name = "strom\xE9";
    ASSERT_EQ(
        LoadMessage(pictures_,
                    Write(WritePictureFile(std::vector{whole, widest, first, last, accented}))),
        "");
    pictures_.ReadyAll();

    EXPECT_EQ(pictures_.Count(), 5u);
    EXPECT_EQ(pictures_.FindPicture("whole").PatternTotal(), 1);
    EXPECT_EQ(pictures_.FindPicture("whole").ItemWidth(), 4);
    EXPECT_EQ(pictures_.FindPicture("widest").ItemWidth(), kMaxPictureSide);
    EXPECT_EQ(&pictures_.FindPicture("twice"), &pictures_.Item(3));
    EXPECT_EQ(pictures_.FindPicture("strom\xE9").PatternTotal(), 2);
    EXPECT_EQ(pictures_.TryFindPicture("strom\xC9"), nullptr);  // no case outside ASCII
    // Every item draws wholly inside, partly outside and wholly outside the surface.
    Surface surface(800, 600);
    for (std::size_t i = 0; i < pictures_.Count(); ++i)
        for (int n = -1; n <= pictures_.Item(i).PatternTotal(); ++n)
            for (int at : {-kMaxPictureSide, -1, 0, 799})
                pictures_.Item(i).DrawPattern(surface, at, at, n);

    SoundRecord once = SmallSound(), again = SmallSound();
    once.Name = "Husa";
    again.Name = "HUSA";
    again.Looped = true;
    // A sound of no frames is silence; one whose sound data claims more than the payload
    // holds (here 4 GB) plays the frames that are there.
    SoundRecord silent = SmallSound(), cut = SmallSound();
    silent.Name = "silent";
    silent.Wav = EncodeWav(Wave{8000, 1, {}});
    cut.Name = "cut";
    cut.Wav = Put32(cut.Wav, kWavDataAt + 4, 0xFFFFFFF0);
    ASSERT_EQ(LoadMessage(waves_, Write(WriteSoundFile(std::vector{once, again, silent, cut}),
                                        "Sound.orv")),
              "");
    EXPECT_EQ(waves_.Count(), 4u);
    EXPECT_TRUE(waves_.FindSound("husa").Looped);
    EXPECT_EQ(waves_.FindSound("silent").Sound.FrameCount(), 0u);
    EXPECT_EQ(waves_.FindSound("cut").Sound.FrameCount(), 4u);
    for (std::size_t i = 0; i < waves_.Count(); ++i) {
        waves_.PlaySound(waves_.Item(i));
        audio_.Advance(1000);
        waves_.StopSound(waves_.Item(i));
    }
}

// The fuzzing seeds: with BRIZOLAN_BROKEN_FILES_OUT set to a folder, every broken file of the
// tables is written there (see docs/reliability.md).
TEST(BrokenDataFileSeeds, WrittenWhenAsked) {
    const char* out = std::getenv("BRIZOLAN_BROKEN_FILES_OUT");
    if (!out) GTEST_SKIP() << "BRIZOLAN_BROKEN_FILES_OUT not set";
    std::filesystem::create_directories(out);
    int n = 0;
    for (const auto& table : {BrokenPictureFiles(), BrokenSoundFiles()})
        for (const BrokenFile& c : table) {
            std::string name = std::to_string(n++) + "-" + c.what;
            for (char& ch : name)
                if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-') ch = '-';
            WriteFileBytes(std::string(out) + "/" + name + ".orv", c.bytes);
        }
}

}  // namespace brizolan::testing
