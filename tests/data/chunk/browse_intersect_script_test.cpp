#include <tests/data/chunk/chunk_files.h>
#include <tests/support/captured_outputs.h>
#include <zurtl/data/chunk/browse_intersect.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using zurtl_test::Describe;
using zurtl_test::LoadText;

// Edits made once through the edit chunk and once directly on a copy of each selected node: after `Apply`, each
// selected node equals its copy, or `Apply` fails.

namespace {

// Three selections that share "look", "val" and the lists, and differ elsewhere.
const char* const kSelected[] = {
    "A{ int32 a = 1; string s = \"x\"; look{ int32 v = 1; } val{ int32 v = 1; float f = 1; }"
    " %list (T) { int32 i = 1; one (T) { int32 k = 1; } %two (T) { int32 j = 2; three (T) { int32 t = 3; } } }"
    " only1{} }",
    "B{ int32 a = 2; string s = \"y\"; look{ int32 v = 1; } val{ int32 v = 2; float f = 1; }"
    " %list (T) { int32 i = 1; one (T) { int32 k = 1; } %two (T) { int32 j = 2; three (T) { int32 t = 3; } } }"
    " only2{ int32 z = 1; } }",
    "C{ int32 a = 3; string s = \"z\"; int32 extra = 9; look{ int32 v = 1; }"
    " val{ int32 v = 3; float f = 1; }"
    " %list (T) { int32 i = 1; one (T) { int32 k = 1; } %two (T) { int32 j = 2; three (T) { int32 t = 3; } } }"
    " }",
};

/// One edit, addressed by the paths of the edit chunk at the time it was made.
struct Edit {
    enum Kind { kSet, kAddNode, kAddItem, kRename, kDelete, kClear } kind;
    std::string path; // the item set, or the node that the edit is made on or below
    std::string name; // a new name, or the child deleted
    int value = 0;
    std::vector<std::string> items, children; // what a clear removes from the edit chunk's view
};

void Make(ZuChunk& chunk, const Edit& edit, bool notify) {
    ZuChunkNode* node = chunk.GetNode(edit.path.c_str());
    switch (edit.kind) {
        case Edit::kSet: {
            ZuChunkItem* item = chunk.GetItem(edit.path.c_str());
            if (item->GetType() == ZuChunkItemType::kString)
                item->Set(com::zustring(std::to_string(edit.value).c_str()), notify);
            else if (item->GetType() == ZuChunkItemType::kFloat)
                item->Set(edit.value + 0.5f, notify);
            else
                item->Set(edit.value, notify);
            return;
        }
        case Edit::kAddNode: {
            ZuChunkNode* added = node->Add(edit.name.c_str(), notify);
            if (edit.value) added->Add("n", edit.value, notify);
            return;
        }
        case Edit::kAddItem:
            node->Add(edit.name.c_str(), edit.value, notify);
            return;
        case Edit::kRename:
            node->SetName(edit.name.c_str(), notify);
            return;
        case Edit::kDelete:
            node->DeleteNode(edit.name.c_str(), notify);
            return;
        case Edit::kClear:
            if (notify) {
                node->DeleteAllChild(true);
                return;
            }
            // Directly, only what the edit chunk showed goes.
            for (const std::string& item : edit.items) node->DeleteItem(item.c_str(), false);
            for (const std::string& child : edit.children) node->DeleteNode(child.c_str(), false);
            return;
    }
}

/// The selected nodes, their copies and the edit chunk of one script.
class EditRun {
public:
    EditRun() {
        for (const char* text : kSelected) {
            selected_.push_back(std::make_unique<ZuChunk>());
            EXPECT_EQ(LoadText(*selected_.back(), text), 0);
            intersect_.AddChunk(selected_.back()->GetTopNode());
        }
        intersect_.GetIntersect(edit_);
        EXPECT_EQ(edit_.SetUser(&intersect_), 0);
        for (const auto& chunk : selected_) copies_.push_back(std::make_unique<ZuChunk>(*chunk));
    }
    EditRun(const EditRun&) = delete;
    EditRun& operator=(const EditRun&) = delete;

