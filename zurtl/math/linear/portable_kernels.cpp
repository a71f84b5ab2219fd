/*
 * Implements the matrix kernels in plain floating-point arithmetic and gathers them in one table
 * of function pointers. Matrix4 kernels multiply row vectors from the left, while the 3x4 kernels
 * take column vectors and keep the translation in the last value of each row. Both inverses use
 * Gauss-Jordan elimination with a pivot search, but a singular 3x3 fills the output with
 * infinities and a singular 4x4 throws. Whether an output may overlap an input depends on the
 * kernel, according to what it copies before it writes.
 */
#include <zurtl/math/linear/internal/kernel_tables.h>

#include <zurtl/math/geometry/primitives.h>
#include <zurtl/math/linear/float_exceptions.h>
#include <zurtl/math/math_exception.h>

#include <cmath>
#include <limits>
#include <utility>

namespace mt::kernels {
namespace {

constexpr int kRows3 = 3;
constexpr int kRows4 = 4;

// Treats the matrix as sixteen consecutive floats in row order, so the members of Matrix4 must
// stay in that layout.
float* Row(Matrix4& m, int i) { return &m.m11 + i * kRows4; }
const float* Row(const Matrix4& m, int i) { return &m.m11 + i * kRows4; }

void Mat3Mul(float* out, const float* a, const float* b) {
    // The product is collected aside because later sums still read elements of a and b that a
    // direct write would replace when out is one of them.
    float product[kRows3 * kRows3];
    for (int i = 0; i < kRows3; ++i)
        for (int j = 0; j < kRows3; ++j)
            product[i * kRows3 + j] =
                a[i * kRows3] * b[j] + a[i * kRows3 + 1] * b[kRows3 + j] + a[i * kRows3 + 2] * b[2 * kRows3 + j];
    std::copy(product, product + kRows3 * kRows3, out);
}

float Mat3Det(const float* m) {
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// Gauss-Jordan with a search for the largest pivot of each column, so that a zero on the diagonal of an invertible
// matrix is no obstacle. A singular matrix gives infinities, as a zero pivot would.
void Mat3Inverse(float* out, const float* m) {
    float work[kRows3][kRows3];
    float inverse[kRows3][kRows3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < kRows3; ++i)
        for (int j = 0; j < kRows3; ++j) work[i][j] = m[i * kRows3 + j];
    for (int c = 0; c < kRows3; ++c) {
        int pivot = c;
        for (int r = c + 1; r < kRows3; ++r)
            if (std::fabs(work[r][c]) > std::fabs(work[pivot][c])) pivot = r;
        // Stops only on an exact zero. A tiny pivot or a NaN goes on, and the result may then hold
        // huge values or NaNs.
        if (!(work[pivot][c] != 0)) {
            std::fill(out, out + kRows3 * kRows3, std::numeric_limits<float>::infinity());
            return;
        }
        // Both arrays swap the same rows, so inverse keeps recording the steps applied to work.
        // With rows (0, 1, 0), (1, 0, 0), (0, 0, 1), the first swap brings a 1 onto the diagonal.
        std::swap(work[pivot], work[c]);
        std::swap(inverse[pivot], inverse[c]);
        // Read before the loop, which overwrites work[c][c] when j reaches c; factor below is
        // saved for the same reason.
        const float scale = 1.0f / work[c][c];
        for (int j = 0; j < kRows3; ++j) work[c][j] *= scale, inverse[c][j] *= scale;
        for (int r = 0; r < kRows3; ++r) {
            if (r == c) continue;
            const float factor = work[r][c];
            for (int j = 0; j < kRows3; ++j) work[r][j] -= factor * work[c][j], inverse[r][j] -= factor * inverse[c][j];
        }
    }
    for (int i = 0; i < kRows3; ++i)
        for (int j = 0; j < kRows3; ++j) out[i * kRows3 + j] = inverse[i][j];
}

void Mat4Scale(Matrix4* out, const Matrix4* m, float s) {
    for (int i = 0; i < kRows4 * kRows4; ++i) (&out->m11)[i] = (&m->m11)[i] * s;
}

void Mat4Mul(Matrix4* out, const Matrix4* a, const Matrix4* b) {
    // Row i of the product needs only row i of a, so out may be a.
    for (int i = 0; i < kRows4; ++i) {
        const float* ai = Row(*a, i);
        // Each result row reads all four rows of b, so if out were b, storing the first row would
        // spoil the rows that follow.
        float row[kRows4];
        for (int j = 0; j < kRows4; ++j)
            row[j] = ai[0] * Row(*b, 0)[j] + ai[1] * Row(*b, 1)[j] + ai[2] * Row(*b, 2)[j] + ai[3] * Row(*b, 3)[j];
        std::copy(row, row + kRows4, Row(*out, i));
    }
}

void Vec4MulMat4(Vector4* out, const Matrix4* m, const Vector4* v) {
    const Vector4 in = *v;
    *out = {in.x * m->m11 + in.y * m->m21 + in.z * m->m31 + in.w * m->m41,
            in.x * m->m12 + in.y * m->m22 + in.z * m->m32 + in.w * m->m42,
            in.x * m->m13 + in.y * m->m23 + in.z * m->m33 + in.w * m->m43,
            in.x * m->m14 + in.y * m->m24 + in.z * m->m34 + in.w * m->m44};
}

float Reserved() { return 0.0f; }

void Mat4Inverse(Matrix4* out, const Matrix4* m) {
    // With a limit of 0, only a column without a usable pivot fails. The exception leaves *out
    // unchanged.
    if (!GaussJordanInverse(*out, *m, 0.0f)) throw noInverseMatrix();
}

// Writes each component as soon as it is known, so out must not be v.
void Vec3MulMat3(Vector3* out, const Vector3* v, const Matrix4* m) {
    out->x = v->x * m->m11 + v->y * m->m21 + v->z * m->m31;
    out->y = v->x * m->m12 + v->y * m->m22 + v->z * m->m32;
    out->z = v->x * m->m13 + v->y * m->m23 + v->z * m->m33;
}

} // namespace

void SinCos(float* out, float a) {
    out[0] = std::cos(a);
    out[1] = std::sin(a);
}

// The w component weights the translation: 1 moves a point, and 0 gives the same result as
// Mat34Rotate.
void Mat34MulVec4(Vector3* out, const float* m, const Vector4* v) {
    const Vector4 in = *v;
    out->x = m[0] * in.x + m[1] * in.y + m[2] * in.z + m[3] * in.w;
    out->y = m[4] * in.x + m[5] * in.y + m[6] * in.z + m[7] * in.w;
    out->z = m[8] * in.x + m[9] * in.y + m[10] * in.z + m[11] * in.w;
}

void Mat34Rotate(Vector3* out, const float* m, const Vector3* v) {
    const Vector3 in = *v;
    out->x = m[0] * in.x + m[1] * in.y + m[2] * in.z;
    out->y = m[4] * in.x + m[5] * in.y + m[6] * in.z;
    out->z = m[8] * in.x + m[9] * in.y + m[10] * in.z;
}

// Inverts by elimination without moving rows: pivotRow notes which row served each column, and the
// rows are put in order at the end. All work is done on local copies, so out may be m and is
// untouched when the result is false.
bool GaussJordanInverse(Matrix4& out, const Matrix4& m, float minPivot) {
    Matrix4 work = m;
    Matrix4 inverse = Matrix4::ms_identity;
    int pivotRow[kRows4];
    bool chosen[kRows4] = {};
    for (int c = 0; c < kRows4; ++c) {
        int pivot = -1;
        // Starting at zero with a strict comparison leaves pivot at −1 if the remaining candidates
        // are all 0 or NaN, so the test below fails even when minPivot is 0.
        float largest = 0.0f;
        for (int r = 0; r < kRows4; ++r) {
            if (chosen[r]) continue;
            const float size = std::fabs(Row(work, r)[c]);
            if (size > largest) largest = size, pivot = r;
        }
        // The limit is absolute, not relative to the matrix: a diagonal matrix with an entry of
        // 0.000001 fails at minPivot 0.00001 but passes at 0.
        if (pivot < 0 || largest < minPivot) return false;
        chosen[pivot] = true;
        pivotRow[c] = pivot;
        float* p = Row(work, pivot);
        float* pi = Row(inverse, pivot);
        const float scale = 1.0f / p[c];
        p[c] = 1.0f;
        for (int j = 0; j < kRows4; ++j) pi[j] *= scale;
        // Columns before c are already zero in this row, cleared when their own pivots were
        // handled, so only the later ones need scaling.
        for (int j = c + 1; j < kRows4; ++j) p[j] *= scale;
        for (int r = 0; r < kRows4; ++r) {
            if (r == pivot) continue;
            float* w = Row(work, r);
            float* wi = Row(inverse, r);
            const float factor = w[c];
            for (int j = 0; j < kRows4; ++j) wi[j] -= factor * pi[j];
            for (int j = c + 1; j < kRows4; ++j) w[j] -= factor * p[j];
            w[c] = 0.0f;
        }
    }
    // The row that was pivot for column c holds row c of the inverse. If column 0 used row 2, row
    // 2 of inverse becomes row 0 of out.
    for (int c = 0; c < kRows4; ++c)
        std::copy(Row(inverse, pivotRow[c]), Row(inverse, pivotRow[c]) + kRows4, Row(out, c));
    return true;
}

// The entries are matched by position, so their order must follow the members of routines<float>;
// Reserved keeps its slot filled.
constinit const routines<float> kPortable = {
    x87_enable_exceptions, Mat3Mul,  Mat34Rotate, Mat3Det,     Mat3Inverse,  Mat4Scale, Mat4Mul,
    Vec4MulMat4,           Reserved, Mat4Inverse, Vec3MulMat3, Mat34MulVec4, SinCos,    IntersectBoxBox,
};

} // namespace mt::kernels

namespace mt {

// The y axis first, then x, then z; each comparison fails for a NaN.
bool IntersectBoxBox(const Box3D& a, const Box3D& b) {
    // Two y ranges 0..2 and 2..5 pass, since 2 >= 2 and 0 <= 5; with 0..1.9 the first comparison
    // fails and x and z are not compared.
    return a.max.y >= b.min.y && a.min.y <= b.max.y && a.max.x >= b.min.x && a.min.x <= b.max.x && a.max.z >= b.min.z &&
           a.min.z <= b.max.z;
}

} // namespace mt
