#pragma once

#include <cstddef>

namespace zurtl_bench {

/// How many times `operator new` has been called in this process so far, the library's calls included: a workload
/// that must not allocate compares the figure before and after its loop.
std::size_t Allocations();

} // namespace zurtl_bench
