// Splits data files into one-item data files for the fuzzer's seed corpus: a whole data
// file of the game is megabytes, far too big to mutate usefully, while each of its items,
// as a file of its own, is a small valid input that reaches the decoders.
//
//   fuzz_seeds OUT_DIR MAX_BYTES FILE...
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data_file.h"

using namespace brizolan;

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT_DIR MAX_BYTES FILE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::size_t maxBytes = std::stoul(argv[2]);
    std::filesystem::create_directories(out);
    int written = 0;
    auto keep = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        if (bytes.size() > maxBytes) return;
        WriteFileBytes((out / name).string(), bytes);
        ++written;
    };
    for (int a = 3; a < argc; ++a) {
        const std::vector<std::uint8_t> bytes = ReadFileBytes(argv[a]);
        const std::string stem = std::filesystem::path(argv[a]).stem().string();
        try {
            int n = 0;
            for (const PictureRecord& p : ParsePictureFile(bytes))
                keep(stem + "-" + std::to_string(n++) + ".orv", WritePictureFile(std::span(&p, 1)));
            continue;
        } catch (const std::exception&) {
        }
        int n = 0;
        for (const SoundRecord& s : ParseSoundFile(bytes))
            keep(stem + "-" + std::to_string(n++) + ".orv", WriteSoundFile(std::span(&s, 1)));
    }
    std::printf("%d seeds in %s\n", written, out.string().c_str());
    return 0;
}
