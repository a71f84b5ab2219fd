#include <benchmarks/support/heap_usage.h>

#include <malloc.h>

namespace zurtl_bench {

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    // Large blocks live in mappings of their own, which the arena's count leaves out.
    return info.uordblks + info.hblkhd;
}

} // namespace zurtl_bench
