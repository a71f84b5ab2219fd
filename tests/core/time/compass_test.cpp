#include <zurtl/core/time/compass.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(CCompass, ArrivesWithinTheRadiusOrOnceTheTargetLiesBehind) {
    helpers::CCompass compass;
    const mt::Vector3 target(10, 0, 0);
    EXPECT_FALSE(compass.Update(mt::Vector3(0, 0, 0), target, 1));
    EXPECT_FALSE(compass.Update(mt::Vector3(5, 1, 0), target, 1));
    EXPECT_TRUE(compass.Update(mt::Vector3(9.5f, 0, 0), target, 1));
    // Past the target, off to the side: the direction to it turns by more than about 168.5 degrees.
    for (auto [degrees, arrived] : {std::pair{160.0f, false}, {170.0f, true}}) {
        SCOPED_TRACE(degrees);
        const float a = degrees * 3.14159265f / 180;
        const mt::Vector3 seen(-std::cos(a) * 5, -std::sin(a) * 5, 0); // from the target to the position
        EXPECT_EQ(compass.Update(target + seen, target, 1), arrived);
    }

    helpers::CCompass startedThere;
    EXPECT_TRUE(startedThere.Update(mt::Vector3(10, 0.5f, 0), target, 1));
    EXPECT_TRUE(startedThere.Update(mt::Vector3(50, 50, 0), target, 1)); // the start lay within the radius
}

} // namespace
