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
    RowKind kind = RowKind::kPeer;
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

bool Measured(const Row& row) { return row.ours != 0 && row.peer != 0; }

// Prints the measured rows of one kind, in a column as wide as the longest name; false when one of them has no
// target.
bool PrintRows(const char* heading, RowKind kind) {
    int width = 0;
    for (const auto& [workload, row] : Rows())
        if (row.kind == kind && Measured(row)) width = std::max(width, static_cast<int>(workload.size()));
    bool complete = true;
    bool first = true;
    for (const auto& [workload, row] : Rows()) {
        if (row.kind != kind || !Measured(row)) continue;
        if (first) std::printf("\n%-*s %12s %12s %8s %8s\n", width, heading, "ours", "other", "ratio", "target");
        first = false;
        const double ratio = row.ours / row.peer;
        const char* verdict = "";
        if (row.target == 0) {
            verdict = "  no target";
            complete = false;
        } else if (ratio > row.target) {
            verdict = "  missed";
        }
        std::printf("%-*s %12.1f %12.1f %8.2f %8.2f%s\n", width, workload.c_str(), row.ours, row.peer, ratio,
                    row.target, verdict);
    }
    return complete;
}

// The rows against peers, then those against the library itself or a budget.
bool PrintTable() {
    const bool peers = PrintRows("workload against its peer", RowKind::kPeer);
    const bool baselines = PrintRows("workload against ours or a budget", RowKind::kBaseline);
    return peers && baselines;
}

} // namespace

int RegisterTarget(const char* workload, double maxRatio, RowKind kind) {
    Row& row = Rows()[workload];
    row.target = maxRatio;
    row.kind = kind;
    return 0;
}

} // namespace zurtl_bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    zurtl_bench::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!zurtl_bench::PrintTable()) {
        std::fprintf(stderr,
                     "Every row needs a target: register one with ZURTL_BENCH_TARGET or ZURTL_BENCH_BASELINE.\n");
        return 1;
    }
    return 0;
}
