/*
 * Keeps a loop of vertices together with its plane, and moves, clips or splits it. Cutting sorts
 * the vertices into front, back and on the plane, then walks the edges from i to i + 1, wrapping
 * at the end, and adds a point where an edge passes from one side to the other. `clip` changes the
 * polygon in place, while `split` leaves it alone and allocates two new ones. Neither recomputes
 * the plane.
 */
#include <zurtl/math/geometry/polygon.h>

#include <zurtl/math/linear/matrix_functions.h>
#include <zurtl/math/linear/routines.h>

namespace mt {
namespace {

// A vertex this close to the cut counts as lying on it, so a cut passing just beside a vertex adds
// no second point there.
constexpr float kThickness = 0.001f;

enum Side { kSideFront, kSideBack, kSideOn };

Side SideOf(const Plane3D& plane, const Vector3& p) {
    const float distance = plane.Distance(p);
    if (distance > kThickness) return kSideFront;
    if (distance < -kThickness) return kSideBack;
    return kSideOn;
}

// p and q must lie on opposite sides, which keeps the divisor away from zero. With distances 3 and
// −1 the divisor is −4, and the result is p + 0.75 · dir.
Vector3 Crossing(const Plane3D& plane, const Vector3& p, const Vector3& q) {
    const Vector3 dir = q - p;
    return p - dir * (plane.Distance(p) / Dot(Vector3(plane.a, plane.b, plane.c), dir));
}

// An edge that ends on the plane needs no crossing: that vertex is itself the cut point.
bool Opposite(Side a, Side b) { return (a == kSideFront && b == kSideBack) || (a == kSideBack && b == kSideFront); }

std::vector<Side> Sides(const Plane3D& plane, const std::vector<Vector3>& vertices) {
    std::vector<Side> sides;
    sides.reserve(vertices.size());
    for (const Vector3& v : vertices) sides.push_back(SideOf(plane, v));
    return sides;
}

} // namespace

Polygon3::Polygon3(const Plane3D& plane_) : plane(plane_) {}

Polygon3::Polygon3(const std::vector<Vector3>& vertices_) : vertices(vertices_) { update_plane(); }

Polygon3::Polygon3(const Vector3* vertices_, unsigned count) : vertices(vertices_, vertices_ + count) {
    update_plane();
}

Polygon3::Polygon3(const Vector3& p, const Vector3& q, const Vector3& r) {
    vertices.reserve(3);
    vertices.push_back(p);
    vertices.push_back(q);
    vertices.push_back(r);
    update_plane();
}

// Swapping with a temporary also releases the storage, which `vertices.clear()` would keep. The
// plane stays as it was.
void Polygon3::clear() { std::vector<Vector3>().swap(vertices); }

void Polygon3::reserve(unsigned n) { vertices.reserve(n); }

// Only the first three vertices define the plane, so they must not be collinear. Code that edits
// `vertices` directly has to call this itself.
void Polygon3::update_plane() {
    plane = vertices.size() < 3 ? Plane3D(0, 0, 0, 0) : Plane3D(vertices[0], vertices[1], vertices[2], true);
}

Polygon3& Polygon3::operator*=(const MatrixAf& m) {
    for (Vector3& v : vertices)
        v = {m.m11 * v.x + m.m21 * v.y + m.m31 * v.z + m.m41, m.m12 * v.x + m.m22 * v.y + m.m32 * v.z + m.m42,
             m.m13 * v.x + m.m23 * v.y + m.m33 * v.z + m.m43};
    // A plane, as a column, moves by the inverse from the left: the row (a, b, c, d) times its transpose.
    const Matrix4 forward = ToMatrix4(m);
    Matrix4 inverse;
    math_unit<float>::rout.mat4_inverse(&inverse, &forward);
    // The inverse of an affine matrix has exactly this last column; setting it removes rounding,
    // which would let d leak into the normal.
    inverse.m14 = inverse.m24 = inverse.m34 = 0, inverse.m44 = 1;
    const Matrix4 transposed(inverse.m11, inverse.m21, inverse.m31, inverse.m41, inverse.m12, inverse.m22, inverse.m32,
                             inverse.m42, inverse.m13, inverse.m23, inverse.m33, inverse.m43, inverse.m14, inverse.m24,
                             inverse.m34, inverse.m44);
    const Vector4 coefficients(plane.a, plane.b, plane.c, plane.d);
    Vector4 moved;
    // Moving the plane x = 2, stored as (1, 0, 0, −2), by 5 along x gives d = −5 − 2 = −7, the
    // plane x = 7.
    math_unit<float>::rout.vec4_mul_mat4(&moved, &transposed, &coefficients);
    plane = {moved.x, moved.y, moved.z, moved.w};
    return *this;
}

void Polygon3::clip(const Plane3D& cut, Polygon3KeepEnum keep) {
    if (keep == kKeepAll || vertices.empty()) return;
    const std::vector<Side> sides = Sides(cut, vertices);
    const Side kept = keep == kKeepFront ? kSideFront : kSideBack;
    bool anyFront = false, anyBack = false, anyKept = false;
    for (Side s : sides) {
        anyFront |= s == kSideFront;
        anyBack |= s == kSideBack;
        anyKept |= s == kept;
    }
    // A polygon lying wholly on the plane is kept unchanged, whichever side was asked for.
    if (!anyFront && !anyBack) return;
    if (!anyKept) {
        clear();
        return;
    }
    std::vector<Vector3> result;
    result.reserve(vertices.size() + 1);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const std::size_t j = (i + 1) % vertices.size();
        // Vertex first, then crossing, keeps the loop in order. Keeping x > 1 of the square (0,
        // 0), (4, 0), (4, 4), (0, 4) yields (1, 0), (4, 0), (4, 4), (1, 4).
        if (sides[i] == kept || sides[i] == kSideOn) result.push_back(vertices[i]);
        if (Opposite(sides[i], sides[j])) result.push_back(Crossing(cut, vertices[i], vertices[j]));
    }
    vertices.swap(result);
}

// `front` and `back` are written only for `kSpanning`, and the caller then owns both polygons. An
// empty polygon answers `kOnPlane`.
class_t_enum Polygon3::split(const Plane3D& cut, Polygon3** front, Polygon3** back) const {
    const std::vector<Side> sides = Sides(cut, vertices);
    bool anyFront = false, anyBack = false;
    for (Side s : sides) anyFront |= s == kSideFront, anyBack |= s == kSideBack;
    if (!anyFront && !anyBack) return kOnPlane;
    if (!anyBack) return kFront;
    if (!anyFront) return kBack;

    std::vector<Vector3> frontPart, backPart;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const std::size_t j = (i + 1) % vertices.size();
        // A vertex on the plane passes both conditions and goes into both parts.
        if (sides[i] != kSideBack) frontPart.push_back(vertices[i]);
        if (sides[i] != kSideFront) backPart.push_back(vertices[i]);
        if (Opposite(sides[i], sides[j])) {
            // Computed once, so the two parts share exactly the same point along the cut.
            const Vector3 crossing = Crossing(cut, vertices[i], vertices[j]);
            frontPart.push_back(crossing);
            backPart.push_back(crossing);
        }
    }
    auto* f = new Polygon3(plane);
    f->vertices.swap(frontPart);
    auto* b = new Polygon3(plane);
    b->vertices.swap(backPart);
    *front = f;
    *back = b;
    return kSpanning;
}

} // namespace mt
