// The soak: the real program, headless, on seeded random input for a given number of ticks.
// Each run's input is planned in process (tools/soak/planner.h) and then played by the
// program; a run that closes the game is followed by a new one until the ticks are used.
// Every run must end by itself with status 0, report nothing on standard error, and
// present the very last frame that the plan presented. The peak resident memory of the
// longest run is measured at a checkpoint and at its end, to show whether memory grows.
//
//   brizolan_soak --program BIN --data-dir DIR --ticks N [--seed S] [--work DIR]
//                 [--rss-at N] [--close-chance P] [--single-run]
//
// --single-run lets no key close the game, so that one run takes all the ticks: the one
// to measure memory growth with (after its crash, the run stays on the crash screen).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/soak/planner.h"
#include "tools/soak/runner.h"

using namespace brizolan::soak;
namespace fs = std::filesystem;

namespace {

struct Args {
    std::string Program, DataDir, Work = "soak-work";
    long long Ticks = 100000;
    std::uint64_t Seed = 1;
    long long RssAt = 100000;
    double CloseChance = PlanOptions{}.CloseChance;
    bool SingleRun = false;
};

[[noreturn]] void Usage(const std::string& why) {
    std::cerr
        << "brizolan_soak: " << why
        << "\nusage: brizolan_soak --program BIN --data-dir DIR --ticks N [--seed S] [--work DIR]"
           " [--rss-at N] [--close-chance P] [--single-run]\n";
    std::exit(2);
}

Args Parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        const std::string o = argv[i];
        if (o == "--single-run") {
            a.SingleRun = true;
            continue;
        }
        if (i + 1 >= argc) Usage(o + " needs a value");
        const std::string v = argv[++i];
        if (o == "--program")
            a.Program = fs::absolute(v).string();
        else if (o == "--data-dir")
            a.DataDir = fs::absolute(v).string();
        else if (o == "--work")
            a.Work = v;
        else if (o == "--ticks")
            a.Ticks = std::stoll(v);
        else if (o == "--seed")
            a.Seed = std::stoull(v);
        else if (o == "--rss-at")
            a.RssAt = std::stoll(v);
        else if (o == "--close-chance")
            a.CloseChance = std::stod(v);
        else
            Usage("unknown option " + o);
    }
    if (a.Program.empty() || a.DataDir.empty()) Usage("--program and --data-dir are needed");
    a.Work = fs::absolute(a.Work).string();
    return a;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A run's seeds: spread from the soak's seed, different for every run.
std::uint64_t Mix(std::uint64_t seed, std::uint64_t run) {
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + run * 0xD1B54A32D192ED03ull + 1;
    z = (z ^ (z >> 31)) * 0xBF58476D1CE4E5B9ull;
    return z ^ (z >> 29);
}

