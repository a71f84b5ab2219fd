#include <zurtl/math/linear/vector_functions.h>

#include <xmmintrin.h>

// The batch transforms keep the matrix in registers and turn four points at a time from x, y, z triples into one
// register per coordinate. Both paths do the same operations in the same order, so a point's result does not depend
// on where it falls in the batch.
namespace mt {
namespace {

#define ZURTL_SHUFFLE(a, b, c, d) _MM_SHUFFLE(d, c, b, a)

constexpr unsigned kBatch = 4;
constexpr float kResetBound = 1'000'000.0f;

struct Soa {
    __m128 x, y, z;
};

// Twelve floats, four points, into one register per coordinate.
inline Soa LoadFour(const Vector3* in) {
    const float* p = &in->x;
    const __m128 v0 = _mm_loadu_ps(p), v1 = _mm_loadu_ps(p + 4), v2 = _mm_loadu_ps(p + 8);
    const __m128 x = _mm_shuffle_ps(v0, _mm_shuffle_ps(v1, v2, ZURTL_SHUFFLE(2, 2, 1, 1)), ZURTL_SHUFFLE(0, 3, 0, 2));
    const __m128 y = _mm_shuffle_ps(_mm_shuffle_ps(v0, v1, ZURTL_SHUFFLE(1, 1, 0, 0)),
                                    _mm_shuffle_ps(v1, v2, ZURTL_SHUFFLE(3, 3, 2, 2)), ZURTL_SHUFFLE(0, 2, 0, 2));
    const __m128 z = _mm_shuffle_ps(_mm_shuffle_ps(v0, v1, ZURTL_SHUFFLE(2, 2, 1, 1)), v2, ZURTL_SHUFFLE(0, 2, 0, 3));
    return {x, y, z};
}

inline void StoreFour(Vector3* out, const Soa& v) {
    float* p = &out->x;
    const __m128 w0 = _mm_shuffle_ps(_mm_shuffle_ps(v.x, v.y, ZURTL_SHUFFLE(0, 0, 0, 0)),
                                     _mm_shuffle_ps(v.z, v.x, ZURTL_SHUFFLE(0, 0, 1, 1)), ZURTL_SHUFFLE(0, 2, 0, 2));
    const __m128 w1 = _mm_shuffle_ps(_mm_shuffle_ps(v.y, v.z, ZURTL_SHUFFLE(1, 1, 1, 1)),
                                     _mm_shuffle_ps(v.x, v.y, ZURTL_SHUFFLE(2, 2, 2, 2)), ZURTL_SHUFFLE(0, 2, 0, 2));
    const __m128 w2 = _mm_shuffle_ps(_mm_shuffle_ps(v.z, v.x, ZURTL_SHUFFLE(2, 2, 3, 3)),
                                     _mm_shuffle_ps(v.y, v.z, ZURTL_SHUFFLE(3, 3, 3, 3)), ZURTL_SHUFFLE(0, 2, 0, 2));
    _mm_storeu_ps(p, w0);
    _mm_storeu_ps(p + 4, w1);
    _mm_storeu_ps(p + 8, w2);
}

// ((x·a + y·b) + z·c) + d, the order of both paths.
inline __m128 Combine(const Soa& v, __m128 a, __m128 b, __m128 c, __m128 d) {
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(v.x, a), _mm_mul_ps(v.y, b)), _mm_mul_ps(v.z, c)), d);
}
inline float Combine(const Vector3& v, float a, float b, float c, float d) {
    return ((v.x * a + v.y * b) + v.z * c) + d;
}

inline void Include(Vector3& high, Vector3& low, const Vector3& p) {
    Box3D box = Box3D::FromBounds(high, low);
    box.Include(p);
    high = box.max;
    low = box.min;
}

inline Vector3 Affine(const Vector3& v, const MatrixAf& m) {
    return {Combine(v, m.m11, m.m21, m.m31, m.m41), Combine(v, m.m12, m.m22, m.m32, m.m42),
            Combine(v, m.m13, m.m23, m.m33, m.m43)};
}

