// orv: lists, unpacks, packs and checks the game's data files (docs/orv.md).
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/orv/orv.h"

namespace {

constexpr const char* kUsage =
    "usage: orv list FILE\n"
    "       orv extract FILE DIR\n"
    "       orv pack MANIFEST OUT\n"
    "       orv check FILE...\n";

// Returns the exit status: 0 for success, 1 when check finds problems, 2 for a usage error. A
// known command with the wrong number of arguments matches no branch and ends at the usage text
// too.
int Run(const std::vector<std::string>& args) {
    using namespace brizolan::orv;
    const std::string command = args.empty() ? "" : args[0];
    if (command == "list" && args.size() == 2) {
        std::fputs(List(args[1]).c_str(), stdout);
        return 0;
    }
    if (command == "extract" && args.size() == 3) {
        std::printf("%s\n", Extract(args[1], args[2]).c_str());
        return 0;
    }
    if (command == "pack" && args.size() == 3) {
        Pack(args[1], args[2]);
        return 0;
    }
    if (command == "check" && args.size() >= 2) {
        std::vector<std::string> problems = Check({args.begin() + 1, args.end()});
        for (const std::string& problem : problems)
            std::fprintf(stderr, "orv check: %s\n", problem.c_str());
        // One problem in one file withholds the "complete" line from them all: with a good and a
        // bad file, only the bad one's problems are printed.
        if (!problems.empty()) return 1;
        for (std::size_t i = 1; i < args.size(); ++i)
            std::printf("%s: complete\n", args[i].c_str());
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run({argv + 1, argv + argc});
    } catch (const std::exception& e) {
        // An exception that leaves Run shares status 1 with the problems of check, so a script can
        // tell both from the 2 of a usage error.
        std::fprintf(stderr, "orv: %s\n", e.what());
        return 1;
    }
}
