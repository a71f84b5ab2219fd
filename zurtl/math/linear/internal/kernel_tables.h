#pragma once

#include <zurtl/math/linear/routines.h>

// The built-in routine tables. Both are constant, so they are usable from any load-time constructor.
namespace mt::kernels {

/// Plain arithmetic; also registered as "3DNow".
extern const routines<float> kPortable;
/// Four-wide vector instructions.
extern const routines<float> kSse;

/// Gauss-Jordan elimination with a search for the largest pivot of each column. False, with `out` untouched,
/// when a column's largest remaining pivot is below `minPivot` (or not a number); 0 accepts any non-zero pivot.
bool GaussJordanInverse(Matrix4& out, const Matrix4& m, float minPivot);

/// Kernels that both tables use.
void Mat34Rotate(Vector3* out, const float* m, const Vector3* v);
void Mat34MulVec4(Vector3* out, const float* m, const Vector4* v);
void SinCos(float* out, float a);

} // namespace mt::kernels
