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

// The name without the suffixes that the library adds for a manual time or a fixed count of iterations.
std::string WorkloadName(std::string name) {
    for (const char* suffix : {"/manual_time", "/iterations:"}) {
        const auto at = name.find(suffix);
        if (at != std::string::npos) name.erase(at);
    }
    return name;
}

// Keeps the console output and remembers each run's time per iteration; with repetitions, the fastest, which a
// busy machine disturbs least.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = WorkloadName(run.benchmark_name());
            const auto slash = name.rfind('/');
            if (slash == std::string::npos) continue;
            const std::string side = name.substr(slash + 1);
            Row& row = Rows()[name.substr(0, slash)];
            const double time = run.GetAdjustedRealTime();
            double& kept = side == "ours" ? row.ours : row.peer;
            if (side == "ours" || side == "peer") kept = kept == 0 ? time : std::min(kept, time);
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