    void Run(Edit::Kind kind, std::string path, std::string name = "", int value = 0,
             std::vector<std::string> items = {}, std::vector<std::string> children = {}) {
        const Edit edit{kind, std::move(path), std::move(name), value, std::move(items), std::move(children)};
        Make(edit_, edit, true);
        edits_.push_back(edit);
    }

    /// Applies the edits; true when `Apply` succeeded, after checking each selected node against its copy.
    bool ApplyAndCompare() {
        const bool applied = intersect_.Apply(edit_) == rtl::kOk;
        if (!applied) return false;
        for (std::size_t i = 0; i < selected_.size(); ++i) {
            for (const Edit& edit : edits_) Make(*copies_[i], edit, false);
            EXPECT_EQ(Describe(selected_[i]->GetTopNode()), Describe(copies_[i]->GetTopNode())) << "selected " << i;
        }
        return true;
    }

    std::vector<std::unique_ptr<ZuChunk>> selected_;
    std::vector<std::unique_ptr<ZuChunk>> copies_;
    // The user leaves the edit chunk before it goes.
    ZuBrowsIntersect intersect_;
    ZuChunk edit_;
    std::vector<Edit> edits_;
};

class EditScripts : public testing::Test {
protected:
    zurtl_test::CapturedOutputs outputs_;
    EditRun s_;
};

} // namespace

TEST_F(EditScripts, LaterEditsFollowEarlierRenames) {
    s_.Run(Edit::kRename, "look", "look2");
    s_.Run(Edit::kRename, "look2", "look3");
    s_.Run(Edit::kSet, "val/v", "", 7);
    s_.Run(Edit::kRename, "val", "val2");
    s_.Run(Edit::kAddNode, "list", "added", 4);
    s_.Run(Edit::kRename, "list/added", "renamed");
    s_.Run(Edit::kRename, "list/one", "uno");
    s_.Run(Edit::kDelete, "list", "uno");
    EXPECT_TRUE(s_.ApplyAndCompare());
    EXPECT_EQ(s_.selected_[1]->GetItem("val2/v")->GetInt32(), 7);
    EXPECT_EQ(s_.selected_[2]->GetItem("list/renamed/n")->GetInt32(), 4);
    EXPECT_FALSE(s_.selected_[0]->GetNode("look3")->IsPlaceholder());
    EXPECT_TRUE(s_.selected_[0]->GetNode("list/one")->IsPlaceholder());
}

TEST_F(EditScripts, NodesSwapTheirNames) {
    s_.Run(Edit::kRename, "look", "spare");
    s_.Run(Edit::kRename, "val", "look");
    s_.Run(Edit::kRename, "spare", "val");
    s_.Run(Edit::kRename, "list/one", "two2");
    s_.Run(Edit::kRename, "list/two", "one");
    s_.Run(Edit::kRename, "list/two2", "two");
    EXPECT_TRUE(s_.ApplyAndCompare());
    EXPECT_EQ(s_.selected_[1]->GetItem("look/v")->GetInt32(), 2);
    EXPECT_EQ(s_.selected_[1]->GetItem("list/one/j")->GetInt32(), 2);
}

TEST_F(EditScripts, ClearingAListDeletesItsItemsAndNestedListsOnce) {
    s_.Run(Edit::kClear, "list", "", 0, {"i"}, {"one", "two"});
    EXPECT_TRUE(s_.ApplyAndCompare());
    EXPECT_TRUE(s_.selected_[0]->GetItem("list/i")->IsPlaceholder());
    EXPECT_TRUE(s_.selected_[0]->GetNode("list/two")->IsPlaceholder());
}

TEST_F(EditScripts, AnItemAddedAgainToAClearedListFailsRatherThanVanish) {
    s_.Run(Edit::kClear, "list", "", 0, {"i"}, {"one", "two"});
    s_.Run(Edit::kAddItem, "list", "i", 5);
    // Once the list is cleared the item is new to the selected nodes, and no item is added to them.
    EXPECT_FALSE(s_.ApplyAndCompare());
    EXPECT_TRUE(s_.selected_[0]->GetItem("list/i")->IsPlaceholder());
}

