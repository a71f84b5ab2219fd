#include <benchmarks/support/ratio_table.h>
#include <zurtl/core/memory/hunk_manager.h>
#include <zurtl/core/memory/memory_pool.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* kPool = "MemoryPool, allocate and free a 32-byte block";
constexpr const char* kFrame = "hunk frame, a thousand small allocations and the pop";
constexpr int kBlockSize = 32;
constexpr int kSmallAllocations = 1000;
constexpr std::uint32_t kSmallSize = 24;

ZURTL_BENCH_TARGET(kPool, 0.5);
ZURTL_BENCH_TARGET(kFrame, 0.5);

void PoolOurs(benchmark::State& state) {
    rtl::MemoryPool pool(kBlockSize, 256, rtl::MemoryPool::kGrow);
    for (auto _ : state) {
        void* block = pool.Alloc();
        benchmark::DoNotOptimize(block);
        pool.Free(block);
    }
}

void PoolPeer(benchmark::State& state) {
    for (auto _ : state) {
        void* block = std::malloc(kBlockSize);
        benchmark::DoNotOptimize(block);
        std::free(block);
    }
}

void FrameOurs(benchmark::State& state) {
    ZuHunkMemManager* manager = ZuHunkMemManager::Create();
    for (auto _ : state) {
        ZuFrameAllocator* frame = manager->PushLowFrame("bench");
        for (int i = 0; i < kSmallAllocations; ++i) benchmark::DoNotOptimize(frame->Alloc(kSmallSize));
        frame->Pop();
    }
    manager->Release();
}

void FramePeer(benchmark::State& state) {
    void* blocks[kSmallAllocations];
    for (auto _ : state) {
        for (void*& block : blocks) {
            block = std::malloc(kSmallSize);
            benchmark::DoNotOptimize(block);
        }
        for (void* block : blocks) std::free(block);
    }
}

} // namespace

BENCHMARK(PoolOurs)->Name(std::string(kPool) + "/ours");
BENCHMARK(PoolPeer)->Name(std::string(kPool) + "/peer");
BENCHMARK(FrameOurs)->Name(std::string(kFrame) + "/ours");
BENCHMARK(FramePeer)->Name(std::string(kFrame) + "/peer");
