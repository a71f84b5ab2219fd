/*
 * Checks how an oriented box is built, read and grown, and how the variant with a stored inverse
 * keeps that inverse current. A box is a matrix with three half axes and a centre, plus an empty
 * flag. Zero axes are legal and describe flat boxes, segments or points, which are not empty.
 * Growth keeps the directions of the existing axes and moves the centre to the middle of the new
 * extent. Growth tests run under both routine tables, because flat boxes have singular matrices.
 */
#include <tests/math/geometry/geometry_test_support.h>
#include <zurtl/math/geometry/obb.h>
#include <zurtl/math/linear/matrix_builders.h>

#include <cmath>

namespace {

using V = mt::Vector3;

// Also checks two entries of the last column, so that the matrix remains usable as an affine
// transform, and that the box is not marked empty.
void ExpectAxes(const mt::Obb& box, const V& a0, const V& a1, const V& a2, const V& centre) {
    zurtl_test::ExpectNear(box.GetAxis(0), a0, 1e-5f);
    zurtl_test::ExpectNear(box.GetAxis(1), a1, 1e-5f);
    zurtl_test::ExpectNear(box.GetAxis(2), a2, 1e-5f);
    zurtl_test::ExpectNear(box.GetCenter(), centre, 1e-5f);
    EXPECT_FALSE(box.empty);
    EXPECT_EQ(box.matrix.m14, 0);
    EXPECT_EQ(box.matrix.m44, 1);
}

// An empty box holds the identity matrix, which is also the matrix of the unit cube at the origin.
// The flag alone tells them apart, so both are checked.
void ExpectEmptyIdentity(const mt::Obb& box) {
    EXPECT_TRUE(box.empty);
    zurtl_test::ExpectNear(box.matrix, mt::Matrix4::ms_identity, 0);
}

const mt::Obb kUnit({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});

TEST(Obb, BuildsFromBoxesAndSegments) {
    ExpectAxes(mt::Obb(mt::Box3D({-1, -2, -3}, {1, 2, 3})), {1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {0, 0, 0});
    // No extent along y gives a zero axis, not an empty box.
    ExpectAxes(mt::Obb(mt::Box3D({0, 1, 2}, {2, 1, 4})), {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 1, 3});
    ExpectEmptyIdentity(mt::Obb(mt::Box3D::g_impossible));
    // NaN fails ordered comparisons, so such bounds must end up as an empty box and not as NaN
    // axes.
    ExpectEmptyIdentity(mt::Obb(mt::Box3D::FromBounds({1, NAN, 1}, {0, 0, 0})));

    mt::Obb moved;
    moved.ComputeFromBoxMat(mt::Box3D({0, 0, 0}, {2, 2, 2}), mt::MatrixTranslation({5, 0, 0}));
    ExpectAxes(moved, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {6, 1, 1});
    // The target already holds a box, so this shows that an empty source resets it.
    moved.ComputeFromBoxMat(mt::Box3D::g_impossible, mt::MatrixTranslation({5, 0, 0}));
    ExpectEmptyIdentity(moved);

    mt::Obb around;
    // The segment gives a2 and the centre. The directions of a0 and a1 around it are free, so only
    // their lengths and right angles are checked.
    around.Compute({0, 0, 0}, {0, 0, 4}, 1, 1);
    zurtl_test::ExpectNear(around.GetAxis(2), {0, 0, 2}, 0);
    zurtl_test::ExpectNear(around.GetCenter(), {0, 0, 2}, 0);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(around.GetAxis(k).Length(), 1, 1e-6f);
        EXPECT_NEAR(around.GetAxis(k).z, 0, 1e-6f);
    }
    EXPECT_NEAR(mt::Dot(around.GetAxis(0), around.GetAxis(1)), 0, 1e-6f);
    // Without a width along a1, the box keeps its width along a0.
    mt::Obb blade;
    // The third argument is the width along a1 and the fourth the width along a0.
    blade.Compute({0, 0, 0}, {0, 0, 4}, 0, 0.5f);
    zurtl_test::ExpectNear(blade.GetAxis(1), {0, 0, 0}, 0);
    EXPECT_NEAR(blade.GetAxis(0).Length(), 0.5f, 1e-6f);
    EXPECT_NEAR(mt::Dot(blade.GetAxis(0), blade.GetAxis(2)), 0, 1e-6f);
    // Equal ends give no direction to build on, so the widths are dropped and the axes become
    // zero.
    around.Compute({3, 4, 5}, {3, 4, 5}, 1, 1);
    ExpectAxes(around, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 4, 5});
}

