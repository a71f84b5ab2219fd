/*
 * Checks two ways of placing a camera for a box by projecting the box's eight corners and looking
 * at where they land on the screen. GLM supplies an independent look-at, and for the zoom test the
 * projection too, so the library is not measured by its own matrices. Inputs that give no usable
 * view are checked as well: an empty box yields the origin in one function and a refusal in the
 * other.
 */
#include <tests/math/math_test_support.h>
#include <zurtl/math/linear/camera_functions.h>
#include <zurtl/math/linear/matrix_builders.h>
#include <zurtl/math/linear/vector_functions.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

using zurtl_test::ToGlm;

const mt::Box3D kCube({-1, -1, -1}, {1, 1, 1});

// Each bit of k picks one axis, set for min and clear for max, so 0 to 7 visits all eight corners.
// For the cube, k = 5 gives (-1, 1, -1).
mt::Vector3 Corner(const mt::Box3D& box, int k) {
    return {(k & 1) ? box.min.x : box.max.x, (k & 2) ? box.min.y : box.max.y, (k & 4) ? box.min.z : box.max.z};
}

// The corners through GLM's look-at and perspective: every one must land within the screen. Returns the largest
// screen coordinate.
float ExpectAllInView(const mt::Angles& angles, float fov, float aspect, const mt::Box3D& box) {
    const mt::Vector3 eye = mt::CalculateZoomAllPosition(angles, fov, aspect, 0.1f, box);
    const mt::Matrix4 basis = mt::MatrixRotate(angles);
    // The rows of the rotation matrix are the camera's axes: the third is the view direction, the
    // second is up.
    const glm::vec3 p(eye.x, eye.y, eye.z), d(basis.m31, basis.m32, basis.m33), u(basis.m21, basis.m22, basis.m23);
    // The field of view is horizontal and the aspect is height over width, while GLM wants the
    // vertical angle and width over height. For 60° and 0.75 this gives 2·atan(0.577 · 0.75),
    // about 46.8°.
    const float fovY = 2 * std::atan(std::tan(fov * mt::kDegreesToRadians / 2) * aspect);
    const glm::mat4 clip = glm::perspectiveLH_ZO(fovY, 1 / aspect, 0.01f, 1000.0f) * glm::lookAtLH(p, p + d, u);
    float widest = 0;
    for (int k = 0; k < 8; ++k) {
        const mt::Vector3 c = Corner(box, k);
        const glm::vec4 q = clip * glm::vec4(c.x, c.y, c.z, 1);
        SCOPED_TRACE(k);
        // A corner behind the eye has a negative w, and the division could still put it within the
        // screen, so this must be checked apart from the bounds.
        EXPECT_GT(q.w, 0);
        EXPECT_LE(std::fabs(q.x / q.w), 1 + 1e-4f);
        EXPECT_LE(std::fabs(q.y / q.w), 1 + 1e-4f);
        widest = std::max({widest, std::fabs(q.x / q.w), std::fabs(q.y / q.w)});
    }
    return widest;
}

TEST(ZoomAll, BringsEveryCornerIntoView) {
    // Seen from above at 45°, the nearest corners stood outside; the camera now steps back until they are just in.
    EXPECT_NEAR(ExpectAllInView(mt::Angles(0, 45, 0), 90, 1, kCube), 1, 1e-4f);
    // The tangent of half of 90° is 1, so a corner one unit off the axis touches the screen's edge
    // from one unit away.
    EXPECT_NEAR(ExpectAllInView(mt::Angles(0, 0, 0), 90, 1, kCube), 1, 1e-4f);
    ExpectAllInView(mt::Angles(10, -30, 60), 60, 0.75f, mt::Box3D({-5, 0, 2}, {3, 1, 4}));
    ExpectAllInView(mt::Angles(0, 20, 200), 75, 0.5f, mt::Box3D({0, 0, 0}, {10, 0.5f, 0.5f}));
}

