#include <zurtl/math/linear/internal/kernel_tables.h>

#include <zurtl/math/linear/float_exceptions.h>
#include <zurtl/math/math_exception.h>

#include <zurtl/math/linear/internal/sse_shuffle.h>

#include <emmintrin.h>
#include <xmmintrin.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

// Four-wide kernels. Every load and store is unaligned, so callers need no 16-byte alignment, and no load reaches
// past the end of its argument.
namespace mt::kernels {
namespace {

// v's lanes in the order given, by the integer shuffle, which writes a register of its own where the float shuffle
// would first need a copy of v.
template <int order>
inline __m128 Swizzle(__m128 v) {
    return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), order));
}

inline __m128 Splat(__m128 v, int lane) {
    switch (lane) {
        case 0:
            return Swizzle<ZURTL_SHUFFLE(0, 0, 0, 0)>(v);
        case 1:
            return Swizzle<ZURTL_SHUFFLE(1, 1, 1, 1)>(v);
        case 2:
            return Swizzle<ZURTL_SHUFFLE(2, 2, 2, 2)>(v);
        default:
            return Swizzle<ZURTL_SHUFFLE(3, 3, 3, 3)>(v);
    }
}

// The three rows of a packed 3x3 in lanes 0-2; lane 3 is not meaningful.
struct Rows3 {
    __m128 r0, r1, r2;
};

inline Rows3 LoadPacked3(const float* m) {
    const __m128 tail = _mm_loadu_ps(m + 5); // elements 5 to 8
    return {_mm_loadu_ps(m), _mm_loadu_ps(m + 3), _mm_shuffle_ps(tail, tail, ZURTL_SHUFFLE(1, 2, 3, 3))};
}

// Writes exactly nine floats; each row's store covers the stray lane of the one before.
inline void StorePacked3(float* out, const Rows3& m) {
    _mm_storeu_ps(out, m.r0);
    _mm_storeu_ps(out + 3, m.r1);
    _mm_storel_pi(reinterpret_cast<__m64*>(out + 6), m.r2);
    _mm_store_ss(out + 8, _mm_shuffle_ps(m.r2, m.r2, ZURTL_SHUFFLE(2, 2, 2, 2)));
}

inline __m128 Cross3(__m128 a, __m128 b) {
    const __m128 aYzx = _mm_shuffle_ps(a, a, ZURTL_SHUFFLE(1, 2, 0, 3));
    const __m128 bYzx = _mm_shuffle_ps(b, b, ZURTL_SHUFFLE(1, 2, 0, 3));
    const __m128 c = _mm_sub_ps(_mm_mul_ps(a, bYzx), _mm_mul_ps(aYzx, b));
    return _mm_shuffle_ps(c, c, ZURTL_SHUFFLE(1, 2, 0, 3));
}

inline float Dot3(__m128 a, __m128 b) {
    const __m128 p = _mm_mul_ps(a, b);
    const __m128 s = _mm_add_ss(p, _mm_shuffle_ps(p, p, ZURTL_SHUFFLE(1, 1, 1, 1)));
    return _mm_cvtss_f32(_mm_add_ss(s, _mm_shuffle_ps(p, p, ZURTL_SHUFFLE(2, 2, 2, 2))));
}

void Mat3Mul(float* out, const float* a, const float* b) {
    const Rows3 x = LoadPacked3(a);
    const Rows3 y = LoadPacked3(b);
    auto row = [&y](__m128 r) {
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(Splat(r, 0), y.r0), _mm_mul_ps(Splat(r, 1), y.r1)),
                          _mm_mul_ps(Splat(r, 2), y.r2));
    };
    StorePacked3(out, {row(x.r0), row(x.r1), row(x.r2)});
}

float Mat3Det(const float* m) {
    const Rows3 r = LoadPacked3(m);
    return Dot3(r.r0, Cross3(r.r1, r.r2));
}

// The power of two that brings the largest magnitude among count floats a stride apart near 1; 1 for zeros and for
// values that are not finite.
float BalancingScale(const float* first, int stride, int count) {
    float largest = 0;
    for (int i = 0; i < count; ++i) largest = std::fmax(largest, std::fabs(first[i * stride]));
    if (!(largest > 0 && largest <= FLT_MAX)) return 1;
    int exponent;
    std::frexp(largest, &exponent);
    return std::ldexp(1.0f, -exponent);
}