TEST_F(EditScripts, ChildrenAddedUnderTheTopNodeAreApplied) {
    s_.Run(Edit::kAddNode, "", "direct", 0);
    s_.Run(Edit::kAddNode, "direct", "below", 2);
    s_.Run(Edit::kAddNode, "", "gone", 0);
    s_.Run(Edit::kRename, "gone", "went");
    EXPECT_TRUE(s_.ApplyAndCompare());
    EXPECT_EQ(s_.selected_[1]->GetItem("direct/below/n")->GetInt32(), 2);
    EXPECT_FALSE(s_.selected_[2]->GetNode("went")->IsPlaceholder());
}

TEST_F(EditScripts, AChildOfTheTopNodeDeletedWithoutAWordFails) {
    // The top node is no list, so the deletion is not announced.
    s_.Run(Edit::kDelete, "", "look");
    EXPECT_FALSE(s_.ApplyAndCompare());
    EXPECT_FALSE(s_.selected_[0]->GetNode("look")->IsPlaceholder());
}

TEST_F(EditScripts, ANodeSentAsDeletedIsNotRead) {
    // The node of a finished deletion is already freed; a null one shows that it is left alone.
    EXPECT_EQ(s_.intersect_.OnNodeChange(nullptr, ZuChunkUser::kDeleted, EMPTY_STRING), 0);
}

TEST(EditScriptsAtRandom, ApplyAsMadeOrFail) {
    std::mt19937 random(20261229);
    const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
    int applied = 0;
    constexpr int kScripts = 200;
    constexpr int kEditsPerScript = 8;
    int fresh = 0;
    for (int script = 0; script < kScripts; ++script) {
        SCOPED_TRACE("script " + std::to_string(script));
        EditRun run;
        for (int step = 0; step < kEditsPerScript; ++step) {
            std::vector<const ZuChunkNode*> nodes;
            std::vector<const ZuChunkItem*> items;
            std::vector<const ZuChunkNode*> pending{run.edit_.GetTopNode()};
            while (!pending.empty()) {
                const ZuChunkNode* node = pending.back();
                pending.pop_back();
                nodes.push_back(node);
                for (const ZuChunkItem* item = node->GetFirstItem(); !item->IsPlaceholder(); item = item->GetNext())
                    items.push_back(item);
                for (const ZuChunkNode* child = node->GetFirstChild(); !child->IsPlaceholder();
                     child = child->GetNext())
                    pending.push_back(child);
            }
            const ZuChunkNode* node = nodes[pick(nodes.size())];
            const std::string path = node->GetFullPath().c_str();
            const std::string name = "n" + std::to_string(++fresh);
            const int value = static_cast<int>(pick(100)) + 1;
            switch (pick(6)) {
                case 0:
                    if (!items.empty())
                        run.Run(Edit::kSet, items[pick(items.size())]->GetFullPath().c_str(), "", value);
                    break;
                case 1:
                    run.Run(Edit::kAddNode, path, name, static_cast<int>(pick(2)) * value);
                    break;
                case 2:
                    if (pick(4) == 0) run.Run(Edit::kAddItem, path, name, value);
                    break;
                case 3:
                    if (!path.empty()) run.Run(Edit::kRename, path, name);
                    break;
                case 4:
                    // Deletions are announced under lists only.
                    if (node->m_browsList && !node->GetFirstChild()->IsPlaceholder())
                        run.Run(Edit::kDelete, path, node->GetFirstChild()->GetName().c_str());
                    break;
                default:
                    if (node->m_browsList && node != run.edit_.GetTopNode()) {
                        std::vector<std::string> clearedItems, clearedChildren;
                        for (const ZuChunkItem* item = node->GetFirstItem(); !item->IsPlaceholder();
                             item = item->GetNext())
                            clearedItems.push_back(item->GetName().c_str());
                        for (const ZuChunkNode* child = node->GetFirstChild(); !child->IsPlaceholder();
                             child = child->GetNext())
                            clearedChildren.push_back(child->GetName().c_str());
                        run.Run(Edit::kClear, path, "", 0, clearedItems, clearedChildren);
                    }
                    break;
            }
        }
        if (run.ApplyAndCompare()) ++applied;
        if (HasFailure()) break;
    }
    // Most scripts can be applied; those that cannot add an item where the selected nodes have none.
    EXPECT_GT(applied, kScripts / 2);
}
