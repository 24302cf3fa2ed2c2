// brizolan_assets: draws every picture and synthesises every sound of the game into a folder,
// as PNG and WAV files with the two manifests Data.manifest and Sound.manifest that
// `orv pack` turns into Data.orv and Sound.orv.
//   brizolan_assets --fonts DEJAVU_DIR OUT_DIR
// It also draws the program's icon into OUT_DIR/icons.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/codec.h"
#include "platform/data_file.h"
#include "tools/assets/art.h"
#include "tools/assets/paint.h"
#include "tools/manifest/manifest.h"

namespace {

using namespace brizolan;

// The bytes go out exactly as held in the string, its length taken from size(), so nothing is
// added at the end.
void WriteText(const std::string& path, const std::string& text) {
    WriteFileBytes(path,
                   std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Answers 0 when everything is written and 2 for bad arguments; failures further down travel as
// exceptions to main.
int Run(int argc, char** argv) {
    std::string fonts, out;
    // An unknown option, a second folder or a --fonts with nothing after it empties `out` and ends
    // the loop, so the one check after it catches them all.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--fonts" && i + 1 < argc)
            fonts = argv[++i];
        else if (out.empty() && arg.rfind("--", 0) != 0)
            out = arg;
        else
            out.clear(), i = argc;
    }
    if (fonts.empty() || out.empty()) {
        std::fputs("usage: brizolan_assets --fonts DEJAVU_DIR OUT_DIR\n", stderr);
        return 2;
    }
    std::filesystem::create_directories(out);
    // This has to come before AllPictures, since NewLayout throws while no font map is set. The
    // font cache lives inside the output folder, which the line above has just made.
    art::UseFontFolder(fonts, manifest::JoinPath(out, ".fontcache"));

    manifest::Manifest pictures;
    pictures.Kind = DataFileKind::Pictures;
    for (const art::PictureItem& item : art::AllPictures()) {
        std::string file = item.Name + ".png";
        WriteFileBytes(manifest::JoinPath(out, file), EncodePng(item.Picture, PngFilters::None));
        // The manifest entry repeats the file name just written. The key colour is recorded only
        // for transparent items; the others get 0 there.
        pictures.Pictures.push_back({.Name = item.Name,
                                     .File = file,
                                     .PatternWidth = item.PatternWidth,
                                     .PatternHeight = item.PatternHeight,
                                     .Transparent = item.Transparent,
                                     .TransparentColor = item.Transparent ? art::kKey : 0});
    }
    WriteText(manifest::JoinPath(out, "Data.manifest"), manifest::WriteManifest(pictures));

    manifest::Manifest sounds;
    sounds.Kind = DataFileKind::Sounds;
    for (const art::SoundItem& item : art::AllSounds()) {
        std::string file = item.Name + ".wav";
        WriteFileBytes(manifest::JoinPath(out, file), EncodeWav(item.Sound));
        sounds.Sounds.push_back({.Name = item.Name,
                                 .File = file,
                                 .Looped = item.Looped,
                                 .MaxPlayingCount = item.MaxPlayingCount});
    }
    WriteText(manifest::JoinPath(out, "Sound.manifest"), manifest::WriteManifest(sounds));

    // The icon, for the install: icons/brizolan-SIZE.png.
    std::filesystem::create_directories(manifest::JoinPath(out, "icons"));
    for (const auto& [size, picture] : art::IconPictures())
        WriteFileBytes(manifest::JoinPath(out, "icons/brizolan-" + std::to_string(size) + ".png"),
                       EncodePng(picture));
    // By now the pictures are plain pixel arrays and the loops hold no Cairo objects, which the
    // reset of Cairo's static data in ReleaseFonts requires.
    art::ReleaseFonts();
    return 0;
}

}  // namespace

// Turns an exception into one line on stderr and exit code 1, which stays distinct from the 2 for
// bad usage.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brizolan_assets: %s\n", e.what());
        return 1;
    }
}
