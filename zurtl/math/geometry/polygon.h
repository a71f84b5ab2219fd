#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/geometry/classification.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

#include <vector>

/// A planar convex polygon: its vertices in order and the plane it lies in. It can be moved by an affine matrix,
/// clipped by a plane and split in two. Points within 0.001 of a cutting plane count as lying on it.
///
///     mt::Polygon3 face(a, b, c);
///     face.clip(portalPlane, mt::kKeepBack);
///     mt::Polygon3 *front, *back;
///     if (face.split(wall, &front, &back) == mt::kSpanning) { ...; delete front; delete back; }
///
/// A plain value; copying it copies the vertices.
namespace mt {

enum Polygon3KeepEnum { kKeepAll = 0, kKeepFront = 1, kKeepBack = 2 };

class ZURTL_API Polygon3 {
public:
    /// No vertices; the plane is (0, 0, 0, 0) until set.
    Polygon3() = default;
    explicit Polygon3(const Plane3D& plane);
    /// The vertices are copied and the plane is taken through the first three; with fewer than three, or with
    /// collinear ones, it is (0, 0, 0, 0).
    explicit Polygon3(const std::vector<Vector3>& vertices);
    Polygon3(const Vector3* vertices, unsigned count);
    Polygon3(const Vector3& p, const Vector3& q, const Vector3& r);

    /// Removes every vertex and releases their storage; the plane stays.
    void clear();
    void reserve(unsigned n);
    /// Takes the plane through the first three vertices again.
    void update_plane();

    /// Moves every vertex as a point, and the plane with them (not normalised again: a scaling changes the length of
    /// its normal). Uses the routine table's inverse.
    Polygon3& operator*=(const MatrixAf& m);

    /// Keeps the part on one side of the plane (and on it); the polygon's own plane is unchanged.
    void clip(const Plane3D& plane, Polygon3KeepEnum keep);

    /// `kSpanning` with two new polygons, which the caller owns and deletes, in *front and *back; otherwise `kFront`,
    /// `kBack` or `kOnPlane` (all vertices in the plane, or none at all), and *front and *back are not written.
    class_t_enum split(const Plane3D& plane, Polygon3** front, Polygon3** back) const;

    Plane3D plane{0, 0, 0, 0};
    std::vector<Vector3> vertices;
};

} // namespace mt