double Mb(long kb) {
    return kb / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    const Args a = Parse(argc, argv);
    fs::create_directories(a.Work);
    fs::current_path(a.DataDir);  // the plans open the data files by bare name, as the program does
    // Generous: the sanitizer build takes about a millisecond a tick.
    auto timeout = [](long long ticks) { return 120.0 + ticks * 0.02; };

    long long total = 0;
    int runs = 0, failures = 0, closedRuns = 0, highestLevel = 0, crashes = 0;
    std::map<int, int> storms;
    std::map<int, long long> screenTicks;
    long long longestTicks = 0;
    RunResult longest, checkpoint;  // the memory of the longest run, whole and cut short
    long peakRss = 0;
    bool checkpointDone = false;

    while (total < a.Ticks) {
        const std::uint64_t runSeed = Mix(a.Seed, static_cast<std::uint64_t>(runs));
        PlanOptions o;
        o.GameSeed = static_cast<std::uint32_t>(runSeed);
        o.PlayerSeed = runSeed ^ 0x5EED;
        o.TickBudget = a.Ticks - total;
        o.CloseChance = a.CloseChance;
        o.NeverClose = a.SingleRun;
        const Plan plan = PlanRun(o);
        const std::string base = a.Work + "/run-" + std::to_string(runs);
        std::ofstream(base + ".txt", std::ios::binary) << plan.Script;
        if (plan.Errors) {
            std::cerr << "run " << runs << ": the game reported " << plan.Errors
                      << " errors while it was planned\n";
            ++failures;
        }

        const std::vector<std::string> command = {a.Program,      "--headless", "--data-dir",
                                                  a.DataDir,      "--script",   base + ".txt",
                                                  "--screenshot", base + ".png"};
        const RunResult r = Execute(command, base + ".err", timeout(plan.Ticks));
        std::string problem;
        if (r.TimedOut)
            problem = "did not end in time";
        else if (r.Signal)
            problem = "killed by signal " + std::to_string(r.Signal);
        else if (r.Status != 0)
            problem = "exit status " + std::to_string(r.Status);
        else if (!r.Errors.empty())
            problem = "reported: " + r.Errors;
        else if (ReadAll(base + ".png") != plan.ExpectedShot)
            problem = "its last frame differs from the plan's";

        std::printf("run %d: %lld ticks%s, level %d%s, %.1f s, peak RSS %.1f MB%s%s\n", runs,
                    plan.Ticks, plan.Closed ? ", closed" : "", plan.HighestLevel,
                    plan.Crashes ? ", crashed" : "", r.Seconds, Mb(r.PeakRssKb),
                    problem.empty() ? "" : ": FAILED, ", problem.c_str());
        std::fflush(stdout);  // a line per run as it ends, also into a log
        if (!problem.empty()) ++failures;

        // The memory of the longest run at the checkpoint: the same script cut short, with
        // the same work at its end (the screenshot).
        if (!checkpointDone && plan.Ticks > a.RssAt && a.RssAt > 0) {
            std::vector<std::string> cut = command;
            cut.back() = base + "-checkpoint.png";
            cut.insert(cut.end(), {"--max-ticks", std::to_string(a.RssAt)});
            const RunResult c = Execute(cut, base + "-checkpoint.err", timeout(a.RssAt));
            if (c.Status != 0 || !c.Errors.empty()) {
                std::printf("run %d cut at %lld ticks: FAILED (status %d) %s\n", runs, a.RssAt,
                            c.Status, c.Errors.c_str());
                ++failures;
            }
            checkpoint = c;
            checkpointDone = true;
            longestTicks = plan.Ticks;
            longest = r;
        }
        if (!checkpointDone && plan.Ticks > longestTicks) {
            longestTicks = plan.Ticks;
            longest = r;
        }

        total += plan.Ticks;
        ++runs;
        closedRuns += plan.Closed;
        crashes += plan.Crashes;
        highestLevel = std::max(highestLevel, plan.HighestLevel);
        peakRss = std::max(peakRss, r.PeakRssKb);
        for (auto [screen, n] : plan.StormsByScreen) storms[screen] += n;
        for (auto [screen, n] : plan.TicksByScreen) screenTicks[screen] += n;
        if (plan.Ticks == 0) {
            std::cerr << "run " << runs << " ran no ticks; giving up\n";
            return 1;
        }
    }

    std::printf(
        "\nsoak: %lld ticks in %d runs (%d closed the game, %d crashed), highest level %d\n", total,
        runs, closedRuns, crashes, highestLevel);
    std::printf("ticks by screen:");
    for (auto [screen, n] : screenTicks) std::printf(" %s %lld", ScreenName(screen), n);
    std::printf("\nkey storms by screen:");
    for (auto [screen, n] : storms) std::printf(" %s %d", ScreenName(screen), n);
    std::printf("\nRSS of the longest run (%lld ticks): peak %.1f MB, at the end %.1f MB",
                longestTicks, Mb(longest.PeakRssKb), Mb(longest.LastRssKb));
    if (checkpointDone)
        std::printf("; cut at %lld ticks: peak %.1f MB, at the end %.1f MB", a.RssAt,
                    Mb(checkpoint.PeakRssKb), Mb(checkpoint.LastRssKb));
    std::printf("; highest peak of all runs %.1f MB\n", Mb(peakRss));
    std::printf("%s\n", failures
                            ? "soak FAILED"
                            : "soak passed: no run failed, crashed, hung or reported an error");
    return failures ? 1 : 0;
}