inline Vector3 Projective(const Vector3& v, const Matrix4& m) {
    const float w = Combine(v, m.m14, m.m24, m.m34, m.m44);
    return {Combine(v, m.m11, m.m21, m.m31, m.m41) / w, Combine(v, m.m12, m.m22, m.m32, m.m42) / w,
            Combine(v, m.m13, m.m23, m.m33, m.m43) / w};
}

} // namespace

void Vec3Multiply(Vector3* out, const Vector3* in, const MatrixAf* m, unsigned count, Vector3* boxMax,
                  Vector3* boxMin) {
    if (boxMax) {
        for (unsigned i = 0; i < count; ++i) {
            out[i] = Affine(in[i], *m);
            Include(*boxMax, *boxMin, out[i]);
        }
        return;
    }
    const __m128 e0 = _mm_set1_ps(m->m11), e1 = _mm_set1_ps(m->m21), e2 = _mm_set1_ps(m->m31), e3 = _mm_set1_ps(m->m41);
    const __m128 e4 = _mm_set1_ps(m->m12), e5 = _mm_set1_ps(m->m22), e6 = _mm_set1_ps(m->m32), e7 = _mm_set1_ps(m->m42);
    const __m128 e8 = _mm_set1_ps(m->m13), e9 = _mm_set1_ps(m->m23), e10 = _mm_set1_ps(m->m33),
                 e11 = _mm_set1_ps(m->m43);
    unsigned i = 0;
    for (; i + kBatch <= count; i += kBatch) {
        const Soa v = LoadFour(in + i);
        StoreFour(out + i, {Combine(v, e0, e1, e2, e3), Combine(v, e4, e5, e6, e7), Combine(v, e8, e9, e10, e11)});
    }
    for (; i < count; ++i) out[i] = Affine(in[i], *m);
}

void Vec3Multiply(Vector3* out, const Vector3* in, const Matrix4* m, unsigned count, Vector3* boxMax, Vector3* boxMin) {
    if (boxMin) {
        *boxMax = {-kResetBound, -kResetBound, -kResetBound};
        *boxMin = {kResetBound, kResetBound, kResetBound};
        for (unsigned i = 0; i < count; ++i) {
            out[i] = Projective(in[i], *m);
            Include(*boxMax, *boxMin, out[i]);
        }
        return;
    }
    const __m128 c11 = _mm_set1_ps(m->m11), c21 = _mm_set1_ps(m->m21), c31 = _mm_set1_ps(m->m31),
                 c41 = _mm_set1_ps(m->m41);
    const __m128 c12 = _mm_set1_ps(m->m12), c22 = _mm_set1_ps(m->m22), c32 = _mm_set1_ps(m->m32),
                 c42 = _mm_set1_ps(m->m42);
    const __m128 c13 = _mm_set1_ps(m->m13), c23 = _mm_set1_ps(m->m23), c33 = _mm_set1_ps(m->m33),
                 c43 = _mm_set1_ps(m->m43);
    const __m128 c14 = _mm_set1_ps(m->m14), c24 = _mm_set1_ps(m->m24), c34 = _mm_set1_ps(m->m34),
                 c44 = _mm_set1_ps(m->m44);
    unsigned i = 0;
    for (; i + kBatch <= count; i += kBatch) {
        const Soa v = LoadFour(in + i);
        const __m128 w = Combine(v, c14, c24, c34, c44);
        StoreFour(out + i,
                  {_mm_div_ps(Combine(v, c11, c21, c31, c41), w), _mm_div_ps(Combine(v, c12, c22, c32, c42), w),
                   _mm_div_ps(Combine(v, c13, c23, c33, c43), w)});
    }
    for (; i < count; ++i) out[i] = Projective(in[i], *m);
}

} // namespace mt
