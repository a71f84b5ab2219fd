#include <zurtl/math/geometry/obb.h>

#include <zurtl/math/linear/light_functions.h>
#include <zurtl/math/linear/routines.h>
#include <zurtl/math/linear/vector_functions.h>
#include <zurtl/math/math_exception.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace mt {
namespace {

// Two axes whose cross product is smaller than this share of their lengths count as one direction when a flat box is
// given a solid frame.
constexpr float kIndependentSinSq = 1e-6f;

const routines<float>& Rout() { return math_unit<float>::rout; }

const Box3D kCube = Box3D::FromBounds(Vector3::x1y1z1, -Vector3::x1y1z1);

bool IsValid(const Box3D& b) { return b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z; }

void SetRow(Matrix4& m, int k, const Vector3& v) {
    float* row = &m.m11 + 4 * k;
    row[0] = v.x, row[1] = v.y, row[2] = v.z;
}

Vector3 Row(const Matrix4& m, int k) {
    const float* row = &m.m11 + 4 * k;
    return {row[0], row[1], row[2]};
}

Vector3 Transformed(const Vector3& p, const Matrix4& m) {
    Vector3 out;
    Vec3TransformCoord_(&out, &p, &m);
    return out;
}

// The axis-aligned bounds of the box carried by m; an invalid box gives the empty bounds.
Box3D TransformBox(const Box3D& box, const Matrix4& m) {
    Box3D result = Box3D::FromBounds({-FLT_MAX, -FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX});
    if (!IsValid(box)) return result;
    const Vector3 translation = Row(m, 3);
    float lo[3] = {translation.x, translation.y, translation.z}, hi[3] = {lo[0], lo[1], lo[2]};
    const float bmin[3] = {box.min.x, box.min.y, box.min.z}, bmax[3] = {box.max.x, box.max.y, box.max.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const float mji = (&m.m11)[4 * j + i];
            const float e = mji * bmin[j], f = mji * bmax[j];
            if (f <= e)
                lo[i] += f, hi[i] += e;
            else
                lo[i] += e, hi[i] += f;
        }
    return Box3D::FromBounds({hi[0], hi[1], hi[2]}, {lo[0], lo[1], lo[2]});
}

// The bounds of the box of matrix m in the space that `inverse` leads to.
Box3D BoundsIn(const Matrix4& m, const Matrix4& inverse) {
    Matrix4 p;
    Rout().mat4_mul(&p, &m, &inverse);
    const Vector3 half(std::fabs(p.m11) + std::fabs(p.m21) + std::fabs(p.m31),
                       std::fabs(p.m12) + std::fabs(p.m22) + std::fabs(p.m32),
                       std::fabs(p.m13) + std::fabs(p.m23) + std::fabs(p.m33));
    const Vector3 centre = Row(p, 3);
    return Box3D::FromBounds(centre + half, centre - half);
}

// The space in which a box grows: its own matrix and the cube, or for a flat box, which has no usable inverse, a
// frame whose flat axes are replaced by unit axes across the others, and the box's bounds in that frame.
struct GrowthSpace {
    Matrix4 frame;
    Matrix4 inverse;
    Box3D start;
};

Matrix4 SolidFrame(const Obb& box) {
    Matrix4 frame = box.matrix;
    Vector3 axes[3] = {box.GetAxis(0), box.GetAxis(1), box.GetAxis(2)};
    int solid[3], count = 0, flat[3], flats = 0;
    for (int k = 0; k < 3; ++k) {
        if (!box.IsFlatAxis(k))
            solid[count++] = k;
        else
            flat[flats++] = k;
    }
    if (count == 2) {
        const Vector3 &u = axes[solid[0]], &v = axes[solid[1]];
        const Vector3 n = Cross(u, v);
        if (n.LengthSq() > kIndependentSinSq * u.LengthSq() * v.LengthSq()) {
            SetRow(frame, flat[0], n.Normalized());
            return frame;
        }
        // Two parallel axes span no more than one.
        flat[flats++] = solid[1];
        if (flat[1] < flat[0]) std::swap(flat[0], flat[1]);
        count = 1;
    }
    if (count == 1) {
        Vector3 across;
        Vec3Perpendicular(&across, &axes[solid[0]]);
        SetRow(frame, flat[0], across);
        SetRow(frame, flat[1], Cross(axes[solid[0]], across).Normalized());
        return frame;
    }
    for (int k = 0; k < 3; ++k) SetRow(frame, k, k == 0 ? Vector3::x1y0z0 : k == 1 ? Vector3::x0y1z0 : Vector3::x0y0z1);
    return frame;
}

GrowthSpace SpaceOf(const Obb& box, const Matrix4* inverse) {
    GrowthSpace space;
    if (!box.IsFlat()) {
        space.frame = box.matrix;
        if (inverse)
            space.inverse = *inverse;
        else
            Rout().mat4_inverse(&space.inverse, &box.matrix);
        space.start = kCube;
        return space;
    }
    space.frame = SolidFrame(box);
    Rout().mat4_inverse(&space.inverse, &space.frame);
    space.start = BoundsIn(box.matrix, space.inverse);
    return space;
}

} // namespace

