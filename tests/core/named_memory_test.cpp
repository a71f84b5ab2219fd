#include <zurtl/core/memory/named_memory.h>

#include <gtest/gtest.h>

#include <cstring>

TEST(NamedMemory, TheFirstRequestDecidesAndLaterOnesShare) {
    auto* first = static_cast<unsigned char*>(core::GetNamedMemory("NamedMemoryTest.Shared", 64));
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(first[i], 0) << i;
    std::memset(first, 0xAB, 64);

    // A different size does not make a new block, and the contents survive.
    auto* again = static_cast<unsigned char*>(core::GetNamedMemory("NamedMemoryTest.Shared", 8));
    EXPECT_EQ(again, first);
    EXPECT_EQ(again[63], 0xAB);
}

TEST(NamedMemory, NamesDifferingInCaseAreDifferentBlocks) {
    void* lower = core::GetNamedMemory("namedmemorytest.case", 4);
    void* upper = core::GetNamedMemory("NAMEDMEMORYTEST.CASE", 4);
    EXPECT_NE(lower, upper);
    // The name is copied: a caller's buffer may change afterwards.
    char name[] = "NamedMemoryTest.Copied";
    void* block = core::GetNamedMemory(name, 4);
    name[0] = 'X';
    EXPECT_EQ(core::GetNamedMemory("NamedMemoryTest.Copied", 4), block);
}
