/*
 * Turns each change of a frame into a new local matrix followed by the change pass. The position
 * and scale setters read the matrix relative to rel, alter it and pass it to SetMatrix. That
 * stores it directly when rel is the parent, and otherwise goes through world space and
 * PlaceWorld.
 */
#include <zurtl/math/frames/mt_frame.h>

#include <zurtl/math/frames/internal/affine.h>

#include <cmath>

namespace mt {
namespace {

// Gives the axis (x, y, z), a row of the Matrix4 form, the length `length` without turning it.
void ResizeAxis(float& x, float& y, float& z, float length) {
    // For the axis (3, 0, 4) and length 10 the factor is 10 / 5 = 2, giving (6, 0, 8).
    const float factor = length / std::sqrt(x * x + y * y + z * z);
    x *= factor, y *= factor, z *= factor;
}

} // namespace

MTFrame::MTFrame(BaseFrame* parent, const Matrix4* matrix) {
    if (parent) parent->AddChild(this);
    // Linking comes first, so that the matrix is taken relative to a parent the frame already has.
    if (matrix) SetMatrix(*matrix, parent);
}

MTFrame::~MTFrame() = default;

MatrixAf* MTFrame::GetMatrix(MatrixAf* out, const BaseFrame* rel) const { return MatrixFrom(m_local, out, rel); }

const MatrixAf& MTFrame::GetWorldMatrix() const { return WorldFrom(m_local); }

void MTFrame::SetMatrix(const MatrixAf& m, const BaseFrame* rel) {
    if (rel == m_parent) {
        m_local = m;
        // A root's local matrix is also its world matrix, so the cache is filled without a
        // product.
        if (!m_parent) m_world = m;
        NotifyChanged();
        return;
    }
    PlaceWorld(rel ? frame_detail::Multiply(m, rel->GetWorldMatrix()) : m);
}

void MTFrame::SetMatrix(const Matrix4& m, const BaseFrame* rel) { SetMatrix(ToMatrixAf(m), rel); }

void MTFrame::PlaceWorld(const MatrixAf& world) {
    m_world = world;
    // World is local × parent's world, so the parent's inverse is applied on the right. With an
    // unrotated, unscaled parent at x = 10, a world x of 12 gives a local x of 2.
    m_local = m_parent ? frame_detail::Multiply(world, frame_detail::Inverse(m_parent->GetWorldMatrix())) : world;
    NotifyChanged();
}

void MTFrame::Transform(const MatrixAf& m, const BaseFrame* rel) {
    if (rel != this) {
        MatrixAf current;
        GetMatrix(&current, rel);
        SetMatrix(frame_detail::Multiply(current, m), rel);
        return;
    }
    // About the frame's own origin: the rotation applies after the world's, and m's translation, turned by m's own
    // rotation, is added to the world position.
    const MatrixAf& w = GetWorldMatrix();
    MatrixAf turned = frame_detail::Multiply(w, m);
    const Vector3 shift(m.m41 * m.m11 + m.m42 * m.m21 + m.m43 * m.m31, m.m41 * m.m12 + m.m42 * m.m22 + m.m43 * m.m32,
                        m.m41 * m.m13 + m.m42 * m.m23 + m.m43 * m.m33);
    // The product above also swung the position about the world origin, so its translation row is
    // replaced by the old position plus the shift.
    turned.m41 = w.m41 + shift.x;
    turned.m42 = w.m42 + shift.y;
    turned.m43 = w.m43 + shift.z;
    PlaceWorld(turned);
}

void MTFrame::Transform(const Matrix4& m, const BaseFrame* rel) { Transform(ToMatrixAf(m), rel); }

void MTFrame::SetPos(const Vector3& p, const BaseFrame* rel) {
    MatrixAf m;
    GetMatrix(&m, rel);
    m.m41 = p.x, m.m42 = p.y, m.m43 = p.z;
    SetMatrix(m, rel);
}

void MTFrame::AddPos(const Vector3& d, const BaseFrame* rel) {
    MatrixAf m;
    GetMatrix(&m, rel);
    m.m41 += d.x, m.m42 += d.y, m.m43 += d.z;
    SetMatrix(m, rel);
}

void MTFrame::SetScale(const Vector3& s, const BaseFrame* rel) {
    MatrixAf m;
    GetMatrix(&m, rel);
    // Rows are the frame's own axes, so resizing them leaves the position alone.
    ResizeAxis(m.m11, m.m12, m.m13, s.x);
    ResizeAxis(m.m21, m.m22, m.m23, s.y);
    ResizeAxis(m.m31, m.m32, m.m33, s.z);
    SetMatrix(m, rel);
}

void MTFrame::Scaling(const Vector3& s, const BaseFrame* rel) {
    MatrixAf m;
    GetMatrix(&m, rel);
    // Columns are rel's axes, so the position scales too: (1, 2, 3) with factors (2, 1, 1) becomes
    // (2, 2, 3). Unequal factors can shear a rotated frame.
    m.m11 *= s.x, m.m21 *= s.x, m.m31 *= s.x, m.m41 *= s.x;
    m.m12 *= s.y, m.m22 *= s.y, m.m32 *= s.y, m.m42 *= s.y;
    m.m13 *= s.z, m.m23 *= s.z, m.m33 *= s.z, m.m43 *= s.z;
    SetMatrix(m, rel);
}

} // namespace mt
