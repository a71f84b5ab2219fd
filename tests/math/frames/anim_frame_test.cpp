/*
 * Checks key tracks, the frames that play them and the handlers that react when a frame leaves its
 * time range. A container turns a time into a matrix and says whether the time is past its last
 * key; an AnimFrame asks it when its time moves and passes the outcome to its event handler as a
 * code. The ready-made handlers answer by turning the frame round or by starting a new cycle, so
 * those tests follow whole runs of steps, in which each result depends on the time and direction
 * left by the one before.
 */
#include <tests/math/frames/frame_test_support.h>
#include <zurtl/math/frames/anim_events.h>
#include <zurtl/math/frames/anim_frame.h>
#include <zurtl/math/frames/key_tracks.h>

#include <utility>

namespace {

using zurtl_test::ExpectNear;

std::vector<unsigned> Times(const mt::MTContainer::Track& track) {
    std::vector<unsigned> times;
    for (const auto& key : track) times.push_back(key.time);
    return times;
}

// Reads the translation from the fourth row of the sampled matrix. The optional result tells
// whether the time had run past the keys; the position is usable in either case.
mt::Vector3 PositionAt(const mt::MTContainer& tracks, unsigned time, mt::MTMResult* result = nullptr) {
    mt::MatrixAf m;
    const mt::MTMResult answer = tracks.GetTransform(&m, time);
    if (result) *result = answer;
    return mt::Vector3(m.m41, m.m42, m.m43);
}

// Remembers every call it gets, with the frame's time at that moment.
class Recorder : public mt::MTAnimEvent {
public:
    // The time is stored along with the code because it shows whether the handler was called
    // before or after the frame changed its time.
    void OnEvent(mt::AnimFrame* frame, int code) override { calls.emplace_back(code, frame->GetTime()); }
    std::vector<std::pair<int, unsigned>> calls;
};

// Time 0 lies on the default keys and still goes on. At 1 ms the container has run out, yet the
// matrix is filled in, here with the identity.
TEST(MTContainer, StartsWithDefaultKeysThatRunOutAfterTimeZero) {
    const mt::MTContainer tracks;
    mt::MatrixAf m;
    EXPECT_EQ(tracks.GetTransform(&m, 0), mt::kMTMGoesOn);
    ExpectNear(m, mt::MatrixAf::ms_identity, 0);
    EXPECT_EQ(tracks.GetTransform(&m, 1), mt::kMTMRunOut);
    ExpectNear(m, mt::MatrixAf::ms_identity, 0);
}

TEST(MTContainer, KeysStaySortedAndTheFirstOfATimeWins) {
    mt::MTContainer tracks;
    tracks.AddKeyPosition(100, mt::Vector3(10, 20, 30));
    tracks.AddKeyPosition(50, mt::Vector3(1, 1, 1));
    tracks.AddKeyPosition(50, mt::Vector3(9, 9, 9));
    // This key takes the place of the default one at time 0, so 0 is listed once. That differs
    // from the second key at 50, which is dropped in favour of the first.
    tracks.AddKeyPosition(0, mt::Vector3(-1, 0, 0));
    EXPECT_EQ(Times(tracks.GetPositionKeys()), (std::vector<unsigned>{0, 50, 100}));
    ExpectNear(PositionAt(tracks, 50), mt::Vector3(1, 1, 1), 0);
    ExpectNear(PositionAt(tracks, 0), mt::Vector3(-1, 0, 0), 0);
}

TEST(MTContainer, SamplesLinearlyAndRunsOutPastTheLastKeyOfEveryTrack) {
    mt::MTContainer tracks;
    tracks.AddKeyPosition(100, mt::Vector3(10, 20, 30));
    mt::MTMResult result;
    // The default key at time 0 is the other end of the blend: 50 of 100 ms gives half of (10, 20,
    // 30).
    ExpectNear(PositionAt(tracks, 50), mt::Vector3(5, 10, 15), 1e-6f);
    ExpectNear(PositionAt(tracks, 100), mt::Vector3(10, 20, 30), 0);
    ExpectNear(PositionAt(tracks, 150, &result), mt::Vector3(10, 20, 30), 0);
    EXPECT_EQ(result, mt::kMTMRunOut);

    // The rotation track now ends later than the position track, so the container goes on until
    // 200, with 200 itself included, while the position rests on its last key.
    tracks.AddKeyRotation(200, mt::Angles(0, 0, 90));
    const struct {
        unsigned time;
        mt::MTMResult result;
    } cases[] = {{150, mt::kMTMGoesOn}, {200, mt::kMTMGoesOn}, {201, mt::kMTMRunOut}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        PositionAt(tracks, c.time, &result);
        EXPECT_EQ(result, c.result);
    }
    mt::MatrixAf m;
    // At 100 ms the turn is halfway to its key at 200, so 90 degrees of roll have become 45.
    tracks.GetTransform(&m, 100);
    ExpectNear(m, mt::ToMatrixAf(mt::MatrixDirectTransform(mt::Vector3(10, 20, 30), mt::Angles(0, 0, 45))), 1e-6f);
}

// The translation stays (10, 20, 30) under a scale of (2, 3, 4), so scaling must not reach it.
// With the turn added, a scale applied after it would stretch the wrong axes.
TEST(MTContainer, ScalesAlongTheLocalAxesBeforeTurning) {
    mt::MTContainer tracks;
    tracks.AddKeyScaling(0, mt::Vector3(2, 3, 4));
    tracks.AddKeyPosition(0, mt::Vector3(10, 20, 30));
    mt::MatrixAf m;
    tracks.GetTransform(&m, 0);
    ExpectNear(m, mt::ToMatrixAf(mt::Matrix4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 10, 20, 30, 1)), 0);

