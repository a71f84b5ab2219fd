/*
 * Checks the tree of linked nodes and the simpler sequence: placing, moving, copying, walking and
 * deleting. Named test classes log the hooks that the library calls, and Describe or Chain turns
 * the links into one string that can be compared. ExpectSound then confirms that parent and
 * sibling links agree, which the string alone would not show. Most nodes live on the stack and
 * unlink themselves when they end; the ones given to KillChilds must come from new. The living
 * counters are shared by all tests, so a test compares them with the value it started from.
 */
#include <zurtl/core/hierarchy/hierarchy.h>
#include <zurtl/core/hierarchy/hierarchy_hosts.h>
#include <zurtl/core/hierarchy/sequence.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using hrc::CHierarchy;

namespace {

using Log = std::vector<std::string>;

// A named node that logs its hooks and counts the living nodes.
class Node : public CHierarchy {
public:
    static inline int living = 0;

    explicit Node(std::string name, Log* log = nullptr) : name_(std::move(name)), log_(log) { ++living; }
    // The base's copy constructor also links the copy right after its source; the added mark tells
    // the two apart in Describe.
    Node(const Node& other) : CHierarchy(other), name_(other.name_ + "'"), log_(other.log_) { ++living; }
    Node& operator=(const Node& other) {
        // Only the place in the tree is assigned; name and log stay. The target moves to just
        // after the other node.
        if (&other != this) CHierarchy::operator=(other);
        return *this;
    }
    // When the base destructor runs after this, virtual calls no longer reach the overrides below,
    // so a dying node logs none of its own hooks.
    ~Node() override { --living; }

    void OnChildAdded(CHierarchy* child) override { Note("added " + NameOf(child)); }
    void OnChildRemoved(CHierarchy* child) override { Note("removed " + NameOf(child)); }
    void OnBeforeExclude() override { Note("before exclude"); }
    void OnAfterInclude() override { Note("after include"); }

    static std::string NameOf(const CHierarchy* node) {
        // The cast fails for the library's own nodes, and also for a Node of which only the
        // CHierarchy part exists, as while the base is being constructed or destroyed. Both are
        // then called "marker".
        const auto* named = dynamic_cast<const Node*>(node);
        return named ? named->name_ : node ? "marker" : "null";
    }

    std::string name_;

private:
    void Note(const std::string& what) {
        if (log_) log_->push_back(name_ + ": " + what);
    }
    Log* log_;
};

// The names of the nodes from `first` along the next links, with each node's children in brackets.
std::string Describe(const CHierarchy* first) {
    std::string text;
    // Starts at the given node, so its later siblings are listed but earlier ones are not; a
    // second root beside the first appears after a blank.
    for (const CHierarchy* node = first; node; node = node->GetNext()) {
        if (!text.empty()) text += ' ';
        text += Node::NameOf(node);
        if (node->GetFirstChild()) text += "(" + Describe(node->GetFirstChild()) + ")";
    }
    return text;
}

// Checks that the links of a parent's children agree in both directions.
void ExpectSound(const CHierarchy& parent) {
    // The first child must have no previous sibling.
    const CHierarchy* previous = nullptr;
    for (const CHierarchy* child = parent.GetFirstChild(); child; child = child->GetNext()) {
        EXPECT_EQ(child->GetParent(), &parent) << Node::NameOf(child);
        EXPECT_EQ(child->GetPrev(), previous) << Node::NameOf(child);
        ExpectSound(*child);
        previous = child;
    }
    // After the loop this is the last child visited, or null for a node without children, and the
    // parent must say the same.
    EXPECT_EQ(parent.GetLastChild(), previous) << Node::NameOf(&parent);
}

} // namespace

TEST(Hierarchy, IncludesPlaceNodesAndKeepTheLinksSound) {
    Node root("root"), a("a"), b("b"), c("c"), d("d"), e("e");
    // The children grow from b to a b, then a b d, then a b c d, and e goes under c: each step
    // uses another way of placing.
    b.IncludeAsLastChild(&root);
    a.IncludeAsFirstChild(&root);
    d.IncludeAfter(&b);
    c.IncludeBefore(&d);
    c.AddFirstChild(e);
    EXPECT_EQ(Describe(&root), "root(a b c(e) d)");
    // No Exclude is needed first: including a node takes it out of its old place.
    root.AddLastChild(e);
    EXPECT_EQ(Describe(&root), "root(a b c d e)");
    ExpectSound(root);

    // Takes a node from the middle, then the first, then the last, since the latter two also
    // change the parent's own links.
    b.Exclude();
    a.Exclude();
    e.Exclude();
    EXPECT_EQ(Describe(&root), "root(c d)");
    ExpectSound(root);
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(a.GetNext(), nullptr);

    // A node linked after a root stands beside it without a parent.
    a.IncludeAfter(&root);
    EXPECT_EQ(Describe(&root), "root(c d) a");
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(d.GetTopParent(), &root);
    // A root is its own top parent.
    EXPECT_EQ(root.GetTopParent(), &root);
}