// A matrix whose determinant leaves the float range at its scale, such as a transform scaled by 1e13 or 1e-13, is
// inverted balanced: B = R·M·C with powers of two on the diagonals of R and C (exact), so M⁻¹ = C·B⁻¹·R.
// `invert(out, b)` inverts the n×n row-major matrix b in place of out.
template <int n, typename Invert>
void BalancedInverse(float* out, const float* m, Invert invert) {
    float b[n * n], rows[n], columns[n];
    for (int i = 0; i < n * n; ++i) b[i] = m[i];
    for (int i = 0; i < n; ++i) {
        rows[i] = BalancingScale(b + n * i, 1, n);
        for (int j = 0; j < n; ++j) b[n * i + j] *= rows[i];
    }
    for (int j = 0; j < n; ++j) {
        columns[j] = BalancingScale(b + j, n, n);
        for (int i = 0; i < n; ++i) b[n * i + j] *= columns[j];
    }
    invert(b, b);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) out[n * i + j] = columns[i] * b[n * i + j] * rows[j];
}

// FLT_MIN <= |det| <= FLT_MAX: a normal number, whose exponent field is neither all zeros nor all ones. One test of
// the bits in place of two comparisons, on a path that every inverse takes.
bool InRange(float det) {
    constexpr std::uint32_t kExponentOne = 1u << 23, kExponentMask = 0xffu << 23;
    const std::uint32_t exponent = std::bit_cast<std::uint32_t>(det) & kExponentMask;
    return exponent - kExponentOne < kExponentMask - kExponentOne;
}

// The columns of the inverse are the cross products of the rows, divided by the determinant. Unless any determinant
// will do, one out of range leaves out alone and answers false.
bool AdjugateInverse3(float* out, const float* m, bool anyDeterminant) {
    const Rows3 r = LoadPacked3(m);
    const __m128 c0 = Cross3(r.r1, r.r2);
    const __m128 c1 = Cross3(r.r2, r.r0);
    const __m128 c2 = Cross3(r.r0, r.r1);
    const float det = Dot3(r.r0, c0);
    if (!anyDeterminant && !InRange(det)) return false;
    if (det == 0.0f) throw noInverseMatrix();
    const __m128 scale = _mm_set1_ps(1.0f / det);
    // Transpose the three cross products (lane 3 is zero padding).
    __m128 t0 = c0, t1 = c1, t2 = c2, t3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(t0, t1, t2, t3);
    StorePacked3(out, {_mm_mul_ps(t0, scale), _mm_mul_ps(t1, scale), _mm_mul_ps(t2, scale)});
    return true;
}

// Throws `noInverseMatrix` only for a determinant of exactly 0 at the balanced scale: an invertible matrix of any
// scale inverts.
void Mat3Inverse(float* out, const float* m) {
    if (AdjugateInverse3(out, m, false)) return;
    BalancedInverse<3>(out, m, [](float* o, const float* b) { AdjugateInverse3(o, b, true); });
}

void Mat4Scale(Matrix4* out, const Matrix4* m, float s) {
    const __m128 scale = _mm_set1_ps(s);
    const float* in = &m->m11;
    float* o = &out->m11;
    for (int i = 0; i < 16; i += 4) _mm_storeu_ps(o + i, _mm_mul_ps(_mm_loadu_ps(in + i), scale));
}

inline __m128 RowTimes(__m128 row, __m128 b0, __m128 b1, __m128 b2, __m128 b3) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(Splat(row, 0), b0), _mm_mul_ps(Splat(row, 1), b1)),
                      _mm_add_ps(_mm_mul_ps(Splat(row, 2), b2), _mm_mul_ps(Splat(row, 3), b3)));
}

void Mat4Mul(Matrix4* out, const Matrix4* a, const Matrix4* b) {
    const float* pa = &a->m11;
    const float* pb = &b->m11;
    float* po = &out->m11;
    const __m128 b0 = _mm_loadu_ps(pb), b1 = _mm_loadu_ps(pb + 4), b2 = _mm_loadu_ps(pb + 8),
                 b3 = _mm_loadu_ps(pb + 12);
    const __m128 a0 = _mm_loadu_ps(pa), a1 = _mm_loadu_ps(pa + 4), a2 = _mm_loadu_ps(pa + 8),
                 a3 = _mm_loadu_ps(pa + 12);
    _mm_storeu_ps(po, RowTimes(a0, b0, b1, b2, b3));
    _mm_storeu_ps(po + 4, RowTimes(a1, b0, b1, b2, b3));
    _mm_storeu_ps(po + 8, RowTimes(a2, b0, b1, b2, b3));
    _mm_storeu_ps(po + 12, RowTimes(a3, b0, b1, b2, b3));
}

void Vec4MulMat4(Vector4* out, const Matrix4* m, const Vector4* v) {
    const float* pm = &m->m11;
    const __m128 r = RowTimes(_mm_loadu_ps(&v->x), _mm_loadu_ps(pm), _mm_loadu_ps(pm + 4), _mm_loadu_ps(pm + 8),
                              _mm_loadu_ps(pm + 12));
    _mm_storeu_ps(&out->x, r);
}

float Reserved() { return 0.0f; }

