// Fuzzing whole runs: any script, played headless by the program on the small data files
// the tests make, ends (within the fuzzer's -timeout) with status 0, a script error (2) or
// a failed shot (1), and without a fault. A run is capped at a few ticks, so that a slow run
// is one whose stretches cost without ticking (a lost focus) and shows as a timeout.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/program.h"
#include "app/session.h"
#include "fuzz/fuzz_entry.h"
#include "support/fixture_data.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    Folder() {
        // In memory where the machine has it, unless TMPDIR names the temporary folder.
        const fs::path base = !std::getenv("TMPDIR") && fs::exists("/dev/shm")
                                  ? "/dev/shm"
                                  : fs::temp_directory_path();
        dir = (base / ("brizolan-fuzz-run-" + std::to_string(::getpid()))).string();
        fs::create_directories(dir + "/shots");
        // The full-screen pictures shrunk to a few pixels: readying them is most of a run's
        // start, and the runs are what is fuzzed, not the pictures.
        std::vector<brizolan::PictureRecord> pictures = brizolan::testing::GamePictures();
        for (brizolan::PictureRecord& r : pictures)
            if (brizolan::DecodePng(r.Png).Width >= 800)
                r.Png = brizolan::EncodePng(
                    brizolan::testing::Picture(16, 12, [](int, int) { return 0x202020u; }));
        brizolan::testing::WriteGameData(dir, pictures);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
    fs::path start = fs::current_path();
};

Folder* folder = nullptr;

}  // namespace

// The data files are made once, before the first run is timed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static Folder made;
    folder = &made;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Folder& f = *folder;
    const std::string script = f.dir + "/play.txt";
    std::ofstream(script, std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    // The program's messages would drown the fuzzer's.
    std::streambuf* err = std::cerr.rdbuf(nullptr);
    const int status = brizolan::RunProgram(
        {"--headless", "--script", script, "--max-ticks", "20", "--data-dir", f.dir, "--shots",
         f.dir + "/shots", "--trace", f.dir + "/t.jsonl", "--record", f.dir + "/r.txt"},
        [](const brizolan::DisplayOptions&) -> std::unique_ptr<brizolan::Application> {
            return nullptr;
        });
    std::cerr.rdbuf(err);
    // The program changes to the data folder; the fuzzer names its files from where it was.
    fs::current_path(f.start);
    std::cerr.clear();
    if (status != 0 && status != 1 && status != 2) {
        std::cerr << "the run ended with status " << status << "\n";
        std::abort();
    }
    return 0;
}
