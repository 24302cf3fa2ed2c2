#pragma once
// Small data files made in code: every item the game asks for, at the game's sizes, drawn
// as plain shapes, so that tests do not depend on the art.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "platform/picture.h"

namespace brizolan::testing {

constexpr std::uint32_t kKey = 0xFF00FF;

// A picture of w x h, filled by paint(x, y) -> 0xRRGGBB.
template <class Paint>
StoredPicture Picture(int w, int h, Paint paint) {
    StoredPicture p;
    p.Width = w;
    p.Height = h;
    p.Rgb.resize(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.Rgb[static_cast<std::size_t>(y) * w + x] = paint(x, y);
    return p;
}

// A picture from rows of characters: '.' is the key colour, any other letter a colour.
StoredPicture PictureFromRows(const std::vector<std::string>& rows);

// An item of the picture, cut into patterns of pw x ph with skips between them, keyed by kKey
// where transparent, and readied for the surface.
std::unique_ptr<TPictureCollectionItem> ReadiedItem(const StoredPicture& picture, int pw, int ph,
                                                    int skipW, int skipH, bool transparent);

PictureRecord Record(const std::string& name, const StoredPicture& picture, int patternWidth = 0,
                     int patternHeight = 0, bool transparent = true);

std::vector<PictureRecord> GamePictures();
std::vector<SoundRecord> GameSounds();

// The pictures and sounds above, made once per test program (encoding them takes a while).
const std::vector<PictureRecord>& CachedGamePictures();

// Writes Data.orv and Sound.orv into the folder; the picture list may be changed first.
void WriteGameData(const std::string& dir,
                   const std::vector<PictureRecord>& pictures = CachedGamePictures(),
                   const std::vector<SoundRecord>& sounds = GameSounds());

// A fresh empty folder under the system's temporary folder ($TMPDIR where set), removed with
// the others when the test program ends.
std::string TempDir(const std::string& name);

// The working directory is the folder for the object's lifetime: the game opens its data
// files by bare name, so it starts in their folder.
class InFolder {
  public:
    explicit InFolder(const std::string& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InFolder() { std::filesystem::current_path(old_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

  private:
    std::filesystem::path old_;
};

// A whole file as text; empty when it cannot be read.
std::string ReadText(const std::string& path);
// Writes the text as the whole file.
void WriteText(const std::string& path, const std::string& text);

// How many times the part stands in the text, overlapping ones counted.
std::size_t Count(const std::string& text, const std::string& part);

}  // namespace brizolan::testing
