#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/geometry/primitives.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

/// An oriented box: the image of the cube [−1, 1]³ under `matrix` (row vectors), whose rows 1 to 3 are the
/// half-extent axes a0, a1, a2 (fourth element 0) and whose row 4 is the centre (fourth element 1). The axes need be
/// neither unit length nor orthogonal; the overlap tests that assume orthogonal axes say so. A box with `empty` set
/// contains nothing.
///
///     mt::Obb crate(mt::Vector3(1, 0, 0), mt::Vector3(0, 2, 0), mt::Vector3(0, 0, 1), centre);
///     crate.Include(mt::Vector3(3, 0, 0));   // grows along a0, keeps its orientation
///     if (crate.IntersectWithSphere(ball)) Bounce();
///
/// Vertex i takes +a_k when bit k of i is set and −a_k when it is clear. A box is flat when one of its axes is
/// degenerate beside the longest: its squared length is below `kFlatAxisShareSq` of the longest's, or every axis is
/// zero. The point tests and the tracers then see the rectangle of the other two axes. Flatness is a matter of
/// proportion, not of size: a shelf 6 cm thick is a solid box in metres as in millimetres.
///
/// Operations that need the box's own space invert `matrix` through the routine table; with the "FPU" table a box
/// whose axes are dependent without being flat makes them throw `noInverseMatrix`. `mt::ObbInv` keeps the inverse
/// instead. Plain values without locks: one thread at a time per box.
namespace mt {

class ZURTL_API Obb {
public:
    /// A length ratio of 1e-5, below which the box's own space is too ill-conditioned to be worth inverting.
    static constexpr float kFlatAxisShareSq = 1e-10f;

    /// The empty box, with the identity as its matrix.
    Obb() : matrix(Matrix4::ms_identity), empty(true) {}
    Obb(const Vector3& a0, const Vector3& a1, const Vector3& a2, const Vector3& centre)
        : matrix(a0.x, a0.y, a0.z, 0, a1.x, a1.y, a1.z, 0, a2.x, a2.y, a2.z, 0, centre.x, centre.y, centre.z, 1),
          empty(false) {}
    /// The box itself, axes along x, y and z; a box with min > max on some axis (or a NaN) gives the empty box. A box
    /// of zero thickness gives a zero axis.
    Obb(const Box3D& box);

    /// This box becomes `Obb(box)` carried by m (axes as directions, the centre as a point); an empty box stays the
    /// empty identity box.
    void ComputeFromBoxMat(const Box3D& box, const Matrix4& m);
    /// The box around the segment from–to: a2 runs along it with half its length, a1 across it with length s1 and a0
    /// across both with length s2, also when s1 is 0. A zero segment gives a box of zero size at `from`.
    void Compute(const Vector3& from, const Vector3& to, float s1, float s2);

    /// Axis a_k for k from 0 to 2.
    [[nodiscard]] Vector3 GetAxis(int k) const {
        const float* row = &matrix.m11 + 4 * k;
        return {row[0], row[1], row[2]};
    }
    [[nodiscard]] Vector3 GetCenter() const { return {matrix.m41, matrix.m42, matrix.m43}; }
    /// The offset of vertex i from the centre; only bits 0 to 2 of i count.
    [[nodiscard]] Vector3 operator[](int i) const;
    [[nodiscard]] Vector3 GetVertex(int i) const;
    /// Rows 1 to 3 are the half edges leaving vertex i into the box; row 4 is (0, 0, 0, 1).
    [[nodiscard]] Matrix4 GetVertexBasis(int i) const;
    /// The axes' lengths and the matrix with unit axes: for orthogonal axes, the box's size, rotation and position.
    void Analyse(Vector3* halfExtents, Matrix4* frame) const;

    /// Grow the box along its own axes to hold the point, box or oriented box; the orientation is kept. A point
    /// leaves an empty box empty; a valid box or a non-empty oriented box replaces it. A flat box grows across its
    /// flat axis as needed.
    void Include(const Vector3& p);
    void Include(const Box3D& b);
    void Include(const Obb& o);

    /// The offset from the centre of the vertex farthest along d; an axis perpendicular to d contributes −a_k.
    [[nodiscard]] Vector3 GetFarthestOffset(const Vector3& d) const {
        Vector3 offset(0, 0, 0);
        for (const float* row = &matrix.m11; row != &matrix.m41; row += 4) {
            const Vector3 axis(row[0], row[1], row[2]);
            offset += Dot(axis, d) <= 0 ? -axis : axis;
        }
        return offset;
    }
    /// The interval of c·n ± Σ|a_k·n| (n need not be unit length); false for an empty box, which leaves both alone.
    bool GetProjectionInterval(const Vector3& n, float& min, float& max) const;
    /// The axis-aligned bounds; `Box3D::g_impossible` for an empty box.
    [[nodiscard]] Box3D GetBounds() const;

