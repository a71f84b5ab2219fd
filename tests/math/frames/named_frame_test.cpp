/*
 * A ZuFrame keeps position, rotation and scale as separate values, and Update carries them into
 * its base frame, whose matrices the tests read back. Values come from direct calls or from the
 * nodes of a chunk. A ZuFrame holds a counted reference to its parent, and a ZuFrameManager holds
 * one to each frame in its list, so several tests follow the reference counts. CapturedOutputs
 * collects the warnings, which lets a refusal be checked by its message as well as by its result.
 */
#include <tests/math/frames/frame_test_support.h>
#include <tests/support/captured_outputs.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/math/frames/frame_manager.h>
#include <zurtl/math/frames/named_frame.h>

namespace {

using zurtl_test::ExpectNear;

// One child node with three items, each name paired with the value at the same index. A null name
// leaves its item out, as the "no z" case does.
struct Values {
    const char* node;
    const char* names[3];
    float values[3];
};

// A transform node of three children, each holding the items given.
ZuChunkNode* TransformNode(ZuChunk& chunk, std::initializer_list<Values> children) {
    ZuChunkNode* node = chunk.GetTopNode()->Add("frame", false);
    for (const Values& child : children) {
        ZuChunkNode* values = node->Add(child.node, false);
        for (int i = 0; i < 3; ++i)
            if (child.names[i]) values->Add(child.names[i], child.values[i], false);
    }
    return node;
}

// These are the lengths of the axes in the world matrix. They can differ from the frame's GetScale
// when a turn comes before the scale.
mt::Vector3 AxisLengths(mt::ZuFrame& frame) {
    mt::Vector3 s;
    frame.GetBaseFrame()->GetScale(&s, nullptr);
    return s;
}

TEST(ZuFrame, StartsAtRestWithoutParent) {
    mt::ZuFrame frame("door");
    EXPECT_EQ(frame.GetName(), "door");
    ExpectNear(frame.GetPosition(), mt::Vector3(0, 0, 0), 0);
    EXPECT_EQ(frame.GetRotation().yaw, 0);
    ExpectNear(frame.GetScale(), mt::Vector3(1, 1, 1), 0);
    ExpectNear(frame.GetBaseFrame()->GetWorldMatrix(), mt::MatrixAf::ms_identity, 0);
    EXPECT_FALSE(frame.GetParent());
    EXPECT_FALSE(frame.LastMoveFailed());
    frame.FailureMoving(true);
    EXPECT_TRUE(frame.LastMoveFailed());
}

TEST(ZuFrame, ParseTransformShowsAfterUpdateWhateverTheCaseOfNames) {
    ZuChunk chunk;
    const ZuChunkNode* node = TransformNode(chunk, {{"TRANS", {"X", "Y", "Z"}, {1, 2, 3}},
                                                    {"Rotation", {"PITCH", "yaw", "Roll"}, {0, 0, 0}},
                                                    {"SCALE", {"x", "y", "z"}, {2, 2, 2}}});
    mt::ZuFrame frame("box");
    ASSERT_EQ(frame.ParseTransform(node), rtl::kOk);
    // Parsing fills the frame's own values alone; the base frame still shows the identity until
    // Update.
    ExpectNear(frame.GetBaseFrame()->GetWorldMatrix(), mt::MatrixAf::ms_identity, 0);
    frame.Update();
    // With all turns zero the matrix holds just the scale on its diagonal and the position in its
    // last row, so it can be compared exactly.
    ExpectNear(mt::ToMatrix4(frame.GetBaseFrame()->GetWorldMatrix()),
               mt::Matrix4(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1), 0);
}

TEST(ZuFrame, ParseTransformChangesNothingWhenAnItemIsMissing) {
    const struct {
        const char* what;
        Values broken;
    } cases[] = {
        {"no z", {"scale", {"x", "y", nullptr}, {2, 2, 0}}},
        {"misspelt", {"scale", {"x", "y", "zz"}, {2, 2, 2}}},
        {"no node", {"scales", {"x", "y", "z"}, {2, 2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZuChunk chunk;
        // The broken node comes last, after a complete position and rotation. A parser that stored
        // items as it read them would leave (1, 2, 3) and a yaw of 20 behind, which the checks
        // below would catch.
        const ZuChunkNode* node = TransformNode(
            chunk,
            {{"trans", {"x", "y", "z"}, {1, 2, 3}}, {"rotation", {"pitch", "yaw", "roll"}, {10, 20, 30}}, c.broken});
        mt::ZuFrame frame("box");
        zurtl_test::CapturedOutputs outputs;
        EXPECT_EQ(frame.ParseTransform(node), rtl::kFail);
        EXPECT_NE(outputs.TakeWarnings().find("Read chunk: failed to read"), std::string::npos);
        ExpectNear(frame.GetPosition(), mt::Vector3(0, 0, 0), 0);
        EXPECT_EQ(frame.GetRotation().yaw, 0);
        ExpectNear(frame.GetScale(), mt::Vector3(1, 1, 1), 0);
    }
}

TEST(ZuFrame, RotatesBeforeScalingAlongTheParentsAxes) {
    mt::ZuFrame frame("sheared");
    // Scaling before turning would stretch the frame's own x and give axis lengths of (2, 1, 1).
    frame.ModTransform(mt::Vector3(0, 0, 0), mt::Angles(0, 0, 90), mt::Vector3(2, 1, 1));
    frame.Update();
    // A yaw of 90 turns z onto the parent's x, which the scale then stretches; x itself turns onto -z.
    ExpectNear(AxisLengths(frame), mt::Vector3(1, 1, 2), 1e-6f);
}

TEST(ZuFrame, ModTransformAddsTurnsAndMultipliesScales) {
    mt::ZuFrame frame("mover");
    // From rest, two calls give a scale of 1 * 2 * 2 = 4 and a position of 1 + 1 = 2: the second
    // step is not stretched by the scale already there. The three angles are roll, pitch and yaw
    // in that order.
    for (int i = 0; i < 2; ++i) frame.ModTransform(mt::Vector3(1, 0, 0), mt::Angles(1, 2, 3), mt::Vector3(2, 2, 2));
    ExpectNear(frame.GetPosition(), mt::Vector3(2, 0, 0), 0);
    ExpectNear(frame.GetScale(), mt::Vector3(4, 4, 4), 0);
    EXPECT_EQ(frame.GetRotation().roll, 2);
    EXPECT_EQ(frame.GetRotation().pitch, 4);
    EXPECT_EQ(frame.GetRotation().yaw, 6);
}

TEST(ZuFrame, ParentsAreCountedAndTheChildStandsUnderThem) {
    fpp<mt::ZuFrame> parent(new mt::ZuFrame("parent"));
    const auto before = parent->GetRefCount();
    // A frame that nobody counts yet survives being given a parent.
    mt::ZuFrame child("child");
    child.SetParent(parent);
    // The child's hold on its parent counts once; the link between the two base frames adds
    // nothing to the count.
    EXPECT_EQ(parent->GetRefCount(), before + 1);
    EXPECT_EQ(child.GetBaseFrame()->GetParent(), parent->GetBaseFrame());
    EXPECT_TRUE(child.GetParent() == parent);

    parent->ModTransform(mt::Vector3(5, 0, 0), mt::Angles(0, 0, 0), mt::Vector3(1, 1, 1));
    // Updating the parent is enough to move the child, because the child's base frame hangs under
    // the parent's.
    parent->Update();
    mt::Vector3 p;
    child.GetBaseFrame()->GetPos(&p, nullptr);
    ExpectNear(p, mt::Vector3(5, 0, 0), 0);

    // An empty pointer makes the child a root again and gives its reference back, so the count
    // returns to its starting value.
    child.SetParent(fpp<mt::ZuFrame>());
    EXPECT_EQ(parent->GetRefCount(), before);
    EXPECT_EQ(child.GetBaseFrame()->GetParent(), nullptr);
    EXPECT_FALSE(child.GetParent());
}

TEST(ZuFrame, ParentNamesThatWouldMakeAFrameItsOwnAncestorAreRefused) {
    mt::ZuFrameManager scene;
    fpp<mt::ZuFrame> a = scene.CreateFrame("a"), b = scene.CreateFrame("b"), c = scene.CreateFrame("c");
    b->SetParent(&scene, "a");
    // The chain is now c under b under a, the second link found although the case of the name
    // differs.
    c->SetParent(&scene, "B");
    zurtl_test::CapturedOutputs outputs;
    // The first name is a descendant two levels down, the second the frame itself. Either would
    // close a loop; the refusal leaves a as a root. Taking the warnings in each round empties
    // them, so each name must cause its own.
    for (const char* name : {"c", "a"}) {
        SCOPED_TRACE(name);
        a->SetParent(&scene, name);
        EXPECT_NE(outputs.TakeWarnings().find("Frame: 'a' - can not be put under"), std::string::npos);
        EXPECT_FALSE(a->GetParent());
        EXPECT_EQ(a->GetBaseFrame()->GetParent(), nullptr);
    }
    // An unknown name makes the frame a root.
    c->SetParent(&scene, "nobody");
    EXPECT_FALSE(c->GetParent());
    // An unknown name is no refusal: the frame loses its parent without a warning.
    EXPECT_TRUE(outputs.TakeWarnings().empty());
}

TEST(ZuFrameManager, FindsNamesWhateverTheCaseAndKeepsOneFrameEach) {
    mt::ZuFrameManager scene;
    EXPECT_EQ(scene.Init(), rtl::kOk);
    EXPECT_EQ(scene.Flush(), rtl::kOk);
    const fpp<mt::ZuFrame> door = scene.CreateFrame("door");
    zurtl_test::CapturedOutputs outputs;
    // A second frame of the same name is not made; the caller gets the existing one, and the
    // warning quotes the name as it was first given.
    EXPECT_TRUE(scene.CreateFrame("DOOR") == door);
    EXPECT_EQ(outputs.TakeWarnings(), "Frame: \"door\" already exist!\n");
    EXPECT_TRUE(scene.GetFrameByName("Door") == door);
    EXPECT_FALSE(scene.GetFrameByName("window"));
    EXPECT_FALSE(scene.DeleteFrame("window"));
    // One reference is held here and one by the list. The refused creation and the lookups leave
    // none behind.
    EXPECT_EQ(door->GetRefCount(), 2);
}

TEST(ZuFrameManager, DeletingDropsOnlyTheListsReference) {
    mt::ZuFrameManager scene;
    const fpp<mt::ZuFrame> door = scene.CreateFrame("door");
    scene.CreateFrame("window");
    mt::ZuFrameManager copy(scene);
    // Copying a manager shares its frames and does not clone them, so door is counted here, in
    // scene and in copy.
    EXPECT_EQ(door->GetRefCount(), 3);
    EXPECT_TRUE(copy.DeleteFrame(door));
    // The first call took the frame out of this list, so there is nothing left to delete, while
    // scene still finds it.
    EXPECT_FALSE(copy.DeleteFrame(door));
    EXPECT_FALSE(copy.GetFrameByName("door"));
    EXPECT_TRUE(scene.GetFrameByName("door") == door);
    EXPECT_TRUE(scene.DeleteFrame("DOOR"));
    // The frame outlives both lists because the local pointer still counts it.
    EXPECT_EQ(door->GetRefCount(), 1);
    EXPECT_EQ(door->GetName(), "door");

    copy = scene;
    const mt::ZuFrameManager& same = copy;
    // This assigns the manager to itself. If it emptied its list before copying, window would be
    // gone from it.
    copy = same;
    EXPECT_TRUE(copy.GetFrameByName("window"));
    scene.Flush();
    copy.Flush();
    EXPECT_FALSE(scene.GetFrameByName("window"));
}

} // namespace
