/*
 * Checks how one tree is taken over into another: Merge adjusts an existing node to a source node,
 * and CloneMe and DangerousCloneMe copy a node or an item below a parent. Most trees are loaded
 * from short texts, changed, and compared through Describe or by reading single values. A user
 * registered on the target records the notifications, which fixes both what changed and in which
 * order. The statuses matter as much as the trees, since a merge can report a mismatch and still
 * have taken over the rest.
 */
#include <tests/data/chunk/chunk_files.h>
#include <tests/support/captured_outputs.h>
#include <zurtl/data/chunk/chunk.h>

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

using zurtl_test::Describe;
using zurtl_test::LoadText;

namespace {

// Turns each notification into a short line, so that a test can compare the whole sequence with a
// list of strings.
class EventLog : public ZuChunkUser {
public:
    rtl::Status OnNodeChange(ZuChunkNode* node, Action action, const com::zustring&) override {
        // The name is written just for a child about to be deleted or newly added; other node
        // actions leave the number alone, as in "node 3".
        log_.push_back("node " + std::to_string(action) +
                       (action == kDeleting || action == kNodeAdded ? std::string(" ") + node->GetName().c_str() : ""));
        return answer_;
    }
    rtl::Status OnItemChange(ZuChunkItem* item, Action action, const ZuVariant&) override {
        log_.push_back("item " + std::to_string(action) + " " + item->GetName().c_str());
        return 0;
    }

    std::vector<std::string> log_;
    // Returned from each node notification. Zero lets a change go ahead, while -1 makes a merge
    // keep the child it was about to delete.
    rtl::Status answer_ = 0;
};

using Log = std::vector<std::string>;

class ChunkMerge : public testing::Test {
protected:
    // A failed ASSERT returns from this helper alone, so the calling test still runs on after a
    // bad load.
    void Load(ZuChunk& chunk, const char* text) { ASSERT_EQ(LoadText(chunk, text), 0) << outputs_.Warnings(); }

    zurtl_test::CapturedOutputs outputs_;
    ZuChunk target_;
    ZuChunk source_;
};

} // namespace

TEST_F(ChunkMerge, TakesOverTheValuesOfMatchingItems) {
    Load(target_, "T{ int32 a = 1; int32 b = 1 <const>; float c = 1; int32 d = 1; }");
    Load(source_, "S{ int32 A = 2; int32 b = 2; int32 c = 2; int32 d = 2; }");
    EventLog log;
    target_.SetUser(&log);
    // Names match whatever their case, and the item then shows the source's spelling, "A". The
    // const b keeps its 1, and c stays as it is because its type differs; that mismatch sets the
    // status without stopping d from being taken over.
    EXPECT_EQ(target_.GetTopNode()->Merge(source_.GetTopNode(), nullptr, nullptr, false), rtl::kTypeError);
    EXPECT_EQ(Describe(target_.GetTopNode()),
              "T()<2>[|]{1 A=2()<3>[|];1 b=1()<1>[|];3 c=f1065353216()<3>[|];1 d=2()<3>[|];}");
    EXPECT_EQ(log.log_, (Log{"item 1 A", "item 1 d"}));
    // With the last argument true, const items are overwritten too. The status stays the same
    // because c still has another type.
    EXPECT_EQ(target_.GetTopNode()->Merge(source_.GetTopNode(), nullptr, nullptr, true), rtl::kTypeError);
    EXPECT_EQ(target_.GetItem("b")->GetInt32(), 2);

    // Only the listed source items.
    Load(target_, "T{ int32 a = 1; int32 d = 1; }");
    std::list<ZuChunkItem*> only{source_.GetItem("d")};
    // The log is still registered while the target is loaded again, so it is emptied to hold the
    // events of the next merge alone.
    log.log_.clear();
    EXPECT_EQ(target_.GetTopNode()->Merge(source_.GetTopNode(), &only, nullptr, false), rtl::kStructureViolation);
    EXPECT_EQ(target_.GetItem("a")->GetInt32(), 1);
    EXPECT_EQ(target_.GetItem("d")->GetInt32(), 2);
    EXPECT_EQ(log.log_, (Log{"item 1 d"}));
}

