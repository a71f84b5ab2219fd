/*
 * Answers whether an oriented box touches a point, an aligned box, a sphere, a plane, a face or
 * another oriented box. The point tests carry the point into box space, or turn to the rectangle
 * of a flat box. The other member tests look for an axis along which the two shapes lie apart, and
 * answer true when no tested axis separates them. Except for the sphere, axes keep their own
 * length, since scaling an axis scales both sides of a comparison alike. The free functions at the
 * end forward to the member tests or combine them.
 */
#include <zurtl/math/geometry/obb_overlap.h>

#include <zurtl/math/geometry/triangle_tests.h>
#include <zurtl/math/linear/routines.h>
#include <zurtl/math/linear/vector_functions.h>

#include <cmath>
#include <initializer_list>

namespace mt {
namespace {

// The interval of the face's vertices along n, and of the parallelogram's fourth corner when `triangle` is clear. One
// pass: the first value sets both ends, each later one lowers the minimum or else raises the maximum.
void ProjectFace(const Face& f, bool triangle, const Vector3& n, float& min, float& max) {
    const Vector3 &p0 = *f.vertex[0], &p1 = *f.vertex[1], &p2 = *f.vertex[2];
    min = max = Dot(n, p0);
    auto add = [&](float x) {
        if (x < min)
            min = x;
        else if (x > max)
            max = x;
    };
    add(Dot(n, p1));
    add(Dot(n, p2));
    // This corner lies opposite p0, so p0 must be the one joined to both p1 and p2: (0, 0), (1, 0)
    // and (0, 1) give (1, 1).
    if (!triangle) add(Dot(n, p1 + p2 - p0));
}

// Strict comparisons make touching count as overlap: [0, 1] and [1, 2] are not apart.
bool Apart(float minA, float maxA, float minB, float maxB) { return maxA < minB || maxB < minA; }

} // namespace

// In box space one bound of 1 serves each axis, whatever its length: with a0 = (2, 0, 0), the
// other axes along y and z and the centre at the origin, x = 3 becomes 1.5 and lies outside.
bool Obb::ContainsInBoxSpace(const Vector3& p, const Matrix4& inverse) const {
    Vector3 q;
    Vec3TransformCoord_(&q, &p, &inverse);
    // Written so that the NaN of a singular inverse answers false.
    return std::fabs(q.x) <= 1 && std::fabs(q.y) <= 1 && std::fabs(q.z) <= 1;
}

bool Obb::IntersectWithPoint(const Vector3& p) const {
    if (empty) return false;
    Vector3 corner, next, other;
    // Flatness is settled before the inversion, because a zero axis leaves the matrix without an
    // inverse.
    if (GetFlatRectangle(corner, next, other))
        return PointBelongsTriangle(corner, next, other, false, p, nullptr, nullptr);
    Matrix4 inverse;
    math_unit<float>::rout.mat4_inverse(&inverse, &matrix);
    return ContainsInBoxSpace(p, inverse);
}

bool ObbInv::IntersectWithPoint(const Vector3& p) const {
    if (empty) return false;
    Vector3 corner, next, other;
    if (GetFlatRectangle(corner, next, other))
        return PointBelongsTriangle(corner, next, other, false, p, nullptr, nullptr);
    // Relies on the stored inverse, so `matrix` must not have changed since that was last
    // computed.
    return ContainsInBoxSpace(p, inverse);
}

bool Obb::IntersectWithBox(const Box3D& b) const {
    if (empty) return false;
    if (b.max.x < b.min.x || b.max.y < b.min.y || b.max.z < b.min.z) return false;
    const Vector3 a[3] = {GetAxis(0), GetAxis(1), GetAxis(2)}, c = GetCenter();
    const Vector3 e(std::fabs(a[0].x) + std::fabs(a[1].x) + std::fabs(a[2].x),
                    std::fabs(a[0].y) + std::fabs(a[1].y) + std::fabs(a[2].y),
                    std::fabs(a[0].z) + std::fabs(a[1].z) + std::fabs(a[2].z));
    if (c.y + e.y < b.min.y || c.y - e.y > b.max.y || c.x + e.x < b.min.x || c.x - e.x > b.max.x ||
        c.z + e.z < b.min.z || c.z - e.z > b.max.z)
        return false;
    // With orthogonal axes S·a_k is |a_k|², so the corner c + S lies on all three positive faces
    // and c − S on all three negative ones. One corner each therefore serves the whole loop.
    const Vector3 S = a[0] + a[1] + a[2];
    for (const Vector3& axis : a) {
        Vector3 nearest, farthest;
        b.GetMinMaxVertex(axis, nearest, farthest);
        if (Dot(nearest - (c + S), axis) > 0 || Dot(farthest - (c - S), axis) < 0) return false;
    }
    return true;
}

bool Obb::IntersectWithSphere(const Sphere3D& s) const {
    if (empty) return false;
    const Vector3 c = GetCenter(), S = GetAxis(0) + GetAxis(1) + GetAxis(2);
    for (int k = 0; k < 3; ++k) {
        // Unit length makes the dot products distances that compare with the radius. For a cube of
        // half size 1 at the origin, a sphere of radius 1 at (1.9, 1.9, 1.9) is 0.9 beyond three
        // faces and passes, though the corner is about 1.56 away.
        const Vector3 u = GetAxis(k).Normalized();
        if (Dot(s.center - (c + S), u) > s.radius) return false;
        if (-Dot(s.center - (c - S), u) > s.radius) return false;
    }
    return true;
}

bool Obb::IntersectWithPlane(const Plane3D& pl) const {
    float min, max;
    if (!GetProjectionInterval(pl.GetNormal(), min, max)) return false;
    // Points of the plane satisfy n·x = −d, so the plane meets the box when −d falls within the
    // box's interval along n.
    return min <= -pl.d && -pl.d <= max;
}

bool Obb::IntersectWithFace(const Face& f, bool triangle) const {
    if (empty) return false;
    float boxMin, boxMax, faceMin, faceMax;
    GetProjectionInterval(f.plane.GetNormal(), boxMin, boxMax);
    if (!(boxMin <= -f.plane.d && -f.plane.d <= boxMax)) return false;
    const Vector3 c = GetCenter();
    for (int k = 0; k < 3; ++k) {
        const Vector3 a = GetAxis(k);
        // Orthogonal axes add nothing to each other's reach. With a = (2, 0, 0) and c = (5, 0, 0)
        // the interval is 10 ± 4, which is x from 3 to 7 scaled by 2.
        const float centre = Dot(c, a), reach = a.LengthSq();
        ProjectFace(f, triangle, a, faceMin, faceMax);
        if (Apart(centre - reach, centre + reach, faceMin, faceMax)) return false;
    }
    const Vector3 &p0 = *f.vertex[0], &p1 = *f.vertex[1], &p2 = *f.vertex[2];
    // For a parallelogram p2 − p1 is a diagonal. The extra axes do no harm, since a gap along any
    // axis proves the shapes apart.
    for (const Vector3& edge : {p1 - p0, p2 - p0, p2 - p1})
        for (int k = 0; k < 3; ++k) {
            // An edge parallel to the axis gives n = 0; both intervals shrink to 0 and separate
            // nothing.
            const Vector3 n = Cross(edge, GetAxis(k));
            GetProjectionInterval(n, boxMin, boxMax);
            ProjectFace(f, triangle, n, faceMin, faceMax);
            if (Apart(boxMin, boxMax, faceMin, faceMax)) return false;
        }
    return true;
}

bool Obb::IntersectWithOBB(const Obb& o) const {
    if (empty || o.empty) return false;
    const Vector3 D = o.GetCenter() - GetCenter();
    const Vector3 a[3] = {GetAxis(0), GetAxis(1), GetAxis(2)}, b[3] = {o.GetAxis(0), o.GetAxis(1), o.GetAxis(2)};
    const Vector3 S = a[0] + a[1] + a[2], T = b[0] + b[1] + b[2];
    for (const Vector3& axis : a) {
        const float R = std::fabs(Dot(b[0], axis)) + std::fabs(Dot(b[1], axis)) + std::fabs(Dot(b[2], axis));
        // Dot(S, axis) is the squared axis length. For two unit cubes of half size 1 with centres
        // 2 apart along x, 2 − 1 > 1 is false, so they touch.
        if (Dot(D - S, axis) > R || Dot(D + S, axis) + R < 0) return false;
    }
    for (const Vector3& axis : b) {
        const float R = std::fabs(Dot(a[0], axis)) + std::fabs(Dot(a[1], axis)) + std::fabs(Dot(a[2], axis));
        // The roles are swapped here, so the offset between the centres changes sign.
        if (Dot(-D - T, axis) > R || Dot(-D + T, axis) + R < 0) return false;
    }
    return true;
}

bool Obb::IntersectWithOBB_f(const Obb& o) const {
    if (empty || o.empty) return false;
    const Vector3 c = GetCenter(), oc = o.GetCenter(), S = GetAxis(0) + GetAxis(1) + GetAxis(2);
    for (int k = 0; k < 3; ++k) {
        const Vector3 axis = GetAxis(k), r = o.GetFarthestOffset(axis);
        if (Dot(oc - r - (c + S), axis) > 0) return false; // o's nearest corner lies beyond the far face
        if (Dot(oc + r - (c - S), axis) < 0) return false;
    }
    return true;
}

// The member is not virtual: an `ObbInv` passed here takes the `Obb` path and has its matrix
// inverted again.
bool IntersectObbPoint(const Obb& obb, const Vector3& p) { return obb.IntersectWithPoint(p); }
bool IntersectObbBox(const Obb& obb, const Box3D& box) { return obb.IntersectWithBox(box); }
bool IntersectObbSphere(const Obb& obb, const Sphere3D& s) { return obb.IntersectWithSphere(s); }
bool IntersectObbPlane(const Obb& obb, const Plane3D& plane) { return obb.IntersectWithPlane(plane); }
bool IntersectObbOBB_f(const Obb& a, const Obb& b) { return a.IntersectWithOBB_f(b); }
bool IntersectObbOBB(const Obb& a, const Obb& b) { return a.IntersectWithOBB_f(b) && b.IntersectWithOBB_f(a); }
bool IntersectObbFace_f(const Obb& obb, const Face& f) { return IntersectBoxBox(obb.GetBounds(), f.bounds); }
// The bounds test comes first to spare distant faces the edge crosses. With `triangle` clear, the
// stored bounds must cover the fourth corner too, or a box touching only there is rejected.
bool IntersectObbFace(const Obb& obb, const Face& f, bool triangle) {
    return IntersectObbFace_f(obb, f) && obb.IntersectWithFace(f, triangle);
}

} // namespace mt
