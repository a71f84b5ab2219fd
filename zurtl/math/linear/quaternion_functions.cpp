/*
 * Turns rotation matrices and yaw, pitch and roll into quaternions, and blends between two
 * quaternions. The conversions share the sign convention of row-vector matrices, where a positive
 * turn about x makes m23 − m32 positive.
 */
#include <zurtl/math/linear/matrix_functions.h>

#include <algorithm>
#include <cmath>

namespace mt {

Quaternion Matrix4::MakeQuaternion() const {
    const float m[3][3] = {{m11, m12, m13}, {m21, m22, m23}, {m31, m32, m33}};
    const float trace = m11 + m22 + m33;
    // For a rotation the trace is 4w² − 1, so here w exceeds 1/2 and the division is well
    // conditioned. A quarter turn about z has trace 1, giving w = z ≈ 0.707.
    if (trace > 0) {
        float s = std::sqrt(trace + 1);
        const float w = s / 2;
        s = 0.5f / s;
        return {(m23 - m32) * s, (m31 - m13) * s, (m12 - m21) * s, w};
    }
    // Build from the largest diagonal element, which keeps the square root away from zero.
    constexpr int kNext[3] = {1, 2, 0};
    int i = 0;
    if (m22 > m11) i = 1;
    if (m33 > m[i][i]) i = 2;
    // Cyclic order keeps the sign of w consistent with the branch above: i = 1 gives m31 − m13.
    const int j = kNext[i], k = kNext[j];
    float q[3];
    float s = std::sqrt(m[i][i] - (m[j][j] + m[k][k]) + 1);
    q[i] = s / 2;
    if (s != 0) s = 0.5f / s;
    const float w = (m[j][k] - m[k][j]) * s;
    q[j] = (m[i][j] + m[j][i]) * s;
    q[k] = (m[i][k] + m[k][i]) * s;
    return {q[0], q[1], q[2], w};
}

Quaternion* QuaternionSlerp(Quaternion* out, const Quaternion* a, const Quaternion* b, float t) {
    constexpr float kLinearBelow = 0.001f;
    float cosom = a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
    Quaternion to = *b;
    // q and −q are the same rotation; negating one end picks the shorter arc.
    if (cosom < 0) {
        cosom = -cosom;
        to = {-to.x, -to.y, -to.z, -to.w};
    }
    float s0, s1;
    // Below about 2.6° between the quaternions, sinom nears zero and the division would lose
    // precision or give NaN.
    if (1 - cosom <= kLinearBelow) {
        s0 = 1 - t;
        s1 = t;
    } else {
        const float omega = std::acos(std::clamp(cosom, -1.0f, 1.0f));
        const float sinom = std::sin(omega);
        s0 = std::sin((1 - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    const Quaternion from = *a;
    *out = {s0 * from.x + s1 * to.x, s0 * from.y + s1 * to.y, s0 * from.z + s1 * to.z, s0 * from.w + s1 * to.w};
    return out;
}

Quaternion* QuaternionRotationYawPitchRoll(Quaternion* out, float yaw, float pitch, float roll) {
    // Quaternions use half angles: a yaw of π/2 alone gives (0, 0.707, 0, 0.707).
    const float sy = std::sin(yaw / 2), cy = std::cos(yaw / 2);
    const float sp = std::sin(pitch / 2), cp = std::cos(pitch / 2);
    const float sr = std::sin(roll / 2), cr = std::cos(roll / 2);
    *out = {sr * sy * cp + cr * sp * cy, cr * sy * cp - sr * sp * cy, sr * cp * cy - cr * sp * sy,
            sr * sp * sy + cr * cp * cy};
    return out;
}

} // namespace mt
