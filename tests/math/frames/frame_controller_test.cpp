/*
 * Checks a controller that moves a frame through keys, named positions or a constant acceleration.
 * Tests build a chunk node, let one of the Parse methods read it, then drive the controller with
 * GoToTime, GoToPosition or Update and look at the frame's time and placement. Chunk times are in
 * seconds and frame times in milliseconds. A controller that drives a frame swaps the frame's
 * modificator for its own, so several tests remember the earlier pointer to see when it is
 * replaced and given back.
 */
#include <tests/math/frames/frame_test_support.h>
#include <tests/support/captured_outputs.h>
#include <zurtl/data/chunk/chunk.h>
#include <zurtl/data/chunk/chunk_node.h>
#include <zurtl/math/frames/frame_controller.h>

#include <memory>

namespace {

using zurtl_test::ExpectNear;

// The three figures stand for x, y, z or yaw, pitch, roll, depending on the names passed to
// AddTrack.
struct Key {
    float a, b, c, seconds;
};

// A track node of the given browse type, one child node per key.
ZuChunkNode* AddTrack(ZuChunkNode* parent, const char* name, const char* browseType, const char* const names[3],
                      std::initializer_list<Key> keys) {
    ZuChunkNode* track = parent->Add(name, false);
    track->SetBrowsType(browseType);
    int index = 0;
    for (const Key& key : keys) {
        // The running number keeps the child names distinct, and warnings about a key quote that
        // name.
        ZuChunkNode* node = track->Add(("key" + std::to_string(index++)).c_str(), false);
        node->Add(names[0], key.a, false);
        node->Add(names[1], key.b, false);
        node->Add(names[2], key.c, false);
        node->Add("time", key.seconds, false);
    }
    return track;
}

const char* const kAxes[3] = {"x", "y", "z"};
const char* const kTurns[3] = {"yaw", "pitch", "roll"};

// Copies the names into std::string, so that a failed comparison prints readable lists.
std::vector<std::string> Names(const mt::ZuFrameController& controller) {
    std::vector<std::string> names;
    for (const auto& position : controller.GetListPosition()) names.emplace_back(position.name.c_str());
    return names;
}

// The keys the controller reads are private; a frame driven to a time shows them.
mt::Vector3 PositionAt(mt::ZuFrameController& controller, mt::AnimFrame& frame, float ms) {
    controller.GoToTime(ms);
    mt::Vector3 p;
    frame.GetPos(&p, nullptr);
    return p;
}

class FrameControllerTest : public ::testing::Test {
protected:
    // The cast is unchecked and relies on the base frame of this ZuFrame being an AnimFrame.
    mt::AnimFrame& Anim() { return *static_cast<mt::AnimFrame*>(frame->GetBaseFrame()); }

