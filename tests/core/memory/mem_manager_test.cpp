/*
 * Checks the hunk memory manager and the default one through their common interface. The hunk is
 * filled from both ends by stacked frames, and a sub-heap with tagged blocks sits at its low end.
 * Most tests allocate, then read the printed statistics back as text, so exact block sizes and
 * output formats are part of what is checked. Failures must both throw and write one exact
 * message. Starting and releasing the library switches the global manager, so each test has to
 * leave the default one behind.
 */
#include <zurtl/core/exception.h>
#include <zurtl/core/life_cycle.h>
#include <zurtl/core/memory/hunk_manager.h>
#include <zurtl/core/memory/mem_manager.h>
#include <zurtl/core/text/global_outputs.h>
#include <zurtl/core/text/output_sinks.h>

#include <tests/support/temp_user_folder.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A hunk manager started through rtl::Init, with the error output captured.
class HunkManager : public testing::Test {
protected:
    void SetUp() override {
        // Set before Init so that messages from starting up are captured as well; TearDown
        // releases first and only then detaches errors_, which must outlive its use as output.
        rtl::SetErrOutput(&errors_);
        ASSERT_EQ(rtl::Init(rtl::ZuMemManagerType::kHunk, "Test", rtl::kInterfaceVersion), rtl::kOk);
        manager_ = rtl::GetMemManager();
        ASSERT_NE(manager_, nullptr);
    }
    void TearDown() override {
        rtl::Release();
        rtl::SetErrOutput(nullptr);
    }

    std::string Stats(bool detailed) {
        ZuStringOutput out;
        manager_->PrintStats(&out, detailed);
        return out.GetString().c_str();
    }
    // The figure of one "<label> - <number> Kb" line of the statistics.
    std::string Figure(const std::string& label) {
        // Returns what stands between the label and the end of its line, such as "512.02 Kb", or
        // an empty string when the label is missing. Labels must include their padding and dash,
        // because they are matched literally.
        const std::string stats = Stats(false);
        const auto at = stats.find(label);
        return at == std::string::npos ? "" : stats.substr(at + label.size(), stats.find('\n', at) - at - label.size());
    }
    // The block sizes of the detailed statistics, low side first.
    std::vector<std::string> HunkLines() {
        std::vector<std::string> lines;
        const std::string stats = Stats(true);
        // Each hit of " bytes" ends a block line, and the text back to the previous newline is
        // kept. On the very first line rfind gives npos, and adding 1 wraps to 0, the start of the
        // text.
        for (std::size_t at = stats.find(" bytes\n"); at != std::string::npos; at = stats.find(" bytes\n", at + 1))
            lines.push_back(stats.substr(stats.rfind('\n', at) + 1, at - stats.rfind('\n', at) - 1));
        return lines;
    }

    template <typename F>
    void ExpectFailure(F&& f, const char* message) {
        // Cleared first because the message is compared with the whole error output, so text from
        // an earlier failure would break the match.
        errors_.ClearString();
        EXPECT_THROW(f(), ZuMemoryException);
        EXPECT_EQ(std::string(errors_.GetString().c_str()), message);
    }

    zurtl_test::TempUserFolder userFolder_;
    ZuStringOutput errors_;
    ZuMemManager* manager_ = nullptr;
};

TEST_F(HunkManager, StartsWithTheSubHeapAsItsOnlyLowBlock) {
    // The sub-heap takes 524,288 bytes plus a 16-byte header, 524,304 in all, which prints as
    // 512.02 Kb. The 8,388,608 bytes of the hunk less that leave 7,864,304 free.
    EXPECT_EQ(Figure("Low memory  - "), "512.02 Kb");
    EXPECT_EQ(Figure("High memory - "), "0.00 Kb");
    EXPECT_EQ(Figure("Free(Cache) - "), "7679.98 Kb"); // 7,864,304 bytes
    EXPECT_EQ(Figure("Total size  - "), "8192.00 Kb");
    EXPECT_EQ(HunkLines(), std::vector<std::string>{"       dynamic - 524304"});
    EXPECT_NE(
        Stats(false).find("Cache memory:\n    0 entrys\n    0.00 Kb\nDynamic memory:\n    Total size - 512.00 Kb\n"
                          "    Allocated  - 0.00 Kb in 0 blocks\n"),
        std::string::npos);
}

