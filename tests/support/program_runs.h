#pragma once
// The program as a whole, run the two ways the tests run it: in process, with what it
// writes to standard output and error, and as the real built binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brizolan::testing {

struct ProgramOutput {
    int Status = 0;
    std::string Out, Err;
};

// The program in process, without a window backend, its output captured; the working
// folder is put back afterwards.
ProgramOutput RunInProcess(const std::vector<std::string>& args);

// A program started in the folder, its output in stdout.txt and stderr.txt there. env
// changes its environment as env(1) takes it ("-u DISPLAY SDL_AUDIODRIVER=dummy"). It is
// killed after two minutes, so that a hang fails the test instead of stalling it. Status:
// the exit status, or 128 plus the signal that ended it.
ProgramOutput RunBinary(const std::string& program, const std::string& dir,
                        const std::vector<std::string>& args, const std::string& env = "");

#ifdef BRIZOLAN_BINARY
// The real program's path, as the build gives it to the test program; empty where it is not
// built (no window backend).
inline std::string ProgramPath() {
    return BRIZOLAN_BINARY;
}

// The real program, run as RunBinary runs a program.
inline ProgramOutput RunReal(const std::string& dir, const std::vector<std::string>& args,
                             const std::string& env = "") {
    return RunBinary(ProgramPath(), dir, args, env);
}
#endif

// A word for the shell, in single quotes.
std::string Quote(const std::string& s);

}  // namespace brizolan::testing

#define SKIP_WITHOUT_THE_PROGRAM()                  \
    if (::brizolan::testing::ProgramPath().empty()) \
    GTEST_SKIP() << "the program is not built here (no window backend)"
