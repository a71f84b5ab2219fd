/*
 * Chooses the projection that suits a plane and answers cheap overlap tests, those for faces,
 * edges and triangles by handing bounds to `IntersectBoxBox`.
 */
#include <zurtl/math/geometry/primitives.h>

#include <cmath>

namespace mt {

PointInfo::~PointInfo() = default;

std::int32_t GetPlaneKind(const Vector3& n) {
    if (n.x == 0 && n.y == 0 && n.z != 0) return kPlaneAlongZ;
    if (n.y == 0 && n.z == 0 && n.x != 0) return kPlaneAlongX;
    if (n.x == 0 && n.z == 0 && n.y != 0) return kPlaneAlongY;
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Dropping the largest component keeps the projected shape from collapsing to a line: (3, -3,
    // 1) ties on x and y and gives YZ. The `> 0` checks let a zero normal fall through to the last
    // return.
    if (ax >= ay && ax >= az && ax > 0) return kPlaneGeneralYZ;
    if (ay >= az && ay > 0) return kPlaneGeneralXZ;
    return kPlaneGeneralXY;
}

// The y axis first, then x, then z, as the box overlap does; a NaN fails every comparison.
bool IntersectBoxPoint(const Box3D& box, const Vector3& p) {
    return box.min.y <= p.y && p.y <= box.max.y && box.min.x <= p.x && p.x <= box.max.x && box.min.z <= p.z &&
           p.z <= box.max.z;
}

// x, y, z, unlike the box overlap.
bool IntersectBoxSphere_(const Box3D& box, const Sphere3D& s) {
    const Vector3& c = s.center;
    const float r = s.radius;
    // For a box reaching (1, 1, 1) from (-1, -1, -1), a unit sphere at (1.9, 1.9, 0) passes, as
    // 0.9 <= 1, though the nearest edge is about 1.27 away.
    return box.max.x >= c.x - r && box.min.x <= c.x + r && box.max.y >= c.y - r && box.min.y <= c.y + r &&
           box.max.z >= c.z - r && box.min.z <= c.z + r;
}

bool IntersectSpherePoint(const Vector3& p, const Sphere3D& s) {
    // Comparing squares needs no root; with radius 0 even the centre fails, since 0 < 0 is false.
    return (p - s.center).LengthSq() < s.radius * s.radius;
}

// The vertices are not read, so bounds left stale after a vertex moves give a stale answer.
bool IntersectBoxFace_(const Box3D& box, const Face& f) { return IntersectBoxBox(box, f.bounds); }

bool IntersectBoxEdge_(const Box3D& box, const Edge& e) { return IntersectBoxBox(box, e.bounds); }

// Unlike the face and edge tests, this derives the bounds from the vertices on each call, so moved
// vertices count at once.
bool IntersectBoxTriangle_(const Box3D& box, const Triangle3D& t) { return IntersectBoxBox(box, t.GetBounds()); }

} // namespace mt
