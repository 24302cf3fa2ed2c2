// Fuzzing the data files, the game's only outside input: whatever the bytes, loading them
// as a picture file and as a sound file either works or fails with "Invalid stream format",
// and whatever loaded can be readied, drawn, hit-tested and played without a fault.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_entry.h"
#include "platform/data_file.h"
#include "platform/error.h"
#include "platform/headless/headless.h"
#include "platform/picture.h"
#include "platform/surface.h"
#include "platform/wave.h"

namespace {

using namespace brizolan;

// Patterns of an item that are drawn; a fuzzed grid may have millions.
constexpr int kPatternsDrawn = 16;

// The input goes through a file, as the game reads it; one file per fuzzing process.
class InputFile {
  public:
    InputFile() {
        // In memory where the machine has it, unless TMPDIR names the temporary folder.
        const std::filesystem::path dir =
            !std::getenv("TMPDIR") && std::filesystem::exists("/dev/shm")
                ? "/dev/shm"
                : std::filesystem::temp_directory_path();
        Path = (dir / ("brizolan-fuzz-" + std::to_string(::getpid()) + ".orv")).string();
    }
    ~InputFile() { std::remove(Path.c_str()); }
    std::string Path;
};

// A load may fail only with the format error; anything else is a finding.
template <class List>
bool Load(List& list, const std::string& path) {
    try {
        list.LoadDataFile(path);
        return true;
    } catch (const GameError& e) {
        if (std::string(e.what()) != InvalidStreamIn(path)) std::abort();
        return false;
    }
}

void UsePictures(TDXImageList& pictures, Surface& surface) {
    pictures.ReadyAll();
    for (std::size_t i = 0; i < pictures.Count(); ++i) {
        const TPictureCollectionItem& item = pictures.Item(i);
        pictures.FindPicture(item.Name);
        const int iw = item.ItemWidth(), ih = item.ItemHeight();
        const int last = std::min(item.PatternTotal(), kPatternsDrawn);
        for (int n = -1; n <= last; ++n) {
            item.DrawPattern(surface, 0, 0, n);
            item.DrawPattern(surface, -iw / 2, -ih / 2, n);
            item.DrawPattern(surface, surface.Width() - 1, surface.Height() - 1, n);
            item.DrawBlended(surface, {-7, -5, 93, 65}, n, 128);
            item.DrawBlended(surface, {790, 590, 810, 610}, n, 255);
            for (int py : {-1, 0, ih / 2, ih - 1, ih})
                for (int px : {-64, -1, 0, iw / 2, iw - 1}) {
                    item.MaskBits(n, px, py);
                    item.Opaque(n, px, py);
                }
        }
    }
}

void UseSounds(TDXWaveList& waves, HeadlessAudio& audio) {
    for (std::size_t i = 0; i < waves.Count(); ++i) {
        TWaveCollectionItem& item = waves.Item(i);
        waves.FindSound(item.Name);
        for (int k = 0; k < 3; ++k) waves.PlaySound(item);
        audio.Advance(1000);
        waves.StopSound(item);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static InputFile file;
    static Surface surface(800, 600);
    WriteFileBytes(file.Path, {data, size});

    TDXImageList pictures;
    if (Load(pictures, file.Path)) UsePictures(pictures, surface);

    HeadlessAudio audio;
    TDXWaveList waves;
    waves.SetDevice(&audio);
    if (Load(waves, file.Path)) UseSounds(waves, audio);
    return 0;
}
