#pragma once

#include <zurtl/core/export.h>
#include <zurtl/core/text/zustring.h>
#include <zurtl/math/matrix.h>
#include <zurtl/math/shapes.h>
#include <zurtl/math/vector.h>

#include <map>

/// The heavy matrix kernels, chosen by processor. Every caller goes through the one table
/// `mt::math_unit<float>::rout`, which the library fills when it loads (with "SSE" on every x86-64 processor):
///
///     mt::Matrix4 product;
///     mt::math_unit<float>::rout.mat4_mul(&product, &a, &b);   // a first, then b
///
/// Tables are registered by name ("3DNow", "FPU", "SSE"); `mt::SelectRoutines` switches between them. The "SSE"
/// kernels use vector instructions, the "FPU" kernels plain arithmetic; the "3DNow" table is the "FPU" table, as
/// those instructions no longer exist. Results of one operation may differ in the last bits between tables.
/// Which tables throw `noInverseMatrix` for a singular matrix differs too: the "FPU" and "3DNow" general inverse
/// throws and their 3x3 inverse returns non-finite values; the "SSE" table does it the other way round. Every table
/// inverts an invertible matrix at any scale: the "SSE" general inverse balances a matrix whose determinant would
/// leave the float range.
///
/// Registration and selection are not locked: they happen at load and on the host's thread.
namespace mt {

template <typename T>
struct routines;

/// Fourteen kernels, in this order. A packed 3x3 is nine floats row by row; a 3x4 is three stored rows of four
/// (the `mt::MatrixAf` layout).
template <>
struct routines<float> {
    /// Unmasks (enable) or masks the invalid-operation and divide-by-zero exceptions of the calling thread; true when
    /// both were unmasked before.
    bool (*enable_exceptions)(bool enable);
    /// out = a·b; out may be a or b.
    void (*mat3_mul)(float* out, const float* a, const float* b);
    /// out = the 3x3 part of m times the column v, without translation.
    void (*mat34_rotate)(Vector3* out, const float* m, const Vector3* v);
    float (*mat3_det)(const float* m);
    void (*mat3_inverse)(float* out, const float* m);
    /// Every element times s.
    void (*mat4_scale)(Matrix4* out, const Matrix4* m, float s);
    /// out = a·b (a first); out may be a, must not be b.
    void (*mat4_mul)(Matrix4* out, const Matrix4* a, const Matrix4* b);
    /// out = v·M; out may be v.
    void (*vec4_mul_mat4)(Vector4* out, const Matrix4* m, const Vector4* v);
    /// Returns 0.
    float (*reserved)();
    /// out = M⁻¹; out may be m.
    void (*mat4_inverse)(Matrix4* out, const Matrix4* m);
    /// out = v times the upper 3x3 of m (a direction, without translation); out must not be v.
    void (*vec3_mul_mat3)(Vector3* out, const Vector3* v, const Matrix4* m);
    /// out = the 3x4 m times the column v.
    void (*mat34_mul_vec4)(Vector3* out, const float* m, const Vector4* v);
    /// out[0] = cos a, out[1] = sin a.
    void (*sincos)(float* out, float a);
    /// Closed overlap of two boxes: touching boxes overlap, a NaN coordinate does not.
    bool (*intersect_box_box)(const Box3D& a, const Box3D& b);
};

template <typename T>
struct math_unit;

template <>
struct ZURTL_API math_unit<float> {
    using table_map = std::map<com::zustring, const routines<float>*>;

    /// The table in use; all null until the library has loaded.
    static routines<float> rout;
    /// The registered tables by name; null while none is registered.
    static table_map* m_prouts;
    /// The selected entry of `m_prouts`; null when none is selected. A plain pointer, so that it is in place before
    /// any load-time code runs.
    static const table_map::value_type* m_cur_cpu;
};

/// Registers a table under a name for its lifetime (a second registration of a name replaces the table). It leaves
/// `rout` alone and selects nothing. The table must outlive the registrar.
class ZURTL_API math_unit_registrar {
public:
    math_unit_registrar(const com::zustring& name, const routines<float>& table);
    ~math_unit_registrar();
    math_unit_registrar(const math_unit_registrar&) = delete;
    math_unit_registrar& operator=(const math_unit_registrar&) = delete;

private:
    const routines<float>* m_table;
};

/// Copies the table registered under `name` (case-sensitive) into `rout`. Throws `mt::no_math_impl` when there is
/// none; does nothing while no table at all is registered.
ZURTL_API void SelectRoutines(const com::zustring& name);

/// The name of the selected table; empty when none is selected.
ZURTL_API com::zustring GetSelectedRoutines();

/// Registers the built-in tables and selects the best for the processor: "SSE", else "3DNow", else "FPU". The
/// library calls it once, while it loads.
ZURTL_API void InitMath();

} // namespace mt