    [[nodiscard]] bool IsFlat() const;
    /// Axis k is degenerate beside the box's longest axis.
    [[nodiscard]] bool IsFlatAxis(int k) const;
    /// For a flat box, the corner P = c + u − v and its neighbours Q = c + u + v and R = c − u − v of the rectangle
    /// of the two other axes u, v (a1 is tested for flatness first, then a0, then a2); the parallelogram P, Q,
    /// Q + R − P, R is the rectangle. False, writing nothing, for a box that is not flat.
    bool GetFlatRectangle(Vector3& p, Vector3& q, Vector3& r) const;

    /// Overlap tests; all false for an empty box, and touching counts.
    /// The point lies in the box (closed); a flat box must hold it within 0.001 of its rectangle's plane.
    [[nodiscard]] bool IntersectWithPoint(const Vector3& p) const;
    /// No separation along the world axes or the box's axes (assumes orthogonal axes; conservative near edges).
    [[nodiscard]] bool IntersectWithBox(const Box3D& b) const;
    /// The centre is not farther than the radius beyond any face plane (conservative near edges and corners).
    [[nodiscard]] bool IntersectWithSphere(const Sphere3D& s) const;
    /// Exact.
    [[nodiscard]] bool IntersectWithPlane(const Plane3D& pl) const;
    /// No separating axis among the face normal, the box axes and the nine edge crosses (assumes orthogonal axes).
    [[nodiscard]] bool IntersectWithFace(const Face& f, bool triangle) const;
    /// No separation along either box's axes (assumes orthogonal axes; conservative near edges).
    [[nodiscard]] bool IntersectWithOBB(const Obb& o) const;
    /// One-sided: no separation along this box's axes, measured with o's farthest corners.
    [[nodiscard]] bool IntersectWithOBB_f(const Obb& o) const;

    /// The segment from O by D enters the box from outside; see `mt::TracerBoxRay` for the record. The box's own
    /// space comes from inverting `matrix`, or from the inverse given. A flat box is hit from either side.
    bool TracerRay(const Vector3& O, const Vector3& D, PointInfo* pi) const;
    bool TracerRay(const Vector3& O, const Vector3& D, const Matrix4& inverse, PointInfo* pi) const;

    Matrix4 matrix;
    bool empty;

protected:
    enum class FlatTrace { kNotFlat, kMiss, kHit };
    /// The tracers' answer for an empty or flat box, which never reach the inverse.
    FlatTrace TraceFlat(const Vector3& O, const Vector3& D, PointInfo* pi) const;
    bool TraceInBoxSpace(const Vector3& O, const Vector3& D, const Matrix4& inverse, PointInfo* pi) const;
    bool ContainsInBoxSpace(const Vector3& p, const Matrix4& inverse) const;
    void IncludeWith(const Vector3& p, const Matrix4* inverse);
    void IncludeWith(const Box3D& b, const Matrix4* inverse);
    void IncludeWith(const Obb& o, const Matrix4* inverse);
};

/// An oriented box kept with the inverse of its matrix. Include refreshes it, and never fails: a box whose axes are
/// dependent without being flat keeps the inverse it has. An owner that sets `matrix` itself calls `UpdateInverse`.
class ZURTL_API ObbInv : public Obb {
public:
    /// The empty box; both matrices are the identity.
    ObbInv() : inverse(Matrix4::ms_identity) {}
    /// The box with its inverse computed once.
    explicit ObbInv(const Obb& box);
    /// Inverts `matrix` through the routine table. A flat box with a zero axis has no inverse; it gets the inverse of
    /// its matrix with the flat axes replaced by unit axes across the others, which maps back onto its rectangle.
    void UpdateInverse();

    void Include(const Vector3& p);
    void Include(const Box3D& b);
    void Include(const Obb& o);

    [[nodiscard]] bool IntersectWithPoint(const Vector3& p) const;
    using Obb::TracerRay;
    bool TracerRay(const Vector3& O, const Vector3& D, PointInfo* pi) const;

    /// The point of the box nearest to p, clamped in box space.
    [[nodiscard]] Vector3 GetNearestPointIn(const Vector3& p) const;
    /// p with its dominant box-space coordinate moved onto the face (z, then y, win ties; 0 counts as positive): for
    /// a point inside, the point of the nearest face in box space.
    [[nodiscard]] Vector3 GetNearestPointOut(const Vector3& p) const;

    Matrix4 inverse;

private:
    void RefreshInverse();
};

} // namespace mt