    // Members are built in this order: the controller needs the frame, and the node is taken from
    // the chunk declared before it.
    fpp<mt::ZuFrame> frame{new mt::ZuFrame("door")};
    fpp<mt::ZuFrameController> controller{new mt::ZuFrameController("doorway", frame)};
    ZuChunk chunk;
    ZuChunkNode* node = chunk.GetTopNode()->Add("animation", false);
    zurtl_test::CapturedOutputs outputs;
};

TEST_F(FrameControllerTest, ReadsTracksByBrowseTypeAndDrivesTheFrameWithThem) {
    const mt::MTModificator* own = Anim().GetUsingModificator();
    // The browse type is matched without regard to case, as this lower-case one shows.
    AddTrack(node, "moves", "frame_pos_key", kAxes, {{10, 0, 0, 0.5f}, {30, 0, 0, 1.5f}});
    // An unknown track type gives a warning but no failure. Its key at 9 s takes no part in the
    // duration either, which stays at the 1500 ms of the last position key.
    AddTrack(node, "odd", "FRAME_SPIN_KEY", kAxes, {{1, 1, 1, 9}});
    AddTrack(node, "turns", "FRAME_ROT_KEY", kTurns, {{90, 0, 0, 0.7f}});
    EXPECT_EQ(Anim().GetUsingModificator(), own);
    ASSERT_EQ(controller->ParseAnimation(node), rtl::kOk);
    EXPECT_EQ(outputs.TakeWarnings(), "Unknown anim track type: \"FRAME_SPIN_KEY\"\n");
    EXPECT_NE(Anim().GetUsingModificator(), own);

    // 1000 ms lies halfway between the keys at 500 and 1500, and halfway from 10 to 30 is 20.
    ExpectNear(PositionAt(*controller, Anim(), 1000), mt::Vector3(20, 0, 0), 1e-5f);
    // 0.7 s is 700 ms exactly: the yaw of 90 that turns z onto x is reached there and not before.
    mt::Matrix4 m;
    // As a float 0.7 is slightly less than 0.7, so cutting off the fraction could give 699. One
    // millisecond early, about 0.13 degrees are still to go, leaving m33 near 0.002.
    controller->GoToTime(699);
    Anim().GetMatrix(&m, nullptr);
    EXPECT_GT(m.m33, 1e-3f);
    controller->GoToTime(700);
    Anim().GetMatrix(&m, nullptr);
    ExpectNear(mt::Vector3(m.m31, m.m32, m.m33), mt::Vector3(1, 0, 0), 1e-6f);
    // The duration is the last key of any track: looping wraps there.
    controller->SetLooped(true);
    // 1400 + 200 = 1600 wraps at 1500 to 100, and 100 - 200 = -100 wraps the other way to 1400.
    controller->GoToTime(1400);
    controller->Update(200);
    EXPECT_EQ(Anim().GetTime(), 100u);
    controller->Update(-200);
    EXPECT_EQ(Anim().GetTime(), 1400u);
}

TEST_F(FrameControllerTest, AMissingItemFailsAndKeepsTheFramesModificator) {
    const mt::MTModificator* own = Anim().GetUsingModificator();
    ZuChunkNode* track = AddTrack(node, "moves", "FRAME_POS_KEY", kAxes, {{10, 0, 0, 1}});
    // This key has x but no y. The track holds a good key before it, yet the whole parse fails and
    // the frame keeps the modificator it had.
    track->Add("late", false)->Add("x", 1.0f, false);
    EXPECT_EQ(controller->ParseAnimation(node), rtl::kFail);
    EXPECT_EQ(outputs.TakeWarnings(), "Read chunk: failed to read item \"y\" from node \"late\"\n");
    EXPECT_EQ(Anim().GetUsingModificator(), own);
}

TEST_F(FrameControllerTest, KeysWithoutATimeFromZeroOnAreSkipped) {
    // A time of 0 is accepted, a negative one is not.
    ZuChunkNode* track = AddTrack(node, "moves", "FRAME_POS_KEY", kAxes, {{10, 0, 0, 0}, {-5, 0, 0, -0.5f}});
    ZuChunkNode* text = track->Add("spoken", false);
    for (const char* axis : kAxes) text->Add(axis, -7.0f, false);
    // A time stored as text cannot be read as a number; unlike a missing axis, it costs the key
    // and not the parse.
    text->Add("time", com::zustring("half"), false);
    // Two tracks of the same type feed one row of keys, so 500 ms gives the middle of 10 at 0 s
    // and 30 at 1 s.
    AddTrack(node, "more", "FRAME_POS_KEY", kAxes, {{30, 0, 0, 1}});
    ASSERT_EQ(controller->ParseAnimation(node), rtl::kOk);
    EXPECT_EQ(outputs.TakeWarnings(), "FrameController: 'doorway' - key 'key1' has no time from 0 on, skipped\n"
                                      "FrameController: 'doorway' - key 'spoken' has no time from 0 on, skipped\n");
    // The first key is the one at time 0, and the skipped keys take no part.
    ExpectNear(PositionAt(*controller, Anim(), 0), mt::Vector3(10, 0, 0), 1e-6f);
    ExpectNear(PositionAt(*controller, Anim(), 500), mt::Vector3(20, 0, 0), 1e-5f);
}

TEST_F(FrameControllerTest, PositionsRefuseRepeatedNamesAndTimes) {
    // "OPEN" repeats "open" in another case and "ajar" repeats the time of "closed". In both
    // clashes the earlier position stays and parsing still succeeds.
    for (auto [name, seconds] : {std::pair{"open", 0.0f}, {"closed", 2.0f}, {"OPEN", 5.0f}, {"ajar", 2.0f}})
        node->DangerousAdd(name, false)->Add("time", seconds, false); // a chunk file may repeat names
    // Moves the frame off 0 first, so that the return to the first position can be seen.
    controller->GoToTime(123);
    ASSERT_EQ(controller->ParsePositions(node), rtl::kOk);
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"open", "closed"}));
    EXPECT_EQ(outputs.TakeWarnings(), "Frame: 'doorway' - duplication of position: 'OPEN'\n"
                                      "Frame: 'doorway' - positions: 'closed' and 'ajar' have the same time value: "
                                      "2.000000\n");
    EXPECT_EQ(controller->GetPosition(), "open");
    EXPECT_EQ(Anim().GetTime(), 0u);
    EXPECT_TRUE(controller->IsInPosition());

    // A position without a time fails the parse, unlike a repeated one.
    node->Add("broken", false);
    EXPECT_EQ(controller->ParsePositions(node), rtl::kFail);
}

