#include <tests/data/chunk/chunk_files.h>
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
    old->SetComment({"", "note"});
    chunk_.DeleteItem("", "n");
    ASSERT_EQ(ZuChunk::CachedItems(), 1u);

    ZuChunkItem* item = chunk_.GetTopNode()->Add("s", com::zustring("text"), false);
    EXPECT_EQ(item, old);
    std::int32_t min = -1, max = -1;
    item->GetStringRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 1024);
    EXPECT_EQ(item->m_access, ZuChunkBrowsAccess::kLikeParent);
    EXPECT_TRUE(item->GetComment().isEmpty());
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

TEST_F(ChunkCache, ALoadMakesTheNewTreeOfTheOldOneAndKeepsTheCachesToTheirMost) {
    Build(chunk_.GetTopNode());
    const std::string text = zurtl_test::SaveText(chunk_);
    ZuChunk::SetMaxCacheSize(5);
    ASSERT_EQ(zurtl_test::LoadText(chunk_, text), 0);
    EXPECT_EQ(ZuChunk::CachedNodes(), 0u); // every object of the old tree served the new one
    EXPECT_EQ(ZuChunk::CachedItems(), 0u);
    ASSERT_EQ(zurtl_test::LoadText(chunk_, "Top{}"), 0);
    EXPECT_EQ(ZuChunk::CachedNodes(), 5u);
    EXPECT_EQ(ZuChunk::CachedItems(), 5u);
}

TEST_F(ChunkCache, ARecycledNodeTakesItsNewNameWithoutChangingTheNamesItShared) {
    // Loaded nodes of one name share its string, and a host may hold a copy of it: a node that takes a new name
    // when it serves again must not write it where the others still read theirs.
    ASSERT_EQ(zurtl_test::LoadText(chunk_, "Top{ shared{} shared{} other{} }"), 0);
    const com::zustring held = chunk_.GetTopNode()->GetFirstChild()->GetNext()->GetName();
    chunk_.GetTopNode()->GetFirstChild()->SetName("renamed", false);
    EXPECT_EQ(zurtl_test::Describe(chunk_.GetTopNode()),
              "Top()<2>[|]{renamed()<3>[|]{}shared()<3>[|]{}other()<3>[|]{}}");

    // Loaded again in place, and then built by hand, the old nodes serve names of every length, each in the role
    // it had: the second one still shares its name with the copy held.
    const std::string longName(300, 'n');
    ASSERT_EQ(zurtl_test::LoadText(chunk_, "Top{ \"\"{} x{} " + longName + "{} shared{} }"), 0);
    EXPECT_EQ(ZuChunk::CachedNodes(), 0u);
    EXPECT_EQ(zurtl_test::Describe(chunk_.GetTopNode()),
              "Top()<2>[|]{()<3>[|]{}x()<3>[|]{}" + longName + "()<3>[|]{}shared()<3>[|]{}}");
    chunk_.Clear();
    for (const char* name : {"sharedAndLonger", "", "s"}) chunk_.GetTopNode()->DangerousAdd(name, false);
    EXPECT_EQ(zurtl_test::Describe(chunk_.GetTopNode()), "Top()<2>[|]{sharedAndLonger()<3>[|]{}()<3>[|]{}s()<3>[|]{}}");
    EXPECT_EQ(held, "shared");
}