    tracks.AddKeyRotation(0, mt::Angles(0, 0, 90));
    tracks.GetTransform(&m, 0);
    ExpectNear(
        m,
        mt::ToMatrixAf(mt::MatrixDirectTransform(mt::Vector3(10, 20, 30), mt::Angles(0, 0, 90), mt::Vector3(2, 3, 4))),
        1e-6f);
}

TEST(AnimFrame, StepsBelowZeroAreRefusedAndReversedStepsRunBack) {
    Recorder recorder;
    mt::AnimFrame frame;
    frame.SetEventHandler(&recorder);
    frame.SetTime(3);
    // 3 - 5 would fall below zero in an unsigned time. The step is refused as a whole instead of
    // stopping at 0, and the handler hears of it with the time still at 3.
    frame.UpdateTime(-5);
    EXPECT_EQ(frame.GetTime(), 3u);
    EXPECT_EQ(recorder.calls, (std::vector<std::pair<int, unsigned>>{{mt::MTAnimEvent::kBeforeStart, 3}}));
    frame.SetTime(5);
    // Landing exactly on 0 is allowed and raises no event.
    frame.UpdateTime(-5);
    EXPECT_EQ(frame.GetTime(), 0u);
    EXPECT_EQ(frame.GetPrevTime(), 5u);

    frame.SetTime(50);
    frame.SetReversed(true);
    // A reversed frame subtracts the step: 50 - 10 = 40.
    frame.UpdateTime(10);
    EXPECT_EQ(frame.GetTime(), 40u);
    // Without a modificator the animation never runs out.
    EXPECT_EQ(recorder.calls.size(), 1u);
    ExpectNear(frame.GetWorldMatrix(), mt::MatrixAf::ms_identity, 0);
}

TEST(AnimFrame, SetTimeHonoursTheLockAndTheCycleStart) {
    Recorder recorder;
    mt::AnimFrame frame;
    frame.SetEventHandler(&recorder);
    std::vector<std::string> log;
    zurtl_test::ChangeLog everyone("everyone", log);

    EXPECT_TRUE(frame.SetTimeLocked(true));
    // A locked frame drops the new time without an event or a change message.
    frame.SetTime(100);
    EXPECT_EQ(frame.GetTime(), 0u);
    EXPECT_TRUE(log.empty());
    frame.SetTimeLocked(false);

    frame.SetCycleStart(1000);
    // The frame's own time is the given time less the cycle start. 999 comes before 1000, so it is
    // refused and reported, whereas 1250 becomes 250 and is the one call here that is logged as a
    // change.
    frame.SetTime(999);
    EXPECT_EQ(frame.GetTime(), 0u);
    EXPECT_EQ(recorder.calls, (std::vector<std::pair<int, unsigned>>{{mt::MTAnimEvent::kBeforeStart, 0}}));
    frame.SetTime(1250);
    EXPECT_EQ(frame.GetTime(), 250u);
    EXPECT_EQ(log.size(), 1u);
}