TEST_F(FrameControllerTest, UpdateRunsTowardTheTargetWithoutPassingIt) {
    node->Add("open", false)->Add("time", 0.0f, false);
    node->Add("closed", false)->Add("time", 2.0f, false);
    ASSERT_EQ(controller->ParsePositions(node), rtl::kOk);
    // With false the frame does not jump to the target but is left for Update to carry there.
    // Names are matched without regard to case.
    ASSERT_EQ(controller->GoToPosition("CLOSED", false), rtl::kOk);
    std::vector<std::string> log;
    zurtl_test::ChangeLog everyone("everyone", log);
    for (unsigned expected : {500u, 1000u, 1500u, 2000u}) {
        EXPECT_FALSE(controller->IsInPosition());
        controller->Update(500);
        EXPECT_EQ(Anim().GetTime(), expected);
    }
    EXPECT_TRUE(controller->IsInPosition());
    // The target is reached, so this call neither moves the frame nor logs a fifth change.
    controller->Update(500);
    EXPECT_EQ(log.size(), 4u);

    controller->GoToPosition("open", false);
    // From 2000 the first step leads to 500. The second would end at -1000 and is cut short at the
    // target, 0.
    controller->Update(1500);
    controller->Update(1500);
    EXPECT_EQ(Anim().GetTime(), 0u);

    // An unknown name is refused with a warning, and the position reached before stays current.
    EXPECT_EQ(controller->GoToPosition("ajar", true), rtl::kFail);
    EXPECT_EQ(outputs.TakeWarnings(),
              "FrameController: 'doorway' - failed to go to position: 'ajar', bad position name!\n");
    EXPECT_EQ(controller->GetPosition(), "open");
}