Obb::Obb(const Box3D& box) : Obb() {
    if (!IsValid(box)) return;
    const Vector3 half = (box.max - box.min) * 0.5f, centre = (box.max + box.min) * 0.5f;
    *this = Obb({half.x, 0, 0}, {0, half.y, 0}, {0, 0, half.z}, centre);
}

void Obb::ComputeFromBoxMat(const Box3D& box, const Matrix4& m) {
    const Matrix4 carrier = m; // m may be this box's own matrix
    *this = Obb(box);
    if (!empty) Rout().mat4_mul(&matrix, &matrix, &carrier);
}

void Obb::Compute(const Vector3& from, const Vector3& to, float s1, float s2) {
    empty = false;
    matrix = Matrix4::ms_identity;
    const Vector3 h = (to - from) * 0.5f;
    Vector3 across;
    Vec3Perpendicular(&across, &h);
    const Vector3 a1 = across * s1;
    // From the unit perpendicular, not from a1, which is zero when s1 is: the width s2 must not vanish with it.
    const Vector3 a0 = Cross(across, h).Normalized() * s2;
    SetRow(matrix, 0, s1 < 0 ? -a0 : a0);
    SetRow(matrix, 1, a1);
    SetRow(matrix, 2, h);
    SetRow(matrix, 3, from + h);
}

Vector3 Obb::operator[](int i) const {
    Vector3 offset = (i & 1) ? GetAxis(0) : -GetAxis(0);
    offset += (i & 2) ? GetAxis(1) : -GetAxis(1);
    offset += (i & 4) ? GetAxis(2) : -GetAxis(2);
    return offset;
}

Vector3 Obb::GetVertex(int i) const {
    Vector3 v = GetCenter();
    for (int k = 0; k < 3; ++k) v += (i & (1 << k)) ? GetAxis(k) : -GetAxis(k);
    return v;
}

Matrix4 Obb::GetVertexBasis(int i) const {
    Matrix4 basis = Matrix4::ms_identity;
    for (int k = 0; k < 3; ++k) SetRow(basis, k, (i & (1 << k)) ? -GetAxis(k) : GetAxis(k));
    return basis;
}

void Obb::Analyse(Vector3* halfExtents, Matrix4* frame) const {
    if (empty) {
        *halfExtents = Vector3::x0y0z0;
        *frame = Matrix4::ms_identity;
        return;
    }
    float length[3];
    *frame = matrix;
    for (int k = 0; k < 3; ++k) {
        const Vector3 axis = GetAxis(k);
        const float lengthSq = axis.LengthSq();
        length[k] = lengthSq > 0 ? std::sqrt(lengthSq) : 0.0f;
        SetRow(*frame, k, axis.Normalized());
    }
    *halfExtents = Vector3(length[0], length[1], length[2]);
}

void Obb::Include(const Vector3& p) { IncludeWith(p, nullptr); }
void Obb::Include(const Box3D& b) { IncludeWith(b, nullptr); }
void Obb::Include(const Obb& o) { IncludeWith(o, nullptr); }

void Obb::IncludeWith(const Vector3& p, const Matrix4* inverse) {
    if (empty) return;
    const GrowthSpace space = SpaceOf(*this, inverse);
    Box3D grown = space.start;
    grown.Include(Transformed(p, space.inverse));
    ComputeFromBoxMat(grown, space.frame);
}

void Obb::IncludeWith(const Box3D& b, const Matrix4* inverse) {
    if (empty) {
        if (IsValid(b)) *this = Obb(b);
        return;
    }
    const GrowthSpace space = SpaceOf(*this, inverse);
    Box3D grown = space.start;
    grown.IncludeBox(TransformBox(b, space.inverse));
    ComputeFromBoxMat(grown, space.frame);
}

