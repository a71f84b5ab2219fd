#pragma once

/// Workloads are registered in pairs, "<workload>/ours" and "<workload>/peer", and each names its target ratio
/// once; after all benchmarks ran, one table shows ours, the peer's, the ratio and the target.
///
///     ZURTL_BENCH_TARGET("string copy, 100 characters", 0.5);
///     BENCHMARK(CopyOurs)->Name("string copy, 100 characters/ours");
///     BENCHMARK(CopyPeer)->Name("string copy, 100 characters/peer");
///
/// A peer built in several ways registers one side per build, each beginning with "peer" ("peer intrinsics"); the
/// fastest of them is the one compared.
///
/// A row whose "peer" is the library itself (a smaller tree, an emptier folder) or a fixed budget is no comparison
/// with another implementation: it says so in its name and registers with ZURTL_BENCH_BASELINE, and the table lists
/// it apart from the rows against peers. A measured row without a target is an error.
namespace zurtl_bench {

enum class RowKind { kPeer, kBaseline };

int RegisterTarget(const char* workload, double maxRatio, RowKind kind);

} // namespace zurtl_bench

#define ZURTL_BENCH_CONCAT_INNER(a, b) a##b
#define ZURTL_BENCH_CONCAT(a, b) ZURTL_BENCH_CONCAT_INNER(a, b)
#define ZURTL_BENCH_TARGET(workload, maxRatio)                                                                         \
    static const int ZURTL_BENCH_CONCAT(zurtl_bench_target_, __LINE__) =                                               \
        zurtl_bench::RegisterTarget(workload, maxRatio, zurtl_bench::RowKind::kPeer)
#define ZURTL_BENCH_BASELINE(workload, maxRatio)                                                                       \
    static const int ZURTL_BENCH_CONCAT(zurtl_bench_target_, __LINE__) =                                               \
        zurtl_bench::RegisterTarget(workload, maxRatio, zurtl_bench::RowKind::kBaseline)
