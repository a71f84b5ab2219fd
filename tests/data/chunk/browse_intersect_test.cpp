/*
 * Checks editing several chunks through one common chunk. GetIntersect fills the common chunk with
 * what all selected nodes have, edits made there with notification reach the ZuBrowsIntersect set
 * as its user, and Apply then carries them to each selected node. A test that edits in several
 * rounds calls GetIntersect again before the next one. The refusing users stand on one selected
 * chunk only, to show that a failed Apply leaves neither chunk changed.
 */
#include <tests/data/chunk/chunk_files.h>
#include <tests/support/captured_outputs.h>
#include <zurtl/data/chunk/browse_intersect.h>

#include <gtest/gtest.h>

#include <string>

using zurtl_test::Describe;
using zurtl_test::LoadText;

namespace {

// Answers each item change with a failure status, which vetoes the change in the chunk it is set
// on.
class Refuser : public ZuChunkUser {
public:
    rtl::Status OnItemChange(ZuChunkItem*, Action, const ZuVariant&) override { return -1; }
};

// Refuses additions only. Other node actions return 0, so they meet no objection from this user.
class AdditionRefuser : public ZuChunkUser {
public:
    rtl::Status OnNodeChange(ZuChunkNode*, Action action, const com::zustring&) override {
        return action == kNodeAdded ? -1 : 0;
    }
};

class BrowsIntersect : public testing::Test {
protected:
    void SetUp() override {
        // The two trees are built to differ in known ways: "c" and "only" exist here alone, "a"
        // and "sub/f" are equal in both, "b" and "s" have different values, and the ranges of "b"
        // overlap in part.
        ASSERT_EQ(LoadText(first_, "A{ int32 a = 1; int32 b = 1 (0, 10); int32 c = 1; string s = \"x\";"
                                   " sub{ float f = 1; } only{} }"),
                  0);
        ASSERT_EQ(LoadText(second_, "B{ int32 a = 1; int32 b = 2 (5, 20); string s = \"y\"; sub{ float f = 1; } }"), 0);
        edit_.AddChunk(first_.GetTopNode());
        edit_.AddChunk(second_.GetTopNode());
        edit_.GetIntersect(common_);
        ASSERT_EQ(common_.SetUser(&edit_), 0);
    }

    zurtl_test::CapturedOutputs outputs_;
    ZuChunk first_;
    ZuChunk second_;
    ZuChunk common_;
    ZuBrowsIntersect edit_;
};

} // namespace

TEST_F(BrowsIntersect, KeepsWhatAllSelectedNodesHave) {
    EXPECT_EQ(common_.GetTopNode()->GetName(), "Top");
    EXPECT_TRUE(common_.GetItem("c")->IsPlaceholder());
    EXPECT_TRUE(common_.GetNode("only")->IsPlaceholder());
    EXPECT_FALSE(edit_.isWhite(common_.GetItem("a")));
    // An item is white when the selected nodes disagree on its value: "b" is 1 in one and 2 in the
    // other. A white string reads as empty, so neither node's text is shown as if it were common.
    EXPECT_TRUE(edit_.isWhite(common_.GetItem("b")));
    EXPECT_TRUE(edit_.isWhite(common_.GetItem("s")));
    EXPECT_EQ(common_.GetItem("s")->GetString(), "");
    EXPECT_FALSE(edit_.isWhite(common_.GetItem("sub/f")));
    std::int32_t min = 0, max = 0;
    // The common range is the overlap of the two: from 0..10 and 5..20 come the larger minimum, 5,
    // and the smaller maximum, 10.
    common_.GetItem("b")->GetInt32Range(min, max);
    EXPECT_EQ(min, 5);
    EXPECT_EQ(max, 10);
}