TEST_F(HunkManager, FrameBlocksTakeSixteenByteStepsAndArriveZeroed) {
    ZuFrameAllocator* low = manager_->PushLowFrame("level");
    // A block costs its size rounded up to 16 plus a 16-byte header: 1 and 16 bytes both use 32,
    // and 17 bytes use 48.
    for (const std::uint32_t size : {1u, 16u, 17u}) {
        auto* data = static_cast<unsigned char*>(low->Alloc(size));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 16, 0u);
        std::memset(data, 0xAB, size);
    }
    ZuFrameAllocator* high = manager_->PushHighFrame(nullptr);
    // The frame has no name, so the one given here is listed, cut to seven characters. The 100
    // bytes round up to 112 and use 128 with the header.
    high->Alloc(100, "verylongname");
    EXPECT_EQ(HunkLines(),
              (std::vector<std::string>{"       dynamic - 524304", "         level - 32", "         level - 32",
                                        "         level - 48", "       verylon - 128"}));
    high->Pop();
    low->Pop();
    EXPECT_EQ(HunkLines(), std::vector<std::string>{"       dynamic - 524304"});

    // The same place again reads zeros.
    low = manager_->PushLowFrame("again");
    // These 64 bytes cover the first two blocks from above, both dirtied with 0xAB, so reading
    // zeros shows that the memory was cleared again.
    auto* data = static_cast<unsigned char*>(low->Alloc(64));
    EXPECT_EQ(std::vector<unsigned char>(data, data + 64), std::vector<unsigned char>(64, 0));
    low->Pop();
}

TEST_F(HunkManager, OnlyTheTopFrameAllocatesAndPops) {
    ZuFrameAllocator* lower = manager_->PushLowFrame("lower");
    ZuFrameAllocator* upper = manager_->PushLowFrame("upper");
    auto* kept = static_cast<unsigned char*>(upper->Alloc(32));
    std::memset(kept, 0x5A, 32);
    // While the upper frame is open, the lower one may neither allocate nor pop, since its new
    // block would land among the upper frame's.
    ExpectFailure([&] { lower->Alloc(8); }, "Stacked memory allocator desync.\n");
    // Popping the lower frame first is refused before anything is released: the upper frame's data survives.
    ExpectFailure([&] { lower->Pop(); }, "Stacked memory allocator desync.\n");
    EXPECT_EQ(kept[31], 0x5A);
    upper->Pop();
    EXPECT_NE(lower->Alloc(8), nullptr);
    lower->Pop();
    // The high side keeps its own order.
    ZuFrameAllocator* high = manager_->PushHighFrame("h");
    EXPECT_NE(high->Alloc(8), nullptr);
    high->Pop();
}

TEST_F(HunkManager, RefusesTheThirtyThirdFrameOfASide) {
    std::vector<ZuFrameAllocator*> frames;
    for (std::uint32_t i = 0; i < ZuHunkMemManager::kMaxFrames; ++i) frames.push_back(manager_->PushLowFrame("f"));
    ExpectFailure([&] { manager_->PushLowFrame("f"); }, "MAX_LOW_ALLOCATOR_FRAMES reached\n");
    // The limit counts for each side by itself: the high side still takes a frame when the low
    // side is full.
    EXPECT_NE(manager_->PushHighFrame("h"), nullptr);
    // Popped newest first, as any other order is refused.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) (*it)->Pop();
}

