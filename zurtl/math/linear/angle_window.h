#pragma once

#include <zurtl/core/export.h>
#include <zurtl/math/angles.h>
#include <zurtl/math/vector.h>

/// Keeps a direction within an angular window around +y. `a` is the window's full opening in the x direction and
/// `b` in the z direction, in radians, clamped to [0, 2π]: a direction is inside when its horizontal part, scaled
/// by the window's half-opening sines sa = sin(a/2) and sb = sin(b/2), satisfies (x/sa)² + (z/sb)² ≤ |v|² and it
/// points upward. An opening above π admits the whole upper half and keeps out a cone around −y instead; an opening
/// of 2π admits everything. A direction outside is moved onto the window's edge, keeping its length.
///
///     mt::VectorInAnglesGuard guard(mt::kPi / 2, mt::kPi / 2);   // 45° either way from straight up
///     if (!guard.CheckVectorInAngles(aim)) Warn();                  // aim now lies on the edge
namespace mt {

/// True when v is inside the window (v unchanged), false when it was moved onto the edge. A zero vector is inside.
ZURTL_API bool ReturnVectorIntoAngles(Vector3& v, float a, float b);

/// The window of `mt::ReturnVectorIntoAngles`, prepared once for many checks.
class ZURTL_API VectorInAnglesGuard {
public:
    VectorInAnglesGuard(float a, float b);

    /// As `mt::ReturnVectorIntoAngles`, except that a zero vector counts as moved (it stays zero).
    bool CheckVectorInAngles(Vector3& v) const;

    /// The half-opening sines, whether the window is the upward cone (a ≤ π), and whether it admits everything.
    struct Window {
        float sa, sb;
        bool upward;
        bool unrestricted;
    };

private:
    Window m_window;
};

} // namespace mt