TEST(Hierarchy, HooksFollowAMoveInOrderAndOnlyWhenSomethingChanges) {
    Log log;
    Node oldParent("old", &log), newParent("new", &log), first("first", &log), node("node", &log);
    first.IncludeAsLastChild(&oldParent);
    node.IncludeAsLastChild(&oldParent);
    // Building the tree has called hooks too; they are not part of what is checked.
    log.clear();

    node.IncludeAfter(&first); // already there
    node.IncludeAsLastChild(&oldParent);
    first.IncludeAfter(nullptr); // the first child has no previous sibling: nothing to do
    EXPECT_EQ(log, Log{});

    node.IncludeAsLastChild(&newParent);
    // The node is told before it leaves and after it has arrived, and the two parents in between,
    // the old one first.
    EXPECT_EQ(log, (Log{"node: before exclude", "old: removed node", "new: added node", "node: after include"}));

    // A null target makes a later child a root; a root's exclusion runs only its own hook.
    log.clear();
    node.IncludeAsFirstChild(&oldParent); // now before first
    first.IncludeAfter(nullptr);
    EXPECT_EQ(first.GetParent(), nullptr);
    first.Exclude();
    // Leaving through a null target calls no after include, because there is no new place.
    EXPECT_EQ(log, (Log{"node: before exclude", "new: removed node", "old: added node", "node: after include",
                        "first: before exclude", "old: removed first", "first: before exclude"}));
    EXPECT_EQ(Describe(&oldParent), "old(node)");
}

TEST(Hierarchy, CopiesStandAfterTheirSourceAndDestroyedParentsFreeTheirChildren) {
    Node root("root"), a("a"), b("b");
    a.IncludeAsLastChild(&root);
    b.IncludeAsLastChild(&root);
    {
        // Lives only inside this block; its end must close the gap between a and b.
        const Node copy(a);
        EXPECT_EQ(Describe(&root), "root(a a' b)");
        ExpectSound(root);
    }
    EXPECT_EQ(Describe(&root), "root(a b)");

    Node other("other");
    other.IncludeAsLastChild(&root);
    other = a; // moves after a
    EXPECT_EQ(Describe(&root), "root(a other b)");
    // Hides the self-assignment behind a reference; the node must stay where it is.
    const Node& same = other;
    other = same;
    EXPECT_EQ(Describe(&root), "root(a other b)");
    ExpectSound(root);

    auto* parent = new Node("parent");
    Node x("x"), y("y");
    x.IncludeAsLastChild(parent);
    y.IncludeAsLastChild(parent);
    delete parent;
    EXPECT_EQ(x.GetParent(), nullptr);
    EXPECT_EQ(y.GetParent(), nullptr);
    // The children lose their parent but not each other: they remain linked as siblings without a
    // parent.
    EXPECT_EQ(Describe(&x), "x y");
}

namespace {

// root(a(a1 a2(a21)) b) c, with c a root sibling of root.
struct Forest {
    // Declared parents first, so the members are destroyed in reverse and children leave before
    // their parents.
    Node root, a, a1, a2, a21, b, c;
    explicit Forest(Log* log = nullptr)
        : root("root", log), a("a", log), a1("a1", log), a2("a2", log), a21("a21", log), b("b", log), c("c", log) {
        a.IncludeAsLastChild(&root);
        b.IncludeAsLastChild(&root);
        a1.IncludeAsLastChild(&a);
        a2.IncludeAsLastChild(&a);
        a21.IncludeAsLastChild(&a2);
        // Placed after a root, c gets no parent. It shows whether a walk that should stay below
        // root runs too far.
        c.IncludeAfter(&root);
    }
};

std::string Walk(const CHierarchy* from, const CHierarchy* root, bool relative) {
    std::string text;
    // GetNextRelative stops at the end of the root's subtree, and root is unused by the other
    // walk. With a null root both cover all that follows, c included.
    for (const CHierarchy* node = from; node; node = relative ? node->GetNextRelative(root) : node->GetNextRecursive())
        text += Node::NameOf(node) + " ";
    return text;
}

} // namespace