TEST(ZoomAll, KeepsTheNearDistanceAndIgnoresEmptyBoxes) {
    const mt::Vector3 origin = mt::CalculateZoomAllPosition(mt::Angles(0, 0, 0), 90, 1, 1, mt::Box3D::g_impossible);
    EXPECT_EQ(origin, mt::Vector3(0, 0, 0));
    // A flat box facing the camera needs no distance of its own: the near distance decides.
    const mt::Box3D flat({-0.001f, -0.001f, 5}, {0.001f, 0.001f, 6});
    const mt::Vector3 eye = mt::CalculateZoomAllPosition(mt::Angles(0, 0, 0), 90, 1, 2, flat);
    EXPECT_NEAR(eye.z, 5 - 2 - 0.001f, 1e-4f);
}

TEST(LookAtBox, FramesTheBoxFromTheEye) {
    const mt::Vector3 eye(6, 3, -4);
    mt::Matrix4 view, proj;
    ASSERT_TRUE(mt::CalcViewProjToLookAtBox(eye, {0, 1, 0}, kCube, view, proj));
    // The view must aim at the centre of the box, which for this cube is the origin.
    const glm::mat4 expectedView = glm::lookAtLH(glm::vec3(6, 3, -4), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    zurtl_test::ExpectNear(view, zurtl_test::FromGlm(expectedView), 1e-5f);
    // The extremes start at the opposite ends of the depth range, so the corners have to pull them
    // to 0 and 1.
    float nearest = 1, farthest = 0, widest = 0;
    for (int k = 0; k < 8; ++k) {
        const mt::Vector3 c = Corner(kCube, k);
        const glm::vec4 q = ToGlm(proj) * ToGlm(view) * glm::vec4(c.x, c.y, c.z, 1);
        EXPECT_LE(std::fabs(q.x / q.w), 1 + 1e-5f);
        EXPECT_LE(std::fabs(q.y / q.w), 1 + 1e-5f);
        widest = std::max({widest, std::fabs(q.x / q.w)});
        nearest = std::min(nearest, q.z / q.w);
        farthest = std::max(farthest, q.z / q.w);
    }
    // The frame must be tight, not merely large enough: a corner reaches the side of the screen,
    // and the nearest and farthest corners sit on the near and far planes. Height only has to fit.
    EXPECT_NEAR(widest, 1, 1e-5f);
    EXPECT_NEAR(nearest, 0, 1e-5f);
    EXPECT_NEAR(farthest, 1, 1e-5f);
}

TEST(LookAtBox, RefusesWhatGivesNoUsableView) {
    const struct {
        const char* name;
        mt::Vector3 eye, up;
        mt::Box3D box;
    } cases[] = {
        {"eye inside", {0.5f, 0, 0}, {0, 1, 0}, kCube},
        {"eye on a face", {1, 0.5f, 0}, {0, 1, 0}, kCube},
        {"empty box", {5, 5, 5}, {0, 1, 0}, mt::Box3D::g_impossible},
        {"up along the view", {0, 5, 0}, {0, 1, 0}, kCube},
        {"box beside the eye", {1.5f, 99, 0}, {0, 0, 1}, mt::Box3D({-1, -100, -1}, {1, 100, 1})},
    };
    // An eye on a face counts as inside. Looking straight down with up along y leaves no sideways
    // axis. Beside the long box the eye is outside, but the corners at y = 100 are behind it as it
    // looks towards the centre.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Distinct scales serve as marks: compared with zero tolerance afterwards, they show that
        // a refusal leaves both outputs untouched.
        mt::Matrix4 view = mt::MatrixScale(2, 2, 2), proj = mt::MatrixScale(3, 3, 3);
        EXPECT_FALSE(mt::CalcViewProjToLookAtBox(c.eye, c.up, c.box, view, proj));
        zurtl_test::ExpectNear(view, mt::MatrixScale(2, 2, 2), 0);
        zurtl_test::ExpectNear(proj, mt::MatrixScale(3, 3, 3), 0);
    }
}

} // namespace
