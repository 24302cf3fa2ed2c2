#include "tools/soak/runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace brizolan::soak {

namespace {

struct Resident {
    long NowKb = 0;   // VmRSS
    long PeakKb = 0;  // VmHWM
};

// The resident memory of a running process and its high-water mark so far, from /proc; zeros
// once it is gone.
Resident ResidentKb(pid_t pid) {
    Resident r;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) r.NowKb = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) r.PeakKb = std::atol(line.c_str() + 6);
    }
    return r;
}

}  // namespace

RunResult Execute(const std::vector<std::string>& argv, const std::string& errorFile,
                  double timeoutSeconds) {
    RunResult result;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) {
        result.Errors = "fork failed";
        return result;
    }
    if (pid == 0) {
        const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_WRONLY);
        if (err < 0 || null < 0) ::_exit(127);
        ::dup2(null, 1);
        ::dup2(err, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int wstatus = 0;
    rusage usage{};
    long sampledPeakKb = 0;
    for (;;) {
        const pid_t done = ::wait4(pid, &wstatus, WNOHANG, &usage);
        if (done == pid) break;
        const Resident rss = ResidentKb(pid);
        if (rss.NowKb) result.LastRssKb = rss.NowKb;
        sampledPeakKb = std::max(sampledPeakKb, rss.PeakKb);
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result.TimedOut && elapsed > timeoutSeconds) {
            ::kill(pid, SIGKILL);
            result.TimedOut = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The kernel's resident counters are summed lazily (per CPU), so the high-water mark it
    // keeps for the child can read a little below a sample taken while it ran; the peak is the
    // higher of the two, so that no sample ever stands above it.
    result.PeakRssKb = std::max(static_cast<long>(usage.ru_maxrss), sampledPeakKb);  // kB
    if (WIFEXITED(wstatus)) result.Status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.Signal = WTERMSIG(wstatus);
    std::ifstream in(errorFile);
    std::ostringstream text;
    text << in.rdbuf();
    result.Errors = text.str();
    return result;
}

}  // namespace brizolan::soak