TEST(Hierarchy, WalksVisitInPreOrderAndStayInTheirSubtree) {
    Forest f;
    EXPECT_EQ(Walk(&f.root, nullptr, false), "root a a1 a2 a21 b c ");
    EXPECT_EQ(Walk(&f.root, nullptr, true), "root a a1 a2 a21 b c ");
    EXPECT_EQ(Walk(&f.root, &f.root, true), "root a a1 a2 a21 b ");
    EXPECT_EQ(Walk(&f.a, &f.a, true), "a a1 a2 a21 ");
    // The last node below a2; going on would lead to b, which lies outside.
    EXPECT_EQ(f.a21.GetNextRelative(&f.a2), nullptr);
    // The root's own links are untouched by the walk.
    EXPECT_EQ(f.a.GetNext(), &f.b);
    EXPECT_EQ(f.root.GetNext(), &f.c);

    EXPECT_EQ(f.root.GetChildCount(false), 2);
    // The descendants are a, a1, a2, a21 and b; the node itself is not counted.
    EXPECT_EQ(f.root.GetChildCount(true), 5);
    EXPECT_EQ(f.a21.GetChildCount(true), 0);
}

TEST(Hierarchy, ExplodingStealingAndForgettingMoveChildrenInOrder) {
    {
        Forest f;
        f.a.ExplodeBefore(false);
        // Only the direct children move up in front of a, and a2 keeps its own child.
        EXPECT_EQ(Describe(&f.root), "root(a1 a2(a21) a b) c");
        ExpectSound(f.root);
    }
    {
        Forest f;
        f.root.ExplodeBefore(true);
        // With recursion each node lands behind all its descendants: a21 before a2, both before a,
        // and all before root.
        EXPECT_EQ(Describe(&f.a1), "a1 a21 a2 a b root c");
        EXPECT_EQ(f.a1.GetParent(), nullptr);
    }
    {
        Forest f;
        f.b.StealChilds(&f.a);
        // Stealing from itself or from null changes nothing.
        f.b.StealChilds(&f.b);
        f.b.StealChilds(nullptr);
        EXPECT_EQ(Describe(&f.root), "root(a b(a1 a2(a21))) c");
        ExpectSound(f.root);
    }
    {
        Log log;
        Forest f(&log);
        // The constructor's includes were logged as well, so the log starts afresh here.
        log.clear();
        f.a2.ExcludeBranch(); // calls no hook
        EXPECT_EQ(f.a2.GetFirstChild(), nullptr);
        EXPECT_EQ(f.a21.GetParent(), nullptr);
        EXPECT_EQ(log, Log{});
    }
}

// The number of parent links from `node` up to its root, or -1 when they do not end within a few steps.
int Depth(const CHierarchy& node) {
    // Far above the greatest depth of a Forest, which is 3, so exceeding it means the parent links
    // form a loop.
    constexpr int kFarMore = 100;
    int depth = 0;
    for (const CHierarchy* up = node.GetParent(); up; up = up->GetParent())
        if (++depth > kFarMore) return -1;
    return depth;
}

