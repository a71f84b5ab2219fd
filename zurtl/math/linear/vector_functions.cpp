/*
 * Wraps the value-style vector operations in pointer-style functions, and writes out the plane,
 * four-dimensional cross and matrix products by component. Each single-vector result is complete
 * before it is stored through out. Vec3TransformCoord and Vec4Multiply take their products from
 * the routine table instead.
 */
#include <zurtl/math/linear/vector_functions.h>

#include <zurtl/math/linear/routines.h>

namespace mt {

float Vec3Dot(const Vector3* a, const Vector3* b) { return Dot(*a, *b); }
float Vec3LengthSq(const Vector3& v) { return v.LengthSq(); }
float Vec3Length(const Vector3* v) { return v->Length(); }

Vector3* Vec3Cross(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = Cross(*a, *b);
    return out;
}

Vector3* Vec3Normalize(Vector3* out, const Vector3* v) {
    *out = v->Normalized();
    return out;
}

Vector3* Vec3Maximalize(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = Max(*a, *b);
    return out;
}

Vector3* Vec3Minimalize(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = Min(*a, *b);
    return out;
}

Vector3* Vec3Lerp(Vector3* out, const Vector3* a, const Vector3* b, float t) {
    *out = Lerp(*a, *b, t);
    return out;
}

// With v->w at 1 this is the plane equation at a point; at 0, d drops out and only the normal
// counts, as for a direction.
float PlaneDot(const Plane3D* p, const Vector4* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w; }

Vector4* Vec4Cross(Vector4* out, const Vector4& u, const Vector4& v, const Vector4& w) {
    // The six 2x2 minors of v and w, shared by the four 3x3 expansions along u below. For the x, y
    // and z unit vectors only d is 1, giving (0, 0, 0, -1).
    const float a = v.x * w.y - v.y * w.x;
    const float b = v.x * w.z - v.z * w.x;
    const float c = v.x * w.w - v.w * w.x;
    const float d = v.y * w.z - v.z * w.y;
    const float e = v.y * w.w - v.w * w.y;
    const float f = v.z * w.w - v.w * w.z;
    *out = {u.y * f - u.z * e + u.w * d, -u.x * f + u.z * c - u.w * b, u.x * e - u.y * c + u.w * a,
            -u.x * d + u.y * b - u.z * a};
    return out;
}

Vector4* Vec4Transform(Vector4* out, const Vector4* v, const Matrix4* m) {
    const Vector4 in = *v;
    *out = {in.x * m->m11 + in.y * m->m21 + in.z * m->m31 + in.w * m->m41,
            in.x * m->m12 + in.y * m->m22 + in.z * m->m32 + in.w * m->m42,
            in.x * m->m13 + in.y * m->m23 + in.z * m->m33 + in.w * m->m43,
            in.x * m->m14 + in.y * m->m24 + in.z * m->m34 + in.w * m->m44};
    return out;
}

void Vec3TransformCoord_(Vector3* out, const Vector3* v, const Matrix4* m) {
    const Vector3 in = *v;
    // The input's implied w is 1, so row 4 is added unscaled. A w of 0 here gives infinities or
    // NaNs.
    const float w = in.x * m->m14 + in.y * m->m24 + in.z * m->m34 + m->m44;
    *out = {(in.x * m->m11 + in.y * m->m21 + in.z * m->m31 + m->m41) / w,
            (in.x * m->m12 + in.y * m->m22 + in.z * m->m32 + m->m42) / w,
            (in.x * m->m13 + in.y * m->m23 + in.z * m->m33 + m->m43) / w};
}

Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix4* m) {
    const Vector4 point(v->x, v->y, v->z, 1.0f);
    Vector4 r;
    math_unit<float>::rout.vec4_mul_mat4(&r, m, &point);
    // One division and three products, so the last bits can differ from Vec3TransformCoord_, which
    // divides each component.
    const float inverseW = 1.0f / r.w;
    *out = {r.x * inverseW, r.y * inverseW, r.z * inverseW};
    return out;
}

void Vec4Multiply(Vector4* out, const Vector4* in, const Matrix4* m, unsigned count, Vector4* boxMax, Vector4* boxMin) {
    for (unsigned i = 0; i < count; ++i) math_unit<float>::rout.vec4_mul_mat4(&out[i], m, &in[i]);
    // boxMin alone decides whether bounds are wanted; when it is set, boxMax must be valid too. A
    // count of 0 leaves both untouched.
    if (!boxMin || count == 0) return;
    // Starting from the first result needs no sentinel values: x results 1 and 3 give low 1, high
    // 3.
    Vector4 high = out[0], low = out[0];
    for (unsigned i = 1; i < count; ++i) {
        const Vector4& v = out[i];
        if (v.x > high.x) high.x = v.x;
        if (v.y > high.y) high.y = v.y;
        if (v.z > high.z) high.z = v.z;
        if (v.w > high.w) high.w = v.w;
        if (v.x < low.x) low.x = v.x;
        if (v.y < low.y) low.y = v.y;
        if (v.z < low.z) low.z = v.z;
        if (v.w < low.w) low.w = v.w;
    }
    *boxMax = high;
    *boxMin = low;
}

} // namespace mt
