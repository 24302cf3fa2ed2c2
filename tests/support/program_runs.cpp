/*
 * Runs the program either inside the test process, with gtest's stream capture around RunProgram,
 * or through a shell command whose redirected output is read back from files.
 */
#include "support/program_runs.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/program.h"
#include "app/session.h"
#include "support/fixture_data.h"

namespace brizolan::testing {

ProgramOutput RunInProcess(const std::vector<std::string>& args) {
    ProgramOutput o;
    const auto old = std::filesystem::current_path();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    o.Status = RunProgram(
        args, [](const DisplayOptions&) -> std::unique_ptr<Application> { return nullptr; });
    o.Out = ::testing::internal::GetCapturedStdout();
    o.Err = ::testing::internal::GetCapturedStderr();
    std::filesystem::current_path(old);
    return o;
}

ProgramOutput RunBinary(const std::string& program, const std::string& dir,
                        const std::vector<std::string>& args, const std::string& env) {
    // env stays unquoted so that the shell splits it into separate words; the folder, program and
    // arguments must each remain one.
    std::string command =
        "cd " + Quote(dir) + " && env " + env + " timeout -s KILL 120 " + Quote(program);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " >stdout.txt 2>stderr.txt </dev/null";
    const int raw = std::system(command.c_str());
    ProgramOutput o;
    // The shell itself reports a command killed by a signal as 128 plus the signal, so a run
    // stopped by the time limit gives 128 + 9 = 137 on either branch.
    o.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    o.Out = ReadText(dir + "/stdout.txt");
    o.Err = ReadText(dir + "/stderr.txt");
    return o;
}

std::string Quote(const std::string& s) {
    std::string q = "'";
    // it's becomes 'it'\''s': the quoting closes, an escaped quote follows, and the quoting opens
    // again.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace brizolan::testing