TEST_F(BrowsIntersect, AppliesTheFinalValueOfEachChangedItem) {
    ZuChunkItem* b = common_.GetItem("b");
    // Two changes to one item must end as a single result, 8, in both chunks. Both values lie
    // inside the common range.
    b->Set(7, true);
    b->Set(8, true);
    common_.GetItem("sub/f")->Set(2.5f, true);
    EXPECT_EQ(edit_.Apply(common_), 0);
    EXPECT_EQ(first_.GetItem("b")->GetInt32(), 8);
    EXPECT_EQ(second_.GetItem("b")->GetInt32(), 8);
    EXPECT_EQ(second_.GetItem("sub/f")->GetFloat(), 2.5f);
    EXPECT_EQ(first_.GetItem("a")->GetInt32(), 1);
}

TEST_F(BrowsIntersect, AppliesNodeChangesBelowTheTop) {
    ZuChunkNode* sub = common_.GetNode("sub");
    // The item "n" is added without notification, yet it must arrive: Apply has to carry over what
    // the new node contains, not just its name.
    sub->Add("added", true)->Add("n", 3, false);
    sub->Add("gone", true);
    // Deletions are announced under lists only, so the flag has to be set before DeleteNode for
    // the edit to be recorded.
    sub->m_browsList = true;
    sub->DeleteNode("gone", true);             // added and deleted: nothing to do
    common_.GetTopNode()->Add("direct", true); // under the top node: not announced, found by Apply
    EXPECT_EQ(edit_.Apply(common_), 0);
    EXPECT_EQ(first_.GetItem("sub/added/n")->GetInt32(), 3);
    EXPECT_EQ(second_.GetItem("sub/added/n")->GetInt32(), 3);
    EXPECT_TRUE(first_.GetNode("sub/gone")->IsPlaceholder());
    EXPECT_FALSE(first_.GetNode("direct")->IsPlaceholder());
    EXPECT_FALSE(second_.GetNode("direct")->IsPlaceholder());

    // Deleting a node that exists everywhere deletes it everywhere; renaming renames.
    edit_.GetIntersect(common_);
    common_.GetNode("sub/added")->SetName("renamed", true);
    EXPECT_EQ(edit_.Apply(common_), 0);
    EXPECT_FALSE(second_.GetNode("sub/renamed")->IsPlaceholder());
    // The common chunk is filled again so that "renamed" is looked up in a tree that matches the
    // selected nodes as they now are.
    edit_.GetIntersect(common_);
    common_.GetNode("sub")->m_browsList = true;
    common_.GetNode("sub")->DeleteNode("renamed", true);
    // Only the first chunk's "sub" is marked as a list; the deletion must reach both chunks
    // regardless.
    first_.GetNode("sub")->m_browsList = true;
    EXPECT_EQ(edit_.Apply(common_), 0);
    EXPECT_TRUE(first_.GetNode("sub/renamed")->IsPlaceholder());
    EXPECT_TRUE(second_.GetNode("sub/renamed")->IsPlaceholder());
}

TEST_F(BrowsIntersect, ARefusedChangeIsUndoneEverywhere) {
    Refuser refuser;
    ASSERT_EQ(second_.SetUser(&refuser), 0);
    // The first chunk has no user to object to the 5, so the refusal by the second must also take
    // the value back from the first.
    common_.GetItem("a")->Set(5, true);
    EXPECT_EQ(edit_.Apply(common_), rtl::kFail);
    EXPECT_EQ(first_.GetItem("a")->GetInt32(), 1);
    EXPECT_EQ(second_.GetItem("a")->GetInt32(), 1);

    // A white item: each selected node gets back its own value.
    edit_.GetIntersect(common_);
    // The value 5 lies in both ranges, so it is the refusal and not a range check that makes Apply
    // fail.
    common_.GetItem("b")->Set(5, true);
    common_.GetItem("s")->Set(com::zustring("new"), true);
    EXPECT_EQ(edit_.Apply(common_), rtl::kFail);
    EXPECT_EQ(first_.GetItem("b")->GetInt32(), 1);
    EXPECT_EQ(second_.GetItem("b")->GetInt32(), 2);
    EXPECT_EQ(first_.GetItem("s")->GetString(), "x");
    EXPECT_EQ(second_.GetItem("s")->GetString(), "y");
}