TEST(Hierarchy, MovesIntoTheNodesOwnSubtreeChangeNothing) {
    const struct {
        const char* move;
        void (*make)(Forest&);
        // The expected forest, or null when the move must leave it unchanged.
        const char* after;
    } cases[] = {
        {"a last child of its grandchild", [](Forest& f) { f.a.IncludeAsLastChild(&f.a2); }, nullptr},
        {"a first child of its great-grandchild", [](Forest& f) { f.a.IncludeAsFirstChild(&f.a21); }, nullptr},
        {"a child of itself", [](Forest& f) { f.a.IncludeAsLastChild(&f.a); }, nullptr},
        {"after its own child", [](Forest& f) { f.a.IncludeAfter(&f.a1); }, nullptr},
        {"before its own great-grandchild", [](Forest& f) { f.a.IncludeBefore(&f.a21); }, nullptr},
        {"the children of an ancestor", [](Forest& f) { f.a21.StealChilds(&f.a); }, "root(a(a2(a21(a1))) b) c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        Forest f;
        // In the last case a21 takes a1 but cannot take a2, which is its own parent; a2 stays
        // under a, and a1 ends up below a21.
        c.make(f);
        // Must come first and end the test on failure: in a loop of links the functions called
        // next might never return.
        ASSERT_EQ(Depth(f.a21), 3); // root, a, a2: no loop
        EXPECT_EQ(f.a21.GetTopParent(), &f.root);
        EXPECT_EQ(Describe(&f.root), c.after ? c.after : "root(a(a1 a2(a21)) b) c");
        ExpectSound(f.root);
    }
}

TEST(Hierarchy, KillChildsDeletesTheChildrenAndWithRecursionTheirDescendants) {
    const int before = Node::living;
    Log log;
    Node root("root", &log);
    // Made with new because KillChilds deletes them, and without a log, so that only root's hooks
    // are recorded.
    auto* a = new Node("a");
    auto* grandchild = new Node("grandchild");
    auto* b = new Node("b");
    a->IncludeAsLastChild(&root);
    b->IncludeAsLastChild(&root);
    grandchild->IncludeAsLastChild(a);
    log.clear();

    root.KillChilds(false);
    EXPECT_EQ(root.GetFirstChild(), nullptr);
    // a and b are deleted, but without recursion a's child is only set free.
    EXPECT_EQ(Node::living, before + 2); // root and the grandchild, now a root
    EXPECT_EQ(grandchild->GetParent(), nullptr);
    // The parent's hooks see the walk's marker come and go.
    EXPECT_EQ(log.front(), "root: added marker");
    EXPECT_EQ(log.back(), "root: removed marker");

    grandchild->IncludeAsLastChild(&root);
    (new Node("deep"))->IncludeAsLastChild(grandchild);
    // The grandchild hangs under root again with a child of its own; both go, and root alone
    // remains.
    root.KillChilds(true);
    EXPECT_EQ(Node::living, before + 1);
}

namespace {

class Owner : public hrc::CReferable<Owner> {
public:
    static inline int living = 0;
    Owner() { ++living; }
    ~Owner() override { --living; }
    // The host sits inside its owner and points back to it, so removing such a node from memory
    // means deleting the owner, not the host.
    hrc::CReferenceHost<Owner> node{this};
};

} // namespace

TEST(Hierarchy, AReferenceHostDeletesTheOwnersOfItsChildren) {
    const int before = Owner::living;
    Owner top;
    auto* child = new Owner;
    auto* grandchild = new Owner;
    hrc::CReferenceHost<Owner> ownerless; // stays, since there is nobody to delete
    // The hosts are linked, not the owners; top is on the stack and is never itself a child.
    child->node.IncludeAsLastChild(&top.node);
    ownerless.IncludeAsLastChild(&top.node);
    grandchild->node.IncludeAsLastChild(&child->node);

    // Typed links lead back to the owners.
    EXPECT_EQ(grandchild->node.GetParent()->GetOwner(), child);
    EXPECT_EQ(top.node.GetFirstChild()->GetOwner(), child);

    top.node.KillChilds(true);
    // Child and grandchild are gone and top is left; the ownerless host is still linked below it.
    EXPECT_EQ(Owner::living, before + 1);
    EXPECT_EQ(top.node.GetFirstChild(), &ownerless);
    EXPECT_EQ(ownerless.GetNext(), nullptr);

    // Deleting a host through its owner pointer part deletes the whole node.
    hrc::CAggregator<Owner>* part = new hrc::CHierarchyHost<Owner>(&top);
    EXPECT_EQ(part->GetOwner(), &top);
    // Deletes the host alone: its owner top is a stack object and must not be touched.
    delete part;
}

namespace {

class Link : public hrc::CSequence {
public:
    // The hooks write to the log unchecked, so it must not be null.
    Link(std::string name, Log* log) : name_(std::move(name)), log_(log) {}
    void OnExclude() override { log_->push_back(name_ + " out"); }
    void OnInclude() override { log_->push_back(name_ + " in"); }
    std::string name_;

private:
    Log* log_;
};

std::string Chain(const hrc::CSequence* first) {
    std::string text;
    for (const hrc::CSequence* link = first; link; link = link->GetNext()) {
        // The cast is unchecked: every element of the chain has to be a Link.
        text += static_cast<const Link*>(link)->name_;
        // Also confirms the backward link of each pair, which the returned names cannot show.
        if (link->GetNext()) { EXPECT_EQ(link->GetNext()->GetPrev(), link); }
    }
    return text;
}

} // namespace

TEST(Sequence, LinksAfterATargetAndLeavesItsListWhenDestroyed) {
    Log log;
    Link a("a", &log), c("c", &log);
    c.IncludeAfter(&a);
    {
        Link b("b", &log);
        b.IncludeAfter(&a);
        EXPECT_EQ(Chain(&a), "abc");
        // The out hook runs even for a link that stood in no list before.
        EXPECT_EQ(log, (Log{"c out", "c in", "b out", "b in"}));
    }
    EXPECT_EQ(Chain(&a), "ac");
    EXPECT_EQ(c.GetPrev(), &a);

    log.clear();
    c.IncludeAfter(nullptr);
    // By now c is alone; naming itself as the target runs the out hook again but no in hook, and
    // leaves it alone.
    c.IncludeAfter(&c);
    EXPECT_EQ(Chain(&a), "a");
    EXPECT_EQ(log, (Log{"c out", "c out"}));
}
