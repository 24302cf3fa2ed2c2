#pragma once
// Runs the real program as a child process and measures it: exit status, standard error,
// peak resident memory (the kernel's accounting of the child and samples), its resident memory
// near the end (sampled while it runs: the peak of a run is often its start), and a time
// limit after which it is killed, so that a hang fails the soak instead of stalling it.
#include <string>
#include <vector>

namespace brizolan::soak {

struct RunResult {
    int Status = -1;  // the exit status; -1 when killed by a signal
    int Signal = 0;   // the signal that ended it, if any
    bool TimedOut = false;
    long PeakRssKb = 0;
    long LastRssKb = 0;  // the last sample of its resident memory before it ended
    double Seconds = 0;
    std::string Errors;  // what it wrote to standard error
};

RunResult Execute(const std::vector<std::string>& argv, const std::string& errorFile,
                  double timeoutSeconds);

}  // namespace brizolan::soak
