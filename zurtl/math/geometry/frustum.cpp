/*
 * Builds a viewing volume from camera numbers or from a view and projection pair, and tests boxes,
 * spheres, points and segments against it. The first way computes the corners and fits the planes
 * to them; the second reads the planes out of the combined matrix and finds the corners by undoing
 * it. Both finish by refreshing the sign masks that the axis-aligned box test reads, so code that
 * changes a plane must refresh them too. Multiplying by a matrix carries the corners and refits
 * the planes.
 */
#include <zurtl/math/geometry/frustum.h>

#include <zurtl/math/linear/routines.h>

#include <cmath>

namespace mt {
namespace {

constexpr float kBoxMargin = 0.01f;
constexpr float kSegmentMargin = 0.01f;

// The three corners that each plane passes through, in the order that makes its normal point outward.
constexpr int kPlaneCorners[Frustum::kFaces][3] = {{2, 0, 6}, {3, 7, 1}, {2, 6, 3}, {0, 1, 4}, {6, 4, 7}, {2, 3, 0}};

const routines<float>& Rout() { return math_unit<float>::rout; }

// Steps of four floats walk down a column, which relies on the matrix storing its cells row by row
// without gaps. Taken as a plane, the column's value at a point is one clip coordinate of that
// point.
Plane3D Column(const Matrix4& k, int c) {
    const float* e = &k.m11 + c;
    return {e[0], e[4], e[8], e[12]};
}

// Unit normals turn plane values into true distances, so that margins and sphere radii can be
// compared with them. A zero normal is returned unchanged to avoid dividing by zero.
Plane3D Normalized(Plane3D p) {
    const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    if (length == 0) return p;
    const float inverse = 1 / length;
    return {p.a * inverse, p.b * inverse, p.c * inverse, p.d * inverse};
}

Vector3 Row(const Matrix4& m, int r) {
    const float* e = &m.m11 + 4 * r;
    return {e[0], e[1], e[2]};
}

Vector3 Projected(const Vector4& v) { return {v.x / v.w, v.y / v.w, v.z / v.w}; }

} // namespace

Frustum::Frustum(const Matrix4& view, float zNear, float zFar, float fov, float aspect) {
    Set(view, zNear, zFar, fov, aspect);
}

Frustum::Frustum(const Matrix4& view, const Matrix4& projection) { Set(view, projection); }

void Frustum::Set(const Matrix4& view, float zNear, float zFar, float fov, float aspect) {
    Matrix4 camera;
    Rout().mat4_inverse(&camera, &view);
    const Vector3 right = Row(camera, 0), up = Row(camera, 1), ahead = Row(camera, 2), position = Row(camera, 3);
    // With a fov of π/2 the tangent is 1, so for zNear 1 and aspect 2 corner 6 lies 1 ahead, 1 up
    // and 2 to the right of the camera.
    const float t = std::tan(fov * 0.5f);
    for (int k = 0; k < kVertices; ++k) {
        const float e = (k & 1) ? zFar : zNear;
        const float h = (k & 4) ? e * t : -(e * t);
        const float w = (k & 2) ? e * t * aspect : -(e * t * aspect);
        m_vertices[k] = position + ahead * e + up * h + right * w;
    }
    PlanesFromVertices();
}

void Frustum::Set(const Matrix4& view, const Matrix4& projection) {
    Matrix4 k;
    Rout().mat4_mul(&k, &view, &projection);
    const Plane3D c1 = Column(k, 0), c2 = Column(k, 1), c3 = Column(k, 2), c4 = Column(k, 3);
    auto combine = [](const Plane3D& p, float sp, const Plane3D& q, float sq) {
        return Normalized({p.a * sp + q.a * sq, p.b * sp + q.b * sq, p.c * sp + q.c * sq, p.d * sp + q.d * sq});
    };
    // Each visibility bound is rewritten as a value that is positive outside: z ≥ 0 becomes −z,
    // and x ≤ w becomes x − w. That is what makes the normals point outward.
    m_planes[kNear] = combine(c3, -1, c4, 0);
    m_planes[kFar] = combine(c3, 1, c4, -1);
    m_planes[kRight] = combine(c1, 1, c4, -1);
    m_planes[kLeft] = combine(c1, -1, c4, -1);
    m_planes[kTop] = combine(c2, 1, c4, -1);
    m_planes[kBottom] = combine(c2, -1, c4, -1);

    Matrix4 inverse;
    Rout().mat4_inverse(&inverse, &k);
    for (int i = 0; i < kVertices; ++i) {
        // Depth runs from 0 to 1 while x and y run from −1 to 1; index 6 gives (1, 1, 0), the near
        // right top corner.
        const Vector4 clip((i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f, (i & 1) ? 1.0f : 0.0f, 1.0f);
        Vector4 world;
        Rout().vec4_mul_mat4(&world, &inverse, &clip);
        m_vertices[i] = Projected(world);
    }
    UpdateMasks();
}

// Needs all eight corners filled in first, since their average serves as the inner point that
// decides which way each plane faces.
void Frustum::PlanesFromVertices() {
    Vector3 centre(0, 0, 0);
    for (const Vector3& v : m_vertices) centre += v;
    centre *= 1.0f / kVertices;
    for (int i = 0; i < kFaces; ++i) {
        const int* c = kPlaneCorners[i];
        Plane3D plane(m_vertices[c[0]], m_vertices[c[1]], m_vertices[c[2]], true);
        // A mirroring transform reverses the corners' winding; the normals must still point out of the volume.
        if (plane.Distance(centre) > 0) plane = {-plane.a, -plane.b, -plane.c, -plane.d};
        m_planes[i] = plane;
    }
    UpdateMasks();
}

void Frustum::UpdateMasks() {
    for (int i = 0; i < kFaces; ++i) {
        const Plane3D& p = m_planes[i];
        m_masks[i] = (p.a > 0 ? 1u : 0u) | (p.b > 0 ? 2u : 0u) | (p.c > 0 ? 4u : 0u);
    }
}

bool Frustum::IntersectFast(const Box3D& box) const {
    for (int i = 0; i < kFaces; ++i) {
        // A set bit picks the minimum: the corner deepest on the plane's inner side.
        const std::uint32_t mask = m_masks[i];
        // If even this corner is beyond the plane, the whole box is. For a normal of (1, 0, 0) the
        // mask is 1 and min.x is taken; the other two choices are multiplied by zero and do not
        // matter.
        const Vector3 corner((mask & 1) ? box.min.x : box.max.x, (mask & 2) ? box.min.y : box.max.y,
                             (mask & 4) ? box.min.z : box.max.z);
        if (m_planes[i].Distance(corner) > kBoxMargin) return false;
    }
    return true;
}

bool Frustum::Intersect(const Box3D& box) const {
    if (!IntersectFast(box)) return false;
    // The planes alone can pass a large box lying diagonally off a corner of the volume; checking
    // the box's own six sides rejects more of these.
    auto allBeyond = [this](auto beyond) {
        for (const Vector3& v : m_vertices)
            if (!beyond(v)) return false;
        return true;
    };
    if (allBeyond([&](const Vector3& v) { return v.x <= box.min.x; })) return false;
    if (allBeyond([&](const Vector3& v) { return v.y <= box.min.y; })) return false;
    if (allBeyond([&](const Vector3& v) { return v.z <= box.min.z; })) return false;
    if (allBeyond([&](const Vector3& v) { return v.x >= box.max.x; })) return false;
    if (allBeyond([&](const Vector3& v) { return v.y >= box.max.y; })) return false;
    if (allBeyond([&](const Vector3& v) { return v.z >= box.max.z; })) return false;
    return true;
}

bool Frustum::Intersect(const Sphere3D& sphere) const {
    for (const Plane3D& p : m_planes)
        if (p.Distance(sphere.center) > sphere.radius) return false;
    return true;
}

bool Frustum::Intersect(const Vector3& point) const {
    for (const Plane3D& p : m_planes)
        if (p.Distance(point) > 0) return false;
    return true;
}

bool Frustum::Intersect(const Vector3& a, const Vector3& b) const {
    // Both ends must be outside the same plane. Ends outside two different planes prove nothing,
    // as the segment between them may still cut through the volume.
    for (const Plane3D& p : m_planes)
        if (p.Distance(a) > kSegmentMargin && p.Distance(b) > kSegmentMargin) return false;
    return true;
}

bool Frustum::IntersectFast(const Obb& box) const {
    if (box.empty) return false;
    const Vector3 centre(box.matrix.m41, box.matrix.m42, box.matrix.m43);
    for (const Plane3D& p : m_planes)
        if (p.Distance(centre - box.GetFarthestOffset({p.a, p.b, p.c})) > 0) return false;
    return true;
}

// For radius 2, a distance of −5 leaves the sphere inside that plane, −1 makes it crossing and 3
// ends the search as outside. Crossing is only noted, because a later plane may still exclude the
// sphere.
class_t_enum Frustum::Classify(const Sphere3D& sphere) const {
    bool crossing = false;
    for (const Plane3D& p : m_planes) {
        const float distance = p.Distance(sphere.center);
        if (distance > sphere.radius) return kOutside;
        // Touching from outside is a meeting; touching from inside is not.
        if (distance > -sphere.radius) crossing = true;
    }
    return crossing ? kCrossing : kInside;
}

// Dividing by w lets the matrix be a projective one. Planes are refitted rather than transformed,
// which avoids needing the matrix's inverse.
Frustum Frustum::operator*(const Matrix4& m) const {
    Frustum carried;
    for (int i = 0; i < kVertices; ++i) {
        const Vector3& v = m_vertices[i];
        const Vector4 point(v.x, v.y, v.z, 1.0f);
        Vector4 moved;
        Rout().vec4_mul_mat4(&moved, &m, &point);
        carried.m_vertices[i] = Projected(moved);
    }
    carried.PlanesFromVertices();
    return carried;
}

// An affine matrix keeps w at 1, so no division is needed.
Frustum Frustum::operator*(const MatrixAf& m) const {
    Frustum carried;
    for (int i = 0; i < kVertices; ++i) {
        const Vector3& v = m_vertices[i];
        carried.m_vertices[i] = {m.m11 * v.x + m.m21 * v.y + m.m31 * v.z + m.m41,
                                 m.m12 * v.x + m.m22 * v.y + m.m32 * v.z + m.m42,
                                 m.m13 * v.x + m.m23 * v.y + m.m33 * v.z + m.m43};
    }
    carried.PlanesFromVertices();
    return carried;
}

} // namespace mt
