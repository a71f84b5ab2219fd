/*
 * Checks who hears about a change in a chunk and what their answers do. Listeners registered on an
 * item or a node get a "changing" call that can veto a value and a "changed" call afterwards,
 * while the chunk's single user gets one call with an action number and answers with a status. For
 * a value set with notify, the listeners are asked first, then the single user, and "changed"
 * follows only if nobody refused. The chunk holds the registrations, so they have to go when a
 * node is deleted or a user ends.
 */
#include <tests/data/chunk/chunk_files.h>
#include <tests/support/captured_outputs.h>
#include <zurtl/data/chunk/chunk.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down every event it receives, and answers as told.
class Recorder : public ZuChunkUser {
public:
    explicit Recorder(std::string name = "user") : name_(std::move(name)) {}

    rtl::Status OnNodeChange(ZuChunkNode* node, Action action, const com::zustring& text) override {
        // On kDeleted the node may already be freed, so its name is read only if it is keep_.
        // Otherwise the name stays blank, and such an entry reads "user:node 3 " with a trailing
        // space.
        log_.push_back(name_ + ":node " + std::to_string(action) + " " +
                       (action == kDeleted && node != keep_ ? "" : node->GetName().c_str()) +
                       (text.empty() ? "" : " " + std::string(text.c_str())));
        return nodeAnswer_;
    }
    rtl::Status OnItemChange(ZuChunkItem* item, Action action, const ZuVariant& value) override {
        log_.push_back(name_ + ":item " + std::to_string(action) + " " + item->GetName().c_str() + " " +
                       std::to_string(value.GetInt32()));
        return itemAnswer_;
    }
    // Returning false vetoes the new value before the single user is asked.
    bool OnItemChanging(ZuChunkItem* item, const ZuVariant& value) override {
        log_.push_back(name_ + ":changing " + item->GetName().c_str() + " " + std::to_string(value.GetInt32()));
        return allow_;
    }
    void OnItemChanged(ZuChunkItem* item, const ZuVariant& old) override {
        log_.push_back(name_ + ":changed " + item->GetName().c_str() + " " + std::to_string(old.GetInt32()));
    }
    bool OnNodeChanging(ZuChunkNode* node, const com::zustring& name, ZuChunkNode*, bool deleting) override {
        log_.push_back(name_ + ":node changing " + node->GetName().c_str() + " " + name.c_str() +
                       (deleting ? " deleting" : ""));
        return true;
    }
    // For a deletion, node is the parent that held the child, so its name can still be read. The
    // name argument is empty then, which puts two spaces in "list  deleting".
    void OnNodeChanged(ZuChunkNode* node, const com::zustring& name, ZuChunkNode*, bool deleting) override {
        log_.push_back(name_ + ":node changed " + node->GetName().c_str() + " " + name.c_str() +
                       (deleting ? " deleting" : ""));
    }

    std::string name_;
    std::vector<std::string> log_;
    // Zero accepts; the tests refuse with -1.
    rtl::Status nodeAnswer_ = 0;
    rtl::Status itemAnswer_ = 0;
    bool allow_ = true;
    ZuChunkNode* keep_ = nullptr; // a node that may be named even after a deletion
};

using Log = std::vector<std::string>;

class ChunkUsers : public testing::Test {
protected:
    zurtl_test::CapturedOutputs outputs_;
    ZuChunk chunk_;
    ZuChunkNode* top_ = chunk_.GetTopNode();
};

} // namespace

TEST_F(ChunkUsers, ListenersOfTheItemThenOfItsNodeHearValueChanges) {
    ZuChunkNode* node = top_->Add("node", false);
    ZuChunkItem* item = node->Add("n", 1, false);
    Recorder onItem("item"), onNode("node"), single("single");
    ASSERT_EQ(item->AddUser(&onItem), 0);
    ASSERT_EQ(node->AddUser(&onNode), 0);
    ASSERT_EQ(chunk_.SetUser(&single), 0);
    EXPECT_EQ(item->Set(2, true), 0);
    // "changing" carries the new value, 2, and "changed" the old one, 1.
    EXPECT_EQ(onItem.log_, (Log{"item:changing n 2", "item:changed n 1"}));
    EXPECT_EQ(onNode.log_, (Log{"node:changing n 2", "node:changed n 1"}));
    // The first 1 is the action number and the last is the old value.
    EXPECT_EQ(single.log_, (Log{"single:item 1 n 1"}));
    // Without notify, nobody hears.
    item->Set(3, false);
    EXPECT_EQ(single.log_.size(), 1u);
}

