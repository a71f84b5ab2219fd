#include <zurtl/core/memory/memory_pool.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

std::uintptr_t Address(const void* block) { return reinterpret_cast<std::uintptr_t>(block); }

TEST(MemoryPool, RoundsBlocksUpToHoldAnAlignedPointer) {
    const struct {
        int asked;
        unsigned expected;
    } cases[] = {{2, 8}, {8, 8}, {12, 16}, {24, 24}, {33, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        rtl::MemoryPool pool(c.asked, 4, rtl::MemoryPool::kGrow);
        EXPECT_EQ(pool.GetBlockSize(), c.expected);
        void* first = pool.Alloc();
        void* second = pool.Alloc();
        EXPECT_EQ(Address(first) % alignof(void*), 0u);
        EXPECT_EQ(Address(second) - Address(first), c.expected);
    }
}

TEST(MemoryPool, FixedPoolHandsOutOnePageAndReusesFreedBlocks) {
    rtl::MemoryPool pool(8, 10, rtl::MemoryPool::kFixed);
    std::set<void*> blocks;
    for (int i = 0; i < 10; ++i) blocks.insert(pool.Alloc());
    EXPECT_EQ(blocks.size(), 10u);
    EXPECT_EQ(blocks.count(nullptr), 0u);
    EXPECT_EQ(pool.Alloc(), nullptr);
    void* some = *blocks.begin();
    pool.Free(some);
    EXPECT_EQ(pool.Alloc(), some);
    EXPECT_EQ(pool.Alloc(), nullptr);
    EXPECT_EQ(pool.GetPageCount(), 1);
}

TEST(MemoryPool, GrowingPagesHoldOneTwoThreeTimesTheFirst) {
    rtl::MemoryPool pool(8, 10, rtl::MemoryPool::kGrow);
    std::vector<void*> blocks;
    for (int i = 0; i < 60; ++i) blocks.push_back(pool.Alloc());
    // Within a page blocks follow each other; a new page starts 10, 20 and 30 blocks in.
    std::vector<int> pageStarts = {0};
    for (int i = 1; i < 60; ++i)
        if (Address(blocks[i]) != Address(blocks[i - 1]) + 8) pageStarts.push_back(i);
    EXPECT_EQ(pageStarts, (std::vector<int>{0, 10, 30}));
    EXPECT_EQ(pool.GetPageCount(), 3);
    EXPECT_EQ(pool.GetPeakCount(), 60);

    for (void* block : blocks) pool.Free(block);
    EXPECT_EQ(pool.GetLiveCount(), 0);
    pool.Clear();
    EXPECT_EQ(pool.GetPageCount(), 0);
    EXPECT_EQ(pool.GetPeakCount(), 60);
    EXPECT_NE(pool.Alloc(), nullptr); // starts a first page again
}

TEST(MemoryPool, SizedRequestLargerThanABlockChangesNothing) {
    rtl::MemoryPool pool(16, 2, rtl::MemoryPool::kFixed);
    EXPECT_EQ(pool.Alloc(17u), nullptr);
    EXPECT_EQ(pool.GetLiveCount(), 0);
    EXPECT_NE(pool.Alloc(16u), nullptr);
    pool.Free(nullptr);
    EXPECT_EQ(pool.GetLiveCount(), 1);
}

} // namespace