TEST(Obb, VerticesAndBases) {
    const mt::Obb box({1, 0, 0}, {0, 2, 0}, {0, 1, 3}, {10, 20, 30});
    // The bits of the index choose the signs: bit 0 for a0, bit 1 for a1, bit 2 for a2, where a
    // set bit adds the axis. Index 6 is -a0 + a1 + a2, which gives (9, 23, 33). Index 8 wraps
    // round to 0.
    EXPECT_EQ(box.GetVertex(0), V(9, 17, 27));
    EXPECT_EQ(box.GetVertex(7), V(11, 23, 33));
    EXPECT_EQ(box.GetVertex(8), box.GetVertex(0));
    EXPECT_EQ(box.GetVertex(6), V(9, 23, 33));
    // The index operator gives the offset from the centre, without the centre itself: a0 - a1 +
    // a2.
    EXPECT_EQ(box[5], V(1, -1, 3));
    // The basis at a corner points back into the box, so at corner 7 all three axes are negated;
    // it has no translation.
    const mt::Matrix4 basis = box.GetVertexBasis(7);
    zurtl_test::ExpectNear(basis, {-1, 0, 0, 0, 0, -2, 0, 0, 0, -1, -3, 0, 0, 0, 0, 1}, 0);
    // The direction is square to a1 and a2, and such ties take the negative side.
    zurtl_test::ExpectNear(kUnit.GetFarthestOffset({1, 0, 0}), {1, -1, -1}, 0);
}

TEST(Obb, AnalysesIntoSizeAndFrame) {
    V halfExtents;
    mt::Matrix4 frame;
    // The axis lengths become the half extents, and the frame keeps the unit directions in the
    // same order with the centre in its last row.
    mt::Obb({2, 0, 0}, {0, 0, 3}, {0, -1, 0}, {1, 2, 3}).Analyse(&halfExtents, &frame);
    EXPECT_EQ(halfExtents, V(2, 3, 1));
    zurtl_test::ExpectNear(frame, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 1, 2, 3, 1}, 0);
    mt::Obb().Analyse(&halfExtents, &frame);
    EXPECT_EQ(halfExtents, V(0, 0, 0));
    zurtl_test::ExpectNear(frame, mt::Matrix4::ms_identity, 0);
}

