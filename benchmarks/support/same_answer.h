#pragma once

#include <cstdio>
#include <cstdlib>

namespace zurtl_bench {

/// Stops the run when the two sides of a workload find different answers: their times would compare different work.
inline void RequireSameAnswer(const char* workload, std::size_t ours, std::size_t peer) {
    if (ours == peer) return;
    std::fprintf(stderr, "%s: ours finds %zu, the peer %zu\n", workload, ours, peer);
    std::abort();
}

} // namespace zurtl_bench
