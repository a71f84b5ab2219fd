/*
 * Small hand-built trees check how frames keep their links, pass on changes, convert matrices
 * between reference frames and come apart when a parent dies. Expected matrices come from GLM
 * through Product and Inverse, so they do not depend on the frames' own arithmetic. Event tests
 * let several subscribers write into one log, which shows the order of the calls as well as their
 * number. A null reference frame stands for world space throughout.
 */
#include <tests/math/frames/frame_test_support.h>
#include <tests/support/time_limit.h>
#include <zurtl/math/frames/anim_frame.h>
#include <zurtl/math/frames/mt_frame.h>
#include <zurtl/math/linear/routines.h>

#include <memory>

namespace {

using zurtl_test::ChangeLog;
using zurtl_test::ExpectNear;
using Log = std::vector<std::string>;

// The operands swap because GLM multiplies for column vectors. Product(MatrixRotateZ(kDegrees90),
// MatrixTranslation(5, 0, 0)) thus turns about the origin and then moves, which leaves the
// position at (5, 0, 0).
mt::Matrix4 Product(const mt::Matrix4& a, const mt::Matrix4& b) {
    return zurtl_test::FromGlm(zurtl_test::ToGlm(b) * zurtl_test::ToGlm(a)); // a first
}

mt::Matrix4 Inverse(const mt::Matrix4& m) { return zurtl_test::FromGlm(glm::inverse(zurtl_test::ToGlm(m))); }

mt::Matrix4 Matrix(const mt::BaseFrame& frame, const mt::BaseFrame* rel) {
    mt::Matrix4 m;
    frame.GetMatrix(&m, rel);
    return m;
}

mt::Vector3 Pos(const mt::BaseFrame& frame) {
    mt::Vector3 p;
    frame.GetPos(&p, nullptr);
    return p;
}

mt::Vector3 Scale(const mt::BaseFrame& frame) {
    mt::Vector3 s;
    frame.GetScale(&s, nullptr);
    return s;
}

// The matrix builders take radians, while mt::Angles is filled with degrees.
const float kDegrees90 = 90 * mt::kDegreesToRadians;

TEST(MTFrame, StartsAsAnIdentityRoot) {
    const mt::MTFrame frame;
    ExpectNear(frame.GetWorldMatrix(), mt::MatrixAf::ms_identity, 0);
    ExpectNear(Pos(frame), mt::Vector3(0, 0, 0), 0);
    ExpectNear(Scale(frame), mt::Vector3(1, 1, 1), 0);
    EXPECT_EQ(frame.GetParent(), nullptr);
    EXPECT_EQ(frame.GetFirstChild(), nullptr);
}

TEST(MTFrame, NewestChildStandsFirstAndAnyFrameMayRemoveOne) {
    mt::MTFrame parent, other;
    mt::MTFrame a(&parent), b(&parent);
    EXPECT_EQ(parent.GetFirstChild(), &b);
    EXPECT_EQ(b.GetNextSibling(), &a);
    EXPECT_EQ(a.GetPrevSibling(), &b);
    // The frame asked to remove b is not its parent; b still leaves the list it really stands in.
    other.DelChild(&b);
    EXPECT_EQ(parent.GetFirstChild(), &a);
    EXPECT_EQ(a.GetPrevSibling(), nullptr);
    EXPECT_EQ(b.GetParent(), nullptr);
    // Adding a child that is already there brings it to the front.
    parent.AddChild(&b);
    // The list is b, a at this point, so adding a again must unlink it from the end before putting
    // it in front, or b would keep a link back to a.
    parent.AddChild(&a);
    EXPECT_EQ(parent.GetFirstChild(), &a);
    EXPECT_EQ(a.GetNextSibling(), &b);
    EXPECT_EQ(b.GetNextSibling(), nullptr);
}

// The number of parent links up to the root, or -1 when they do not end within a few steps.
int Depth(const mt::BaseFrame& frame) {
    constexpr int kFarMore = 100;
    int depth = 0;
    for (const mt::BaseFrame* up = frame.GetParent(); up; up = up->GetParent())
        if (++depth > kFarMore) return -1;
    return depth;
}

TEST(MTFrameDeathTest, AFramePutUnderItselfOrItsDescendantStaysWhereItIs) {
    // Each move would make a loop that every walk up or down the tree follows for ever.
    EXPECT_FINISHES(5, [] {
        mt::MTFrame root, child(&root), grandchild(&child);
        child.AddChild(&child);
        grandchild.AddChild(&root);
        grandchild.AddChild(&child);
        // Depth gives up after a bounded number of steps and is tested first. If a loop did arise,
        // GetLooped, which takes its answer from the root, would not be called at all.
        const bool unchanged = Depth(grandchild) == 2 && child.GetParent() == &root &&
                               child.GetFirstChild() == &grandchild && grandchild.GetFirstChild() == nullptr;
        if (!unchanged || grandchild.GetLooped()) std::_Exit(1);
    });
}

TEST(MTFrame, ChangePassTellsDescendantsDepthFirstAndEveryonePerPass) {
    mt::MTFrame root;
    mt::MTFrame child(&root), leaf(&child), second(&root);
    Log log;
    ChangeLog onRoot("root", log), onChild("child", log), onLeaf("leaf", log), onSecond("second", log);
    // The subscribers are attached in the order root, child, leaf, second, so the different order
    // expected in the log comes from the tree and not from the attaching.
    root.Attach(&onRoot);
    child.Attach(&onChild);
    leaf.Attach(&onLeaf);
    second.Attach(&onSecond);
    // This one is attached to no frame and still hears of changes anywhere. Its entries come after
    // those of the descendants: two for the root with its two children, one for a leaf or for
    // child with its single leaf.
    ChangeLog everyone("everyone", log);

    root.NotifyChanged();
    // second was added last, so it comes first; the root's own subscriber is not told.
    EXPECT_EQ(log, (Log{"second", "child", "leaf", "everyone", "everyone"}));

    log.clear();
    leaf.NotifyChanged();
    EXPECT_EQ(log, Log{"everyone"});

    log.clear();
    // The log is cleared before lone is made, so the two expected entries also show that making a
    // frame sends no event.
    mt::MTFrame lone;
    root.AddChild(&lone); // once as it leaves nowhere, once as it arrives
    EXPECT_EQ(log, (Log{"everyone", "everyone"}));

    log.clear();
    child.Detach(&onChild);
    root.Detach(&onChild); // not attached there: nothing
    // A detached subscriber falls silent and does not begin to hear everything as the unattached
    // one does, so the log holds no entry from onChild.
    child.NotifyChanged();
    EXPECT_EQ(log, (Log{"leaf", "everyone"}));
    root.Detach(&onRoot);
}

TEST(MTFrame, WorldIsLocalTimesParentWorldAndRefreshesAfterChanges) {
    std::mt19937 random(7);
    const mt::Matrix4 a = zurtl_test::RandomTransform(random), b = zurtl_test::RandomTransform(random),
                      c = zurtl_test::RandomTransform(random);
    mt::MTFrame root(nullptr, &a);
    mt::MTFrame child(&root, &b);
    ExpectNear(mt::ToMatrix4(child.GetWorldMatrix()), Product(b, a), 1e-4f);
    // The child's world matrix has just been read and may be cached. Changing the root must make
    // that cache stale, or the next read would still give Product(b, a).
    root.SetMatrix(c, nullptr);
    ExpectNear(mt::ToMatrix4(child.GetWorldMatrix()), Product(b, c), 1e-4f);

    // Relative to itself or to its parent a frame needs no product, hence the tolerance of 0: the
    // first is the identity, the second the local matrix as it was given.
    ExpectNear(Matrix(child, &child), mt::Matrix4::ms_identity, 0);
    ExpectNear(Matrix(child, &root), b, 0);
    ExpectNear(Matrix(child, nullptr), Product(b, c), 1e-4f);
}

TEST(MTFrame, SetMatrixRelativeToAnyFrameReadsBackTheSame) {
    std::mt19937 random(11);
    const mt::Matrix4 parentPlace = zurtl_test::RandomTransform(random),
                      otherPlace = zurtl_test::RandomTransform(random), m = zurtl_test::RandomTransform(random);
    mt::MTFrame parent(nullptr, &parentPlace), other(nullptr, &otherPlace);
    mt::MTFrame child(&parent), root;
    // The reference frame is unrelated to both frames. The child has to go through the world and
    // then into its parent's space, while for the root the world matrix is also the local one.
    for (mt::MTFrame* frame : {&child, &root}) {
        SCOPED_TRACE(frame == &child ? "child" : "root");
        frame->SetMatrix(m, &other);
        ExpectNear(Matrix(*frame, &other), m, 1e-4f);
        ExpectNear(mt::ToMatrix4(frame->GetWorldMatrix()), Product(m, otherPlace), 1e-4f);
        frame->SetMatrix(m, nullptr);
        ExpectNear(Matrix(*frame, nullptr), m, 1e-4f);
    }
    // The last SetMatrix made m the child's world matrix, so its local matrix is m followed by the
    // inverse of the parent's place.
    ExpectNear(Matrix(child, &parent), Product(m, Inverse(parentPlace)), 1e-4f);
}

TEST(MTFrame, SetScaleKeepsTurnsAndScalingMovesThePositionToo) {
    const mt::Matrix4 turned = mt::MatrixRotateZ(kDegrees90);
    mt::MTFrame frame(nullptr, &turned);
    // The scale comes before the turn, along the frame's own axes, and the turn stays as it was.
    frame.SetScale(mt::Vector3(2, 2, 2), nullptr);
    ExpectNear(Matrix(frame, nullptr), Product(mt::MatrixScale(2, 2, 2), turned), 1e-6f);

    mt::MTFrame moved;
    moved.SetPos(mt::Vector3(1, 0, 0), nullptr);
    // Scaling acts after the whole matrix, so it stretches the offset from the world's origin too:
    // x goes from 1 to 2. AddPos below then adds its step unscaled.
    moved.Scaling(mt::Vector3(2, 2, 2), nullptr);
    ExpectNear(Pos(moved), mt::Vector3(2, 0, 0), 0);
    ExpectNear(Scale(moved), mt::Vector3(2, 2, 2), 0);

    moved.AddPos(mt::Vector3(0, 1, 0), nullptr);
    ExpectNear(Pos(moved), mt::Vector3(2, 1, 0), 0);
}

TEST(MTFrame, TransformRelativeToItselfUsesWorldAxesAboutItsOrigin) {
    const mt::Matrix4 place = Product(mt::MatrixRotateZ(kDegrees90), mt::MatrixTranslation(5, 0, 0));
    mt::MTFrame frame(nullptr, &place);
    // The step goes along the world's x, from 5 to 6. Along the frame's own x, which is turned by
    // 90 degrees, it would have changed y instead.
    frame.Transform(mt::MatrixTranslation(1, 0, 0), &frame);
    ExpectNear(Pos(frame), mt::Vector3(6, 0, 0), 1e-6f);

    frame.Transform(mt::MatrixRotateX(kDegrees90), &frame);
    ExpectNear(Pos(frame), mt::Vector3(6, 0, 0), 1e-6f);
    // The old turn comes first, then the new one, then the move to x = 6: the new turn uses world
    // axes but pivots on the frame's origin, so the position stays.
    const mt::Matrix4 expected =
        Product(Product(mt::MatrixRotateZ(kDegrees90), mt::MatrixRotateX(kDegrees90)), mt::MatrixTranslation(6, 0, 0));
    ExpectNear(Matrix(frame, nullptr), expected, 1e-6f);

    // Relative to the world, the transform follows the frame's matrix.
    mt::MTFrame other(nullptr, &place);
    other.Transform(mt::MatrixTranslation(1, 0, 0), nullptr);
    ExpectNear(Pos(other), mt::Vector3(6, 0, 0), 1e-6f);
    // Here the pivot is the world's origin, so the turn carries the position from (6, 0, 0) round
    // to (0, 6, 0).
    other.Transform(mt::MatrixRotateZ(kDegrees90), nullptr);
    ExpectNear(Pos(other), mt::Vector3(0, 6, 0), 1e-5f);
}

TEST(MTFrame, LoopedFlagComesFromTheRoot) {
    mt::AnimFrame root, child;
    root.AddChild(&child);
    child.SetLooped(false);
    root.SetLooped(true);
    EXPECT_TRUE(child.GetLooped());
    root.SetLooped(false);
    // The child's own flag is stored although the root's answer hides it. It counts again once the
    // child is a root itself, as the last check shows.
    child.SetLooped(true);
    EXPECT_FALSE(child.GetLooped());
    child.DelFromChildren();
    EXPECT_TRUE(child.GetLooped());
}

TEST(MTFrame, DestroyedParentLeavesRootsThatKeepTheirLocalMatrices) {
    std::mt19937 random(3);
    const mt::Matrix4 place = zurtl_test::RandomTransform(random);
    std::vector<mt::Matrix4> locals;
    auto parent = std::make_unique<mt::MTFrame>(nullptr, &place);
    std::vector<std::unique_ptr<mt::MTFrame>> children;
    for (int i = 0; i < 3; ++i) {
        locals.push_back(zurtl_test::RandomTransform(random));
        children.push_back(std::make_unique<mt::MTFrame>(parent.get(), &locals.back()));
        // Filling the caches matters: a child that kept its old world matrix after the parent's
        // death would still show its local matrix times place, not the local matrix alone.
        static_cast<void>(children.back()->GetWorldMatrix()); // cached under the parent
    }
    Log log;
    ChangeLog watcher("watcher", log);
    children[0]->Attach(&watcher);
    parent.reset();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(children[i]->GetParent(), nullptr);
        EXPECT_EQ(children[i]->GetNextSibling(), nullptr);
        EXPECT_EQ(children[i]->GetPrevSibling(), nullptr);
        ExpectNear(mt::ToMatrix4(children[i]->GetWorldMatrix()), locals[i], 0);
    }
    // A child's own subscribers are not told of its own pass.
    EXPECT_TRUE(log.empty());
}

} // namespace