TEST_F(ChunkUsers, RefusedChangesLeaveTheOldValue) {
    ZuChunkItem* item = top_->Add("n", 1, false);
    Recorder listener, single("single");
    item->AddUser(&listener);
    chunk_.SetUser(&single);
    listener.allow_ = false;
    // The listener's veto ends the call early, so the single user's log stays empty.
    EXPECT_EQ(item->Set(2, true), rtl::kFail);
    EXPECT_EQ(item->GetInt32(), 1);
    EXPECT_TRUE(single.log_.empty());

    listener.allow_ = true;
    listener.log_.clear();
    // Now the listener agrees and the single user refuses, which must still leave the old value in
    // place.
    single.itemAnswer_ = -1;
    EXPECT_EQ(item->Set(5, true), rtl::kFail);
    EXPECT_EQ(item->GetInt32(), 1);
    EXPECT_EQ(listener.log_, (Log{"user:changing n 5"})); // no "changed" after a refusal
}

TEST_F(ChunkUsers, RegistrationMistakesAreReported) {
    Recorder user;
    ZuChunkNode* node = top_->Add("node", false);
    EXPECT_EQ(chunk_.AddUser(&user, nullptr), rtl::kFail);
    EXPECT_EQ(node->AddUser(&user), 0);
    EXPECT_EQ(node->AddUser(&user), rtl::kFail);
    // The comparison is exact, so the null context above was refused without a warning; only the
    // double registration gives one.
    EXPECT_EQ(outputs_.Warnings(), "Tried to add already registered ChunkUser\n");
    // Two different failures: top_ has no listeners at all, while node below has a list that does
    // not contain the other user.
    EXPECT_EQ(chunk_.RemoveUser(&user, top_), rtl::kFail);
    Recorder other;
    EXPECT_EQ(node->RemoveUser(&other), rtl::kFail);
    EXPECT_EQ(outputs_.Errors(), "Tried to remove ChunkUser for context that is not known\n"
                                 "Tried to remove ChunkUser that is not registered\n");
    ASSERT_NE(chunk_.GetUsersList(node), nullptr);
    EXPECT_EQ(node->RemoveUser(&user), 0);
    // The list goes with its last user, so null means that nobody is registered.
    EXPECT_EQ(chunk_.GetUsersList(node), nullptr);
}

TEST_F(ChunkUsers, DeletingANodeForgetsTheListenersOfItsSubtree) {
    ZuChunkNode* a = top_->Add("a", false);
    ZuChunkNode* b = a->Add("b", false);
    ZuChunkItem* x = b->Add("x", 1, false);
    Recorder user;
    a->AddUser(&user);
    b->AddUser(&user);
    x->AddUser(&user);
    ASSERT_EQ(chunk_.DeleteNode("a"), 0);
    // The three pointers dangle by now and serve only as lookup keys, so GetUsersList must not
    // read through them. An entry left behind could be taken for that of a new node allocated at
    // the same address.
    EXPECT_EQ(chunk_.GetUsersList(a), nullptr);
    EXPECT_EQ(chunk_.GetUsersList(b), nullptr);
    EXPECT_EQ(chunk_.GetUsersList(x), nullptr);
}

TEST_F(ChunkUsers, OneSingleUserAtATime) {
    // Held by pointer so that the test can end this user while the chunk and the second user live
    // on.
    auto first = std::make_unique<Recorder>("first");
    Recorder second("second");
    ASSERT_EQ(chunk_.SetUser(first.get()), 0);
    EXPECT_EQ(first->GetChunk(), &chunk_);
    EXPECT_EQ(chunk_.SetUser(&second), rtl::kFail);
    EXPECT_NE(outputs_.Warnings().find("\n Can't set user\n"), std::string::npos);
    {
        const Recorder copy(*first); // a copy does not take the registration away when it goes
    }
    EXPECT_EQ(chunk_.GetUser(), first.get());
    // A registered user's end must free the slot. Otherwise the chunk would keep a pointer to a
    // dead object and refuse the next user.
    first.reset();
    EXPECT_EQ(chunk_.SetUser(&second), 0);
    {
        ZuChunk shortLived;
        Recorder user;
        shortLived.SetUser(&user);
    } // the chunk goes first and detaches its user; the user's end finds no chunk
}

