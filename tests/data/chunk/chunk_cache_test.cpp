#include <zurtl/data/chunk/chunk.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Each test starts and ends with empty caches of the usual size.
class ChunkCache : public testing::Test {
protected:
    void SetUp() override { ZuChunk::ClearCache(); }
    void TearDown() override {
        ZuChunk::SetMaxCacheSize(200'000);
        ZuChunk::ClearCache();
    }

    static void Build(ZuChunkNode* parent) {
        for (int n = 0; n < 10; ++n) {
            ZuChunkNode* node = parent->DangerousAdd("node", false);
            for (int i = 0; i < 3; ++i) node->Add(com::zustring("item") + char('0' + i), i, false);
        }
    }

    ZuChunk chunk_;
};

} // namespace

TEST_F(ChunkCache, FreedNodesAndItemsAreTakenAgain) {
    ZuChunkNode* holder = chunk_.GetTopNode()->Add("holder", false);
    Build(holder);
    ASSERT_EQ(chunk_.DeleteNode("holder"), 0);
    EXPECT_EQ(ZuChunk::CachedNodes(), 11u);
    EXPECT_EQ(ZuChunk::CachedItems(), 30u);
    Build(chunk_.GetTopNode());
    EXPECT_EQ(ZuChunk::CachedNodes(), 1u);
    EXPECT_EQ(ZuChunk::CachedItems(), 0u);
}

TEST_F(ChunkCache, AZeroSizeDestroysAtOnce) {
    ZuChunk::SetMaxCacheSize(0);
    Build(chunk_.GetTopNode());
    chunk_.Clear();
    EXPECT_EQ(ZuChunk::CachedNodes(), 0u);
    EXPECT_EQ(ZuChunk::CachedItems(), 0u);
}

TEST_F(ChunkCache, ARecycledItemHasTheDefaultsOfItsNewType) {
    ZuChunkItem* old = chunk_.GetTopNode()->Add("n", 5, false);
    old->SetInt32Range(1, 2);
    old->m_access = ZuChunkBrowsAccess::kConst;
    old->m_comment.comment = "note";
    chunk_.DeleteItem("", "n");
    ASSERT_EQ(ZuChunk::CachedItems(), 1u);

    ZuChunkItem* item = chunk_.GetTopNode()->Add("s", com::zustring("text"), false);
    EXPECT_EQ(item, old);
    std::int32_t min = -1, max = -1;
    item->GetStringRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 1024);
    EXPECT_EQ(item->m_access, ZuChunkBrowsAccess::kLikeParent);
    EXPECT_TRUE(item->m_comment.isEmpty());
    EXPECT_EQ(item->GetString(), "text");
}

TEST_F(ChunkCache, TreesOfDestroyedChunksGoToTheCache) {
    {
        ZuChunk passing;
        Build(passing.GetTopNode());
    }
    EXPECT_EQ(ZuChunk::CachedNodes(), 10u);
    EXPECT_EQ(ZuChunk::CachedItems(), 30u);
    ZuChunk::ClearCache();
    EXPECT_EQ(ZuChunk::CachedNodes(), 0u);
}
