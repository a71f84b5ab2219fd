#include <benchmarks/support/allocation_count.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> g_allocations{0};

} // namespace

namespace zurtl_bench {

std::size_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }

} // namespace zurtl_bench

// The program's own operator new, which the library's calls reach too. The other forms (arrays, no-throw) come to
// this one; the standard deletes free what malloc gave.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
