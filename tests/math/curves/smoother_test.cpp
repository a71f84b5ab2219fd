/*
 * Moves two position followers, mt::Smoother and mt::VerletSmoother, toward chosen targets at
 * given millisecond clock values and checks the position, velocity and stored time that result.
 * Fields are set directly before the first UpdatePos, and later calls build on the position and
 * lastTime left by earlier ones, so the order of calls within a test matters.
 */
#include <tests/math/math_test_support.h>
#include <zurtl/math/curves/smoother.h>

namespace {

using zurtl_test::ExpectNear;

TEST(Smoother, FollowFactorSetsTheShareOfTheWayAndTheLagPutsFarPositionsBack) {
    mt::Smoother full;
    full.followFactor = 1;
    full.lagLimit = 1e9f;
    full.UpdatePos(mt::Vector3(3, 4, 0), 0);
    ExpectNear(full.position, mt::Vector3(3, 4, 0), 0);

    mt::Smoother still;
    still.lagDistance = 2;
    still.lagLimit = 9; // three units
    still.UpdatePos(mt::Vector3(3, 0, 0), 0);
    ExpectNear(still.position, mt::Vector3(0, 0, 0), 0);
    // The limit is compared with the squared distance. At 3 units, 9 does not exceed 9 and the
    // follower rests; at 4 units, 16 does, and it is put lagDistance short of the target: 4 - 2 =
    // 2.
    still.UpdatePos(mt::Vector3(4, 0, 0), 0);
    ExpectNear(still.position, mt::Vector3(2, 0, 0), 0);
}

TEST(Smoother, VelocityIsPerSecondAndWaitsForTheTimeToAdvance) {
    mt::Smoother smoother;
    smoother.followFactor = 0.5f;
    smoother.lagLimit = 1e9f;
    smoother.lastTime = 1000;
    // Half of the 10 units is 5, covered in 500 ms, hence 10 units per second.
    smoother.UpdatePos(mt::Vector3(10, 0, 0), 1500);
    ExpectNear(smoother.position, mt::Vector3(5, 0, 0), 0);
    ExpectNear(smoother.velocity, mt::Vector3(10, 0, 0), 1e-5f);
    ExpectNear(smoother.previousPosition, mt::Vector3(5, 0, 0), 0);

    smoother.UpdatePos(mt::Vector3(10, 0, 0), 1400); // moves, keeps its velocity, and takes the time
    ExpectNear(smoother.position, mt::Vector3(7.5f, 0, 0), 0);
    ExpectNear(smoother.velocity, mt::Vector3(10, 0, 0), 1e-5f);
    EXPECT_EQ(smoother.lastTime, 1400u);
}

TEST(VerletSmoother, StepsByInertiaTowardTheTarget) {
    mt::VerletSmoother smoother;
    smoother.lagLimit = 1e9f;
    smoother.followFactor = 8; // units per second squared
    smoother.velocityGain = 0;
    smoother.lastTime = 100;
    // The clock equals lastTime, so no time has passed and nothing may move.
    smoother.UpdatePos(mt::Vector3(0, 0, 10), 100);
    ExpectNear(smoother.position, mt::Vector3(0, 0, 0), 0);
    EXPECT_EQ(smoother.lastTime, 100u);

    smoother.UpdatePos(mt::Vector3(0, 0, 10), 600); // half a second: ½·8·0.25
    ExpectNear(smoother.position, mt::Vector3(0, 0, 1), 1e-6f);
    ExpectNear(smoother.velocity, mt::Vector3(0, 0, 2), 1e-5f);
    smoother.UpdatePos(mt::Vector3(0, 0, 10), 1100); // the step repeats and accelerates again
    ExpectNear(smoother.position, mt::Vector3(0, 0, 3), 1e-5f);

    smoother.velocityGain = 2; // k = 2: the last step counts twice
    // The last step was 3 - 1 = 2. Counted twice it gives 4, and the acceleration adds its 1
    // again: 3 + 4 + 1 = 8.
    smoother.UpdatePos(mt::Vector3(0, 0, 10), 1600);
    ExpectNear(smoother.position, mt::Vector3(0, 0, 3 * 3 - 2 * 1 + 1), 1e-5f);
}

} // namespace
