/*
 * Checks that the C++ type of the constructor argument picks the item type, and that the matching
 * getter gives the value back. A default variant is a byte that reads as zero.
 */
#include <zurtl/core/variant/zu_variant.h>

#include <gtest/gtest.h>

TEST(ZuVariant, CarriesEachItemType) {
    EXPECT_EQ(ZuVariant().GetType(), ZuChunkItemType::kByte);
    EXPECT_EQ(ZuVariant().GetInt64(), 0);
    const ZuVariant byte(static_cast<unsigned char>(200));
    EXPECT_EQ(byte.GetType(), ZuChunkItemType::kByte);
    EXPECT_EQ(byte.GetByte(), 200);
    const ZuVariant int32(-7);
    EXPECT_EQ(int32.GetType(), ZuChunkItemType::kInt32);
    EXPECT_EQ(int32.GetInt32(), -7);
    // This value needs more than 32 bits, so passing through an int32 on the way would lose it.
    const ZuVariant int64(std::int64_t{1} << 40);
    EXPECT_EQ(int64.GetType(), ZuChunkItemType::kInt64);
    EXPECT_EQ(int64.GetInt64(), std::int64_t{1} << 40);
    const ZuVariant real(2.5f);
    EXPECT_EQ(real.GetType(), ZuChunkItemType::kFloat);
    EXPECT_EQ(real.GetFloat(), 2.5f);
    EXPECT_EQ(sizeof(ZuVariant::Value), 8u);
}

TEST(ZuVariant, CopiesShareTheText) {
    const ZuVariant text(com::zustring("shared"));
    EXPECT_EQ(text.GetType(), ZuChunkItemType::kString);
    const ZuVariant copy = text; // NOLINT(performance-unnecessary-copy-initialization): the copy is the point
    EXPECT_EQ(copy.GetType(), ZuChunkItemType::kString);
    // Copying a string variant adds a reference to the block and duplicates no characters.
    EXPECT_TRUE(copy.GetString().shares_block_with(text.GetString()));
}
