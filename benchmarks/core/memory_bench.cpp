/*
 * Compares two allocators with standard counterparts: MemoryPool with malloc and free, and a hunk
 * frame with a monotonic arena. The pool, the manager and the arena's buffer are set up before the
 * timed loops, so the loops measure steady reuse.
 */
#include <benchmarks/support/ratio_table.h>
#include <zurtl/core/memory/hunk_manager.h>
#include <zurtl/core/memory/memory_pool.h>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <memory_resource>
#include <string>
#include <vector>

namespace {

constexpr const char* kPool = "MemoryPool, allocate and free a 32-byte block";
constexpr const char* kFrame = "hunk frame, a thousand small allocations and the pop";
constexpr int kBlockSize = 32;
constexpr int kSmallAllocations = 1000;
constexpr std::uint32_t kSmallSize = 24;

ZURTL_BENCH_TARGET(kPool, 0.5);
ZURTL_BENCH_TARGET(kFrame, 1.2);

void PoolOurs(benchmark::State& state) {
    rtl::MemoryPool pool(kBlockSize, 256, rtl::MemoryPool::kGrow);
    // One block is out at a time, returned before the next is asked for.
    for (auto _ : state) {
        void* block = pool.Alloc();
        benchmark::DoNotOptimize(block);
        pool.Free(block);
    }
}

void PoolPeer(benchmark::State& state) {
    for (auto _ : state) {
        void* block = std::malloc(kBlockSize);
        // Without this the compiler may drop the unused malloc and free as a pair.
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}

void FrameOurs(benchmark::State& state) {
    ZuHunkMemManager* manager = ZuHunkMemManager::Create();
    for (auto _ : state) {
        // Pushing the frame is timed along with the allocations; the blocks are not freed singly,
        // as Pop ends them together.
        ZuFrameAllocator* frame = manager->PushLowFrame("bench");
        for (int i = 0; i < kSmallAllocations; ++i) benchmark::DoNotOptimize(frame->Alloc(kSmallSize));
        frame->Pop();
    }
    manager->Release();
}

// The standard arena over a buffer of its own, large enough that it never asks for more: each allocation moves a
// pointer, and the release rewinds it, as a frame's pop does.
void FramePeer(benchmark::State& state) {
    // With 16-byte alignment a 24-byte request takes 32 bytes, so a round uses about 32,000 of
    // these 64,000. Running out would throw, since the upstream resource is the null one.
    std::vector<std::byte> buffer(kSmallAllocations * 64);
    std::pmr::monotonic_buffer_resource arena(buffer.data(), buffer.size(), std::pmr::null_memory_resource());
    for (auto _ : state) {
        for (int i = 0; i < kSmallAllocations; ++i)
            benchmark::DoNotOptimize(arena.allocate(kSmallSize, alignof(std::max_align_t)));
        arena.release();
    }
}

} // namespace

BENCHMARK(PoolOurs)->Name(std::string(kPool) + "/ours");
BENCHMARK(PoolPeer)->Name(std::string(kPool) + "/peer");
BENCHMARK(FrameOurs)->Name(std::string(kFrame) + "/ours");
BENCHMARK(FramePeer)->Name(std::string(kFrame) + "/peer");