TEST_F(ChunkUsers, NodeEventsGoToTheSingleUser) {
    Recorder single;
    chunk_.SetUser(&single);
    ZuChunkNode* a = top_->Add("a", true); // under the top node: not announced
    EXPECT_TRUE(single.log_.empty());
    a->Add("b", true);
    a->DangerousAdd("c", true);
    a->Add("d", false);
    // Node a exists already, so e alone is created and announced.
    chunk_.CreatePath("a/e", true);
    EXPECT_EQ(single.log_, (Log{"user:node 0 b", "user:node 0 c", "user:node 0 e"}));

    single.log_.clear();
    a->findNode("b")->SetName("bee", true);
    top_->SetName("Root", true); // the top node's name is never announced
    // Action 4 is a rename: the node already bears the new name, bee, and the text gives the old
    // one.
    EXPECT_EQ(single.log_, (Log{"user:node 4 bee b"}));
    // A refused rename leaves the node findable under its former name.
    single.nodeAnswer_ = -1;
    a->findNode("bee")->SetName("refused", true);
    EXPECT_FALSE(a->findNode("bee")->IsPlaceholder());

    // Deletions are announced only under list nodes, and the single user may refuse them.
    single.log_.clear();
    single.nodeAnswer_ = 0;
    EXPECT_EQ(a->DeleteNode("c", true), 0);
    EXPECT_TRUE(single.log_.empty());
    a->m_browsList = true;
    single.nodeAnswer_ = -1;
    // The user's own status comes back from DeleteNode, and the node stays.
    EXPECT_EQ(a->DeleteNode("d", true), -1);
    EXPECT_FALSE(a->findNode("d")->IsPlaceholder());
    single.nodeAnswer_ = 0;
    single.log_.clear();
    EXPECT_EQ(a->DeleteNode("d", true), 0);
    // Action 2 asks before the deletion, when the name can be read. Action 3 reports it
    // afterwards, when the node is gone.
    EXPECT_EQ(single.log_, (Log{"user:node 2 d", "user:node 3 "}));
}

TEST_F(ChunkUsers, DeletingAllChildrenOfAListAnnouncesEach) {
    ZuChunkNode* list = top_->Add("list", false);
    list->Add("n", 7, false);
    list->Add("child", false);
    Recorder single("single"), listener;
    chunk_.SetUser(&single);
    // The closing event names the emptied list itself, which survives, so the recorder may read
    // its name.
    single.keep_ = list;
    top_->AddUser(&listener);   // the list's parent hears about its children
    list->DeleteAllChild(true); // not a list: silent
    EXPECT_TRUE(single.log_.empty());

    // The silent call above did delete the contents, so they are put back before the list flag is
    // set.
    list->Add("n", 7, false);
    list->Add("child", false);
    list->m_browsList = true;
    list->DeleteAllChild(true);
    // Items go before child nodes, and the list's own event 3 closes the sequence.
    EXPECT_EQ(single.log_, (Log{"single:item 2 n 7", "single:node 2 child", "single:node 3 list"}));
    EXPECT_EQ(listener.log_, (Log{"user:node changing list child deleting", "user:node changed list  deleting"}));

    // Items alone: no closing event.
    single.log_.clear();
    list->Add("n", 1, false);
    list->DeleteAllChild(true);
    EXPECT_EQ(single.log_, (Log{"single:item 2 n 1"}));
}

TEST_F(ChunkUsers, DeletingAllChildrenAnnouncesEachLevelOfADeepTree) {
    constexpr int kDepth = 100'000;
    ZuChunkNode* node = top_->Add("list", false);
    ZuChunkNode* const list = node;
    // Marks the current node as a list and then steps into a new child, so the deepest node is
    // left to be marked after the loop.
    for (int level = 0; level < kDepth; ++level) {
        node->m_browsList = true;
        node = node->Add("n", false);
    }
    node->m_browsList = true;
    node->Add("v", 1, false);
    Recorder single;
    chunk_.SetUser(&single);
    single.keep_ = list;
    list->DeleteAllChild(true);
    // Each list announces its child's deletion and then its own emptying; the deepest list, its item.
    ASSERT_EQ(single.log_.size(), 2u * kDepth + 1);
    EXPECT_EQ(single.log_[0], "user:node 2 n");
    // The first 100,000 entries, 0 to 99,999, are deletions from the top down. The item comes
    // next, and then the closing events run from the deepest parent back up to list.
    EXPECT_EQ(single.log_[kDepth], "user:item 2 v 1");
    EXPECT_EQ(single.log_.back(), "user:node 3 list");
    EXPECT_TRUE(list->GetFirstChild()->IsPlaceholder());
}

TEST_F(ChunkUsers, ReadersAnnounceTheNodesTheyMake) {
    Recorder single;
    chunk_.SetUser(&single);
    ASSERT_EQ(zurtl_test::LoadText(chunk_, "Top{ a{ b{} } @dropped{ c{} } }"), 0);
    // Unlike a node made with Add, one read directly under the top node is announced. The node
    // marked with @ and its child give no event.
    EXPECT_EQ(single.log_, (Log{"user:node 0 a", "user:node 0 b"}));
    single.log_.clear();
    // The argument is evaluated before the call, so the tree is saved in full before loading
    // starts to change it.
    ASSERT_EQ(zurtl_test::LoadBinary(chunk_, zurtl_test::SaveBinary(chunk_)), 0);
    EXPECT_EQ(single.log_, (Log{"user:node 0 a", "user:node 0 b"}));
}