TEST(Obb, IncludeGrowsAlongTheBoxAxes) {
    for (const char* table : zurtl_test::kSingularityTables) {
        SCOPED_TRACE(table);
        const zurtl_test::SelectedRoutines selected(table);
        mt::Obb box = kUnit;
        box.Include(V(0.5f, -0.5f, 0.9f));
        ExpectAxes(box, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
        // Along x the range -1 to 1 becomes -1 to 3, so the half length is 2 and the centre moves
        // to 1.
        box.Include(V(3, 0, 0));
        ExpectAxes(box, {2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});

        box = kUnit;
        box.Include(mt::Box3D({2, 0, 0}, {3, 0.5f, 0.5f}));
        ExpectAxes(box, {2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        box.Include(mt::Box3D::g_impossible);
        ExpectAxes(box, {2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});

        // A turned box keeps its orientation and takes in the other's corners.
        const float h = std::sqrt(0.5f);
        box = mt::Obb({h, h, 0}, {-h, h, 0}, {0, 0, 1}, {0, 0, 0});
        // The cube's corner (1, 1) lies 1.414 along the turned axis (h, h), so that axis grows
        // from length 1 to 1.414, which is (1, 1, 0).
        box.Include(mt::Obb({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}));
        ExpectAxes(box, {1, 1, 0}, {-1, 1, 0}, {0, 0, 1}, {0, 0, 0});

        mt::Obb empty;
        // A point does not start an empty box, whereas the aligned and oriented boxes below do and
        // are taken over whole.
        empty.Include(V(1, 2, 3));
        ExpectEmptyIdentity(empty);
        empty.Include(mt::Obb());
        ExpectEmptyIdentity(empty);
        empty.Include(mt::Box3D({1, 1, 1}, {3, 3, 3}));
        ExpectAxes(empty, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 2, 2});
        box = mt::Obb();
        box.Include(kUnit);
        ExpectAxes(box, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
        box.Include(mt::Obb());
        ExpectAxes(box, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    }
}

TEST(Obb, FlatBoxesGrowAcrossTheirFlatAxis) {
    for (const char* table : zurtl_test::kSingularityTables) {
        SCOPED_TRACE(table);
        const zurtl_test::SelectedRoutines selected(table);
        const mt::Obb flat(mt::Box3D({-1, -1, 0}, {1, 1, 0})); // a2 is zero
        mt::Obb box = flat;
        box.Include(V(0.5f, 0.5f, 0));
        ExpectAxes(box, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0});
        // The flat axis gets its direction from the box's plane. The range 0 to 5 gives a half
        // length of 2.5 and a centre at 2.5, so the old sheet stays inside.
        box.Include(V(0, 0, 5));
        ExpectAxes(box, {1, 0, 0}, {0, 1, 0}, {0, 0, 2.5f}, {0, 0, 2.5f});

        box = flat;
        box.Include(mt::Box3D({0, 0, -2}, {0.5f, 0.5f, -1}));
        ExpectAxes(box, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1});
        box = flat;
        // The added box spans z from 2 to 4; with the sheet at 0 the range is 0 to 4.
        box.Include(mt::Obb({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 3}));
        ExpectAxes(box, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0, 0, 2});

        // A box of zero size grows into a segment, then a slab.
        mt::Obb point;
        point.Compute({1, 1, 1}, {1, 1, 1}, 1, 1);
        point.Include(V(4, 1, 1));
        ExpectAxes(point, {1.5f, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2.5f, 1, 1});
        point.Include(V(1, 3, 1));
        // Only the bounds are compared, which leaves open which zero axis takes the second growth
        // and with which sign.
        const mt::Box3D bounds = point.GetBounds();
        zurtl_test::ExpectNear(bounds.max, {4, 3, 1}, 1e-6f);
        zurtl_test::ExpectNear(bounds.min, {1, 1, 1}, 1e-6f);
    }
}

TEST(ObbInv, KeepsItsInverseAndFindsNearestPoints) {
    mt::ObbInv box(mt::Obb({2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 0, 0}));
    zurtl_test::ExpectNear(box.inverse, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -2.5f, 0, 0, 1}, 1e-6f);
    zurtl_test::ExpectNear(box.GetNearestPointIn({6, 0.5f, -0.5f}), {6, 0.5f, -0.5f}, 1e-6f);
    zurtl_test::ExpectNear(box.GetNearestPointIn({20, 3, -0.5f}), {7, 1, -0.5f}, 1e-6f);
    zurtl_test::ExpectNear(box.GetNearestPointOut({5, 0, 0}), {5, 0, 1}, 1e-6f); // z wins ties, 0 counts as positive
    // The largest coordinate in box space picks the face, not the shortest way in world space.
    // Here they are 0.5, 0.2 and 0.1, so x wins, although the y face is only 0.8 away and the x
    // face 1.
    zurtl_test::ExpectNear(box.GetNearestPointOut({6, 0.2f, 0.1f}), {7, 0.2f, 0.1f}, 1e-6f);
    zurtl_test::ExpectNear(box.GetNearestPointOut({5, -0.5f, 0.5f}), {5, -0.5f, 1}, 1e-6f);
    zurtl_test::ExpectNear(box.GetNearestPointOut({5, -0.6f, 0.5f}), {5, -1, 0.5f}, 1e-6f);

    // Growing keeps the inverse current: a second point already inside changes nothing, and the box holds both.
    box.Include(V(10, 0, 0));
    ExpectAxes(box, {3.5f, 0, 0}, {0, 1, 0}, {0, 0, 1}, {6.5f, 0, 0});
    box.Include(V(9, 0, 0));
    ExpectAxes(box, {3.5f, 0, 0}, {0, 1, 0}, {0, 0, 1}, {6.5f, 0, 0});
    // These two queries work in box space, so an inverse left over from before the growth would
    // give wrong answers.
    EXPECT_TRUE(box.IntersectWithPoint({9.9f, 0, 0}));
    zurtl_test::ExpectNear(box.GetNearestPointIn({20, 0, 0}), {10, 0, 0}, 1e-6f);

    // A box of zero thickness has no inverse; its nearest points lie on its rectangle.
    for (const char* table : zurtl_test::kSingularityTables) {
        SCOPED_TRACE(table);
        const zurtl_test::SelectedRoutines selected(table);
        const mt::ObbInv sheet(mt::Obb(mt::Box3D({-1, 2, -1}, {1, 2, 1})));
        zurtl_test::ExpectNear(sheet.GetNearestPointIn({0.5f, 7, 3}), {0.5f, 2, 1}, 1e-6f);
        // The point leaves through an edge of the rectangle, not across the zero thickness, which
        // would not move it at all.
        zurtl_test::ExpectNear(sheet.GetNearestPointOut({0.5f, 2, 0.2f}), {1, 2, 0.2f}, 1e-6f);
    }

    // Axes that were dependent before the growth have no inverse to refresh; growing still does not fail.
    {
        const zurtl_test::SelectedRoutines selected("FPU");
        mt::ObbInv twisted;
        // Writing the matrix directly leaves the stored inverse at its initial identity. The first
        // two axes are equal, so the matrix is singular, and the identity must still be there
        // after the growth.
        twisted.matrix = mt::Obb({1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}).matrix;
        twisted.empty = false;
        EXPECT_NO_THROW(twisted.Include(V(0.5f, 0, 0)));
        zurtl_test::ExpectNear(twisted.inverse, mt::Matrix4::ms_identity, 0);
    }

    const mt::ObbInv empty;
    EXPECT_TRUE(empty.empty);
    zurtl_test::ExpectNear(empty.inverse, mt::Matrix4::ms_identity, 0);
}

} // namespace