// A refused addition takes back the nodes that it made, and leaves a node of that name that a selected node had.
TEST_F(BrowsIntersect, ARefusedAdditionRemovesOnlyWhatItMade) {
    AdditionRefuser refuser;
    ASSERT_EQ(second_.SetUser(&refuser), 0);
    first_.GetNode("only")->Add("kept", 1, false);
    // The first chunk already has a node "only", holding "kept", and the second has none. Undoing
    // must therefore tell a node that was made by this Apply from one that was merely found, or
    // "kept" would be lost.
    common_.GetTopNode()->Add("only", false)->Add("n", 1, false);
    EXPECT_EQ(edit_.Apply(common_), rtl::kFail);
    EXPECT_EQ(first_.GetItem("only/kept")->GetInt32(), 1);
    EXPECT_TRUE(second_.GetNode("only")->IsPlaceholder());
}

TEST_F(BrowsIntersect, TheSelectionWarnsAboutMistakes) {
    // Adding a node twice counts as success: it gives a warning and the list keeps its two
    // entries. Removing a node that was not selected does fail.
    EXPECT_EQ(edit_.AddChunk(first_.GetTopNode()), 0);
    EXPECT_EQ(edit_.GetNodesList().size(), 2u);
    EXPECT_EQ(outputs_.Warnings(), "ZuBrowsIntersect::AddCunk: Node(A) is allready exist in selection.\n");
    ZuChunk other;
    EXPECT_EQ(edit_.RemoveChunk(other.GetTopNode()), rtl::kFail);
    EXPECT_NE(outputs_.Warnings().find("ZuBrowsIntersect::RemoveChunk: Can't find node(Top) in selection.\n"),
              std::string::npos);
    EXPECT_EQ(edit_.RemoveChunk(first_.GetTopNode()), 0);
    EXPECT_FALSE(edit_.isInIntersect(first_.GetTopNode()));
    edit_.ClearSelection();
    EXPECT_TRUE(edit_.GetNodesList().empty());
}

TEST_F(BrowsIntersect, AnEmptyIntersectionStopsEarly) {
    // This chunk shares nothing with the first two, so the intersection is empty before the fourth
    // is considered, and just the bare top node is left.
    ZuChunk third;
    ASSERT_EQ(LoadText(third, "C{ int32 other = 1; }"), 0);
    edit_.AddChunk(third.GetTopNode());
    ZuChunk fourth;
    edit_.AddChunk(fourth.GetTopNode());
    edit_.GetIntersect(common_);
    EXPECT_EQ(Describe(common_.GetTopNode()), "Top()<2>[|]{}");
}

TEST_F(BrowsIntersect, IntersectsTreesAHundredThousandLevelsDeep) {
    // Recursing once per level could exhaust the call stack at this depth, so the trees have to be
    // handled without it.
    constexpr int kDepth = 100'000;
    ZuChunkNode* one = first_.GetNode("sub");
    ZuChunkNode* other = second_.GetNode("sub");
    for (int level = 0; level < kDepth; ++level) {
        one = one->Add("n", false);
        other = other->Add("n", false);
    }
    one->Add("v", 1, false);
    other->Add("v", 2, false);
    // This node exists at the bottom of one tree only, so it must be left out of the result; "v"
    // is in both with values 1 and 2, so it stays and is white.
    one->Add("gone", false)->Add("w", 1, false);
    edit_.GetIntersect(common_);
    const ZuChunkNode* node = common_.GetNode("sub");
    // Each level has a single child, so following the first child reaches the bottom.
    for (int level = 0; level < kDepth; ++level) node = node->GetFirstChild();
    ASSERT_FALSE(node->IsPlaceholder());
    EXPECT_TRUE(edit_.isWhite(node->GetFirstItem()));
    EXPECT_TRUE(node->GetFirstChild()->IsPlaceholder());
}
