// Fuzzing the script reader, whose input is passed around as recordings: whatever the bytes,
// reading them either gives commands or fails with a script error, and the commands written
// back as a script read again as the same commands.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "app/script.h"
#include "fuzz/fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace brizolan;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ScriptCommand> commands;
    try {
        commands = ParseScript(text);
    } catch (const ScriptError&) {
        return 0;
    }
    std::string written;
    for (const ScriptCommand& c : commands) written += FormatCommand(c) + "\n";
    std::vector<ScriptCommand> again;
    try {
        again = ParseScript(written);
    } catch (const ScriptError& e) {
        std::cerr << "the written script does not read: " << e.what() << "\n" << written;
        std::abort();
    }
    if (again.size() != commands.size()) {
        std::cerr << commands.size() << " commands read back as " << again.size() << "\n";
        std::abort();
    }
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (!again[i].SameAs(commands[i])) {
            std::cerr << "command " << i << " reads back as another: " << FormatCommand(again[i])
                      << "\n";
            std::abort();
        }
    return 0;
}