TEST_F(ChunkMerge, ReportsWhatHasNoCounterpart) {
    Load(target_, "T{ child{} }");
    Load(source_, "S{ child{} }");
    EXPECT_EQ(target_.GetTopNode()->Merge(source_.GetTopNode(), nullptr, nullptr, false), 0);
    Load(source_, "S{ int32 x = 1; other{} }");
    EXPECT_EQ(target_.GetTopNode()->Merge(source_.GetTopNode(), nullptr, nullptr, false), rtl::kStructureViolation);
    EXPECT_EQ(target_.GetTopNode()->GetName(), "T"); // different names are left alone
}

TEST_F(ChunkMerge, PairsChildrenThatShareANameInOrder) {
    Load(target_, "T{ twin{ int32 n = 0; } twin{ int32 n = 0; } }");
    Load(source_, "S{ twin{ int32 n = 1; } twin{ int32 n = 2; } }");
    // Matching by name alone would send both source nodes to the first twin and leave 2 and 0;
    // pairing in order gives 1 and 2.
    EXPECT_EQ(target_.GetTopNode()->Merge(source_.GetTopNode(), nullptr, nullptr, false), 0);
    const ZuChunkNode* first = target_.GetTopNode()->GetFirstChild();
    EXPECT_EQ(first->GetFirstItem()->GetInt32(), 1);
    EXPECT_EQ(first->GetNext()->GetFirstItem()->GetInt32(), 2);
}

TEST_F(ChunkMerge, ListsFollowTheSource) {
    Load(target_, "T{ %list (Truck Car) { old (Truck) {} keep (Plane) {} same (Car) { int32 n = 1; } } }");
    Load(source_, "S{ %list (Truck Car) { same (Car) { int32 n = 2; } new (Car) { int32 m = 3; } } }");
    EventLog log;
    target_.SetUser(&log);
    EXPECT_EQ(target_.GetTopNode()->Merge(source_.GetTopNode(), nullptr, nullptr, false), 0);
    // The child missing from the source goes first, then matching children are merged, and new
    // ones are added last. "old" may be deleted because its type, Truck, is among those the list
    // names.
    EXPECT_EQ(log.log_, (Log{"node 2 old", "node 3", "item 1 n", "node 0 new"}));
    const ZuChunkNode* list = target_.GetNode("list");
    EXPECT_TRUE(list->findNode("old")->IsPlaceholder());
    EXPECT_FALSE(list->findNode("keep")->IsPlaceholder()); // "Plane" is not listed
    EXPECT_EQ(target_.GetItem("list/same/n")->GetInt32(), 2);
    EXPECT_EQ(target_.GetItem("list/new/m")->GetInt32(), 3);

    // The single user may keep a child.
    Load(target_, "T{ %list (Truck) { old (Truck) {} } }");
    Load(source_, "S{ %list (Truck) {} }");
    log.answer_ = -1;
    target_.GetTopNode()->Merge(source_.GetTopNode(), nullptr, nullptr, false);
    EXPECT_FALSE(target_.GetNode("list/old")->IsPlaceholder());
}

TEST_F(ChunkMerge, ClonesMergeIntoOrAddBesideChildren) {
    Load(target_, "T{ part{ int32 kept = 1; int32 n = 0; } }");
    Load(source_, "S{ part <const> [(Shown) note] { int32 n = 5 (0, 9); sub{ string s = \"x\"; } } }");
    const ZuChunkNode* part = source_.GetNode("part");
    // The existing part is merged into, not replaced: "kept" survives, while n takes the value and
    // the range, and the node takes the access and comment of the source.
    ZuChunkNode* merged = part->CloneMe(target_.GetTopNode(), "part");
    EXPECT_EQ(merged, target_.GetNode("part"));
    EXPECT_EQ(Describe(merged), "part()<1>[Shown|note]{1 kept=1()<3>[|];1 n=5R()<3>[|];sub()<3>[|]{4 s='x'()<3>[|];}}");
    // This variant does not look for a child of the same name, so a second "part" appears beside
    // the first.
    part->DangerousCloneMe(target_.GetTopNode(), "part");
    EXPECT_EQ(target_.GetTopNode()->GetNodeCount(), 2);
    // An empty name copies into the parent itself.
    ZuChunk into;
    part->CloneMe(into.GetTopNode(), "");
    EXPECT_EQ(into.GetItem("n")->GetInt32(), 5);
}