// 2x2 matrices held row by row in one register: (a00, a01, a10, a11).
inline __m128 Mat2Mul(__m128 a, __m128 b) {
    return _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(a, a, ZURTL_SHUFFLE(0, 0, 2, 2)), _mm_movelh_ps(b, b)),
                      _mm_mul_ps(_mm_shuffle_ps(a, a, ZURTL_SHUFFLE(1, 1, 3, 3)), _mm_movehl_ps(b, b)));
}
// adj(a)·b.
inline __m128 Mat2AdjMul(__m128 a, __m128 b) {
    return _mm_sub_ps(
        _mm_mul_ps(_mm_shuffle_ps(a, a, ZURTL_SHUFFLE(3, 3, 0, 0)), b),
        _mm_mul_ps(_mm_shuffle_ps(a, a, ZURTL_SHUFFLE(1, 1, 2, 2)), _mm_shuffle_ps(b, b, ZURTL_SHUFFLE(2, 3, 0, 1))));
}
// a·adj(b).
inline __m128 Mat2MulAdj(__m128 a, __m128 b) {
    return _mm_sub_ps(
        _mm_mul_ps(a, _mm_shuffle_ps(b, b, ZURTL_SHUFFLE(3, 0, 3, 0))),
        _mm_mul_ps(_mm_shuffle_ps(a, a, ZURTL_SHUFFLE(1, 0, 3, 2)), _mm_shuffle_ps(b, b, ZURTL_SHUFFLE(2, 1, 2, 1))));
}

// The adjugate by 2x2 blocks [A B; C D]: every cofactor comes from products of block determinants and block
// adjugates. Unless any determinant will do, one outside the normal range leaves out alone and answers false: it
// has overflowed or underflowed, not met a singular matrix. out may be m.
[[gnu::always_inline]] inline bool CofactorInverse(Matrix4* out, const Matrix4* m, bool anyDeterminant) {
    const float* pm = &m->m11;
    const __m128 r0 = _mm_loadu_ps(pm), r1 = _mm_loadu_ps(pm + 4), r2 = _mm_loadu_ps(pm + 8),
                 r3 = _mm_loadu_ps(pm + 12);
    const __m128 a = _mm_movelh_ps(r0, r1);
    const __m128 b = _mm_movehl_ps(r1, r0);
    const __m128 c = _mm_movelh_ps(r2, r3);
    const __m128 d = _mm_movehl_ps(r3, r2);

    // (det A, det B, det C, det D).
    const __m128 blockDets = _mm_sub_ps(_mm_mul_ps(_mm_shuffle_ps(r0, r2, ZURTL_SHUFFLE(0, 2, 0, 2)),
                                                   _mm_shuffle_ps(r1, r3, ZURTL_SHUFFLE(1, 3, 1, 3))),
                                        _mm_mul_ps(_mm_shuffle_ps(r0, r2, ZURTL_SHUFFLE(1, 3, 1, 3)),
                                                   _mm_shuffle_ps(r1, r3, ZURTL_SHUFFLE(0, 2, 0, 2))));
    const __m128 detA = Splat(blockDets, 0), detB = Splat(blockDets, 1), detC = Splat(blockDets, 2),
                 detD = Splat(blockDets, 3);

    const __m128 dc = Mat2AdjMul(d, c);
    const __m128 ab = Mat2AdjMul(a, b);
    const __m128 x = _mm_sub_ps(_mm_mul_ps(detD, a), Mat2Mul(b, dc));
    const __m128 w = _mm_sub_ps(_mm_mul_ps(detA, d), Mat2Mul(c, ab));
    const __m128 y = _mm_sub_ps(_mm_mul_ps(detB, c), Mat2MulAdj(d, ab));
    const __m128 z = _mm_sub_ps(_mm_mul_ps(detC, b), Mat2MulAdj(a, dc));

    // det M is row 1 of M times column 1 of its adjugate, (x3, −x2, z3, −z2); the sums come out as
    // (det, −det, det, −det), which turns the adjugate's signs (1, −1, −1, 1) into (1, 1, −1, −1).
    const __m128 terms = _mm_mul_ps(r0, _mm_shuffle_ps(x, z, ZURTL_SHUFFLE(3, 2, 3, 2)));
    const __m128 pairs = _mm_sub_ps(terms, _mm_shuffle_ps(terms, terms, ZURTL_SHUFFLE(1, 0, 3, 2)));
    const __m128 dets = _mm_add_ps(pairs, _mm_shuffle_ps(pairs, pairs, ZURTL_SHUFFLE(2, 3, 0, 1)));
    if (!anyDeterminant && !InRange(_mm_cvtss_f32(dets))) return false;
    const __m128 inverseDet = _mm_div_ps(_mm_setr_ps(1.0f, 1.0f, -1.0f, -1.0f), dets);

    // Each block of the result is the adjugate of x, y, z or w: (b11, −b01, −b10, b00) / det M.
    const __m128 xs = _mm_mul_ps(x, inverseDet);
    const __m128 ys = _mm_mul_ps(y, inverseDet);
    const __m128 zs = _mm_mul_ps(z, inverseDet);
    const __m128 ws = _mm_mul_ps(w, inverseDet);
    float* po = &out->m11;
    _mm_storeu_ps(po, _mm_shuffle_ps(xs, ys, ZURTL_SHUFFLE(3, 1, 3, 1)));
    _mm_storeu_ps(po + 4, _mm_shuffle_ps(xs, ys, ZURTL_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(po + 8, _mm_shuffle_ps(zs, ws, ZURTL_SHUFFLE(3, 1, 3, 1)));
    _mm_storeu_ps(po + 12, _mm_shuffle_ps(zs, ws, ZURTL_SHUFFLE(2, 0, 2, 0)));
    return true;
}

// Out of line, so that the common path keeps no frame for the balancing's locals and calls.
[[gnu::noinline, gnu::cold]] void BalancedInverse4(Matrix4* out, const Matrix4* m) {
    BalancedInverse<4>(&out->m11, &m->m11, [](float* o, const float* b) {
        CofactorInverse(reinterpret_cast<Matrix4*>(o), reinterpret_cast<const Matrix4*>(b), true);
    });
}

// Only matrices whose determinant leaves the float range pay for balancing; a matrix singular in earnest still gives
// infinities or NaNs.
[[gnu::always_inline]] inline void InverseOrBalance(Matrix4* out, const Matrix4* m) {
    if (CofactorInverse(out, m, false)) [[likely]]
        return;
    BalancedInverse4(out, m);
}

// The same routine built for processors with the three-operand forms of its instructions, which save the many
// register copies that the two-operand forms need here; the arithmetic, and so every result, is the same. Chosen
// by a test of the processor rather than by the loader, whose early choice runs before a sanitizer is ready.
[[gnu::target("avx")]] void Mat4InverseAvx(Matrix4* out, const Matrix4* m) { InverseOrBalance(out, m); }

const bool kHasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

void Mat4Inverse(Matrix4* out, const Matrix4* m) {
    if (kHasAvx) {
        Mat4InverseAvx(out, m);
    } else {
        InverseOrBalance(out, m);
    }
}

inline __m128 LoadVector3(const Vector3* v) {
    return _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&v->x)), _mm_load_ss(&v->z));
}

