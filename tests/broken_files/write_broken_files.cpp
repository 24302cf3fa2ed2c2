// Writes every broken data file of the tests into a folder, numbered and named by what is
// wrong with it: the seeds of the data-file fuzzer (tests/fixtures/broken/ holds them as
// written so). docs/reliability.md tells how to run it.
//   write_broken_files DIR
#include <cctype>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "platform/data_file.h"
#include "support/broken_files.h"

int main(int argc, char** argv) {
    using namespace brizolan;
    if (argc != 2) {
        std::cerr << "usage: write_broken_files DIR\n";
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        std::filesystem::create_directories(out);
        int n = 0;
        for (const auto& table : {testing::BrokenPictureFiles(), testing::BrokenSoundFiles()})
            for (const testing::BrokenFile& file : table) {
                std::string name = std::to_string(n++) + "-" + file.What;
                for (char& c : name)
                    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '-';
                WriteFileBytes((out / (name + ".orv")).string(), file.Bytes);
            }
        std::cout << n << " broken files written to " << out.string() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "write_broken_files: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