TEST_F(HunkManager, SizesBeyondTheHunkFailInsteadOfWrapping) {
    ZuFrameAllocator* low = manager_->PushLowFrame("low");
    ZuFrameAllocator* high = manager_->PushHighFrame("high");
    // In 32 bits the size with its header would wrap to a tiny number and succeed. 4,294,967,288
    // plus 16, rounded up to 16, has to stay 4,294,967,312 and fail.
    ExpectFailure([&] { low->Alloc(0xFFFFFFF8u); }, "ZuMemorySystemImpl::AllocLow(): failed on 4294967312 bytes\n");
    ExpectFailure([&] { high->Alloc(0xFFFFFFFFu); }, "ZuMemorySystemImpl::AllocHigh(): failed on 4294967312 bytes\n");
    // One byte too many: 7,864,289 plus 16 is 7,864,305, which rounds up to 7,864,320 and passes
    // the gap of 7,864,304.
    ExpectFailure([&] { low->Alloc(7864304u - 15u); }, "ZuMemorySystemImpl::AllocLow(): failed on 7864320 bytes\n");
    EXPECT_NE(low->Alloc(7864304u - 16u), nullptr); // exactly the free gap
    // The sub-heap adds 24 bytes to a request, so 4,294,967,280 becomes 4,294,967,304 instead of
    // wrapping to 8.
    ExpectFailure([&] { manager_->GetDynamicAllocator()->Alloc(0xFFFFFFF0u); },
                  "ZuDynamicMemorySystem::Alloc() - failed on 4294967304 bytes\n");
    high->Pop();
    low->Pop();
}

TEST_F(HunkManager, SubHeapBlocksAreFirstFitAndMergeWhenFreed) {
    ZuDynamicAllocator* heap = manager_->GetDynamicAllocator();
    void* small = heap->Alloc(8);
    void* next = heap->Alloc(9);
    EXPECT_EQ(static_cast<char*>(next) - static_cast<char*>(small), 32); // 1 to 8 bytes use 32
    void* third = heap->Alloc(100, 7);
    EXPECT_EQ(static_cast<char*>(third) - static_cast<char*>(next), 40); // 9 bytes use 40
    // The blocks take 32, 40 and 128 bytes, 200 together, or 0.20 Kb. Without the middle one 160
    // remain, or 0.16 Kb.
    EXPECT_EQ(Figure("Allocated  - "), "0.20 Kb in 3 blocks");

    heap->Free(next);
    heap->Free(next); // already free: nothing changes
    EXPECT_EQ(Figure("Allocated  - "), "0.16 Kb in 2 blocks");
    heap->Free(small);
    heap->Free(third);
    heap->Free(nullptr);
    EXPECT_EQ(Figure("Allocated  - "), "0.00 Kb in 0 blocks");
    // Everything merged back into one block, so the whole sub-heap can be had again.
    void* all = heap->Alloc(ZuHunkMemManager::kDynamicSize - 24);
    // Getting the first address back shows that one block spans the sub-heap from its start; 24
    // bytes are left out of the request for the block's own overhead.
    EXPECT_EQ(all, small);
    heap->Free(all);
}

TEST_F(HunkManager, FreeTagFreesEveryBlockOfTheTagTheLastIncluded) {
    ZuDynamicAllocator* heap = manager_->GetDynamicAllocator();
    void* a = heap->Alloc(16, 5);
    // A block of another tag between two of tag 5, so the walk has to step over one that stays.
    void* b = heap->Alloc(16, 6);
    heap->Alloc(16, 5);
    // The rest of the sub-heap, so that the last block of the ring carries the tag too.
    heap->Alloc(ZuHunkMemManager::kDynamicSize - 3 * 40 - 24, 5);
    heap->FreeTag(5);
    // Only the block of tag 6 is left: 16 bytes plus 24 make 40, or 0.04 Kb.
    EXPECT_EQ(Figure("Allocated  - "), "0.04 Kb in 1 blocks");
    heap->FreeTag(0x7FFFFFFF); // the free tag itself does nothing
    heap->Free(b);
    // With the last block freed as well, everything has merged, and first fit starts again at the
    // address of the first block.
    EXPECT_EQ(heap->Alloc(16), a);
}

