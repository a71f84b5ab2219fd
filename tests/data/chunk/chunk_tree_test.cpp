/*
 * Builds small chunk trees and checks how nodes and typed items are found, converted, ranged,
 * deleted, copied and freed. The fixture gives each test its own chunk and the top node of it, and
 * edits that take a notify flag pass false here, so no listener plays a part. A failed lookup
 * gives a placeholder object instead of null, which is why the tests chain calls on a result and
 * ask IsPlaceholder afterwards. Misuse shows up in two ways, as a returned status and as warning
 * text gathered in the fixture's output member.
 */
#include <tests/data/chunk/chunk_files.h>
#include <tests/support/captured_outputs.h>
#include <zurtl/data/chunk/chunk.h>

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace {

class ChunkTree : public testing::Test {
protected:
    // Declared before the chunk, so it is constructed first and destroyed last and is there for
    // the chunk's whole life.
    zurtl_test::CapturedOutputs outputs_;
    ZuChunk chunk_;
    // Initialised from chunk_, so it must stay below it: members are initialised in declaration
    // order. The tests go on using this pointer after Clear and after an assignment to the chunk,
    // so both must keep the same top node object.
    ZuChunkNode* top_ = chunk_.GetTopNode();
};

} // namespace

TEST_F(ChunkTree, FindsNodesAndItemsByPathIgnoringCase) {
    ZuChunkNode* b = chunk_.CreatePath("a/b", false);
    b->Add("x", 1, false);
    top_->Add("y", 2.5f, false);
    ZuChunkNode* empty = chunk_.CreatePath("a//c", false); // a child with an empty name between a and c

    EXPECT_EQ(chunk_.GetNode(""), top_);
    EXPECT_EQ(chunk_.GetNode("A/B"), b);
    EXPECT_EQ(chunk_.GetNode("a//c"), empty);
    EXPECT_EQ(empty->GetParent()->GetName(), "");
    EXPECT_EQ(chunk_.GetItem("a/b/X")->GetInt32(), 1);
    EXPECT_EQ(chunk_.GetItem("a/b", "x"), chunk_.GetItem("a/b/x"));
    EXPECT_EQ(chunk_.GetItem("y"), chunk_.GetItem("/y"));
    // The top node's path is empty, so an item held directly by it gets a leading slash, "" + "/"
    // + "y". Node paths carry none, as the next two lines show.
    EXPECT_EQ(chunk_.GetItem("y")->GetFullPath(), "/y");
    EXPECT_EQ(b->GetFullPath(), "a/b");
    EXPECT_EQ(chunk_.GetNode("a")->GetFullPath(), "a");
    EXPECT_EQ(top_->GetFullPath(), "");

    // A missing link gives the placeholders, and adding to them creates nothing.
    ZuChunkNode* missing = chunk_.GetNode("a/zz/b");
    ASSERT_TRUE(missing->IsPlaceholder());
    EXPECT_EQ(missing->GetName(), "BedNode");
    EXPECT_TRUE(missing->Add("n", 5, false)->IsPlaceholder());
    EXPECT_TRUE(missing->Add("child", false)->IsPlaceholder());
    EXPECT_TRUE(chunk_.GetItem("a/b/none")->IsPlaceholder());
    EXPECT_EQ(chunk_.GetItem("a/b/none")->GetName(), "BedItem");
    // The top node has no parent and answers with the same placeholder node that a failed lookup
    // gives, so a walk up the tree ends on IsPlaceholder, not on null.
    EXPECT_EQ(top_->GetParent(), missing);
    // Still 0 after the attempt to add 5 above: the placeholder is shared, so a value kept in it
    // would leak into later failed lookups.
    EXPECT_EQ(missing->GetFirstItem()->GetValue().GetByte(), 0);
}

