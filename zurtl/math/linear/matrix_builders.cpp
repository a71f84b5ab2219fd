/*
 * Builds translation, scale and rotation matrices and combines them into object transforms, as
 * Matrix4 or as the smaller MatrixAf. A Matrix4 acts on row vectors, so its translation sits in
 * m41, m42, m43 and the left factor of a product acts first. Euler codes go through one 3x3 in
 * column-vector form, which Matrix4 takes transposed and MatrixAf takes as it stands. Angles and
 * EulerAngles are in degrees, while the bare float angles of the axis functions are in radians.
 * Matrix4 products and the inverse run through the table in math_unit<float>::rout; everything
 * else is computed here.
 */
#include <zurtl/math/linear/matrix_builders.h>

#include <zurtl/math/linear/routines.h>

#include <cmath>
#include <utility>

namespace mt {
namespace {

// The rotation of an Euler code as a 3x3 for column vectors, indexed [row][column].
struct Rotation3 {
    // The row picks the output coordinate and the column the input one, so m[1][0] corresponds to
    // m12 of a Matrix4.
    float m[3][3];
};

// The code packs, from bit 0: the frame, the repetition, the parity and, in bits 3-4, the first axis.
Rotation3 EulerRotation(const EulerAngles& angles) {
    // Two bits can hold 3, so a fourth entry sends that value to axis 0 and keeps the lookups
    // below in range.
    constexpr int kFirstAxis[4] = {0, 1, 2, 0};
    constexpr int kNextAxis[4] = {1, 2, 0, 1};
    const std::uint32_t code = angles.order;
    const bool rotatingFrame = (code & 1u) != 0;
    const bool repeated = (code & 2u) != 0;
    const int parity = (code & 4u) != 0 ? 1 : 0;
    const int i = kFirstAxis[(code >> 3) & 3u];
    // i, j and k are always three different axes. For i = 2, parity 0 gives j = kNextAxis[2] = 0
    // and k = kNextAxis[3] = 1; parity 1 swaps them. The fourth entry of kNextAxis exists for this
    // i + 1 = 3.
    const int j = kNextAxis[i + parity];
    const int k = kNextAxis[i + 1 - parity];

    float x = angles.x, y = angles.y, z = angles.z;
    // Turns about moving axes equal the same turns about fixed axes in reverse order, so swapping
    // the outer angles lets one set of formulas serve both frames.
    if (rotatingFrame) std::swap(x, z);
    // With odd parity i, j, k run against the cyclic order, which mirrors the formulas; negated
    // angles restore the sense of each turn.
    if (parity) x = -x, y = -y, z = -z;
    const float ti = x * kDegreesToRadians, tj = y * kDegreesToRadians, th = z * kDegreesToRadians;
    const float ci = std::cos(ti), cj = std::cos(tj), ch = std::cos(th);
    const float si = std::sin(ti), sj = std::sin(tj), sh = std::sin(th);
    const float cc = ci * ch, cs = ci * sh, sc = si * ch, ss = si * sh;

    Rotation3 r{};
    auto& m = r.m;
    if (repeated) {
        // The third turn is about axis i again. With a middle angle of 0 the outer two add up:
        // m[j][j] becomes cc - ss, the cosine of their sum.
        m[i][i] = cj, m[i][j] = sj * si, m[i][k] = sj * ci;
        m[j][i] = sj * sh, m[j][j] = -cj * ss + cc, m[j][k] = -cj * cs - sc;
        m[k][i] = -sj * ch, m[k][j] = cj * sc + cs, m[k][k] = cj * cc - ss;
    } else {
        // Three different axes: the turn about i acts first, then j, then k.
        m[i][i] = cj * ch, m[i][j] = sj * sc - cs, m[i][k] = sj * cc + ss;
        m[j][i] = cj * sh, m[j][j] = sj * ss + cc, m[j][k] = sj * cs - sc;
        m[k][i] = -sj, m[k][j] = cj * si, m[k][k] = cj * ci;
    }
    return r;
}

EulerAngles RollPitchYaw(const Angles& angles) {
    return {angles.roll, angles.pitch, angles.yaw, EulerAngles::kRollPitchYaw};
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 product;
    math_unit<float>::rout.mat4_mul(&product, &a, &b);
    return product;
}

MatrixAf AffineFromRotation(const Rotation3& r) {
    const auto& m = r.m;
    // MatrixAf lists its elements as m11, m21, m31, m41 and so on, one output coordinate per row,
    // so no transpose is needed; the zero ending each row is the translation.
    return {m[0][0], m[0][1], m[0][2], 0, m[1][0], m[1][1], m[1][2], 0, m[2][0], m[2][1], m[2][2], 0};
}

} // namespace

Matrix4 MatrixTranslation(const Vector3& t) { return MatrixTranslation(t.x, t.y, t.z); }

Matrix4 MatrixTranslation(float x, float y, float z) {
    Matrix4 m = Matrix4::ms_identity;
    m.m41 = x, m.m42 = y, m.m43 = z;
    return m;
}

Matrix4 MatrixScale(const Vector3& s) { return MatrixScale(s.x, s.y, s.z); }

Matrix4 MatrixScale(float x, float y, float z) {
    Matrix4 m = Matrix4::ms_identity;
    m.m11 = x, m.m22 = y, m.m33 = z;
    return m;
}

Matrix4 MatrixRotateX(float a) {
    Matrix4 m = Matrix4::ms_identity;
    const float c = std::cos(a), s = std::sin(a);
    // A quarter turn takes +y to +z; likewise MatrixRotateY takes +z to +x and MatrixRotateZ takes
    // +x to +y.
    m.m22 = c, m.m23 = s, m.m32 = -s, m.m33 = c;
    return m;
}

Matrix4 MatrixRotateY(float a) {
    Matrix4 m = Matrix4::ms_identity;
    const float c = std::cos(a), s = std::sin(a);
    m.m11 = c, m.m13 = -s, m.m31 = s, m.m33 = c;
    return m;
}

Matrix4 MatrixRotateZ(float a) {
    Matrix4 m = Matrix4::ms_identity;
    const float c = std::cos(a), s = std::sin(a);
    m.m11 = c, m.m12 = s, m.m21 = -s, m.m22 = c;
    return m;
}

Matrix4* MatrixRotationX(Matrix4* out, float a) {
    *out = MatrixRotateX(a);
    return out;
}

Matrix4* MatrixRotationY(Matrix4* out, float a) {
    *out = MatrixRotateY(a);
    return out;
}

Matrix4* MatrixRotationZ(Matrix4* out, float a) {
    *out = MatrixRotateZ(a);
    return out;
}

namespace {

// The rotation about axis n whose sine is s and whose cosine is 1 − t.
Matrix4 AxisRotation(const Vector3& n, float s, float t) {
    const float x = n.x, y = n.y, z = n.z;
    Matrix4 m = Matrix4::ms_identity;
    // n must have unit length, as nothing here normalizes it. For n = (0, 0, 1) this reduces to
    // MatrixRotateZ, with m12 = s and m21 = -s.
    m.m11 = x * x * t + 1 - t, m.m12 = x * y * t + z * s, m.m13 = x * z * t - y * s;
    m.m21 = x * y * t - z * s, m.m22 = y * y * t + 1 - t, m.m23 = y * z * t + x * s;
    m.m31 = x * z * t + y * s, m.m32 = y * z * t - x * s, m.m33 = z * z * t + 1 - t;
    return m;
}

} // namespace

Matrix4 MatrixRotateAxis(const Vector3& n, float a) { return AxisRotation(n, std::sin(a), 1 - std::cos(a)); }

Matrix4 MatrixRotateRay(const Vector3& from, const Vector3& to) {
    constexpr float kParallel = 0.00001f;
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    Vector3 u = Cross(a, b);
    float s;
    // A cross product this short gives no dependable axis, so one is chosen instead and the sine
    // is taken as 0.
    if (std::fabs(u.x) < kParallel && std::fabs(u.y) < kParallel && std::fabs(u.z) < kParallel) {
        // Parallel or opposite: turn about the axis that is most nearly perpendicular to a.
        Vector3 e = Vector3::x1y0z0;
        float smallest = std::fabs(a.x);
        if (std::fabs(a.y) < smallest) e = Vector3::x0y1z0, smallest = std::fabs(a.y);
        if (std::fabs(a.z) < smallest) e = Vector3::x0y0z1;
        // Removing the part of e along a leaves a true perpendicular, which the opposite case
        // needs: from (1, 0, 0) to (-1, 0, 0), u is (0, 1, 0) and 1 - Dot(a, b) is 2, a half turn
        // with m11 = -1. For equal directions that factor is 0 and any axis yields the identity.
        u = (e - a * Dot(a, e)).Normalized();
        s = 0;
    } else {
        // a and b are unit vectors, so the length of their cross product is the sine of the angle
        // between them.
        s = u.Length();
        u = u.Normalized();
    }
    return AxisRotation(u, s, 1 - Dot(a, b));
}

Matrix4 MatrixRotate(const Angles& angles) {
    const float r = angles.roll * kDegreesToRadians;
    const float p = angles.pitch * kDegreesToRadians;
    const float y = angles.yaw * kDegreesToRadians;
    const float cr = std::cos(r), sr = std::sin(r), cp = std::cos(p), sp = std::sin(p), cy = std::cos(y),
                sy = std::sin(y);
    Matrix4 m = Matrix4::ms_identity;
    // The closed form of roll about z, then pitch about x, then yaw about y.
    m.m11 = sy * sr * sp + cy * cr, m.m12 = sr * cp, m.m13 = sr * cy * sp - sy * cr;
    m.m21 = sy * cr * sp - sr * cy, m.m22 = cp * cr, m.m23 = cy * cr * sp + sy * sr;
    m.m31 = sy * cp, m.m32 = -sp, m.m33 = cy * cp;
    return m;
}

Matrix4 MatrixRotateYPR(float yaw, float pitch, float roll) { return MatrixRotate(Angles(roll, pitch, yaw)); }

Matrix4 MatrixRotate(const EulerAngles& angles) {
    const auto& m = EulerRotation(angles).m;
    return {m[0][0], m[1][0], m[2][0], 0, m[0][1], m[1][1], m[2][1], 0, m[0][2], m[1][2], m[2][2], 0, 0, 0, 0, 1};
}

Matrix4 MatrixDirectTransform(const Vector3& pos, const Angles& angles) {
    return Multiply(MatrixRotate(RollPitchYaw(angles)), MatrixTranslation(pos));
}

Matrix4 MatrixDirectTransform(const Vector3& pos, const Angles& angles, const Vector3& scale) {
    return Multiply(Multiply(MatrixScale(scale), MatrixRotate(RollPitchYaw(angles))), MatrixTranslation(pos));
}

Matrix4 MatrixInverseTransform(const Vector3& pos, const Angles& angles) {
    const Matrix4 direct = MatrixDirectTransform(pos, angles);
    Matrix4 inverse;
    math_unit<float>::rout.mat4_inverse(&inverse, &direct);
    return inverse;
}

MatrixAf MatrixRotateAf(const Angles& angles) {
    const Matrix4 m = MatrixRotate(angles);
    // The transpose into MatrixAf's element order, with no translation.
    return {m.m11, m.m21, m.m31, 0, m.m12, m.m22, m.m32, 0, m.m13, m.m23, m.m33, 0};
}

MatrixAf MatrixAf::MatrixRotate(const Angles& angles) { return MatrixRotateAf(angles); }

MatrixAf MatrixAf::MatrixRotate(const EulerAngles& angles) { return AffineFromRotation(EulerRotation(angles)); }

MatrixAf MatrixAf::MatrixDirectTransform(const Vector3& pos, const Angles& angles) {
    MatrixAf m = MatrixRotate(RollPitchYaw(angles));
    // Written straight into the translation, which the rotation left at 0, so no matrix product is
    // needed.
    m.m41 = pos.x, m.m42 = pos.y, m.m43 = pos.z;
    return m;
}

MatrixAf MatrixAf::MatrixDirectTransform(const Vector3& pos, const Angles& angles, const Vector3& scale) {
    MatrixAf m = MatrixDirectTransform(pos, angles);
    // Column j of the rotation scales the point's coordinate j.
    m.m11 *= scale.x, m.m12 *= scale.x, m.m13 *= scale.x;
    // m41, m42 and m43 stay unscaled: the scale acts before the rotation and leaves the position
    // alone, as in the Matrix4 version.
    m.m21 *= scale.y, m.m22 *= scale.y, m.m23 *= scale.y;
    m.m31 *= scale.z, m.m32 *= scale.z, m.m33 *= scale.z;
    return m;
}

} // namespace mt