inline void StoreVector3(Vector3* out, __m128 v) {
    _mm_storel_pi(reinterpret_cast<__m64*>(&out->x), v);
    _mm_store_ss(&out->z, _mm_movehl_ps(v, v));
}

// Reads v completely before writing.
void Vec3MulMat3(Vector3* out, const Vector3* v, const Matrix4* m) {
    const float* pm = &m->m11;
    const __m128 in = LoadVector3(v);
    const __m128 r = _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(Splat(in, 0), _mm_loadu_ps(pm)), _mm_mul_ps(Splat(in, 1), _mm_loadu_ps(pm + 4))),
        _mm_mul_ps(Splat(in, 2), _mm_loadu_ps(pm + 8)));
    StoreVector3(out, r);
}

bool IntersectBoxBox(const Box3D& a, const Box3D& b) {
    // Bytes 0-15 hold max.xyz and min.x, bytes 8-23 max.z and min.xyz: both loads stay within the box.
    const float* pa = &a.max.x;
    const float* pb = &b.max.x;
    const __m128 aMax = _mm_loadu_ps(pa);
    const __m128 aMin = _mm_loadu_ps(pa + 2);
    const __m128 bMax = _mm_loadu_ps(pb);
    const __m128 bMin = _mm_loadu_ps(pb + 2);
    // Lanes 0-2 of the maxima line up with lanes 1-3 of the minima.
    const __m128 aMinXyz = _mm_shuffle_ps(aMin, aMin, ZURTL_SHUFFLE(1, 2, 3, 3));
    const __m128 bMinXyz = _mm_shuffle_ps(bMin, bMin, ZURTL_SHUFFLE(1, 2, 3, 3));
    const __m128 ok = _mm_and_ps(_mm_cmpge_ps(aMax, bMinXyz), _mm_cmple_ps(aMinXyz, bMax));
    return (_mm_movemask_ps(ok) & 0x7) == 0x7;
}

} // namespace

constinit const routines<float> kSse = {
    sse_enable_exceptions, Mat3Mul,  Mat34Rotate, Mat3Det,     Mat3Inverse,  Mat4Scale, Mat4Mul,
    Vec4MulMat4,           Reserved, Mat4Inverse, Vec3MulMat3, Mat34MulVec4, SinCos,    IntersectBoxBox,
};

} // namespace mt::kernels