TEST_F(FrameControllerTest, PlaceAnimationAddsStartAndEndAndGoesToStart) {
    // The rotation key at 3 s gives the "end" position its time, which the list keeps in seconds.
    ZuChunkNode* place = node->Add("place", false);
    ZuChunkNode* turn = place->Add("rotkey", false);
    for (const char* name : kTurns) turn->Add(name, 0.0f, false);
    turn->Add("time", 3.0f, false);
    // Leaves time 0 so that the return to "start" can be seen.
    controller->GoToTime(50);
    ASSERT_EQ(controller->ParsePlaceAnimation(place), rtl::kOk);
    EXPECT_EQ(Names(*controller), (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(controller->GetListPosition()[1].time, 3.0f);
    EXPECT_EQ(Anim().GetTime(), 0u);
    EXPECT_TRUE(outputs.TakeWarnings().empty());

    // Without a node there is no end; with one but no keys, the end at 0 clashes with the start.
    mt::ZuFrameController withoutNode("bare", frame), withoutKeys("bare", frame);
    // No node of that name was added, and the parse accepts its absence without a warning.
    ASSERT_EQ(withoutNode.ParsePlaceAnimation(chunk.GetTopNode()->findNode("nothing")), rtl::kOk);
    EXPECT_EQ(Names(withoutNode), std::vector<std::string>{"start"});
    EXPECT_TRUE(outputs.TakeWarnings().empty());
    // Here a node exists but has no keys, so "end" is tried at time 0, where "start" already lies,
    // and is refused as any position with a repeated time.
    ASSERT_EQ(withoutKeys.ParsePlaceAnimation(node->Add("empty", false)), rtl::kOk);
    EXPECT_EQ(Names(withoutKeys), std::vector<std::string>{"start"});
    EXPECT_EQ(outputs.TakeWarnings(),
              "Frame: 'bare' - positions: 'start' and 'end' have the same time value: 0.000000\n");

    controller->ClearPosition();
    EXPECT_TRUE(controller->GetListPosition().empty());
}

TEST_F(FrameControllerTest, MotionAcceleratesFromTheOrigin) {
    // The arguments are velocity, acceleration, turning speed and turning acceleration. After one
    // second x is 1, y is ½·2·1² = 1, and the roll is 90 degrees.
    controller->SetMotion(mt::Vector3(1, 0, 0), mt::Vector3(0, 2, 0), mt::Vector3(0, 0, 90), mt::Vector3(0, 0, 0));
    controller->GoToTime(1000);
    const mt::Matrix4 expected = mt::MatrixDirectTransform(mt::Vector3(1, 1, 0), mt::Angles(0, 0, 90));
    ExpectNear(mt::ToMatrix4(controller->GetTransform()), expected, 1e-6f);
    EXPECT_EQ(controller->TurnBack(), rtl::kFail);
}

TEST_F(FrameControllerTest, OnlyTheControllerDrivingAFrameGivesItsOwnModificatorBack) {
    const mt::MTModificator* own = Anim().GetUsingModificator();
    AddTrack(node, "moves", "FRAME_POS_KEY", kAxes, {{10, 0, 0, 1}});
    ASSERT_EQ(controller->ParseAnimation(node), rtl::kOk);
    const mt::MTModificator* driving = Anim().GetUsingModificator();
    {
        // The copy starts with its own reference count of 0 and can move the frame, but its
        // destruction must not take the modificator away from the original controller.
        mt::ZuFrameController copy(*controller);
        EXPECT_EQ(copy.GetRefCount(), 0);
        ExpectNear(PositionAt(copy, Anim(), 500), mt::Vector3(5, 0, 0), 1e-6f);
    }
    EXPECT_EQ(Anim().GetUsingModificator(), driving);

    // Assigned another frame, the controller gives the one it drove back its own placement.
    fpp<mt::ZuFrame> other(new mt::ZuFrame("window"));
    const mt::ZuFrameController elsewhere("elsewhere", other);
    *controller = elsewhere;
    // Assignment releases the frame driven until now. Its own modificator is back, so the
    // placement set through ModTransform shows up again as x = 5.
    EXPECT_EQ(Anim().GetUsingModificator(), own);
    EXPECT_EQ(controller->GetName(), "elsewhere");
    frame->ModTransform(mt::Vector3(5, 0, 0), mt::Angles(0, 0, 0), mt::Vector3(1, 1, 1));
    frame->Update();
    EXPECT_EQ(Anim().GetWorldMatrix().m41, 5);

    auto* window = static_cast<mt::AnimFrame*>(other->GetBaseFrame());
    const mt::MTModificator* windowOwn = window->GetUsingModificator();
    fpp<mt::ZuFrameController> driver(new mt::ZuFrameController("driver", other));
    driver->SetMotion(mt::Vector3(1, 0, 0), mt::Vector3(0, 0, 0), mt::Vector3(0, 0, 0), mt::Vector3(0, 0, 0));
    EXPECT_NE(window->GetUsingModificator(), windowOwn);
    // Dropping the last reference destroys the controller, which gives the window its modificator
    // back.
    driver = fpp<mt::ZuFrameController>();
    EXPECT_EQ(window->GetUsingModificator(), windowOwn);
}

} // namespace
