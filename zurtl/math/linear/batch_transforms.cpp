#include <zurtl/math/linear/vector_functions.h>

#include <zurtl/math/linear/internal/sse_shuffle.h>

#include <xmmintrin.h>

// The batch transforms work on four points, twelve floats, at a time and keep them in their x, y, z order: each of
// the three output registers holds the results of the points whose floats it covers, so each input register is
// spread so that every lane sees its own point's coordinate, and each matrix column is laid out in the lanes'
// pattern of x, y and z. Both paths do the same operations in the same order, so a point's result does not depend
// on where it falls in the batch.
namespace mt {
namespace {

constexpr unsigned kBatch = 4;
constexpr float kResetBound = 1'000'000.0f;

// One input coordinate per lane, for the point whose result lands in that lane: registers for points (0, 0, 0, 1),
// (1, 1, 2, 2) and (2, 3, 3, 3). Named one by one, so that they stay in registers.
struct Spread {
    __m128 x0, y0, z0, x1, y1, z1, x2, y2, z2;
};

inline Spread LoadFour(const Vector3* in) {
    const float* p = &in->x;
    // (x0 y0 z0 x1) (y1 z1 x2 y2) (z2 x3 y3 z3)
    const __m128 v0 = _mm_loadu_ps(p), v1 = _mm_loadu_ps(p + 4), v2 = _mm_loadu_ps(p + 8);
    const __m128 low = _mm_unpacklo_ps(v0, v1);                           // x0 y1 y0 z1
    const __m128 z01 = _mm_shuffle_ps(v0, v1, ZURTL_SHUFFLE(2, 2, 1, 1)); // z0 z0 z1 z1
    const __m128 x23 = _mm_shuffle_ps(v1, v2, ZURTL_SHUFFLE(2, 2, 1, 1)); // x2 x2 x3 x3
    const __m128 y23 = _mm_shuffle_ps(v1, v2, ZURTL_SHUFFLE(3, 3, 2, 2)); // y2 y2 y3 y3
    return {_mm_shuffle_ps(v0, v0, ZURTL_SHUFFLE(0, 0, 0, 3)),   _mm_shuffle_ps(low, low, ZURTL_SHUFFLE(2, 2, 2, 1)),
            _mm_shuffle_ps(z01, z01, ZURTL_SHUFFLE(0, 0, 0, 2)), _mm_shuffle_ps(v0, v1, ZURTL_SHUFFLE(3, 3, 2, 2)),
            _mm_shuffle_ps(v1, v1, ZURTL_SHUFFLE(0, 0, 3, 3)),   _mm_shuffle_ps(v1, v2, ZURTL_SHUFFLE(1, 1, 0, 0)),
            _mm_shuffle_ps(x23, x23, ZURTL_SHUFFLE(0, 2, 2, 2)), _mm_shuffle_ps(y23, y23, ZURTL_SHUFFLE(0, 2, 2, 2)),
            _mm_shuffle_ps(v2, v2, ZURTL_SHUFFLE(0, 3, 3, 3))};
}

// A row of the transform laid out for one output register: lane l holds the coefficient of the output component
// (x 0, y 1, z 2) that lane l carries. The three registers carry the components (x y z x), (y z x y), (z x y z).
inline __m128 Lanes(const float* component, int r) {
    return _mm_setr_ps(component[r % 3], component[(r + 1) % 3], component[(r + 2) % 3], component[r % 3]);
}

// The coefficients of x, y and z and the constant, per output register. Both matrix forms name their elements
// after the Matrix4 form, so element mJK multiplies input J (x, y, z, then the constant 1) into output K.
struct Columns {
    template <typename Matrix>
    explicit Columns(const Matrix& m) {
        const float byInput[4][3] = {
            {m.m11, m.m12, m.m13}, {m.m21, m.m22, m.m23}, {m.m31, m.m32, m.m33}, {m.m41, m.m42, m.m43}};
        x0 = Lanes(byInput[0], 0), y0 = Lanes(byInput[1], 0), z0 = Lanes(byInput[2], 0), t0 = Lanes(byInput[3], 0);
        x1 = Lanes(byInput[0], 1), y1 = Lanes(byInput[1], 1), z1 = Lanes(byInput[2], 1), t1 = Lanes(byInput[3], 1);
        x2 = Lanes(byInput[0], 2), y2 = Lanes(byInput[1], 2), z2 = Lanes(byInput[2], 2), t2 = Lanes(byInput[3], 2);
    }