TEST(AnimFrame, MatrixFollowsTheModificatorWhenTheTimeMoves) {
    mt::MTContainer tracks;
    tracks.AddKeyPosition(100, mt::Vector3(10, 0, 0));
    mt::AnimFrame parent, frame;
    parent.AddChild(&frame);
    frame.SetUsingModificator(&tracks);
    ExpectNear(frame.GetWorldMatrix(), mt::MatrixAf::ms_identity, 0); // nothing until the time moves
    // Setting the modificator alone does not sample it; moving the time does. Half of the 100 ms
    // track gives x = 5, and the parent, still at the identity, makes the local and world
    // positions agree.
    frame.UpdateTime(50);
    mt::Vector3 p;
    frame.GetPos(&p, nullptr);
    ExpectNear(p, mt::Vector3(5, 0, 0), 1e-6f);
    frame.GetPos(&p, &parent);
    ExpectNear(p, mt::Vector3(5, 0, 0), 1e-6f);
}

// The frame's times after each of a run of steps.
std::vector<unsigned> TimesAfter(mt::AnimFrame& frame, const std::vector<int>& steps) {
    std::vector<unsigned> times;
    for (int step : steps) {
        frame.UpdateTime(step);
        times.push_back(frame.GetTime());
    }
    return times;
}

// A frame over a position track whose last key lies at 1000 ms, told by a handler of type Handler.
template <class Handler>
struct OneSecondAnimation {
    // The frame is handed the addresses of the tracks and the handler. It is declared after them,
    // so it is destroyed first and never outlives what it points to.
    OneSecondAnimation() {
        tracks.AddKeyPosition(1000, mt::Vector3(1, 0, 0));
        frame.SetUsingModificator(&tracks);
        frame.SetEventHandler(&handler);
    }
    mt::MTContainer tracks;
    Handler handler;
    mt::AnimFrame frame;
};

TEST(ZuPAnimInverseCycle, TurnsBackAtTheEndAndForwardAtTheStart) {
    OneSecondAnimation<mt::ZuPAnimInverseCycle> animation;
    mt::AnimFrame& frame = animation.frame;
    // The last key is at 1000, so 1200 is past the end and turns the frame back.
    EXPECT_EQ(TimesAfter(frame, {600, 600}), (std::vector<unsigned>{600, 1200}));
    EXPECT_TRUE(frame.IsReversed());
    // Coming back from beyond the end, the frame keeps going back instead of swinging between 1100 and 1200.
    EXPECT_EQ(TimesAfter(frame, {100, 100, 100}), (std::vector<unsigned>{1100, 1000, 900}));
    // From 900 the frame goes down to 500 and 100. The next step would pass zero, so it is
    // refused: the time stays at 100 while the direction turns, and the step after that climbs to
    // 500.
    EXPECT_EQ(TimesAfter(frame, {400, 400, 400, 400}), (std::vector<unsigned>{500, 100, 100, 500}));
    EXPECT_FALSE(frame.IsReversed());
}

TEST(ZuPAnimNewCycle, LoopsEveryCycleOfARunningClock) {
    OneSecondAnimation<mt::ZuPAnimNewCycle> animation;
    mt::AnimFrame& frame = animation.frame;
    std::vector<unsigned> cycleStarts;
    // A time on the last key still goes on, so the start moves at clock 1100, when the frame's
    // time is 1100, and again at 2100 and 3100. At 4000 the frame's time is 1000, which is why no
    // fifth start appears.
    for (unsigned clock = 0; clock <= 4000; clock += 100) {
        frame.SetTime(clock);
        EXPECT_LE(frame.GetTime(), 1100u) << "at " << clock;
        if (cycleStarts.empty() || cycleStarts.back() != frame.GetCycleStart())
            cycleStarts.push_back(frame.GetCycleStart());
    }
    EXPECT_EQ(cycleStarts, (std::vector<unsigned>{0, 1000, 2000, 3000}));
}

} // namespace
