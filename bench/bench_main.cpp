// The benchmarks' entry: Google Benchmark's own, with a note in the report of which data
// files were measured, and a failing exit status when a benchmark could not run (so that the
// one-iteration run among the tests catches a benchmark that no longer works).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench_data.h"
#include "present_bench.h"

namespace {

class Reporter : public benchmark::ConsoleReporter {
  public:
    // In colour only on a terminal, as Google Benchmark's own report.
    Reporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) Failed = Failed || run.error_occurred;
        ConsoleReporter::ReportRuns(runs);
    }
    bool Failed = false;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::AddCustomContext("data_files",
                                brizolan::bench::BuiltData()
                                    ? "built (" + brizolan::bench::DataDir() + ")"
                                    : "test fixtures (the build has no data files yet)");
#ifdef BRIZOLAN_PRESENT_BENCH
    brizolan::bench::RegisterWindowBenchmarks();
#endif
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.Failed ? 1 : 0;
}
