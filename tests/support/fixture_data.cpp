#include "support/fixture_data.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/codec.h"

namespace brizolan::testing {

// The first row sets the width, so there must be at least one row and no later row may be shorter.
StoredPicture PictureFromRows(const std::vector<std::string>& rows) {
    return Picture(
        static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), [&](int x, int y) {
            const char c = rows[y][x];
            // Letters from 'a' on are multiples of 0x102030: 'a' gives 0x102030 and 'b' 0x204060.
            // The mask keeps the product within 24 bits, which it would leave from 'p' on.
            return c == '.' ? kKey : 0x102030u * static_cast<std::uint32_t>(c - 'a' + 1) & 0xFFFFFF;
        });
}

// Skips the PNG encoding that Record does. The key colour is set whatever the flag says, and
// matches what '.' gives in PictureFromRows.
std::unique_ptr<TPictureCollectionItem> ReadiedItem(const StoredPicture& picture, int pw, int ph,
                                                    int skipW, int skipH, bool transparent) {
    auto item = std::make_unique<TPictureCollectionItem>();
    item->Picture = picture;
    item->PatternWidth = pw;
    item->PatternHeight = ph;
    item->SkipWidth = skipW;
    item->SkipHeight = skipH;
    item->Transparent = transparent;
    item->TransparentColor = kKey;
    item->Prepare();
    item->Ready();
    return item;
}

PictureRecord Record(const std::string& name, const StoredPicture& picture, int patternWidth,
                     int patternHeight, bool transparent) {
    PictureRecord r;
    r.Name = name;
    r.PatternWidth = patternWidth;
    r.PatternHeight = patternHeight;
    r.Transparent = transparent;
    r.TransparentColor = kKey;
    r.Png = EncodePng(picture);
    return r;
}

namespace {

// An ellipse filling the box, in one colour, the rest keyed.
StoredPicture Blob(int w, int h, std::uint32_t colour) {
    return Picture(w, h, [=](int x, int y) {
        // Measured from pixel centres, hence the 0.5, and scaled so that the box runs from -1 to
        // 1. In a 64 x 64 box the corner pixel has dx = dy = -0.98, a sum of about 1.94, and is
        // keyed.
        const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
        return dx * dx + dy * dy <= 1.0 ? colour : kKey;
    });
}

StoredPicture Solid(int w, int h, std::uint32_t colour) {
    return Picture(w, h, [=](int, int) { return colour; });
}

// Patterns in a grid, each a blob of its own shade.
StoredPicture Strip(int pw, int ph, int columns, int rows) {
    return Picture(pw * columns, ph * rows, [=](int x, int y) {
        // Patterns are numbered along each row, then downwards. With 20 x 30 patterns in 9
        // columns, pixel (45, 70) is in pattern 2 * 9 + 2 = 20, at (5, 10) within it, and its
        // shade is 0x7C7C7C.
        const int n = (y / ph) * columns + x / pw;
        const int px = x % pw, py = y % ph;
        const double dx = (px + 0.5 - pw / 2.0) / (pw / 2.0),
                     dy = (py + 0.5 - ph / 2.0) / (ph / 2.0);
        return dx * dx + dy * dy <= 1.0 ? 0x404040u + 0x030303u * static_cast<std::uint32_t>(n)
                                        : kKey;
    });
}

}  // namespace

