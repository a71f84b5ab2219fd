#include <benchmarks/support/ratio_table.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace zurtl_bench {
namespace {

struct Row {
    double ours = 0;
    double peer = 0;
    double target = 0;
};

std::map<std::string, Row>& Rows() {
    static std::map<std::string, Row> rows;
    return rows;
}

// Keeps the console output and remembers each run's time per iteration; with repetitions, the fastest, which a
// busy machine disturbs least.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            // The registered name, without the settings that repetitions and minimum times append.
            const std::string name = run.run_name.function_name;
            const auto slash = name.rfind('/');
            if (slash == std::string::npos) continue;
            const std::string side = name.substr(slash + 1);
            Row& row = Rows()[name.substr(0, slash)];
            const double time = run.GetAdjustedRealTime();
            // A workload run several times keeps its fastest run: on a shared machine the slower ones measure the
            // neighbours.
            if (side == "ours") row.ours = row.ours == 0 ? time : std::min(row.ours, time);
            // A peer may run in several builds ("peer", "peer intrinsics"): the fastest is the one to meet.
            if (side.rfind("peer", 0) == 0) row.peer = row.peer == 0 ? time : std::min(row.peer, time);
        }
    }
};

void PrintTable() {
    std::printf("\n%-58s %12s %12s %8s %8s\n", "workload", "ours", "peer", "ratio", "target");
    for (const auto& [workload, row] : Rows()) {
        if (row.ours == 0 || row.peer == 0) continue;
        const double ratio = row.ours / row.peer;
        const bool met = row.target == 0 || ratio <= row.target;
        std::printf("%-58s %12.1f %12.1f %8.2f %8.2f%s\n", workload.c_str(), row.ours, row.peer, ratio, row.target,
                    met ? "" : "  missed");
    }
}

} // namespace

int RegisterTarget(const char* workload, double maxRatio) {
    Rows()[workload].target = maxRatio;
    return 0;
}

} // namespace zurtl_bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    zurtl_bench::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    zurtl_bench::PrintTable();
    return 0;
}