TEST_F(ChunkMerge, CloningIntoItsOwnSubtreeEnds) {
    Load(target_, "T{ a{ int32 n = 1; b{} } }");
    ZuChunkNode* a = target_.GetNode("a");
    // The target lies inside the node being copied. The copy holds b as it was beforehand, empty;
    // were the growing tree followed instead, copying would never end.
    a->CloneMe(target_.GetNode("a/b"), "copy");
    EXPECT_EQ(Describe(target_.GetTopNode()),
              "T()<2>[|]{a()<3>[|]{1 n=1()<3>[|];b()<3>[|]{copy()<3>[|]{1 n=1()<3>[|];b()<3>[|]{}}}}}");
    a->DangerousCloneMe(a, "again");
    // Copying a node's contents onto itself must add nothing, which leaves b and "again" as the
    // two children.
    a->CloneMe(a, "");
    EXPECT_EQ(a->GetNodeCount(), 2);
}

TEST_F(ChunkMerge, ItemClonesKeepAStricterAccess) {
    ZuChunkItem* source = source_.GetTopNode()->Add("x", 2, false);
    source->m_access = ZuChunkBrowsAccess::kPublic;
    ZuChunkItem* guarded = target_.GetTopNode()->Add("x", 1, false);
    guarded->m_access = ZuChunkBrowsAccess::kHidden;
    // An empty name stands for the item's own name here. The value is taken over, but hidden is
    // stricter than public and therefore stays.
    EXPECT_EQ(source->CloneMe(target_.GetTopNode(), ""), guarded);
    EXPECT_EQ(guarded->GetInt32(), 2);
    EXPECT_EQ(guarded->m_access, ZuChunkBrowsAccess::kHidden);
    target_.GetTopNode()->Add("f", 1.0f, false);
    // An existing item of another type is not converted; the call answers with a placeholder.
    EXPECT_TRUE(source->CloneMe(target_.GetTopNode(), "f")->IsPlaceholder());
}

// Deeper than the stack could follow: copying, cloning and merging keep their levels in a list.
TEST_F(ChunkMerge, CopiesAndMergesTreesAHundredThousandLevelsDeep) {
    constexpr int kDepth = 100'000;
    ZuChunkNode* node = source_.GetTopNode();
    for (int level = 0; level < kDepth; ++level) node = node->DangerousAdd("n", false);
    node->Add("v", 7, false);
    // The list mark and the matching browse type let the merge below add the missing leaf; in a
    // plain node it would just be reported as a structure violation.
    node->m_browsList = true;
    node->SetBrowsType("Leaf");
    node->DangerousAdd("leaf", false)->SetBrowsType("Leaf");

    const ZuChunk copy(source_);
    source_.GetTopNode()->CloneMe(target_.GetTopNode(), "clone");
    const ZuChunkNode* copied = copy.GetTopNode();
    const ZuChunkNode* cloned = target_.GetNode("clone");
    // The clone itself stands for the source's top node, so the same number of steps leads to the
    // same level in both trees. A loop is used because recursion this deep could exhaust the
    // stack.
    for (int level = 0; level < kDepth; ++level) {
        copied = copied->GetFirstChild();
        cloned = cloned->GetFirstChild();
    }
    ASSERT_FALSE(copied->IsPlaceholder());
    ASSERT_FALSE(cloned->IsPlaceholder());
    EXPECT_EQ(copied->GetFirstChild()->GetName(), "leaf");
    EXPECT_EQ(copied->GetFirstItem()->GetInt32(), 7);
    EXPECT_EQ(cloned->GetFirstItem()->GetInt32(), 7);

    // The deepest item differs, and the deepest list lacks its child: both follow the source.
    ZuChunkNode* last = target_.GetNode("clone");
    for (int level = 0; level < kDepth; ++level) last = last->GetFirstChild();
    last->GetFirstItem()->Set(1, false);
    last->DeleteNode("leaf", false);
    EXPECT_EQ(target_.GetNode("clone")->Merge(source_.GetTopNode(), nullptr, nullptr, false), 0);
    EXPECT_EQ(last->GetFirstItem()->GetInt32(), 7);
    EXPECT_EQ(last->GetFirstChild()->GetName(), "leaf");
}