TEST_F(HunkManager, ReallocKeepsDataAndTagAndChecksItsPointer) {
    ZuDynamicAllocator* heap = manager_->GetDynamicAllocator();
    auto* block = static_cast<unsigned char*>(heap->Alloc(10, 9));
    EXPECT_EQ(heap->Realloc(block, 16), block); // still fits the 40-byte block
    std::memset(block, 0x11, 16);
    heap->Alloc(1, 3); // stands behind it, so it must move
    auto* grown = static_cast<unsigned char*>(heap->Realloc(block, 200));
    EXPECT_NE(grown, block);
    EXPECT_EQ(std::vector<unsigned char>(grown, grown + 16), std::vector<unsigned char>(16, 0x11));
    // Nothing gave the moved block a tag again, so freeing tag 9 finds it only if Realloc carried
    // the tag over. The 1-byte block of tag 3 remains with its 32 bytes.
    heap->FreeTag(9);
    EXPECT_EQ(Figure("Allocated  - "), "0.03 Kb in 1 blocks");

    // Unlike Free, which ignores a null pointer, Realloc refuses it.
    ExpectFailure([&] { heap->Realloc(nullptr, 4); }, "ZuDynamicMemorySystem::Realloc() - NULL pointer\n");
    ExpectFailure([&] { heap->Realloc(grown, 4); }, "ZuDynamicMemorySystem::Realloc() - block is freed\n");
    // Pointing at the middle keeps sixteen zero bytes of the array directly before the pointer,
    // where no allocator wrote anything.
    int local[8] = {};
    ExpectFailure([&] { heap->Realloc(&local[4], 4); },
                  "ZuDynamicMemorySystem::Realloc() - freed a pointer with bad GUARD\n");
    ExpectFailure([&] { heap->Free(&local[4]); }, "ZuDynamicMemorySystem::Free() freed a pointer with bad GUARD\n");
    // A pointer into the inside of a block is refused too, not only one from outside the sub-heap.
    ExpectFailure([&] { heap->Free(grown + 8); }, "ZuDynamicMemorySystem::Free() freed a pointer with bad GUARD\n");
    ExpectFailure([&] { heap->Alloc(4, 0x7FFFFFFF); }, "ZuDynamicMemorySystem::Alloc() - tried to use reserved tag\n");
}

TEST(DefaultMemManager, ServesFromTheHeapAndSurvivesRelease) {
    ZuMemManager* manager = rtl::GetMemManager();
    // No Init comes first: the default manager is in place while the library is not started.
    ASSERT_EQ(manager, &ZuDefaultMemManager::Instance());
    ZuDynamicAllocator* heap = manager->GetDynamicAllocator();
    EXPECT_EQ(heap, manager->GetDynamicAllocator());
    void* block = heap->Realloc(heap->Alloc(10, 4), 1000);
    ASSERT_NE(block, nullptr);
    heap->FreeTag(4);
    heap->Free(block);

    ZuFrameAllocator* a = manager->PushLowFrame("a");
    ZuFrameAllocator* b = manager->PushHighFrame(nullptr);
    EXPECT_NE(a->Alloc(100), nullptr);
    EXPECT_NE(b->Alloc(100, "x"), nullptr);
    a->Pop(); // frames of the default manager keep no order
    b->Pop();

    ZuStringOutput out;
    manager->PrintStats(&out, true);
    EXPECT_EQ(out.GetString(), "Not implemented\n");
    // Releasing the default manager does not end its use, as the allocation that follows must
    // still work.
    manager->Release();
    void* after = manager->GetDynamicAllocator()->Alloc(1);
    EXPECT_NE(after, nullptr);
    manager->GetDynamicAllocator()->Free(after);
}

TEST(MemManagerChoice, HunkStaysAfterAWrongVersionAndReleaseReturnsToTheDefault) {
    zurtl_test::TempUserFolder folder;
    // The version is refused only after the manager was chosen, so a failed Init still leaves the
    // hunk in place and needs a Release.
    EXPECT_EQ(rtl::Init(rtl::ZuMemManagerType::kHunk, "Test", 7), rtl::kFail);
    ZuMemManager* hunk = rtl::GetMemManager();
    ASSERT_NE(hunk, nullptr);
    EXPECT_NE(hunk, &ZuDefaultMemManager::Instance());
    // The frame is left open on purpose, so Release has to cope with frames that were never
    // popped.
    EXPECT_NE(hunk->PushLowFrame("still")->Alloc(8), nullptr);
    EXPECT_EQ(rtl::Release(), rtl::kOk);
    EXPECT_EQ(rtl::GetMemManager(), &ZuDefaultMemManager::Instance());
}

} // namespace
