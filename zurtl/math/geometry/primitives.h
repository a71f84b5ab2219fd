#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

#include <cstdint>

/// The small primitives of the intersection and sweep tests, the hit record they share, and the cheap bounding tests.
///
///     if (!mt::IntersectBoxFace_(crate, floor)) return;   // cannot touch
///     if (!mt::IntersectBoxFace(crate, floor, true)) return;
///
/// Motions are segments from an origin O to O + D, where D is the whole displacement and not a unit direction; a hit
/// at fraction t lies at O + t·D. Faces and edges point at vertices that the caller owns and keeps alive; the tests
/// trust the plane and bounds stored beside them. All tests are single precision, keep no state, take no locks and
/// may be called from any thread.
namespace mt {

/// Where a ray or sweep met something. A test writes a hit only when its fraction is nearer than `dist` (each test
/// says whether a tie counts), so one record passed through several tests keeps the nearest hit. The aux fields
/// belong to the caller: the tests only initialise and copy them.
struct ZURTL_API PointInfo {
    /// A fresh record accepts any hit up to a little past the end of the segment.
    static constexpr float kFreshDist = 1.001f;

    PointInfo() = default;
    PointInfo(const PointInfo&) = default;
    PointInfo& operator=(const PointInfo&) = default;
    virtual ~PointInfo();

    Vector3 point{0, 0, 0};
    /// The tested displacement, written by the sweep tests.
    Vector3 dir{0, 0, 0};
    /// Unit normal of the surface at the hit.
    Vector3 normal{0, 0, 0};
    Vector3 auxVector{0, 0, 0};
    std::int32_t auxIndices[3] = {-1, -1, -1};
    /// The hit's fraction of the tested displacement (a length for the vertical drop tests).
    float dist = kFreshDist;
    std::int32_t auxIndex = -1;
    std::int32_t auxValue = 4096;
};

/// A triangle p0, p1, p2 with its plane and bounds as the caller stored them. Tests with a triangle flag read it as
/// the parallelogram p0, p1, p1 + p2 − p0, p2 when the flag is clear; its bounds must then hold the fourth corner.
/// `planeKind` tells `mt::TracerTriangleRay` which projection suits the plane (see `mt::GetPlaneKind`).
struct Face {
    const Vector3* vertex[3];
    Plane3D plane;
    Box3D bounds;
    std::int32_t planeKind;
};

/// Kinds of `mt::Face::planeKind`: a plane facing along one axis, or the projection of a general plane onto two axes.
enum PlaneKind : std::int32_t {
    kPlaneGeneralXY = 0,
    kPlaneAlongZ = 1,
    kPlaneAlongX = 2,
    kPlaneAlongY = 3,
    kPlaneGeneralYZ = 4,
    kPlaneGeneralXZ = 5,
};

/// The kind that suits a plane's normal: along an axis when the other two components are 0, otherwise the projection
/// across the component of largest magnitude (x before y before z on a tie). A zero normal gives `kPlaneGeneralXY`.
ZURTL_API std::int32_t GetPlaneKind(const Vector3& normal);

/// The segment p0 to p1 with its bounds as the caller stored them.
struct Edge {
    const Vector3* vertex[2];
    Box3D bounds;

    [[nodiscard]] Vector3 GetDirection() const { return *vertex[1] - *vertex[0]; }
};

struct Triangle3D {
    const Vector3* vertex[3];

    [[nodiscard]] Box3D GetBounds() const {
        const Vector3 &p0 = *vertex[0], &p1 = *vertex[1], &p2 = *vertex[2];
        return Box3D::FromBounds(Max(Max(p0, p1), p2), Min(Min(p0, p1), p2));
    }
};

struct Edge3D {
    const Vector3* vertex[2];
};

/// The points within `radius` of the segment from `origin` to `origin + direction`.
struct Capsule3D {
    Vector3 origin;
    Vector3 direction;
    float radius;
};

/// True when the boxes overlap on every axis; the comparisons are closed, so boxes that touch overlap. A NaN
/// coordinate gives false, as does the empty `mt::Box3D::g_impossible` against any finite box.
ZURTL_API bool IntersectBoxBox(const Box3D& a, const Box3D& b);
/// min ≤ p ≤ max on every axis; a NaN coordinate gives false.
ZURTL_API bool IntersectBoxPoint(const Box3D& box, const Vector3& p);
/// Conservative: the box overlaps the sphere's bounding box, so a sphere near a corner may be reported.
ZURTL_API bool IntersectBoxSphere_(const Box3D& box, const Sphere3D& s);
/// Strictly inside: a point on the surface is outside.
ZURTL_API bool IntersectSpherePoint(const Vector3& p, const Sphere3D& s);
/// Conservative: the box overlaps the face's stored bounds.
ZURTL_API bool IntersectBoxFace_(const Box3D& box, const Face& f);
/// Conservative: the box overlaps the edge's stored bounds.
ZURTL_API bool IntersectBoxEdge_(const Box3D& box, const Edge& e);
/// Conservative: the box overlaps the triangle's bounds.
ZURTL_API bool IntersectBoxTriangle_(const Box3D& box, const Triangle3D& t);

} // namespace mt