void Obb::IncludeWith(const Obb& o, const Matrix4* inverse) {
    if (o.empty) return;
    if (empty) {
        matrix = o.matrix;
        empty = false;
        return;
    }
    const GrowthSpace space = SpaceOf(*this, inverse);
    Box3D grown = space.start;
    grown.IncludeBox(BoundsIn(o.matrix, space.inverse));
    ComputeFromBoxMat(grown, space.frame);
}

bool Obb::GetProjectionInterval(const Vector3& n, float& min, float& max) const {
    if (empty) return false;
    const float r = std::fabs(Dot(GetAxis(0), n)) + std::fabs(Dot(GetAxis(1), n)) + std::fabs(Dot(GetAxis(2), n));
    const float m = Dot(GetCenter(), n);
    min = m - r;
    max = m + r;
    return true;
}

Box3D Obb::GetBounds() const {
    if (empty) return Box3D::g_impossible;
    const Vector3 a0 = GetAxis(0), a1 = GetAxis(1), a2 = GetAxis(2), c = GetCenter();
    const Vector3 half(std::fabs(a0.x) + std::fabs(a1.x) + std::fabs(a2.x),
                       std::fabs(a0.y) + std::fabs(a1.y) + std::fabs(a2.y),
                       std::fabs(a0.z) + std::fabs(a1.z) + std::fabs(a2.z));
    return Box3D::FromBounds(c + half, c - half);
}

bool Obb::IsFlatAxis(int k) const {
    const float longest = std::max({GetAxis(0).LengthSq(), GetAxis(1).LengthSq(), GetAxis(2).LengthSq()});
    return longest == 0 || GetAxis(k).LengthSq() < kFlatAxisShareSq * longest;
}

bool Obb::IsFlat() const { return IsFlatAxis(0) || IsFlatAxis(1) || IsFlatAxis(2); }

bool Obb::GetFlatRectangle(Vector3& p, Vector3& q, Vector3& r) const {
    const Vector3 a0 = GetAxis(0), a1 = GetAxis(1), a2 = GetAxis(2), c = GetCenter();
    Vector3 u, v;
    if (IsFlatAxis(1))
        u = a0, v = a2;
    else if (IsFlatAxis(0))
        u = a1, v = a2;
    else if (IsFlatAxis(2))
        u = a0, v = a1;
    else
        return false;
    p = c + u - v;
    q = c + u + v;
    r = c - u - v;
    return true;
}

ObbInv::ObbInv(const Obb& box) : Obb(box) { UpdateInverse(); }

void ObbInv::UpdateInverse() {
    const float volume = Dot(GetAxis(0), Cross(GetAxis(1), GetAxis(2)));
    if (volume == 0 && IsFlat()) {
        const Matrix4 frame = SolidFrame(*this);
        Rout().mat4_inverse(&inverse, &frame);
        return;
    }
    Rout().mat4_inverse(&inverse, &matrix);
}

// Each growth refreshes the inverse: a stale one would measure the next point against the old box, over-growing it,
// and the point tests would miss points inside the new one. Growing never fails: a box whose axes were dependent
// before it grew has no inverse to refresh, and keeps the one its owner gave it.
void ObbInv::RefreshInverse() {
    try {
        UpdateInverse();
    } catch (const noInverseMatrix&) {
        // The owner's inverse stays: there is none better.
    }
}
void ObbInv::Include(const Vector3& p) {
    IncludeWith(p, &inverse);
    RefreshInverse();
}
void ObbInv::Include(const Box3D& b) {
    IncludeWith(b, &inverse);
    RefreshInverse();
}
void ObbInv::Include(const Obb& o) {
    IncludeWith(o, &inverse);
    RefreshInverse();
}

Vector3 ObbInv::GetNearestPointIn(const Vector3& p) const {
    Vector3 q = Transformed(p, inverse);
    q = Vector3(std::clamp(q.x, -1.0f, 1.0f), std::clamp(q.y, -1.0f, 1.0f), std::clamp(q.z, -1.0f, 1.0f));
    return Transformed(q, matrix);
}

Vector3 ObbInv::GetNearestPointOut(const Vector3& p) const {
    Vector3 q = Transformed(p, inverse);
    const float ax = std::fabs(q.x), ay = std::fabs(q.y), az = std::fabs(q.z);
    float& dominant = az >= std::max(ax, ay) ? q.z : (ax > ay && ax > az ? q.x : q.y);
    dominant = dominant >= 0 ? 1.0f : -1.0f;
    return Transformed(q, matrix);
}

} // namespace mt
