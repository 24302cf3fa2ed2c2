// Broken data files, as a modder might hand them to the game: every file that is not whole
// and valid fails with "Invalid stream format", a missing one with "Cannot open file ...",
// and the list keeps what it held. Nothing may crash, leak or hang on the way (the sanitizer
// build runs these too).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/error.h"
#include "platform/headless/headless.h"
#include "platform/picture.h"
#include "platform/wave.h"
#include "support/broken_files.h"
#include "support/error_message.h"
#include "support/fixture_data.h"

namespace brizolan::testing {

namespace {

using Bytes = std::vector<std::uint8_t>;

// What loading a file into a list answers: "" when it loaded.
template <class List>
std::string LoadMessage(List& list, const std::string& path) {
    return ErrorMessage([&] { list.LoadDataFile(path); });
}

// The sanitizers reserve terabytes of address space for themselves: no limit of it fits them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// Keeps this process's address space below what it holds now and half the bytes more, so
// that an allocation of them fails (not under the sanitizers).
void LimitAddressSpaceBelow(std::uint64_t bytes) {
    if (kSanitized) return;
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)) + bytes / 2;
    const rlimit r{limit, limit};
    ::setrlimit(RLIMIT_AS, &r);
}

class BrokenDataFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = TempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        waves_.SetDevice(&audio_);
    }
    // The message of a broken file of the name in the test's folder.
    std::string Invalid(const std::string& name = "Data.orv") const {
        return InvalidStreamIn(dir_ + "/" + name);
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
        EXPECT_EQ(LoadMessage(pictures_, Write(c.Bytes)), Invalid()) << c.What;
        ExpectGoodFilesKept();
    }
}

TEST_F(BrokenDataFiles, EachBrokenSoundFileIsAnInvalidStreamAndKeepsTheList) {
    LoadGoodFiles();
    for (const BrokenFile& c : BrokenSoundFiles()) {
        EXPECT_EQ(LoadMessage(waves_, Write(c.Bytes)), Invalid()) << c.What;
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
        ASSERT_EQ(LoadMessage(pictures_, Write(Cut(pictureFile, size))), Invalid())
            << "cut at " << size;
    for (std::size_t size = 0; size < soundFile.size(); ++size)
        ASSERT_EQ(LoadMessage(waves_, Write(Cut(soundFile, size))), Invalid()) << "cut at " << size;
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

// A data file far larger than any real one is refused by its size before anything is read,
// and one within the bound by its header before the rest is: a file of gigabytes (sparse
// here, as an attacker would make it) cost seconds and gigabytes, deaf to signals, before
// its first bytes were looked at. Each load runs in a child whose address space is kept
// below the file's size, so that reading a file whole ends the child instead of passing.
TEST_F(BrokenDataFiles, AHugeFileIsRefusedByItsSizeAndABadOneByItsHeaderFirst) {
    const Bytes pictures = WritePictureFile(std::vector{SmallPicture()});
    const Bytes sounds = WriteSoundFile(std::vector{SmallSound()});
    constexpr std::uint64_t kFileBytes = std::uint64_t{200} << 20;  // within the bound
    auto beyond = [](std::uint64_t size) {
        return ": " + std::to_string(size) + " bytes, beyond the " +
               std::to_string(kMaxDataFileBytes) + " a data file may have";
    };
    struct Case {
        const char* What;
        Bytes Start;  // the file's first bytes; the rest is a hole
        std::uint64_t Size;
        std::string Why;  // after the message of a broken file
    };
    const Case cases[] = {
        {"8 GB, a bad magic", Bytes(20, 'X'), std::uint64_t{8} << 30,
         beyond(std::uint64_t{8} << 30)},
        {"one byte beyond the bound, a good header", pictures, kMaxDataFileBytes + 1,
         beyond(kMaxDataFileBytes + 1)},
        {"200 MB, a bad magic", Bytes(20, 'X'), kFileBytes, ""},
        {"200 MB of the other kind", sounds, kFileBytes, ""},
        {"200 MB cut in the header", Cut(pictures, 9), kFileBytes, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const std::string path = Write(c.Start);
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.Size)), 0);
        // The pictures read a picture file's header, so the other kind there is the sound one.
        const bool otherKind = c.Start == sounds;
        const std::string message = Invalid() + c.Why;
        const pid_t child = ::fork();
        if (child == 0) {
            LimitAddressSpaceBelow(kFileBytes);
            TDXImageList list;
            TDXWaveList waves;
            const bool ok = LoadMessage(list, path) == message &&
                            (otherKind || LoadMessage(waves, path) == message);
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the child ended with " << status << " (expected: " << message << ")";
        // The same in this process, for the message itself.
        EXPECT_EQ(LoadMessage(pictures_, path), message);
        if (!otherKind) {
            EXPECT_EQ(LoadMessage(waves_, path), message);
        }
        std::filesystem::remove(path);
    }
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

}  // namespace brizolan::testing
