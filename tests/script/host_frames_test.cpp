// A host's frames over a long run: the library's tick, a repeating script timer and chunk loads, as the example
// host runs them, must neither leak nor let the heap grow.

#include <zurtl/core/life_cycle.h>
#include <zurtl/core/time/timer.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/typed_values.h>
#include <zurtl/files/string_file.h>
#include <zurtl/script/lua/dispatcher.h>
#include <zurtl/script/lua/senior_vm.h>

#include <tests/support/captured_outputs.h>

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>

namespace {

constexpr int kFrames = 100'000;
// Caches, pools and the script heap reach their working size in the first frames.
constexpr int kWarmUpFrames = 10'000;
constexpr unsigned kFrameMilliseconds = 16;
constexpr int kFramesBetweenLoads = 10;
// Far below what one lost block a timer call or a load would add up to over the run.
constexpr std::size_t kAllowedGrowth = 256 * 1024;

constexpr const char* kLevel = "Level\n{\n  string title = \"Harbour at dawn\";\n  player\n  {\n"
                               "    int32 health = 100;\n    position\n    {\n      float x = 12.5;\n    }\n  }\n}\n";

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapIsMeasurable = false; // the sanitizer's allocator keeps its own books; it finds leaks instead
#else
constexpr bool kHeapIsMeasurable = true;
#endif

TEST(HostFrames, AHundredThousandFramesWithTimersScriptsAndChunksHoldTheirMemory) {
    zurtl_test::CapturedOutputs outputs;
    rtl::Scheduler timers;
    lua::KillAllGlobalMachines();
    lua::Dispatcher::SetSchedulers(&timers, 1);
    lua::SeniorVM* senior = lua::GetSeniorVM();
    senior->ExecuteString("calls = 0\n"
                          "function OnTimer() calls = calls + 1; local kept = { calls, tostring(calls) } end\n"
                          "SetTimer('frames', 'OnTimer', 100, true, 0)");

    std::size_t warmHeap = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        rtl::TimeTick();
        timers.TimeTick(kFrameMilliseconds);
        if (frame % kFramesBetweenLoads == 0) {
            ZuStringFile file{com::zustring(kLevel)};
            ZuChunk level;
            ASSERT_EQ(level.LoadFrom(&file), rtl::kOk);
            int health = 0;
            ASSERT_EQ(rtl::Read(level.GetNode("player"), "health", health), rtl::kOk);
            ASSERT_EQ(health, 100);
        }
        if (frame == kWarmUpFrames) {
            senior->ExecuteString("collectgarbage()");
            warmHeap = HeapInUse();
        }
    }
    senior->ExecuteString("collectgarbage()");
    const std::size_t endHeap = HeapInUse();

    // A repeating timer starts again from the frame that fired it: 100 ms is reached every seventh 16 ms frame.
    senior->ExecuteString("assert(calls == 14285, 'timer calls: ' .. calls)");
    EXPECT_EQ(outputs.TakeErrors(), "");
    if (kHeapIsMeasurable) {
        EXPECT_LT(endHeap, warmHeap + kAllowedGrowth) << "grew from " << warmHeap << " to " << endHeap;
    }

    lua::KillAllGlobalMachines();
    lua::Dispatcher::SetSchedulers(nullptr, 0);
}

} // namespace