    __m128 x0, y0, z0, t0, x1, y1, z1, t1, x2, y2, z2, t2;
};

// ((x·a + y·b) + z·c) + d, the order of both paths.
inline __m128 Combine(__m128 x, __m128 y, __m128 z, __m128 a, __m128 b, __m128 c, __m128 d) {
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, a), _mm_mul_ps(y, b)), _mm_mul_ps(z, c)), d);
}
inline float Combine(const Vector3& v, float a, float b, float c, float d) {
    return ((v.x * a + v.y * b) + v.z * c) + d;
}

// One by one, each result included into the box.
template <typename Transform>
void EachIntoBox(Vector3* out, const Vector3* in, unsigned count, Vector3& high, Vector3& low, Transform transform) {
    Box3D box = Box3D::FromBounds(high, low);
    for (unsigned i = 0; i < count; ++i) {
        out[i] = transform(in[i]);
        box.Include(out[i]);
    }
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

// The batch loops start at a fixed place within a cache line, so that their speed does not shift with whatever
// else the library holds before them (one shift measured 15% slower).
constexpr unsigned kLoopAlignment = 64;

[[gnu::aligned(kLoopAlignment)]] void Vec3Multiply(Vector3* out, const Vector3* in, const MatrixAf* m, unsigned count,
                                                   Vector3* boxMax, Vector3* boxMin) {
    const MatrixAf local = *m; // out may alias the matrix as far as the compiler knows
    if (boxMax) {
        EachIntoBox(out, in, count, *boxMax, *boxMin, [&local](const Vector3& v) { return Affine(v, local); });
        return;
    }
    const Columns c(local);
    unsigned i = 0;
    for (; i + kBatch <= count; i += kBatch) {
        const Spread s = LoadFour(in + i);
        float* p = &out[i].x;
        _mm_storeu_ps(p, Combine(s.x0, s.y0, s.z0, c.x0, c.y0, c.z0, c.t0));
        _mm_storeu_ps(p + 4, Combine(s.x1, s.y1, s.z1, c.x1, c.y1, c.z1, c.t1));
        _mm_storeu_ps(p + 8, Combine(s.x2, s.y2, s.z2, c.x2, c.y2, c.z2, c.t2));
    }
    for (; i < count; ++i) out[i] = Affine(in[i], local);
}

[[gnu::aligned(kLoopAlignment)]] void Vec3Multiply(Vector3* out, const Vector3* in, const Matrix4* m, unsigned count,
                                                   Vector3* boxMax, Vector3* boxMin) {
    const Matrix4 local = *m;
    if (boxMin) {
        *boxMax = {-kResetBound, -kResetBound, -kResetBound};
        *boxMin = {kResetBound, kResetBound, kResetBound};
        EachIntoBox(out, in, count, *boxMax, *boxMin, [&local](const Vector3& v) { return Projective(v, local); });
        return;
    }
    const Columns c(local);
    const __m128 w14 = _mm_set1_ps(local.m14), w24 = _mm_set1_ps(local.m24), w34 = _mm_set1_ps(local.m34),
                 w44 = _mm_set1_ps(local.m44);
    unsigned i = 0;
    for (; i + kBatch <= count; i += kBatch) {
        const Spread s = LoadFour(in + i);
        float* p = &out[i].x;
        const __m128 wa = Combine(s.x0, s.y0, s.z0, w14, w24, w34, w44);
        const __m128 wb = Combine(s.x1, s.y1, s.z1, w14, w24, w34, w44);
        const __m128 wc = Combine(s.x2, s.y2, s.z2, w14, w24, w34, w44);
        _mm_storeu_ps(p, _mm_div_ps(Combine(s.x0, s.y0, s.z0, c.x0, c.y0, c.z0, c.t0), wa));
        _mm_storeu_ps(p + 4, _mm_div_ps(Combine(s.x1, s.y1, s.z1, c.x1, c.y1, c.z1, c.t1), wb));
        _mm_storeu_ps(p + 8, _mm_div_ps(Combine(s.x2, s.y2, s.z2, c.x2, c.y2, c.z2, c.t2), wc));
    }
    for (; i < count; ++i) out[i] = Projective(in[i], local);
}

} // namespace mt
