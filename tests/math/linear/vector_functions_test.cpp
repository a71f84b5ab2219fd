/*
 * Checks the transforms of single vectors against GLM, then the batch forms against the single
 * ones, and last the bounding boxes that the batches can collect. kProjective and Points supply
 * shared, fixed input. The box tests matter most to callers, since the affine, projective and
 * four-component forms each treat the box they are given differently.
 */
#include <tests/math/math_test_support.h>
#include <zurtl/math/linear/matrix_builders.h>
#include <zurtl/math/linear/matrix_functions.h>
#include <zurtl/math/linear/vector_functions.h>

#include <glm/gtc/matrix_transform.hpp>

#include <vector>

namespace {

using zurtl_test::ExpectNear;
using zurtl_test::ToGlm;

// The fourth column is not (0, 0, 0, 1), so w depends on the point and the division shows: (1, -2,
// 3) gets w = 0.1 + 0.15 + 1 = 1.25 and x = 6 / 1.25 = 4.8.
const mt::Matrix4 kProjective(1, 0.5f, 0, 0.1f, -0.5f, 2, 0.3f, 0, 0, 0.2f, 1, 0.05f, 4, -3, 2, 1);

std::vector<mt::Vector3> Points(unsigned count) {
    std::vector<mt::Vector3> points;
    // x never falls below -2 and z is never negative, so w under kProjective stays at 0.8 or more
    // and no point comes near a division by zero.
    for (unsigned i = 0; i < count; ++i) points.emplace_back(i * 0.7f - 2, 3 - i * 1.3f, (i % 3) * 2.5f);
    return points;
}

TEST(VectorFunctions, TransformLikeGlm) {
    const mt::Vector3 v(1, -2, 3);
    const glm::vec4 expected = ToGlm(kProjective) * glm::vec4(1, -2, 3, 1);
    mt::Vector3 direct, tabled;
    mt::Vec3TransformCoord_(&direct, &v, &kProjective);
    mt::Vec3TransformCoord(&tabled, &v, &kProjective);
    ExpectNear(direct, {expected.x / expected.w, expected.y / expected.w, expected.z / expected.w}, 1e-5f);
    ExpectNear(tabled, direct, 1e-5f);

    mt::Vector4 out;
    const mt::Vector4 v4(1, -2, 3, 0.5f);
    mt::Vec4Transform(&out, &v4, &kProjective);
    const glm::vec4 e4 = ToGlm(kProjective) * glm::vec4(1, -2, 3, 0.5f);
    EXPECT_NEAR(out.x, e4.x, 1e-5f);
    EXPECT_NEAR(out.w, e4.w, 1e-5f);

    const mt::Plane3D plane(1, 2, 3, 4);
    // The plane's fourth component is multiplied by w, here 4 * 0.5 = 2.
    EXPECT_EQ(mt::PlaneDot(&plane, &v4), 1 - 4 + 9 + 2);
}

TEST(VectorFunctions, CrossInFourDimensionsIsOrthogonal) {
    const mt::Vector4 u(1, 2, 3, 4), v(-1, 0, 2, 1), w(3, -2, 1, 0.5f);
    mt::Vector4 c;
    mt::Vec4Cross(&c, u, v, w);
    EXPECT_NEAR(mt::Dot(c, u), 0, 1e-4f);
    EXPECT_NEAR(mt::Dot(c, v), 0, 1e-4f);
    EXPECT_NEAR(mt::Dot(c, w), 0, 1e-4f);
    // A zero vector would pass the three checks above, so the result must also have some length.
    EXPECT_GT(mt::Dot(c, c), 1);
}

TEST(VectorFunctions, BatchesGiveTheResultsOfSinglePoints) {
    const mt::MatrixAf affine = mt::MatrixAf::MatrixDirectTransform({1, 2, 3}, mt::Angles(10, 20, 30), {2, 1, 0.5f});
    // Covers no points, one point, a full group of four, and counts that leave three or one over.
    for (unsigned count : {0u, 1u, 4u, 7u, 13u}) {
        SCOPED_TRACE(count);
        const std::vector<mt::Vector3> in = Points(count);
        std::vector<mt::Vector3> out(count), inPlace = in;
        // Null box pointers mean that no bounds are wanted.
        mt::Vec3Multiply(out.data(), in.data(), &affine, count, nullptr, nullptr);
        mt::Vec3Multiply(inPlace.data(), inPlace.data(), &affine, count, nullptr, nullptr);
        for (unsigned i = 0; i < count; ++i) {
            mt::Vector3 single;
            mt::Vec3Multiply(&single, &in[i], &affine, 1, nullptr, nullptr);
            // Compared without tolerance: a point has to give the same result wherever it stands
            // in a batch, and also when the output overwrites the input.
            EXPECT_EQ(out[i], single) << i;
            EXPECT_EQ(inPlace[i], single) << i;
            const glm::vec4 expected = ToGlm(mt::ToMatrix4(affine)) * glm::vec4(in[i].x, in[i].y, in[i].z, 1);
            ExpectNear(out[i], {expected.x, expected.y, expected.z}, 1e-5f);
        }

        mt::Vec3Multiply(out.data(), in.data(), &kProjective, count, nullptr, nullptr);
        for (unsigned i = 0; i < count; ++i) {
            mt::Vector3 single, direct;
            mt::Vec3Multiply(&single, &in[i], &kProjective, 1, nullptr, nullptr);
            mt::Vec3TransformCoord_(&direct, &in[i], &kProjective);
            EXPECT_EQ(out[i], single) << i;
            ExpectNear(out[i], direct, 1e-5f);
        }
    }
}

TEST(VectorFunctions, BatchBoxesStartAsEachFormSays) {
    const std::vector<mt::Vector3> in = {{1, 2, 3}, {-4, 0, 2e6f}, {0, -1, -1}};
    std::vector<mt::Vector3> out(in.size());

    // The affine form grows the box it is given.
    mt::Box3D box = mt::Box3D::FromBounds({0, 0, 0}, {0, 0, 0});
    // The maximum is passed before the minimum. The starting box at the origin counts as part of
    // the result.
    mt::Vec3Multiply(out.data(), in.data(), &mt::MatrixAf::ms_identity, 3, &box.max, &box.min);
    ExpectNear(box.max, {1, 2, 2e6f}, 0);
    ExpectNear(box.min, {-4, -1, -1}, 0);

    // The projective form starts from ±1,000,000, so a farther result cannot widen it.
    box = mt::Box3D::g_impossible;
    mt::Vec3Multiply(out.data(), in.data(), &mt::Matrix4::ms_identity, 3, &box.max, &box.min);
    ExpectNear(box.max, {1, 2, 2e6f}, 0);
    ExpectNear(box.min, {-4, -1, -1}, 0);
    // The box still holds 2e6 in z from the call before; a result of 3 shows that this form starts
    // afresh instead of growing it.
    const std::vector<mt::Vector3> near = {{1, 2, 3}};
    mt::Vec3Multiply(out.data(), near.data(), &mt::Matrix4::ms_identity, 1, &box.max, &box.min);
    ExpectNear(box.max, {1, 2, 3}, 0);
    const std::vector<mt::Vector3> far = {{-2e6f, 0, 0}};
    mt::Vec3Multiply(out.data(), far.data(), &mt::Matrix4::ms_identity, 1, &box.max, &box.min);
    // The maximum starts at -1e6 and the only point lies below that, at -2e6, so max.x keeps its
    // starting value while min.x follows the point.
    EXPECT_EQ(box.max.x, -1e6f);
    EXPECT_EQ(box.min.x, -2e6f);

    const std::vector<mt::Vector4> in4 = {{1, 2, 3, 4}, {-1, 5, 0, -2}};
    std::vector<mt::Vector4> out4(2);
    mt::Vector4 high(9, 9, 9, 9), low(9, 9, 9, 9);
    mt::Vec4Multiply(out4.data(), in4.data(), &mt::Matrix4::ms_identity, 0, &high, &low);
    EXPECT_EQ(high.x, 9); // no vectors, no box
    mt::Vec4Multiply(out4.data(), in4.data(), &mt::Matrix4::ms_identity, 2, &high, &low);
    // The old 9 is gone, so with at least one vector this form ignores what the box held and takes
    // its bounds from the results.
    EXPECT_EQ(high.x, 1);
    EXPECT_EQ(high.w, 4);
    EXPECT_EQ(low.y, 2);
    EXPECT_EQ(low.w, -2);
}

} // namespace