TEST_F(ChunkTree, ConvertsValuesIntoTheItemsOwnType) {
    ZuChunkNode* node = top_->Add("node", false);
    // The first value fixes the item's type as int32, and each typed Set below has to convert to
    // it.
    ZuChunkItem* i = node->Add("i", 0, false);
    // Fractions are cut towards zero, so -3.9 gives -3. An int64 keeps its low 32 bits, so
    // 0x100000005 gives 5, while a float out of range is clamped to the int32 maximum and NaN
    // becomes 0.
    const struct {
        ZuVariant given;
        std::int32_t stored;
    } intCases[] = {
        {ZuVariant(3.9f), 3},
        {ZuVariant(-3.9f), -3},
        {ZuVariant(com::zustring("12abc")), 12},
        {ZuVariant(std::int64_t{0x100000005}), 5},
        {ZuVariant(static_cast<unsigned char>(200)), 200},
        {ZuVariant(std::numeric_limits<float>::quiet_NaN()), 0},
        {ZuVariant(1e20f), std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : intCases) {
        SCOPED_TRACE(int(c.given.GetType()));
        // The variant is unpacked to reach the typed Set overloads. Passing it whole would change
        // the item's type instead of converting the value.
        switch (c.given.GetType()) {
            case ZuChunkItemType::kFloat:
                i->Set(c.given.GetFloat(), false);
                break;
            case ZuChunkItemType::kString:
                i->Set(c.given.GetString(), false);
                break;
            case ZuChunkItemType::kInt64:
                i->Set(c.given.GetInt64(), false);
                break;
            // Serves the unsigned char row. A row of a further type needs its own case, or it
            // would be read through GetByte.
            default:
                i->Set(c.given.GetByte(), false);
                break;
        }
        EXPECT_EQ(i->GetType(), ZuChunkItemType::kInt32);
        EXPECT_EQ(i->GetInt32(), c.stored);
    }
    EXPECT_EQ(outputs_.Warnings(), "");

    ZuChunkItem* s = node->Add("s", com::zustring("x"), false);
    s->Set(-7, false);
    EXPECT_EQ(s->GetString(), "-7");
    s->Set(0.1f, false);
    EXPECT_EQ(s->GetString(), "0.1");
    ZuChunkItem* b = node->Add("b", static_cast<unsigned char>(1), false);
    b->Set(300, false);
    // A byte keeps the low eight bits: 300 - 256 = 44. The float 300.7 below loses its fraction
    // first and then wraps the same way.
    EXPECT_EQ(b->GetByte(), 44);
    b->Set(300.7f, false);
    EXPECT_EQ(b->GetByte(), 44);

    // The variant form takes the variant's type as it is.
    s->Set(ZuVariant(2.5f), false);
    EXPECT_EQ(s->GetType(), ZuChunkItemType::kFloat);
}

TEST_F(ChunkTree, GettersOfAnotherTypeWarnAndConvert) {
    ZuChunkNode* node = top_->Add("node", false);
    node->Add("f", 0.1f, false);
    node->Add("n", 300, false);
    EXPECT_EQ(node->findItem("f")->GetString(), "0.1");
    EXPECT_EQ(node->findItem("n")->GetByte(), 44);
    EXPECT_FLOAT_EQ(node->findItem("n")->GetFloat(), 300);
    EXPECT_NE(outputs_.Warnings().find("ZuChunk 0x"), std::string::npos);
    EXPECT_NE(outputs_.Warnings().find(" Top: Top \nIlligal Item access.\nNode:node\nItem: (float)f\n"),
              std::string::npos);
    EXPECT_NE(outputs_.Warnings().find("\nNode:node\nItem: (int32)n\n"), std::string::npos);
}

TEST_F(ChunkTree, AddingUnderANameOfAnotherTypeChangesNothing) {
    ZuChunkItem* f = top_->Add("speed", 1.5f, false);
    // Add does not convert as Set does. When the name is held by an item of another type, it
    // warns, gives the placeholder and leaves the float at 1.5.
    EXPECT_TRUE(top_->Add("speed", 3, false)->IsPlaceholder());
    EXPECT_NE(outputs_.Warnings().find("\nIlligal Item access.\nNode:\nItem: (float)speed\n"), std::string::npos);
    EXPECT_FLOAT_EQ(f->GetFloat(), 1.5f);
    EXPECT_EQ(top_->GetItemCount(), 1);
    // An existing item of the same type takes the value.
    EXPECT_EQ(top_->Add("SPEED", 2.0f, false), f);
    EXPECT_FLOAT_EQ(f->GetFloat(), 2.0f);
    // The lookup ignored case, but the item keeps the spelling it was created with.
    EXPECT_EQ(f->GetName(), "speed");
    EXPECT_EQ(f->Set(1, false), 0);
    EXPECT_EQ(chunk_.GetItem("missing")->Set(1, false), rtl::kFail);
}

TEST_F(ChunkTree, NewItemsHaveTheDefaultRangesOfTheirType) {
    ZuChunkItem* f = top_->Add("f", 1.0f, false);
    // The starting values differ from the expected results, so a getter that wrote nothing would
    // be caught.
    float min = 0, max = 0, step = 1;
    f->GetFloatRange(min, max);
    f->GetFloatStep(step);
    // This is the bit pattern of -FLT_MIN, about -1.18e-38, so the default float range starts just
    // below zero. The upper end is FLT_MAX.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(min), 0x80800000u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(max), 0x7F7FFFFFu);
    EXPECT_EQ(step, 0);

    std::int32_t low = 1, high = 0;
    top_->Add("s", com::zustring("text"), false)->GetStringRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 1024);
    std::int64_t wideLow = 0, wideHigh = 0;
    top_->Add("w", std::int64_t{1}, false)->GetInt64Range(wideLow, wideHigh);
    EXPECT_EQ(wideLow, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(wideHigh, std::numeric_limits<std::int64_t>::max());

    // An accessor of another type warns and still writes.
    ZuChunkItem* b = top_->Add("b", static_cast<unsigned char>(1), false);
    outputs_.Clear();
    b->SetFloatRange(1, 2);
    EXPECT_NE(outputs_.Warnings().find("Item: (byte)b"), std::string::npos);
    EXPECT_FALSE(b->HasDefaultRange());
}

TEST_F(ChunkTree, DeletesNodesAndItems) {
    chunk_.CreatePath("a/b/c", false)->Add("x", 1, false);
    top_->Add("y", 1, false);
    EXPECT_EQ(chunk_.DeleteNode("nothing"), rtl::kFail);
    // An empty path names the top node, which cannot be deleted.
    EXPECT_EQ(chunk_.DeleteNode(""), rtl::kFail);
    EXPECT_EQ(chunk_.DeleteItem("", "none"), rtl::kFail);
    EXPECT_NE(outputs_.Warnings().find("Попытка удалить Bad-поле"), std::string::npos);
    EXPECT_EQ(top_->DeleteItem("none", false), rtl::kFail);
    EXPECT_EQ(top_->DeleteNode("none", false), rtl::kFail);
    EXPECT_EQ(chunk_.DeleteItem("", "y"), 0);
    EXPECT_EQ(chunk_.DeleteNode("a/b"), 0);
    EXPECT_TRUE(chunk_.GetNode("a/b")->IsPlaceholder());
    EXPECT_FALSE(chunk_.GetNode("a")->IsPlaceholder());
    // The top node's parent is the placeholder, and emptying that gives kBadItem where the other
    // failures above give kFail.
    EXPECT_EQ(chunk_.GetNode("")->GetParent()->DeleteAllChild(false), rtl::kBadItem);
    EXPECT_EQ(zurtl_test::Describe(top_), "Top()<2>[|]{a()<3>[|]{}}");
}

TEST_F(ChunkTree, BrothersPreferTheNextOnes) {
    // DangerousAdd does not look for an existing node of that name, so it can make twins. Add
    // returns the first match instead of creating a third.
    ZuChunkNode* first = top_->DangerousAdd("twin", false);
    ZuChunkNode* second = top_->DangerousAdd("twin", false);
    ZuChunkNode* other = top_->Add("other", false);
    EXPECT_EQ(top_->findNode("TWIN"), first);
    EXPECT_EQ(top_->Add("twin", false), first);
    EXPECT_EQ(first->GetBrother("twin"), second);
    // No twin follows second, and the answer is second itself, not the earlier first. From other,
    // which comes after both, the answer is also second.
    EXPECT_EQ(second->GetBrother("twin"), second);
    EXPECT_EQ(other->GetBrother("twin"), second);
    EXPECT_TRUE(other->GetBrother("none")->IsPlaceholder());
    EXPECT_EQ(top_->GetNodeCount(), 3);
}

TEST_F(ChunkTree, CopiesKeepTheTreeAndSelfAssignmentKeepsIt) {
    ZuChunkNode* list = top_->Add("list", false);
    list->m_browsList = true;
    list->DangerousAdd("twin", false)->Add("n", 1, false);
    list->DangerousAdd("twin", false)->Add("n", 2, false);
    top_->Add("s", com::zustring("text"), false)->SetStringRange(2, 8)->m_comment.comment = "note";
    top_->SetName("Level", false);
    const std::string original = zurtl_test::Describe(top_);

    ZuChunk copy(chunk_);
    EXPECT_EQ(zurtl_test::Describe(copy.GetTopNode()), original); // both twins stay apart
    EXPECT_EQ(copy.GetRefCount(), 0);
    // The given node becomes the new chunk's top node, not a child of it, so the name and both
    // twins sit at the top.
    ZuChunk fromNode(list);
    EXPECT_EQ(fromNode.GetTopNode()->GetName(), "list");
    EXPECT_EQ(fromNode.GetTopNode()->m_access, ZuChunkBrowsAccess::kPublic);
    EXPECT_EQ(fromNode.GetTopNode()->GetNodeCount(), 2);

    // Assigning through a reference avoids the warning some compilers give for chunk_ = chunk_. An
    // assignment that cleared its target before copying would lose the tree here.
    ZuChunk& self = chunk_;
    chunk_ = self;
    EXPECT_EQ(zurtl_test::Describe(top_), original);
    fromNode = chunk_;
    EXPECT_EQ(zurtl_test::Describe(fromNode.GetTopNode()), original);
}

TEST_F(ChunkTree, FreesTreesOfAnyDepth) {
    ZuChunkNode* node = top_;
    // Freeing with one nested call per level could exhaust the stack at this depth, so Clear and
    // the destructor must not depend on the tree being shallow.
    for (int i = 0; i < 100'000; ++i) node = node->Add("deeper", false);
    node->Add("x", 1, false);
    // Each level adds six letters and a slash, and the first has no slash: 100,000 * 7 - 1 =
    // 699,999.
    EXPECT_EQ(node->GetFullPath().length(), 100'000u * 7 - 1);
    chunk_.Clear();
    EXPECT_EQ(top_->GetNodeCount(), 0);
}