std::vector<PictureRecord> GamePictures() {
    std::vector<PictureRecord> p;
    p.push_back(Record("texture", Solid(128, 128, 0x2E7D32), 0, 0, false));
    // The shade comes from the count of pictures already in the list, so each backdrop differs:
    // the first gets 0x1A1A1A, the last here 0x7E7E7E. Adding a picture earlier in the list shifts
    // the shades after it.
    for (const char* name :
         {"pozadi_menu", "pozadi_Hra1", "pozadi_Hra2", "autori", "pribeh_cast_1", "pribeh_cast_2",
          "pribeh_cast_3", "pribeh_cast_4", "pribeh_cast_5", "zaver_1", "zaver_2"})
        p.push_back(Record(
            name, Solid(800, 600, 0x101010u + static_cast<std::uint32_t>(p.size()) * 0x0A0A0A), 0,
            0, false));
    p.push_back(Record("strom1", Blob(64, 64, 0x1B5E20)));
    p.push_back(Record("strom1_deform", Blob(64, 64, 0x5D4037)));
    p.push_back(Record("strom2", Blob(88, 88, 0x004D40)));
    p.push_back(Record("strom2_deform", Blob(88, 88, 0x3E2723)));
    p.push_back(Record("kachna", Blob(56, 48, 0xF5F5F5)));
    p.push_back(Record("kachna_mrtva", Blob(56, 48, 0x9E9E9E)));
    p.push_back(Record("letadlo", Blob(120, 110, 0xC62828)));
    p.push_back(Record("vrtule", Strip(22, 8, 8, 1), 22, 8));
    p.push_back(Record("vybuch", Strip(128, 128, 10, 1), 128, 128));
    p.push_back(Record("Kour", Strip(32, 32, 8, 5), 32, 32));
    p.push_back(Record("mrak", Blob(200, 140, 0xFFFFFF)));
    p.push_back(Record("Font1", Strip(20, 30, 9, 9), 20, 30));
    p.push_back(Record("vrtule_menu", Blob(32, 32, 0xFFEB3B)));
    // The English pictures with text, after all the others as in the built file.
    for (const char* name :
         {"pozadi_Hra2_en", "autori_en", "pribeh_cast_1_en", "pribeh_cast_2_en", "pribeh_cast_3_en",
          "pribeh_cast_4_en", "pribeh_cast_5_en", "zaver_1_en", "zaver_2_en"})
        p.push_back(Record(
            name, Solid(800, 600, 0x202020u + static_cast<std::uint32_t>(p.size()) * 0x050505), 0,
            0, false));
    return p;
}

std::vector<SoundRecord> GameSounds() {
    // Half a second makes 11025 samples. A step of 0.05 radians per sample is about 175 Hz, and
    // the amplitude of 8000 stays well inside the 16-bit range.
    auto tone = [](double seconds) {
        Wave w;
        w.Rate = 22050;
        w.Channels = 1;
        for (int i = 0; i < static_cast<int>(seconds * w.Rate); ++i)
            w.Samples.push_back(static_cast<std::int16_t>(8000 * std::sin(i * 0.05)));
        return EncodeWav(w);
    };
    std::vector<SoundRecord> s(4);
    s[0] = {"motor", true, 0, 0, 0, 0, tone(0.5)};
    s[1] = {"motor_ponarazu", true, 0, 0, 0, 0, tone(0.5)};
    s[2] = {"husa", false, 2, 0, 0, 0, tone(0.3)};
    s[3] = {"vybuch", false, 1, 0, 0, 0, tone(1.0)};
    return s;
}

// Built on the first call and shared afterwards, which saves encoding every PNG again for each
// test. A test that needs a different set copies the records it wants.
const std::vector<PictureRecord>& CachedGamePictures() {
    static const std::vector<PictureRecord> pictures = GamePictures();
    return pictures;
}

void WriteGameData(const std::string& dir, const std::vector<PictureRecord>& pictures,
                   const std::vector<SoundRecord>& sounds) {
    WriteFileBytes(dir + "/Data.orv", WritePictureFile(pictures));
    WriteFileBytes(dir + "/Sound.orv", WriteSoundFile(sounds));
}

namespace {

// The folder that holds every folder a test program makes, under the system's temporary
// folder ($TMPDIR where set), removed with all in it when the program ends, so that a passing
// run leaves nothing behind. Only the process that made it removes it: a forked child that
// exits must not take it from under its parent.
class TempRoot {
  public:
    TempRoot()
        : owner_(::getpid()),
          path_(std::filesystem::temp_directory_path() /
                ("brizolan-test-" + std::to_string(owner_))) {
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempRoot() {
        if (::getpid() != owner_) return;
        std::error_code ignored;
        // The overload with an error code reports failure without throwing, since an exception
        // leaving a destructor would end the program.
        std::filesystem::remove_all(path_, ignored);
    }
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    // Must stay declared before path_, whose initialiser reads it.
    pid_t owner_;
    std::filesystem::path path_;
};

}  // namespace

// The folder is always handed out empty: asking for a name again deletes what the first caller put
// there, so folders in use together need different names.
std::string TempDir(const std::string& name) {
    static const TempRoot root;
    const auto dir = root.Path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A file that cannot be opened reads as "", just like an empty one.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteText(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    // Moving on by one character counts overlapping matches: "aa" is found twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace brizolan::testing
